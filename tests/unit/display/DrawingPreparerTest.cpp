// Drawings rasterized ahead of use, on a worker thread or in slices on the loop: the pixels are
// those of rasterizing on the loop, each drawing is handed over once, a drawing wanted at once is
// taken off the queue, and a page's drawings are found at the sizes the page draws them.
#include "DisplayTestEnv.h"

#include "display/ArtLibrary.h"
#include "display/DrawingPreparer.h"
#include "display/SvgImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace tav {
namespace {

using test::DisplayTestEnv;

std::shared_ptr<const SvgImage> drawing(const std::string& fill, int w, int h) {
    std::string why;
    auto img = SvgImage::fromData(
        "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
            std::to_string(h) + "'><defs><linearGradient id='g'><stop " + "offset='0' stop-color='" + fill +
            "'/><stop offset='1' stop-color='#fff' stop-opacity='0.3'/></linearGradient>"
            "</defs><ellipse cx='50%' cy='50%' rx='45%' ry='40%' fill='url(#g)'/></svg>",
        "test", &why);
    EXPECT_TRUE(img) << why;
    return img;
}

struct Way {
    const char* name;
    std::function<std::unique_ptr<DrawingPreparer>(EventLoop&)> make;
    // Lets the preparer finish what it was asked.
    std::function<void(DisplayTestEnv&, DrawingPreparer&)> finish;
};

const Way kWays[] = {
    {"worker thread", [](EventLoop&) { return makeThreadedDrawingPreparer(); },
     [](DisplayTestEnv&, DrawingPreparer& p) {
         while (p.pending() > 0) std::this_thread::yield();
     }},
    {"slices on the loop", [](EventLoop& loop) { return makeInlineDrawingPreparer(loop); },
     [](DisplayTestEnv& env, DrawingPreparer&) { env.loop.advance(100); }},
    {"slices on the loop, a band of rows at a time",
     [](EventLoop& loop) {
         return makeInlineDrawingPreparer(
             loop, {.sliceMs = 0, .bandPixels = 100, .mayWork = nullptr, .maxBytes = 0});
     },
     [](DisplayTestEnv& env, DrawingPreparer& p) {
         while (p.pending() > 0) env.loop.advance(1);
     }},
};

TEST(DrawingPreparer, PreparedPixelsAreThoseRasterizedOnTheLoopAndHandedOverOnce) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        DisplayTestEnv env;
        auto preparer = way.make(env.loop);
        const std::vector<DrawingRequest> asked{{drawing("#c03", 40, 30), 80, 60},
                                                {drawing("#03c", 10, 10), 33, 17},
                                                {drawing("#3c0", 64, 64), 64, 64}};
        // Twice the same drawing and size, and sizes that cannot be drawn: each drawing once.
        std::vector<DrawingRequest> requests = asked;
        requests.push_back(asked[0]);
        requests.push_back({asked[1].image, 0, 10});
        requests.push_back({nullptr, 10, 10});
        preparer->prepare(requests);
        way.finish(env, *preparer);

        std::vector<DrawingPreparer::Prepared> ready;
        preparer->takeReady(ready, 1); // at least one, however small the allowance
        ASSERT_EQ(ready.size(), 1u);
        preparer->takeReady(ready, 1u << 30);
        ASSERT_EQ(ready.size(), asked.size());
        std::set<std::tuple<std::uint64_t, int, int>> seen;
        for (const DrawingPreparer::Prepared& p : ready) {
            seen.emplace(p.image, p.w, p.h);
            const auto it = std::find_if(asked.begin(), asked.end(), [&](const DrawingRequest& r) {
                return r.image->uid() == p.image && r.w == p.w && r.h == p.h;
            });
            ASSERT_NE(it, asked.end());
            std::vector<std::uint8_t> here;
            ASSERT_TRUE(it->image->rasterize(p.w, p.h, here));
            EXPECT_TRUE(p.ok);
            EXPECT_EQ(p.rgba, here) << p.w << "x" << p.h;
        }
        EXPECT_EQ(seen.size(), asked.size());

        // Handed over: not prepared again until the holder lets it go.
        preparer->prepare(asked);
        EXPECT_EQ(preparer->pending(), 0u);
        preparer->forget(asked[1].image->uid(), asked[1].w, asked[1].h);
        preparer->prepare(asked);
        way.finish(env, *preparer);
        DrawingPreparer::Prepared again;
        EXPECT_TRUE(preparer->takeNow(asked[1].image->uid(), asked[1].w, asked[1].h, again));
        EXPECT_EQ(again.w, asked[1].w);
        EXPECT_FALSE(again.rgba.empty());
    }
}

TEST(DrawingPreparer, ADrawingWantedNowIsTakenOffTheQueue) {
    DisplayTestEnv env;
    auto preparer = makeInlineDrawingPreparer(env.loop);
    const auto a = drawing("#c03", 40, 30), b = drawing("#03c", 40, 30);
    preparer->prepare({{a, 40, 30}, {b, 40, 30}});
    DrawingPreparer::Prepared p;
    EXPECT_FALSE(preparer->takeNow(b->uid(), 40, 30, p)); // queued, not begun: the caller rasterizes
    EXPECT_EQ(preparer->pending(), 1u);
    EXPECT_FALSE(preparer->takeNow(b->uid(), 80, 60, p)); // never asked at that size
    env.loop.advance(100);
    std::vector<DrawingPreparer::Prepared> ready;
    preparer->takeReady(ready, 1u << 30);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].image, a->uid());
    // A new request list takes the place of what was still queued.
    preparer->prepare({{b, 20, 15}, {b, 10, 5}});
    preparer->prepare({{b, 10, 5}});
    env.loop.advance(100);
    ready.clear();
    preparer->takeReady(ready, 1u << 30);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].w, 10);
}

// A drawing made a band at a time, one band a slice, in rounds the loop has time for: wanted
// before it is done, its other bands are made at once and it comes whole; one the holder holds
// already is not prepared again.
TEST(DrawingPreparer, ADrawingMadePartOfTheWayIsFinishedWhenWantedNow) {
    DisplayTestEnv env;
    bool spare = false;
    auto preparer = makeInlineDrawingPreparer(env.loop, {.sliceMs = 0,
                                                         .bandPixels = 80 * 4,
                                                         .mayWork = [&] { return spare; },
                                                         .maxBytes = 0}); // bands of 16 rows
    const auto a = drawing("#c03", 40, 30), held = drawing("#03c", 40, 30);
    preparer->setHeld([&](std::uint64_t image, int, int) { return image == held->uid(); });
    preparer->prepare({{held, 80, 60}, {a, 80, 60}});
    EXPECT_EQ(preparer->pending(), 1u) << "the held one is left out";
    env.loop.advance(50);
    DrawingPreparer::Prepared early;
    EXPECT_FALSE(preparer->takeNow(a->uid(), 80, 60, early)) << "no round had time for it: not begun";
    preparer->prepare({{a, 80, 60}});
    spare = true;
    env.loop.advance(1);
    env.loop.advance(1); // two bands of sixteen rows
    std::vector<DrawingPreparer::Prepared> ready;
    preparer->takeReady(ready, 1u << 30);
    EXPECT_TRUE(ready.empty()) << "part of the way";
    EXPECT_EQ(preparer->pending(), 1u);

    DrawingPreparer::Prepared now;
    ASSERT_TRUE(preparer->takeNow(a->uid(), 80, 60, now));
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(a->rasterize(80, 60, whole));
    EXPECT_TRUE(now.ok);
    EXPECT_EQ(now.w, 80);
    EXPECT_TRUE(now.rgba == whole);
    EXPECT_EQ(preparer->pending(), 0u);
    env.loop.advance(100);
    preparer->takeReady(ready, 1u << 30);
    EXPECT_TRUE(ready.empty()) << "handed over once";

    // Within a limit of pixels, the first ones asked for.
    auto limited = makeInlineDrawingPreparer(
        env.loop, {.sliceMs = 6, .bandPixels = 0, .mayWork = nullptr, .maxBytes = 80 * 60 * 4 + 40 * 30 * 4});
    limited->prepare({{a, 40, 30}, {held, 80, 60}, {a, 20, 15}});
    EXPECT_EQ(limited->pending(), 2u);
}

TEST(DrawingPreparer, APageSymbolsDrawingsAtTheSizesThePageDrawsThem) {
    DisplayTestEnv env;
    const ArtLibrary& library = ArtLibrary::instance();
    for (const double scale : {1.0, 1.5}) {
        const auto found = DrawingPreparer::drawingsOf(library, "GameSelectorMc", scale);
        ASSERT_FALSE(found.empty());
        // Every drawing and size once, and the page's background at the page's size.
        std::set<std::tuple<std::uint64_t, int, int>> seen;
        bool background = false;
        for (const DrawingRequest& r : found) {
            EXPECT_TRUE(seen.emplace(r.image->uid(), r.w, r.h).second) << r.image->source();
            if (r.image->source().find("lobby_bg.svg") != std::string::npos) {
                background = true;
                EXPECT_EQ(r.w, static_cast<int>(r.image->width() * scale + 0.5));
                EXPECT_EQ(r.h, static_cast<int>(r.image->height() * scale + 0.5));
            }
        }
        EXPECT_TRUE(background) << scale;
    }
    EXPECT_TRUE(DrawingPreparer::drawingsOf(library, "NoSuchSymbol", 1).empty());
}

// Asking ahead for the pages of a library still being read takes what is read and never makes the
// library read the rest at once (the start reads it a folder at a time).
TEST(DrawingPreparer, DrawingsAskedOfALibraryReadInStepsAreThoseReadSoFar) {
    DisplayTestEnv env;
    ArtLibrary& library = ArtLibrary::instance();
    const auto lobbyWhole = DrawingPreparer::drawingsOf(library, "GameSelectorMc", 1);
    const auto titleWhole = DrawingPreparer::drawingsOf(library, "OrvellanSlotWin0", 1);
    ASSERT_FALSE(titleWhole.empty());
    library.loadInSteps(TAVRENNE_DEFAULT_ART_DIR, {"preloader", "lobby", "shell"});
    while (library.loadStep(true)) {
    }
    EXPECT_TRUE(DrawingPreparer::drawingsOf(library, "OrvellanSlotWin0", 1, false, true).empty());
    EXPECT_TRUE(library.loading()) << "asking read nothing more";
    EXPECT_EQ(DrawingPreparer::drawingsOf(library, "GameSelectorMc", 1, false, true).size(),
              lobbyWhole.size());
    while (library.loadStep()) {
    }
    EXPECT_EQ(DrawingPreparer::drawingsOf(library, "OrvellanSlotWin0", 1, false, true).size(),
              titleWhole.size());
}

} // namespace
} // namespace tav
