#include "DisplayTestEnv.h"
#include "TestSupport.h"

#include "display/ArtLibrary.h"
#include "display/DrawingPreparer.h"
#include "display/Renderer.h"
#include "display/SvgImage.h"
#include "platform/sdl/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace tav {
namespace {

using test::DisplayTestEnv;

// Records what the renderer asks of a graphics library.
struct FakeBackend final : RenderBackend {
    int created = 0, destroyed = 0, texts = 0;
    std::vector<std::pair<Texture, Rect>> draws;
    std::vector<int> textSizes;
    Texture next = 1;
    // Makes the drawings' textures itself (as the browser draws them into WebGL); drawnHere counts them.
    bool drawsDrawings = false;
    int drawnHere = 0;
    Texture createTexture(int, int, const std::uint8_t*) override {
        ++created;
        return next++;
    }
    std::optional<Texture> drawingTexture(const SvgImage&, int, int) override {
        if (!drawsDrawings) return std::nullopt;
        ++drawnHere;
        return next++;
    }
    void destroyTexture(Texture t) override {
        if (t) ++destroyed;
    }
    Texture renderText(TextStyle::Font, int size, std::uint32_t, const std::string& text, int,
                       TextStyle::Align, int& w, int& h) override {
        ++texts;
        textSizes.push_back(size);
        w = static_cast<int>(text.size()) * size / 2; // a fixed-pitch font
        h = size;
        return next++;
    }
    void draw(Texture t, const Rect& r, std::uint8_t, bool, bool) override { draws.emplace_back(t, r); }
    void setClip(const Rect*) override {}
};

const char* kSquare = "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'><rect width='50' "
                      "height='50' fill='#f00'/></svg>";

struct RendererFixture : ::testing::Test {
    DisplayTestEnv env;
    FakeBackend backend;
    Renderer renderer{backend};
    PicturePtr root = std::make_shared<Picture>();
    PicturePtr square = ArtLibrary::instance().createDrawing(kSquare);
    PicturePtr label = ArtLibrary::instance().createText(TextStyle{}, "100", 200, 40);
    RendererFixture() {
        root->addChild(square);
        root->addChild(label);
        label->setPosition(0, 100);
    }
    void frame(double scale = 1) {
        backend.draws.clear();
        renderer.render(*root, 800, 600, scale);
    }
};

TEST_F(RendererFixture, UnchangedFramesReuseEveryTexture) {
    frame();
    EXPECT_EQ(renderer.stats().rasterized, 1u);
    EXPECT_EQ(backend.texts, 1);
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_EQ(renderer.stats().rasterized, 1u);
    EXPECT_EQ(backend.texts, 1);
    EXPECT_EQ(backend.draws.size(), 2u);
    EXPECT_EQ(backend.draws[0].second.w, 50);
}

TEST_F(RendererFixture, ChangesThatNeedNewTexturesAndThoseThatDoNot) {
    frame();
    struct Case {
        const char* change;
        std::function<void()> act;
        std::uint64_t rasterized;
        int texts;
    };
    const Case cases[] = {
        {"move",
         [&] {
             square->setPosition(30, 40);
             label->setX(5);
         },
         0, 0},
        {"alpha", [&] { square->setAlpha(0.5); }, 0, 0},
        {"same text again", [&] { label->setText("100"); }, 0, 0},
        {"new text", [&] { label->setText("250"); }, 0, 1},
        {"colour", [&] { label->setTextColor(0xff0000ffu); }, 0, 1},
        {"scale the drawing", [&] { square->setScale(2); }, 1, 0},
        {"back to a cached size", [&] { square->setScale(1); }, 0, 0},
        {"window scale", [&] { frame(1.5); }, 1, 1},
    };
    for (const Case& c : cases) {
        const auto r0 = renderer.stats().rasterized;
        const int t0 = backend.texts;
        c.act();
        frame(c.change == std::string("window scale") ? 1.5 : 1);
        EXPECT_EQ(renderer.stats().rasterized - r0, c.rasterized) << c.change;
        EXPECT_EQ(backend.texts - t0, c.texts) << c.change;
        if (c.change == std::string("window scale")) frame(1);
    }
}

TEST_F(RendererFixture, PlacementScalesAndCulls) {
    auto holder = std::make_shared<Picture>();
    holder->setPosition(100, 10);
    holder->setScale(2);
    root->addChild(holder);
    PicturePtr inner = ArtLibrary::instance().createDrawing(kSquare);
    inner->setPosition(10, 20);
    inner->setPivot(25, 25);
    holder->addChild(inner);
    square->setX(2000); // off screen: never rasterized or drawn
    label->setVisible(false);
    frame();
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& r = backend.draws[0].second;
    // (10 - 25 * 1) * 2 + 100 = 70; (20 - 25) * 2 + 10 = 0; size 100
    EXPECT_EQ(r.x, 70);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 100);
    EXPECT_EQ(r.h, 100);
    EXPECT_EQ(renderer.stats().rasterized, 1u);
}

TEST_F(RendererFixture, TextTooWideForItsBoxIsRenderedSmaller) {
    label->setText(std::string(40, 'W')); // 40 * 10 = 400 wide at size 20, box 200
    frame();
    ASSERT_EQ(backend.textSizes.size(), 2u);
    EXPECT_EQ(backend.textSizes[1], 10);
    frame();
    EXPECT_EQ(backend.textSizes.size(), 2u);
}

// A column of figures is one fit group: where one figure must shrink, the others take its
// size, also when they change later; outside the group nothing follows; and a group that fits
// keeps its size, with each text rendered once.
TEST_F(RendererFixture, TextsOfOneFitGroupShareTheSizeTheWidestNeeds) {
    TextStyle grouped;
    grouped.fitGroup = 1;
    auto wide = ArtLibrary::instance().createText(grouped, "12345678", 40, 20); // 80 at 20: fits at 10
    auto narrow = ArtLibrary::instance().createText(grouped, "12", 40, 20);     // 20 at 20: fits
    auto alone = ArtLibrary::instance().createText(TextStyle{}, "12", 40, 20);  // no group
    for (auto* p : {wide.get(), narrow.get(), alone.get()}) root->addChild(p->shared_from_this());
    // The size each text was last rendered at, from the draws' heights (the fake font is size high).
    const auto heightOf = [&](const Picture& p) {
        frame();
        for (const auto& [tex, rect] : backend.draws)
            if (rect.y >= p.y() && rect.y < p.y() + 20 && rect.x < 40) return rect.h;
        return -1;
    };
    wide->setPosition(0, 200);
    narrow->setPosition(0, 240);
    alone->setPosition(0, 280);
    EXPECT_EQ(heightOf(*wide), 10);
    EXPECT_EQ(heightOf(*narrow), 10);
    EXPECT_EQ(heightOf(*alone), 20);
    // The group follows its widest member as it changes.
    wide->setText("1234");
    EXPECT_EQ(heightOf(*narrow), 20);
    EXPECT_EQ(heightOf(*wide), 20);
    narrow->setText("1234567890"); // 100 at 20: fits at 8
    EXPECT_EQ(heightOf(*wide), 8);
    EXPECT_EQ(heightOf(*alone), 20);
    // Unchanged frames render nothing again.
    frame();
    const int texts = backend.texts;
    frame();
    EXPECT_EQ(backend.texts, texts);
}

TEST(Screenshot, WritesTheTreeAsAnRgbPng) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    DisplayTestEnv env;
    PicturePtr root = std::make_shared<Picture>();
    root->setNaturalSize(100, 100);
    PicturePtr sq = ArtLibrary::instance().createDrawing(kSquare);
    sq->setPosition(50, 0);
    root->addChild(sq);
    TextStyle st;
    st.size = 30;
    root->addChild(ArtLibrary::instance().createText(st, "Tavrenne", 100, 40));
    const test::TempDir scratch("tavrenne-shot");
    const std::string path = (scratch.path() / "shot.png").string();
    ASSERT_TRUE(Screenshot::save(*root, path, 200, 200)); // scaled 2x
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 200);
    EXPECT_EQ(img->format->BytesPerPixel, 3) << "saved without alpha";
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB888, 0);
    auto at = [&](int x, int y) {
        return static_cast<const Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x] & 0xffffff;
    };
    EXPECT_EQ(at(150, 92), 0xff0000u); // inside the square, below the text
    EXPECT_EQ(at(50, 150), 0x000000u); // backdrop
    int lit = 0;                       // the text is drawn somewhere in its box
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) lit += at(x, y) != 0;
    EXPECT_GT(lit, 50);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(img);
    std::filesystem::remove(path);
}

// A picture gliding over a step is drawn the rest of the step behind its place, closing the gap
// as the time goes; without a time (headless runs, screenshots) it is drawn at its place.
TEST_F(RendererFixture, AGlidingPictureIsDrawnPartOfTheWayAtTheTimeOfTheFrame) {
    square->setPosition(100, 200);
    square->setMotion(10, 40, 1000, 40);
    struct Case {
        std::optional<std::int64_t> now;
        int x, y;
    };
    const Case cases[] = {
        {std::nullopt, 100, 200}, // the logical place
        {1000, 90, 160},          // the step just begun
        {1010, 93, 170},          // a quarter of the way (92.5 rounds up)
        {1020, 95, 180},          // half way
        {1040, 100, 200},         // the step done
        {5000, 100, 200},         // long after
        {990, 90, 160},           // a frame drawn before the step began stays at its start
    };
    for (const Case& c : cases) {
        renderer.setMotionTime(c.now);
        frame();
        ASSERT_FALSE(backend.draws.empty());
        EXPECT_EQ(backend.draws[0].second.x, c.x) << (c.now ? *c.now : -1);
        EXPECT_EQ(backend.draws[0].second.y, c.y) << (c.now ? *c.now : -1);
    }
    // A zero step ends the glide at once.
    square->setMotion(0, 0, 1000, 40);
    renderer.setMotionTime(1000);
    frame();
    EXPECT_EQ(backend.draws[0].second.y, 200);
    // The glide is no change of the logical frame.
    const std::uint64_t version = square->version();
    square->setMotion(0, 50, 2000, 40);
    EXPECT_EQ(square->version(), version);
    EXPECT_GE(Picture::motionUntil(), 2040);
}

// The drawing a picture shows, held as long as the picture.
std::shared_ptr<const SvgImage> imageOf(const PicturePtr& p) {
    return {p, p->drawing()};
}

// Where asked, a picture whose drawing changes size from frame to frame (a win's pulse) is drawn
// from the texture of its nearest size, stretched to the size of the frame, instead of being
// rasterized at every size it passes through; resting at a size of its own, it gets that size.
// By default every size is rasterized.
TEST_F(RendererFixture, APictureChangingSizeIsDrawnFromItsNearestTextureWhereAsked) {
    for (const bool nearest : {false, true}) {
        SCOPED_TRACE(nearest ? "nearest in motion" : "every size");
        renderer.clearCache();
        renderer.setScaleNearestInMotion(nearest);
        square->setScaleX(1);
        square->setScaleY(1);
        frame();
        const std::uint64_t before = renderer.stats().rasterized;
        for (const double s : {1.02, 1.05, 1.08, 1.1, 1.05, 1.0}) {
            square->setScaleX(s);
            square->setScaleY(s);
            frame();
            ASSERT_EQ(backend.draws.size(), 2u);
            EXPECT_EQ(backend.draws[0].second.w, std::lround(50 * s)) << "drawn at the frame's size";
        }
        EXPECT_EQ(renderer.stats().rasterized - before, nearest ? 0u : 4u);
        square->setScaleX(1.1);
        square->setScaleY(1.1);
        frame();
        frame(); // at rest
        EXPECT_TRUE(renderer.holds(square->drawing()->uid(), 55, 55));
    }
    // An animation that shows each step in a picture of its own is on its way between sizes too;
    // one drawing shown at two sizes at once, at rest, gets both sizes.
    renderer.clearCache();
    square->setScaleX(1);
    square->setScaleY(1);
    PicturePtr step = ArtLibrary::instance().createDrawing(kSquare);
    step->setScaleX(1.06);
    step->setScaleY(1.06);
    step->setVisible(false);
    root->addChild(step);
    frame();
    const std::uint64_t before = renderer.stats().rasterized;
    square->setVisible(false);
    step->setVisible(true);
    frame();
    EXPECT_EQ(renderer.stats().rasterized, before)
        << "the next step drawn from the texture of the one before";
    square->setVisible(true);
    frame();
    frame();
    EXPECT_TRUE(renderer.holds(square->drawing()->uid(), 53, 53)) << "both sizes at rest";
    EXPECT_TRUE(renderer.holds(square->drawing()->uid(), 50, 50));
    renderer.setScaleNearestInMotion(false);
}

// Drawings rasterized ahead become textures without the renderer rasterizing them; one it lets
// go over its budget is prepared again when asked for.
TEST_F(RendererFixture, PreparedDrawingsAreTakenInsteadOfRasterized) {
    auto preparer = makeInlineDrawingPreparer(env.loop);
    renderer.setPreparer(preparer.get());
    PicturePtr other =
        ArtLibrary::instance().createDrawing("<svg xmlns='http://www.w3.org/2000/svg' width='20' "
                                             "height='30'><circle cx='10' cy='15' r='9'/></svg>");
    root->addChild(other);
    preparer->prepare({{imageOf(square), 50, 50}, {imageOf(other), 20, 30}});
    EXPECT_EQ(preparer->pending(), 2u);
    env.loop.advance(10);
    EXPECT_EQ(preparer->pending(), 0u);
    frame();
    EXPECT_EQ(renderer.stats().rasterized, 0u);
    EXPECT_EQ(renderer.stats().prepared, 2u);
    EXPECT_TRUE(renderer.holds(square->drawing()->uid(), 50, 50));
    // Asked again, what is held is not prepared again.
    preparer->prepare({{imageOf(square), 50, 50}});
    EXPECT_EQ(preparer->pending(), 0u);
    // Let go (the budget is one drawing's worth): prepared again on request.
    renderer.setDrawingBudget(50 * 50 * 4);
    other->setVisible(false);
    frame();
    EXPECT_FALSE(renderer.holds(other->drawing()->uid(), 20, 30));
    preparer->prepare({{imageOf(other), 20, 30}});
    EXPECT_EQ(preparer->pending(), 1u);
    // A drawing the frame needs before its turn comes is taken off the queue and rasterized here.
    other->setVisible(true);
    frame();
    EXPECT_EQ(renderer.stats().rasterized, 1u);
    EXPECT_EQ(preparer->pending(), 0u);
    renderer.setPreparer(nullptr);
}

// Where the backend makes a drawing's texture itself, no pixels are rasterized here, whether the
// frame meets the drawing first or the preparer hands it over; a frame that takes nothing from
// the preparer leaves the others to takePrepared() between frames.
TEST_F(RendererFixture, ABackendThatDrawsTheDrawingsItselfIsGivenThemUnrasterized) {
    backend.drawsDrawings = true;
    frame();
    frame();
    EXPECT_EQ(backend.drawnHere, 1) << "made once, then drawn from the texture";
    EXPECT_EQ(backend.created, 0);
    ASSERT_EQ(backend.draws.size(), 2u);

    auto preparer = makeInlineDrawingPreparer(
        env.loop, {.sliceMs = 6, .bandPixels = 0, .mayWork = nullptr, .maxBytes = 0, .rasterize = false});
    renderer.setPreparer(preparer.get());
    renderer.setFrameAdoptBytes(0);
    PicturePtr a = ArtLibrary::instance().createDrawing("<svg xmlns='http://www.w3.org/2000/svg' width='20' "
                                                        "height='30'><circle cx='10' cy='15' r='9'/></svg>");
    PicturePtr b = ArtLibrary::instance().createDrawing("<svg xmlns='http://www.w3.org/2000/svg' width='40' "
                                                        "height='10'><rect width='40' height='10'/></svg>");
    root->addChild(a);
    preparer->prepare({{imageOf(a), 20, 30}, {imageOf(b), 40, 10}});
    env.loop.advance(10);
    EXPECT_EQ(preparer->pending(), 0u);
    frame();
    EXPECT_EQ(backend.drawnHere, 2) << "the one the frame shows, taken from the preparer";
    EXPECT_EQ(renderer.stats().prepared, 1u);
    EXPECT_FALSE(renderer.holds(b->drawing()->uid(), 40, 10)) << "not taken by a frame";
    renderer.takePrepared();
    EXPECT_TRUE(renderer.holds(b->drawing()->uid(), 40, 10));
    EXPECT_EQ(backend.drawnHere, 3);
    EXPECT_EQ(backend.created, 0);
    EXPECT_EQ(renderer.stats().rasterized, 1u) << "only the square, met by the first frame";
    EXPECT_EQ(renderer.stats().drawingBytes, std::size_t(50 * 50 + 20 * 30 + 40 * 10) * 4);

    // A backend that cannot after all: the preparer's drawings are rasterized when taken.
    backend.drawsDrawings = false;
    PicturePtr c = ArtLibrary::instance().createDrawing(
        "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>");
    preparer->prepare({{imageOf(c), 8, 8}});
    env.loop.advance(10);
    renderer.takePrepared();
    EXPECT_TRUE(renderer.holds(c->drawing()->uid(), 8, 8));
    EXPECT_EQ(backend.created, 1);
    renderer.setPreparer(nullptr);
}

// A part made in code from markup (a page's marks and buttons) is the same drawing each time the
// page is built, so a later visit draws it from the texture kept for the first.
TEST_F(RendererFixture, APageBuiltAgainDrawsItsCodeDrawingsFromKeptTextures) {
    const auto mark = [](int r) {
        return "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><circle cx='20' cy='20' r='" +
               std::to_string(r) + "'/></svg>";
    };
    auto visit = [&](int r) {
        auto page = std::make_shared<Picture>();
        page->addChild(ArtLibrary::instance().createDrawing(mark(r)));
        root->addChild(page);
        frame();
        root->removeChild(page.get());
    };
    visit(10);
    const auto first = renderer.stats().rasterized;
    visit(10); // the page again: nothing new to rasterize
    EXPECT_EQ(renderer.stats().rasterized, first);
    visit(11); // other markup: a drawing of its own
    EXPECT_EQ(renderer.stats().rasterized, first + 1);

    // The library keeps the last kCodeDrawings asked for; older ones are parsed again.
    const auto kept = ArtLibrary::codeDrawing(mark(10), "test", nullptr);
    EXPECT_EQ(kept, ArtLibrary::codeDrawing(mark(10), "test", nullptr));
    for (std::size_t i = 0; i < ArtLibrary::kCodeDrawings; ++i)
        ASSERT_TRUE(ArtLibrary::codeDrawing(mark(100 + static_cast<int>(i)), "test", nullptr));
    EXPECT_NE(kept->uid(), ArtLibrary::codeDrawing(mark(10), "test", nullptr)->uid());
    std::string error;
    EXPECT_FALSE(ArtLibrary::codeDrawing("<svg", "test", &error));
    EXPECT_FALSE(error.empty());
}

// Texts are kept by what they show, not by the picture that showed them: a page built again finds
// its texts rendered, two pictures of one text share a texture, and of the texts no picture shows
// any more the most recently used are kept within the budget.
TEST_F(RendererFixture, TextsAreKeptAcrossVisitsWithinTheirBudget) {
    TextStyle big;
    big.size = 100;                                // the fake font: 50 pixels a character, 100 high
    const std::size_t kBytes = 100 * 50 * 100 * 4; // a text of 100 characters
    auto visit = [&](char c, int frames = 1) {
        auto page = std::make_shared<Picture>();
        for (int i = 0; i < 2; ++i)
            page->addChild(ArtLibrary::instance().createText(big, std::string(100, c), 0, 0));
        root->addChild(page);
        for (int i = 0; i < frames; ++i) frame();
        root->removeChild(page.get());
        for (int i = 0; i < 250; ++i) frame(); // long enough for the pictures' entries to go
    };
    frame();
    const std::size_t labelBytes = renderer.stats().textBytes;
    visit('A');
    EXPECT_EQ(backend.texts, 2) << "the label, and one texture for both pictures";
    visit('A');
    EXPECT_EQ(backend.texts, 2) << "a later visit renders nothing";
    EXPECT_EQ(renderer.stats().textBytes, labelBytes + kBytes);

    // Room for three of these texts, not four.
    ASSERT_GE(Renderer::kKeptTextBytes, 3 * kBytes);
    ASSERT_LT(Renderer::kKeptTextBytes, 4 * kBytes);
    visit('B');
    visit('C');
    visit('D'); // four such texts no picture shows: the least recently used goes
    const int before = backend.texts;
    visit('D');
    visit('C');
    visit('B');
    EXPECT_EQ(backend.texts, before);
    visit('A');
    EXPECT_EQ(backend.texts, before + 1);
    EXPECT_LE(renderer.stats().textBytes, labelBytes + Renderer::kKeptTextBytes);
}

} // namespace
} // namespace tav
