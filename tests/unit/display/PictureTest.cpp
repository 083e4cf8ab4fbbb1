/*
 * Drives pictures through their timelines, children, text, tweens and motion clock, and checks the
 * state they report. A display environment supplies a virtual loop, a memory log and a fresh run;
 * a picture put under the stage's root moves on only when the test advances that loop, while a
 * goto takes effect at once. Results are read from the picture, from the frames its callback
 * recorded, or from the log where a bad request is expected to leave a line. Frames count from 1.
 */
#include "DisplayTestEnv.h"
#include "TestSupport.h"

#include "display/Picture.h"
#include "display/Stage.h"
#include "display/SymbolDef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tav {
namespace {

using test::DisplayTestEnv;

PicturePtr named(const std::string& n) {
    auto p = std::make_shared<Picture>();
    p->setName(n);
    return p;
}

// A timeline of 10 frames with labels, on the stage.
struct TimelineFixture : ::testing::Test {
    // Declared first, so it is built before the clip that goes on its stage and destroyed after
    // it.
    DisplayTestEnv env;
    PicturePtr clip = named("clip_mc");
    std::vector<std::pair<int, int>> calls;
    TimelineFixture() {
        clip->setTimeline(10, {{"start", 1}, {"f1", 4}, {"end", 10}});
        // The callback gets the current frame and the total, so each entry reads like {9, 10}.
        clip->setOnFrame([this](int c, int t) { calls.emplace_back(c, t); });
        Stage::instance().root().addChild(clip);
    }
};

TEST_F(TimelineFixture, GotoByNumberAndLabelStopsOrPlays) {
    struct Case {
        std::function<void(Picture&)> act;
        int frame;
        bool playing;
        std::string label;
    };
    // A label is reported only on its own frame: frame 7 lies past "f1" at 4, yet gives an empty
    // one.
    const Case cases[] = {
        {[](Picture& p) { p.gotoAndStop(7); }, 7, false, ""},
        {[](Picture& p) { p.gotoAndStop("f1"); }, 4, false, "f1"},
        {[](Picture& p) { p.gotoAndPlay("end"); }, 10, true, "end"},
        {[](Picture& p) { p.gotoAndPlay(2); }, 2, true, ""},
        {[](Picture& p) { p.gotoAndStop(99); }, 10, false, "end"}, // clamped, logged
        {[](Picture& p) { p.gotoAndStop(0); }, 1, false, "start"},
    };
    for (const Case& c : cases) {
        // Each case starts stopped on 5, a frame none of them expects, so a goto that did nothing
        // would show.
        clip->gotoAndStop(5);
        c.act(*clip);
        EXPECT_EQ(clip->currentFrame(), c.frame);
        EXPECT_EQ(clip->isPlaying(), c.playing);
        EXPECT_EQ(clip->currentLabel(), c.label);
    }
    EXPECT_TRUE(calls.empty()) << "goto does not call the frame callback";
    EXPECT_TRUE(env.log.contains("out of 1..10"));
}

TEST_F(TimelineFixture, UnknownLabelIsLoggedAndChangesNothing) {
    clip->gotoAndStop(3);
    clip->gotoAndPlay("nope");
    clip->gotoAndStop("nada");
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_TRUE(env.log.contains("no label 'nope'"));
    EXPECT_TRUE(env.log.contains("no label 'nada'"));
}

TEST_F(TimelineFixture, PlayingAdvancesOneFramePerTickCallsBackEveryFrameAndWraps) {
    clip->gotoAndPlay(8);
    // The division drops a fraction of a millisecond per frame, and the 2 makes up for it. At 30
    // frames a second, for example, 33 * 4 + 2 = 134 ms, past the fourth tick at 133 and short of
    // the fifth at 166.
    env.loop.advance(1000 / Stage::kFrameRate * 4 + 2); // four frame ticks
    // Frame 8 is missing because the goto set it; after 10 the count goes on at 1.
    const std::vector<std::pair<int, int>> want{{9, 10}, {10, 10}, {1, 10}, {2, 10}};
    EXPECT_EQ(calls, want);
    clip->stop();
    env.loop.advance(1000);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(clip->currentFrame(), 2);
}

TEST_F(TimelineFixture, StopFramesHaltPlayingOnArrival) {
    clip->setStopFrames({6});
    clip->gotoAndPlay("f1");
    env.loop.advance(1000);
    EXPECT_EQ(clip->currentFrame(), 6);
    EXPECT_FALSE(clip->isPlaying());
    // The frame that halts the clip still gets its callback.
    EXPECT_EQ(calls.back(), std::make_pair(6, 10));
}

TEST_F(TimelineFixture, CallbackMayClearItselfRemoveItsPictureOrStop) {
    auto other = named("other_mc");
    other->setTimeline(3);
    int otherCalls = 0;
    other->setOnFrame([&](int, int) { ++otherCalls; });
    Stage::instance().root().addChild(other);
    // Takes the place of the fixture's callback. The clip joined the root before the other
    // picture, so it is ticked first and can remove the other ahead of its turn. Both stay alive
    // after removal, held by the fixture and by the local pointer.
    clip->setOnFrame([&](int c, int) {
        calls.emplace_back(c, 0);
        if (c == 3) {
            Stage::instance().root().removeChild(clip.get());  // its own picture
            Stage::instance().root().removeChild(other.get()); // a later one of this frame
            clip->clearOnFrame();
        }
    });
    clip->gotoAndPlay(1);
    other->gotoAndPlay(1);
    env.loop.advance(1000);
    EXPECT_EQ(calls.size(), 2u); // frames 2 and 3
    EXPECT_EQ(otherCalls, 1);    // ticked on frame 2 only: removed before its turn on frame 3
    EXPECT_EQ(clip->parent(), nullptr);
}

TEST(PictureChildren, FrameChildrenExistOnlyOnTheirFrames) {
    DisplayTestEnv env;
    auto host = named("host");
    host->setTimeline(5);
    auto always = named("always_mc");
    auto mid = named("mid_mc");
    auto inner = named("inner_txt");
    mid->addChild(inner);
    host->addChild(always);
    // Both ends are included: the child is there on 2 and 3 and gone on 4.
    host->addFrameChild(mid, 2, 3);
    struct Case {
        int frame;
        bool hasMid;
        std::size_t count;
    };
    for (const Case& c : {Case{1, false, 1}, Case{2, true, 2}, Case{3, true, 2}, Case{4, false, 1}}) {
        host->gotoAndStop(c.frame);
        EXPECT_EQ(host->child("mid_mc") != nullptr, c.hasMid) << c.frame;
        EXPECT_EQ(host->find("mid_mc.inner_txt") != nullptr, c.hasMid) << c.frame;
        EXPECT_EQ(host->numChildren(), c.count) << c.frame;
        EXPECT_EQ(host->child("always_mc"), always.get());
    }
    host->gotoAndStop(1);
    // Asking for an absent part gives null and also leaves a line in the log.
    EXPECT_EQ(host->part("mid_mc"), nullptr);
    EXPECT_TRUE(env.log.contains("no 'mid_mc'"));
    EXPECT_EQ(host->find("always_mc.nothing"), nullptr);
    EXPECT_EQ(host->find(""), nullptr);
}

TEST(PictureChildren, StackingOrder) {
    DisplayTestEnv env;
    auto host = named("host");
    auto a = named("a"), b = named("b"), c = named("c");
    host->addChild(a);
    host->addChild(b);
    // Index 0 is the back of the stack and the last index the front, so a, b becomes c, a, b.
    host->addChildAt(c, 0);
    auto order = [&] {
        std::string s;
        for (std::size_t i = 0; i < host->numChildren(); ++i) s += host->childAt(i)->name();
        return s;
    };
    EXPECT_EQ(order(), "cab");
    host->bringToFront(c.get());
    EXPECT_EQ(order(), "abc");
    // Depth is an index among the children: c goes from 2 to 1, and b moves up to make room.
    host->setChildDepth(c.get(), 1);
    EXPECT_EQ(order(), "acb");
    auto other = named("other");
    other->addChild(a); // moves it
    EXPECT_EQ(order(), "cb");
    EXPECT_EQ(a->parent(), other.get());
    host->removeAllChildren();
    EXPECT_EQ(host->numChildren(), 0u);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(PictureText, VersionChangesOnlyWithTheText) {
    // Needs no environment: the text and its version are kept without a run.
    Picture t;
    t.setText("10");
    const auto v = t.textVersion();
    t.setText("10");
    EXPECT_EQ(t.textVersion(), v);
    t.setText("20");
    EXPECT_GT(t.textVersion(), v);
    EXPECT_TRUE(t.isText());
}

// Tweens from a manifest: values at keys, eased in between, held outside.
TEST(PictureTween, LayerValuesFollowTheParentFrame) {
    namespace fs = std::filesystem;
    // Outlives the environment declared below it, so the folder is there for as long as the run.
    const test::TempDir scratch("tavrenne-tween");
    const fs::path& dir = scratch.path();
    // The temporary stream closes at the end of this statement, so the manifest is complete before
    // the library reads it. Only the key at frame 7 gives a scale, which therefore holds on every
    // frame.
    std::ofstream(dir / "t.json") << R"({"symbols": {"Glow": {"size": [10, 10], "frames": 9, "layers": [
        {"name": "g_mc", "shape": "rect", "width": 10, "height": 10, "fill": "#ffffff",
         "tween": [{"frame": 3, "alpha": 0, "x": 0}, {"frame": 7, "alpha": 1, "x": 40, "scale": 2}]}]}}})";
    DisplayTestEnv env(dir.string());
    PicturePtr g = ArtLibrary::instance().create("Glow");
    // A bare pointer into g's children, good only while g is held.
    Picture* layer = g->child("g_mc");
    ASSERT_NE(layer, nullptr);
    struct Case {
        int frame;
        double alpha, x, scale;
    };
    // Frame 5 is halfway between the keys: (5 - 3) / (7 - 3) = 0.5, so alpha is 0.5 and x is 20.
    // Frames 1 and 9 take the values of the nearest key.
    for (const Case& c :
         {Case{1, 0, 0, 2}, Case{3, 0, 0, 2}, Case{5, 0.5, 20, 2}, Case{7, 1, 40, 2}, Case{9, 1, 40, 2}}) {
        g->gotoAndStop(c.frame);
        EXPECT_DOUBLE_EQ(layer->alpha(), c.alpha) << c.frame;
        EXPECT_DOUBLE_EQ(layer->x(), c.x) << c.frame;
        EXPECT_DOUBLE_EQ(layer->scaleX(), c.scale) << c.frame;
    }
    // The picture keeps its definition when the library ends with its run.
    env.restartRun();
    // Moving to 5 from 9 makes the layer work out its x anew, from 40 to 20, with the first
    // library gone.
    g->gotoAndStop(5);
    EXPECT_DOUBLE_EQ(layer->x(), 20);
    EXPECT_EQ(g->def()->name, "Glow");
}

// A glide's end is a time of its run's loop: the stage of a run after it starts with no glide
// pending, or a front end would draw every refresh until the old time came round on the new
// clock. Runs with and without a stage of their own.
TEST(PictureMotion, TheGlideClockEndsWithTheRun) {
    for (const bool firstHasStage : {true, false}) {
        {
            // The inner scope ends this run, and its loop with it, before the next one is built.
            DisplayTestEnv env;
            if (firstHasStage) Stage::instance().start();
            PicturePtr p = std::make_shared<Picture>();
            p->setMotion(0, 50, 2000, 40);
            // The end is the sum of the last two arguments: 2000 + 40.
            EXPECT_EQ(Picture::motionUntil(), 2040);
        }
        DisplayTestEnv next;
        // Called for its effect alone: the new run has its stage before the clock is read.
        Stage::instance();
        EXPECT_EQ(Picture::motionUntil(), 0) << firstHasStage;
    }
}

} // namespace
} // namespace tav
