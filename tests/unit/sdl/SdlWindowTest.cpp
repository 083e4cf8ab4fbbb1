// The window front end on SDL's dummy video driver: no display needed.
#include "platform/sdl/SdlWindow.h"
#include "app/GameRun.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlScreen.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tav;

namespace {

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint has to be set before SDL_Init, which picks the video driver; the renderer hint
        // is read later, when a renderer is created.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The fixture's members outlive TearDown, so the window is given up by hand while SDL is
        // still running.
        window.reset();
        SDL_Quit();
    }

    void open(int w, int h) {
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        std::string error;
        window = SdlWindow::create(o, error);
        ASSERT_TRUE(window) << error;
    }

    // The window id stays 0 here. That is enough for tests that pass the event straight to
    // SdlScreen; those that go through SdlFrontEnd fill in the real id first.
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        return ev;
    }

    GameRun run; // the stage of each test
    std::unique_ptr<SdlWindow> window;
};

} // namespace

TEST_F(SdlWindowTest, ScreenReportsTheDrawableSizeAndOneActivationPerReturn) {
    open(800, 480);
    SdlScreen screen(*window);
    EXPECT_EQ(screen.fullScreenWidth(), 800);
    EXPECT_EQ(screen.fullScreenHeight(), 480);

    int activations = 0;
    screen.setOnActivate([&] { ++activations; });
    struct Step {
        Uint8 event;
        int activationsAfter;
    };
    // An activation is counted on the way back from being away, not on each focus event.
    // Minimizing and then losing focus is one absence, so RESTORED raises the count from 1 to 2
    // and the FOCUS_GAINED after it leaves it at 2.
    const Step steps[] = {
        {SDL_WINDOWEVENT_SHOWN, 0}, // start-up: the application is already active
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0},
        {SDL_WINDOWEVENT_FOCUS_LOST, 0},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 1}, // back from another window
        {SDL_WINDOWEVENT_FOCUS_GAINED, 1},
        {SDL_WINDOWEVENT_MINIMIZED, 1},
        {SDL_WINDOWEVENT_FOCUS_LOST, 1},
        {SDL_WINDOWEVENT_RESTORED, 2}, // restored and focused: one activation
        {SDL_WINDOWEVENT_FOCUS_GAINED, 2},
        {SDL_WINDOWEVENT_MOVED, 2},
    };
    for (const Step& s : steps) {
        screen.handleWindowEvent(windowEvent(s.event).window);
        EXPECT_EQ(activations, s.activationsAfter) << "after window event " << int(s.event);
    }
    screen.setOnActivate(nullptr); // cleared: nothing is called
    // With a callback set, this same pair of events raised the count in the table above; now it
    // has to stay at 2.
    screen.handleWindowEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST).window);
    screen.handleWindowEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED).window);
    EXPECT_EQ(activations, 2);
}

TEST(SdlScreenVisibility, WindowEventsSayWhetherTheGameIsInSight) {
    struct Case {
        Uint8 event;
        // Empty when the event says nothing about visibility, so that losing focus or moving the
        // window is not taken for a change in either direction.
        std::optional<bool> visible;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_MINIMIZED, false},
        {SDL_WINDOWEVENT_HIDDEN, false},
        {SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT_SHOWN, true},
        {SDL_WINDOWEVENT_MAXIMIZED, true},
        {SDL_WINDOWEVENT_FOCUS_LOST, std::nullopt},
        {SDL_WINDOWEVENT_FOCUS_GAINED, std::nullopt},
        {SDL_WINDOWEVENT_EXPOSED, std::nullopt},
        {SDL_WINDOWEVENT_MOVED, std::nullopt},
        {SDL_WINDOWEVENT_SIZE_CHANGED, std::nullopt},
        {SDL_WINDOWEVENT_LEAVE, std::nullopt},
        {SDL_WINDOWEVENT_CLOSE, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlScreen::visibilityOf(c.event), c.visible) << int(c.event);
}

TEST_F(SdlWindowTest, ScreenTellsTheGameWhenItGoesOutOfSightAndComesBack) {
    open(800, 480);
    SdlScreen screen(*window);
    std::vector<bool> told;
    screen.setOnVisibilityChange([&](bool visible) { told.push_back(visible); });
    struct Step {
        Uint8 event;
        // The whole history of calls up to this step, not just the new one, so a repeated report
        // shows up as an extra element.
        std::vector<bool> toldAfter;
    };
    const Step steps[] = {
        {SDL_WINDOWEVENT_SHOWN, {}}, // in sight from the start: no change to tell
        {SDL_WINDOWEVENT_FOCUS_LOST, {}},
        {SDL_WINDOWEVENT_MINIMIZED, {false}},
        {SDL_WINDOWEVENT_HIDDEN, {false}}, // still out of sight
        {SDL_WINDOWEVENT_FOCUS_GAINED, {false}},
        {SDL_WINDOWEVENT_RESTORED, {false, true}},
        {SDL_WINDOWEVENT_HIDDEN, {false, true, false}},
        {SDL_WINDOWEVENT_SHOWN, {false, true, false, true}},
        {SDL_WINDOWEVENT_MAXIMIZED, {false, true, false, true}},
    };
    for (const Step& s : steps) {
        screen.handleWindowEvent(windowEvent(s.event).window);
        EXPECT_EQ(told, s.toldAfter) << "after window event " << int(s.event);
        // The state has to agree with the last call made; before the first call the list is empty
        // and the window counts as visible.
        EXPECT_EQ(screen.visible(), s.toldAfter.empty() || s.toldAfter.back());
    }
}

TEST_F(SdlWindowTest, PointerReachesThePictureUnderItInEveryWindowShape) {
    struct Case {
        int w, h;           // window
        int clickX, clickY; // where the player clicks, in window pixels
        bool hits;
    };
    // The target covers content pixels (100..199, 50..99) of a landscape layout.
    const Case cases[] = {
        {800, 480, 150, 75, true}, // laid out 1:1
        {800, 480, 99, 75, false},
        {480, 800, 90, 300, true}, // portrait: 800x480 content at 0.6, from y = 256
        {480, 800, 90, 75, false}, // where the target would be without the scaling
        {480, 800, 59, 300, false},
        {480, 800, 90, 316, false},
    };
    // In the 480x800 window the scale is 480 / 800 = 0.6, the content is 480 * 0.6 = 288 high and
    // starts at (800 - 288) / 2 = 256. The target then covers x 60 to 119 and y 286 to 315, so a
    // click at 90,300 hits, while x = 59 and y = 316 miss by a single pixel.
    for (const Case& c : cases) {
        open(c.w, c.h);
        GameRun caseRun; // a stage of the case's own
        SdlLoop loop;
        // Fetched after caseRun is made, so that the front end and the target use this case's
        // stage and not the one of the fixture's run.
        Stage& stage = Stage::instance();
        SdlFrontEnd front(loop, *window, stage);
        // The content size is the same for both window shapes; only the mapping from window pixels
        // to content pixels differs.
        EXPECT_EQ(front.contentWidth(), 800);
        EXPECT_EQ(front.contentHeight(), 480);
        stage.setSize(front.contentWidth(), front.contentHeight());

        auto target = std::make_shared<Picture>();
        target->setNaturalSize(100, 50);
        target->setPosition(100, 50);
        std::vector<std::string> got;
        target->setOnPress([&] { got.push_back("press"); });
        target->setOnTap([&] { got.push_back("tap"); });
        stage.root().addChild(target);

        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = c.clickX;
        ev.button.y = c.clickY;
        front.handleEvent(ev);
        // The release reuses the event, so it has the same button and position as the press, which
        // makes the pair a tap.
        ev.type = SDL_MOUSEBUTTONUP;
        front.handleEvent(ev);
        EXPECT_EQ(got, c.hits ? (std::vector<std::string>{"press", "tap"}) : std::vector<std::string>{})
            << c.w << "x" << c.h << " at " << c.clickX << "," << c.clickY;

        stage.root().removeChild(target.get());
        window.reset();
    }
}

TEST_F(SdlWindowTest, PresentsOnlyWhenAPictureChangedOrTheWindowAskedForIt) {
    open(320, 240);
    SdlLoop loop;
    Stage& stage = Stage::instance();
    SdlFrontEnd front(loop, *window, stage);
    int draws = 0;
    // Stands in for the real drawing, so draws counts the frames that were presented. Each change
    // below has to raise it by exactly one, however often presentIfDue is called afterwards.
    front.setFrameDrawer([&](SDL_Renderer*, int w, int h, double scale) {
        ++draws;
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
        EXPECT_EQ(scale, 1.0);
    });
    front.presentIfDue(); // the first frame
    front.presentIfDue();
    EXPECT_EQ(draws, 1);
    stage.tickFrame(); // a frame with nothing playing changes no pixel
    front.presentIfDue();
    EXPECT_EQ(draws, 1);

    auto clip = std::make_shared<Picture>();
    clip->setTimeline(3);
    // A picture joining the stage is a change in itself, before it has played or moved.
    stage.root().addChild(clip);
    front.presentIfDue();
    EXPECT_EQ(draws, 2);
    clip->play();
    stage.tickFrame(); // the timeline moved
    front.presentIfDue();
    front.presentIfDue();
    EXPECT_EQ(draws, 3);
    // Stopped first, so that the tick cannot move the timeline and the only thing left to test is
    // a setter given the value it already has.
    clip->stop();
    stage.tickFrame();
    clip->setX(0); // the same value: no change
    front.presentIfDue();
    EXPECT_EQ(draws, 3);
    clip->setText("12");
    front.presentIfDue();
    EXPECT_EQ(draws, 4);
    clip->setVisible(false); // it goes away: one frame
    front.presentIfDue();
    EXPECT_EQ(draws, 5);
    // Only the hiding itself needed a frame, to remove the picture from the window. From here the
    // timeline moves on unseen, and the count has to stay at 5.
    clip->play();
    for (int i = 0; i < 4; ++i) { // a hidden clip playing on shows nothing new
        stage.tickFrame();
        front.presentIfDue();
    }
    EXPECT_EQ(draws, 5);

    // No picture changed since the last frame, so the sixth one can come only from the window
    // asking for its contents again.
    SDL_Event ev = windowEvent(SDL_WINDOWEVENT_EXPOSED);
    ev.window.windowID = window->windowId();
    front.handleEvent(ev);
    front.presentIfDue();
    EXPECT_EQ(draws, 6);
    EXPECT_EQ(front.framesPresented(), 6u);
}

TEST_F(SdlWindowTest, DrawsNothingWhileMinimizedOrHiddenAndTheWholeFrameWhenShownAgain) {
    open(320, 240);
    SdlLoop loop;
    Stage& stage = Stage::instance();
    SdlFrontEnd front(loop, *window, stage);
    int draws = 0;
    front.setFrameDrawer([&](SDL_Renderer*, int, int, double) { ++draws; });
    // Uses up the first frame, which is due without any change, so that it is not counted in the
    // rounds below.
    front.presentIfDue();
    ASSERT_EQ(draws, 1);
    auto clip = std::make_shared<Picture>();
    // Much longer than the five ticks of a round, so the clip cannot come back to its starting
    // frame and look as if it had stood still.
    clip->setTimeline(30);
    stage.root().addChild(clip);
    clip->play();
    const std::pair<Uint8, Uint8> awayAndBack[] = {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                                                   {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}};
    // Both ways of going out of sight run on the same front end, so the second round also shows
    // that coming back from the first left it drawing normally.
    for (auto [away, back] : awayAndBack) {
        SCOPED_TRACE(int(away));
        draws = 0;
        SDL_Event ev = windowEvent(away);
        ev.window.windowID = window->windowId();
        front.handleEvent(ev);
        const int frameBefore = clip->currentFrame();
        // Each tick moves the playing clip and would make a frame due if the window were in sight.
        for (int i = 0; i < 5; ++i) {
            stage.tickFrame();
            front.presentIfDue();
        }
        EXPECT_EQ(draws, 0);
        EXPECT_NE(clip->currentFrame(), frameBefore); // the timeline went on unseen
        ev = windowEvent(back);
        ev.window.windowID = window->windowId();
        front.handleEvent(ev);
        // The five unseen ticks are made up for by one frame showing the current state, not by one
        // frame each.
        front.presentIfDue();
        EXPECT_EQ(draws, 1);
    }
}
