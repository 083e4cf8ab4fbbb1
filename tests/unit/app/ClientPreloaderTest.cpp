/*
 * Checks the splash picture in two steps. The first feeds sizes to the pure placement function
 * fit, covering pictures wider and narrower than the screen and the rounding of half pixels. The
 * second builds a real splash from the art library and expects its picture to stand where fit puts
 * it, then changes the status text and restores it.
 */
#include "app/ClientPreloader.h"

#include "HeadlessServices.h"
#include "display/ArtLibrary.h"
#include "display/Stage.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

TEST(ClientPreloaderGeometry, ScaledToHeightAndCentred) {
    struct Case {
        double nw, nh;
        // For 1000x500 on 1280x720 the width is 1000 * 720 / 500 = 1440, and x is -(1440 - 1280) /
        // 2 = -80.
        int W, H;
        double width, x;
    } cases[] = {
        {1366, 768, 1280, 720, 1280, 0},    // floor(1280.625) fills the width exactly
        {1366, 768, 1024, 768, 1366, -171}, // wider than 4:3: cut equally at both sides
        {1000, 500, 1280, 720, 1440, -80},  {400, 300, 1280, 720, 960, 160}, // narrower: equal margins
        {1001, 500, 1000, 500, 1001, -1}, // (1001 - 1000) / 2 = 0.5 rounds up to 1
        {999, 500, 1000, 500, 999, 0},    // -0.5 rounds up to 0
        {1003, 500, 1000, 500, 1003, -2}, // 1.5 rounds up to 2
    };
    for (const Case& c : cases) {
        const auto g = ClientPreloader::fit(c.nw, c.nh, c.W, c.H);
        EXPECT_EQ(g.width, c.width) << c.nw << "x" << c.nh << " on " << c.W << "x" << c.H;
        EXPECT_EQ(g.height, c.H);
        EXPECT_EQ(g.x, c.x) << c.nw << "x" << c.nh << " on " << c.W << "x" << c.H;
        EXPECT_EQ(g.y, 0);
    }
}

TEST(ClientPreloader, LibraryPicturePlacedAndStatusShown) {
    HeadlessServices env;
    env.services.artDir = TAVRENNE_DEFAULT_ART_DIR;
    {
        ClientPreloader splash(1024, 768);
        const PicturePtr& pic = splash.picture();
        // The scale divides by the natural height, so a picture without one ends the test here.
        ASSERT_GT(pic->naturalHeight(), 0);
        const auto g = ClientPreloader::fit(pic->naturalWidth(), pic->naturalHeight(), 1024, 768);
        EXPECT_DOUBLE_EQ(pic->width(), g.width);
        EXPECT_DOUBLE_EQ(pic->height(), 768);
        EXPECT_DOUBLE_EQ(pic->x(), g.x);
        EXPECT_DOUBLE_EQ(pic->y(), 0);

        Picture* status = pic->child(ClientPreloader::kStatusText);
        ASSERT_NE(status, nullptr);
        const std::string original = status->text();
        splash.showStatus("/data/properties.db: disk I/O error");
        EXPECT_EQ(status->text(), "/data/properties.db: disk I/O error");
        // An empty status brings back the text the artwork came with.
        splash.showStatus("");
        EXPECT_EQ(status->text(), original);
    }
}

} // namespace
} // namespace tav::test
