// Drawings read from files wait to be parsed until they are first rasterized; the
// size comes from the root element until then.
#include "TestSupport.h"

#include "display/SvgImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tav::test {
namespace {

TEST(SvgImageSize, StatedOnTheRootElement) {
    struct Case {
        const char* markup;
        bool stated;
        double w, h;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="480">)", true, 640, 480},
        {R"(<?xml version="1.0"?><svg width='96px' height='48.5px' viewBox="0 0 10 10">)", true, 96, 48.5},
        {R"(<svg viewBox="0 0 200 100" xmlns="http://www.w3.org/2000/svg">)", true, 200, 100},
        {R"(<svg viewBox="0,0,30,20">)", true, 30, 20},
        // stroke-width and the like are not the root's width
        {R"(<svg stroke-width="3" viewBox="0 0 50 40">)", true, 50, 40},
        // units other than pixels, percentages and missing sides are left to the parser
        {R"(<svg width="10cm" height="5cm">)", false, 0, 0},
        {R"(<svg width="100%" height="100%" viewBox="0 0 8 8">)", false, 0, 0},
        {R"(<svg width="640">)", false, 0, 0},
        {R"(<svg viewBox="0 0 0 10">)", false, 0, 0},
        {R"(<rect width="5" height="5"/>)", false, 0, 0},
    };
    for (const Case& c : cases) {
        double w = 0, h = 0;
        EXPECT_EQ(SvgImage::statedSize(c.markup, w, h), c.stated) << c.markup;
        if (c.stated) {
            EXPECT_DOUBLE_EQ(w, c.w) << c.markup;
            EXPECT_DOUBLE_EQ(h, c.h) << c.markup;
        }
    }
}

TEST(SvgImageDeferred, ParsedAtFirstUseAndABrokenDocumentDrawsNothing) {
    TempDir dir;
    const std::string good = dir.str() + "/good.svg", broken = dir.str() + "/broken.svg",
                      unsized = dir.str() + "/unsized.svg";
    std::ofstream(good) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">)"
                        << R"(<rect width="4" height="2" fill="#ff0000"/></svg>)";
    std::ofstream(broken) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2"><rect</svg>)";
    std::ofstream(unsized) << R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="2"/></svg>)";
    std::string why;

    auto img = SvgImage::fromFileDeferred(good, &why);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 4);
    EXPECT_EQ(img->height(), 2);
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(img->rasterize(4, 2, px));
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[3], 255);
    ASSERT_TRUE(img->rasterize(8, 4, px)); // again, at another size
    EXPECT_EQ(px.size(), 8u * 4u * 4u);

    auto bad = SvgImage::fromFileDeferred(broken, &why);
    ASSERT_TRUE(bad); // its size is stated: the fault shows when it is drawn
    EXPECT_FALSE(bad->rasterize(4, 2, px));
    EXPECT_FALSE(bad->rasterize(4, 2, px));

    // Without a stated size the document is parsed at once, and refused as before.
    EXPECT_FALSE(SvgImage::fromFileDeferred(unsized, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(SvgImage::fromFileDeferred(dir.str() + "/nothere.svg", &why));
    EXPECT_NE(why.find("cannot read"), std::string::npos);
}

// A drawing made a band of rows at a time has the pixels of the drawing made whole, within a
// level of rounding, whatever the bands' heights (gradients, strokes and edges crossing the bands'
// borders, a size the document is stretched to), and a band outside the drawing is refused.
TEST(SvgImageBands, BandsHoldThePixelsOfTheWholeDrawing) {
    const struct {
        const char* file;
        int w, h;
    } cases[] = {{"orvellan/svg/page_bg.svg", 419, 236},
                 {"celebration/orvellan_coin_1.svg", 97, 101},
                 {"skarnel/lines.svg", 300, 171}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        const auto img = SvgImage::fromFile(std::string(TAVRENNE_DEFAULT_ART_DIR) + "/" + c.file, &why);
        ASSERT_TRUE(img) << why;
        std::vector<std::uint8_t> whole;
        ASSERT_TRUE(img->rasterize(c.w, c.h, whole));
        for (int band : {16, 48, c.h}) {
            std::vector<std::uint8_t> bands(whole.size(), 0xab);
            for (int y = 0; y < c.h; y += band) {
                const int rows = std::min(band, c.h - y);
                ASSERT_TRUE(img->rasterizeRows(c.w, c.h, y, rows, bands.data() + std::size_t(y) * c.w * 4));
            }
            int most = 0;
            for (std::size_t i = 0; i < whole.size(); ++i)
                most = std::max(most, std::abs(int(bands[i]) - int(whole[i])));
            EXPECT_LE(most, 1) << "in bands of " << band << " rows";
        }
        std::vector<std::uint8_t> px(std::size_t(c.w) * 4 * 2);
        EXPECT_FALSE(img->rasterizeRows(c.w, c.h, c.h - 1, 2, px.data())) << "past the last row";
        EXPECT_FALSE(img->rasterizeRows(c.w, c.h, -1, 1, px.data()));
        EXPECT_FALSE(img->rasterizeRows(c.w, c.h, 0, 0, px.data()));
    }
}

} // namespace
} // namespace tav::test
