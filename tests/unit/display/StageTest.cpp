/*
 * Drives the stage the way a running program would, advancing a test loop's clock and feeding it
 * pointer positions, and checks which frames and touch callbacks come out. The touch tests build
 * small picture trees under the stage's root, where a picture added later lies on top. Handlers
 * append words to one string, so a single comparison checks which callbacks ran, how often and in
 * what order. The stage is reached through a single instance, and each test creates its
 * environment before asking for it.
 */
#include "DisplayTestEnv.h"

#include "display/ArtLibrary.h"
#include "display/Stage.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::DisplayTestEnv;

TEST(StageClock, ThirtyFramesEverySecondWithoutDrift) {
    DisplayTestEnv env;
    Stage& stage = Stage::instance();
    EXPECT_TRUE(stage.running());
    struct Case {
        // Counted from the case before, while framesAfter is the total since the start: 32 + 1 +
        // 33 + 934 = 1000 ms gives 30 frames. The long steps expose drift: a fixed period of 33 ms
        // would pass the first five cases but reach 303 frames instead of 300 at 10000 ms.
        std::int64_t advanceMs;
        std::uint64_t framesAfter;
    };
    // frame n falls due at floor(n * 1000 / 30) ms
    for (const Case& c : {Case{32, 0}, Case{1, 1}, Case{33, 2}, Case{934, 30}, Case{33, 31}, Case{8967, 300},
                          Case{50000, 1800}}) {
        env.loop.advance(c.advanceMs);
        EXPECT_EQ(stage.frameCount(), c.framesAfter) << "at " << env.loop.nowMs();
    }
    env.restartRun();
    EXPECT_EQ(env.loop.pendingCount(), 0u) << "the frame timer is cancelled with its run";
}

// A rectangle drawing of w x h at (x, y) under parent, optionally with a tap counter.
PicturePtr rect(Picture& parent, const std::string& name, double x, double y, double w, double h) {
    // The markup has the size asked for, so w and h are in the parent's units and any scale of the
    // parent applies on top.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) +
                            "' height='" + std::to_string(h) +
                            "'><rect width='100%' height='100%' fill='red'/></svg>";
    PicturePtr p = ArtLibrary::instance().createDrawing(svg);
    p->setName(name);
    p->setPosition(x, y);
    parent.addChild(p);
    return p;
}

struct TouchFixture : ::testing::Test {
    DisplayTestEnv env;
    Stage& stage = Stage::instance();
    std::string events;
    // Sets all three handlers, replacing earlier ones, so calling it again restores a picture
    // whose handlers were cleared. Each word ends in a space, which the expected strings must
    // include.
    void track(Picture& p, const std::string& tag) {
        p.setOnPress([this, tag] { events += tag + ".press "; });
        p.setOnTap([this, tag] { events += tag + ".tap "; });
        p.setOnLeave([this, tag] { events += tag + ".leave "; });
    }
};

TEST_F(TouchFixture, PressTapAndLeaveOnTheTopmostHandledPicture) {
    Picture& root = stage.root();
    // Has no drawing of its own: it is hit through its children, which have no handlers and pass
    // the touch up to it.
    auto button = std::make_shared<Picture>();
    button->setPosition(100, 50);
    button->setScale(2);
    root.addChild(button);
    rect(*button, "face", 0, 0, 40, 20);  // covers (100..180, 50..90) on screen
    rect(*button, "label", 5, 5, 10, 10); // decoration over the face, no handler
    track(*button, "btn");
    auto cover = rect(root, "cover", 150, 70, 100, 100); // over the button's lower right
    track(*cover, "cover");
    auto glass = rect(root, "glass", 0, 0, 400, 400); // on top of all, no handler: passes touches on

    struct Case {
        const char* name;
        std::function<void()> gesture;
        std::string want;
    };
    const Case cases[] = {
        {"tap",
         [&] {
             // On screen (110, 60) is (110 - 100) / 2 = 5 across and (60 - 50) / 2 = 5 down in the
             // button. The release may be at another point, as long as it is still on the button.
             stage.pointerDown(110, 60);
             stage.pointerUp(112, 61);
         },
         "btn.press btn.tap "},
        {"tap on decoration reaches the owner",
         [&] {
             stage.pointerDown(115, 65);
             stage.pointerUp(115, 65);
         },
         "btn.press btn.tap "},
        {"slide off then up",
         [&] {
             // The leave comes with the move, and the release after it adds neither a tap nor a
             // second leave.
             stage.pointerDown(110, 60);
             stage.pointerMove(300, 300);
             stage.pointerUp(300, 300);
         },
         "btn.press btn.leave "},
        {"up elsewhere",
         [&] {
             // With no move in between, the release itself has to notice that it is off the
             // button.
             stage.pointerDown(110, 60);
             stage.pointerUp(10, 10);
         },
         "btn.press btn.leave "},
        {"moving within keeps the press",
         [&] {
             stage.pointerDown(110, 60);
             stage.pointerMove(120, 62);
             stage.pointerUp(120, 62);
         },
         "btn.press btn.tap "},
        {"topmost wins",
         [&] {
             // The point lies in both the face and the cover; the cover was added later and takes
             // the touch alone.
             stage.pointerDown(160, 80);
             stage.pointerUp(160, 80);
         },
         "cover.press cover.tap "},
        {"onto a neighbour is a leave",
         [&] {
             // The cover gets nothing, neither a press when the pointer slides onto it nor a tap
             // on release, because the touch began on the button.
             stage.pointerDown(110, 60);
             stage.pointerMove(160, 80);
             stage.pointerUp(160, 80);
         },
         "btn.press btn.leave "},
        {"empty space",
         [&] {
             stage.pointerDown(5, 5);
             stage.pointerUp(5, 5);
         },
         ""},
        {"cancel",
         [&] {
             stage.pointerDown(110, 60);
             stage.pointerCancel();
         },
         "btn.press btn.leave "},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so each gesture must also end its press before the next
        // begins.
        events.clear();
        c.gesture();
        EXPECT_EQ(events, c.want) << c.name;
    }
    (void)glass;
}

TEST_F(TouchFixture, HiddenDisabledClippedAndRemovedPicturesGetNothing) {
    Picture& root = stage.root();
    auto below = rect(root, "below", 0, 0, 100, 100);
    auto top = rect(root, "top", 0, 0, 100, 100);
    track(*below, "below");
    track(*top, "top");
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::string want;
    };
    const Case cases[] = {
        {"both live", [] {}, "top.press top.tap "},
        {"top hidden", [&] { top->setVisible(false); }, "below.press below.tap "},
        {"top touch disabled", [&] { top->setTouchEnabled(false); }, "below.press below.tap "},
        {"top clipped away", [&] { root.setClip(60, 0, 100, 100); },
         ""}, // the point (50, 50) is outside the clip
        {"top has no handlers",
         [&] {
             top->setOnPress(nullptr);
             top->setOnTap(nullptr);
             top->setOnLeave(nullptr);
         },
         "below.press below.tap "},
    };
    for (const Case& c : cases) {
        // Undoes whatever the previous case changed, and must come before setup. The clip is set
        // on the root, so it cuts off both pictures, which is why that case expects nothing rather
        // than a touch on the one below.
        top->setVisible(true);
        top->setTouchEnabled(true);
        root.clearClip();
        track(*top, "top");
        c.setup();
        events.clear();
        stage.pointerDown(50, 50);
        stage.pointerUp(50, 50);
        EXPECT_EQ(events, c.want) << c.name;
    }
    // A held picture taken off the stage gets no tap or leave.
    track(*top, "top");
    // The last case cleared the handlers of top, so they are set again first. The local pointer
    // keeps the picture alive after its removal, so it is leaving the stage that silences it; the
    // picture below, now under the pointer, gets no tap either.
    events.clear();
    stage.pointerDown(50, 50);
    root.removeChild(top.get());
    stage.pointerUp(50, 50);
    EXPECT_EQ(events, "top.press ");
}

TEST_F(TouchFixture, PivotAndScaleMapThePointer) {
    // A local x lands at 200 + (x - 10) * 3, so 0 maps to 170 and 20 to 230. Backwards, 169 gives
    // -0.33, just outside, and 171 gives 0.33, just inside.
    auto p = rect(stage.root(), "p", 200, 200, 20, 20);
    p->setPivot(10, 10); // centred on (200, 200)
    p->setScale(3);      // covers 170..230
    track(*p, "p");
    struct Case {
        double x, y;
        bool hit;
    };
    for (const Case& c :
         {Case{171, 171, true}, Case{229, 229, true}, Case{169, 200, false}, Case{200, 231, false}})
        EXPECT_EQ(stage.hitTest(c.x, c.y) == p.get(), c.hit) << c.x << "," << c.y;
}

TEST_F(TouchFixture, TwoPointersAndDirectTouches) {
    auto a = rect(stage.root(), "a", 0, 0, 50, 50);
    auto b = rect(stage.root(), "b", 100, 0, 50, 50);
    track(*a, "a");
    track(*b, "b");
    // The last argument tells the pointers apart. They are released in the opposite order, and
    // each release must tap the picture its own pointer pressed.
    stage.pointerDown(10, 10, 1);
    stage.pointerDown(110, 10, 2);
    stage.pointerUp(110, 10, 2);
    stage.pointerUp(10, 10, 1);
    EXPECT_EQ(events, "a.press b.press b.tap a.tap ");
    events.clear();
    // These calls name the picture instead of a point. A direct tap sends the press as well, and
    // after the leave no picture may remain pressed.
    stage.tapPicture(a.get());
    stage.pressPicture(b.get());
    stage.leavePicture(b.get());
    EXPECT_EQ(events, "a.press a.tap b.press b.leave ");
    EXPECT_EQ(stage.pressedPicture(), nullptr);
}

TEST_F(TouchFixture, HandlerMayRemoveItsOwnPicture) {
    auto a = rect(stage.root(), "a", 0, 0, 50, 50);
    Picture* raw = a.get();
    // The handler drops the tree's reference and then the test's own while it is still running,
    // and uses its captures afterwards. The stage must therefore keep the picture, and with it the
    // handler, alive until the call returns.
    raw->setOnTap([&] {
        stage.root().removeChild(raw);
        a.reset(); // the last owner outside the stage
        events += "tap ";
    });
    stage.pointerDown(10, 10);
    stage.pointerUp(10, 10);
    EXPECT_EQ(events, "tap ");
}

} // namespace
} // namespace tav
