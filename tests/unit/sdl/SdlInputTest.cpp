#include "platform/sdl/SdlInput.h"
#include "platform/sdl/ControlKeyMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tav;

namespace {

// Records what reaches the pointer side.
struct RecordingPointers : PointerTarget {
    std::vector<std::string> log;
    void put(const char* what, int id, double x, double y) {
        log.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(int(x)) + "," +
                      std::to_string(int(y)));
    }
    void pointerDown(int id, double x, double y) override { put("down", id, x, y); }
    void pointerMove(int id, double x, double y) override { put("move", id, x, y); }
    void pointerUp(int id, double x, double y) override { put("up", id, x, y); }
    void pointerCancel(int id) override { log.push_back("cancel " + std::to_string(id)); }
};

// A control button picture as the shell places it: symbol "MainCtrlBtn" whose
// text_mc shows frame index + 1.
struct ControlButton : Picture {
    explicit ControlButton(int index) {
        symbol_ = "MainCtrlBtn";
        auto label = std::make_shared<Picture>();
        label->setName("text_mc");
        label->setTimeline(10);
        label->gotoAndStop(index + 1);
        addChild(label);
    }
};

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = button;
    ev.button.x = x;
    ev.button.y = y;
    ev.button.which = which;
    return ev;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    ev.motion.which = which;
    return ev;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    return ev;
}

// The key's letter is that of a US layout (SDL's keymap is not loaded here).
SDL_Event key(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z ? SDLK_a + (sc - SDL_SCANCODE_A)
                                                                     : SDL_SCANCODE_TO_KEYCODE(sc);
    ev.key.keysym.mod = mod;
    ev.key.repeat = repeat;
    return ev;
}

// The number-row (or keypad) key that holds control button i.
SDL_Scancode keyOf(int button, SDL_Scancode first = SDL_SCANCODE_1) {
    for (int k = 0; k < 10; ++k) {
        const auto sc = static_cast<SDL_Scancode>(first + k);
        if (ControlKeyMap::buttonForKey(sc) == button) return sc;
    }
    return SDL_SCANCODE_UNKNOWN;
}
SDL_Scancode kpKeyOf(int button) {
    return keyOf(button, SDL_SCANCODE_KP_1);
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    return ev;
}

class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() : input(pointers, [this] { return root.get(); }) {
        // Two columns of five, as on screen; one button per index.
        for (int col = 0; col < 2; ++col) {
            auto column = std::make_shared<Picture>();
            columns.push_back(column);
            root->addChild(column);
        }
        const int order[10] = {2, 3, 4, 5, 6, 0, 1, 9, 8, 7};
        for (int i = 0; i < 10; ++i) {
            const int index = order[i];
            auto b = std::make_shared<ControlButton>(index);
            b->setOnPress([this, index] { events.push_back("press " + std::to_string(index)); });
            b->setOnTap([this, index] { events.push_back("tap " + std::to_string(index)); });
            b->setOnLeave([this, index] { events.push_back("leave " + std::to_string(index)); });
            buttons[index] = b;
            columns[i / 5]->addChild(b);
        }
        input.onToggleFullscreen = [this] { events.push_back("fullscreen"); };
        input.onLeaveFullscreen = [this] { events.push_back("windowed"); };
        input.onToggleMute = [this] { events.push_back("mute"); };
    }

    void feed(const SDL_Event& ev) { input.handle(ev); }

    PicturePtr root = std::make_shared<Picture>();
    std::vector<PicturePtr> columns;
    std::shared_ptr<ControlButton> buttons[10];
    RecordingPointers pointers;
    std::vector<std::string> events;
    SdlInput input;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(SdlInputTest, MouseReachesThePointerInDrawablePixels) {
    input.setGeometry(640, 360, 1280, 720); // a HiDPI window: two pixels per window unit
    feed(mouseMotion(10, 20));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50)); // no second press while held
    feed(mouseMotion(101, 51));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5)); // other buttons do nothing
    feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5));
    feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 102, 52));
    feed(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 102, 52)); // an up without a down
    // Mouse events that SDL makes up from touches: the finger events carry them.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 7, 7, SDL_TOUCH_MOUSEID));
    feed(mouseMotion(8, 8, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(pointers.log, (Events{"move 0 20,40", "down 0 200,100", "move 0 202,102", "up 0 204,104"}));
}

TEST_F(SdlInputTest, FingersBecomePointersFromOneInDrawablePixels) {
    input.setGeometry(640, 360, 1280, 720);
    feed(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    feed(finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f));
    feed(finger(SDL_FINGERMOTION, 78, 0.5f, 0.5f));
    feed(finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    feed(finger(SDL_FINGERMOTION, 77, 0.0f, 0.0f)); // a lifted finger is gone
    feed(finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f));   // takes the free id again
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(pointers.log, (Events{"down 1 640,180", "down 2 320,360", "move 2 640,360", "up 1 640,180",
                                    "down 1 1280,720", "cancel 2", "cancel 1"}));
}

TEST_F(SdlInputTest, AHeldKeyIsTheButtonHeld) {
    feed(key(SDL_KEYDOWN, keyOf(7)));
    feed(key(SDL_KEYDOWN, keyOf(7), 1)); // auto-repeat: still the one press
    feed(key(SDL_KEYDOWN, kpKeyOf(7)));  // the same button by its other key
    feed(key(SDL_KEYUP, kpKeyOf(7)));
    feed(key(SDL_KEYUP, keyOf(7)));
    feed(key(SDL_KEYUP, keyOf(0))); // an up without a down
    feed(key(SDL_KEYDOWN, keyOf(0)));
    feed(key(SDL_KEYDOWN, keyOf(2))); // two buttons held together: both pressed
    feed(key(SDL_KEYUP, keyOf(0)));
    feed(key(SDL_KEYUP, keyOf(2)));
    EXPECT_EQ(events, (Events{"press 7", "tap 7", "press 0", "press 2", "tap 0", "tap 2"}));
    EXPECT_TRUE(pointers.log.empty());
}

TEST_F(SdlInputTest, KeysReachOnlyButtonsATouchCouldReach) {
    buttons[3]->setVisible(false);
    columns[1]->setTouchEnabled(false); // holds 0, 1, 9, 8, 7
    for (SDL_Scancode sc : {keyOf(3), keyOf(1), keyOf(8)}) {
        feed(key(SDL_KEYDOWN, sc));
        feed(key(SDL_KEYUP, sc));
    }
    EXPECT_TRUE(events.empty());

    // A button that goes out of reach while its key is held is left, not tapped.
    feed(key(SDL_KEYDOWN, keyOf(4)));
    buttons[4]->setVisible(false);
    feed(key(SDL_KEYUP, keyOf(4)));
    // One taken off the screen while held, likewise.
    feed(key(SDL_KEYDOWN, keyOf(5)));
    columns[0]->removeChild(buttons[5].get());
    feed(key(SDL_KEYUP, keyOf(5)));
    EXPECT_EQ(events, (Events{"press 4", "leave 4", "press 5", "leave 5"}));
}

TEST_F(SdlInputTest, LosingFocusLeavesEveryHeldButton) {
    feed(key(SDL_KEYDOWN, keyOf(6)));
    feed(key(SDL_KEYDOWN, keyOf(9)));
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    feed(key(SDL_KEYUP, keyOf(6))); // the key comes up after focus returns: nothing more
    feed(key(SDL_KEYUP, keyOf(9)));
    EXPECT_EQ(events, (Events{"press 6", "press 9", "leave 6", "leave 9"}));
}

TEST_F(SdlInputTest, FrontEndKeysDoNotTouchTheButtons) {
    feed(key(SDL_KEYDOWN, SDL_SCANCODE_F11));
    feed(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, 0, KMOD_LALT));
    feed(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    feed(key(SDL_KEYDOWN, SDL_SCANCODE_M));
    feed(key(SDL_KEYDOWN, SDL_SCANCODE_M, 1)); // auto-repeat does not toggle again
    feed(key(SDL_KEYUP, SDL_SCANCODE_M));
    EXPECT_EQ(events, (Events{"fullscreen", "fullscreen", "windowed", "mute"}));
}

TEST_F(SdlInputTest, TheGameAnswersKeysBeforeEscMuteAndTheButtons) {
    // The game takes Esc, Space and S; everything else goes on as before.
    std::vector<std::string> offered;
    input.onKey = [&](const KeyPress& k) {
        offered.push_back(k.name());
        return k.is(KeyPress::Key::Escape) || k.is(KeyPress::Key::Space) || k.isChar('s');
    };
    for (SDL_Scancode sc : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_S, SDL_SCANCODE_M,
                            SDL_SCANCODE_RETURN, SDL_SCANCODE_F11, keyOf(3)}) {
        feed(key(SDL_KEYDOWN, sc));
        feed(key(SDL_KEYDOWN, sc, 1)); // auto-repeat is not offered again
        feed(key(SDL_KEYUP, sc));
    }
    EXPECT_EQ(offered, (Events{"esc", "space", "s", "m", "enter"}));
    // Esc and Space were the game's: no leaving full screen, no start button. M, Enter and 3 were
    // not: mute, the start button held by Enter, button 3; F11 is never offered.
    EXPECT_EQ(events, (Events{"mute", "press 7", "tap 7", "fullscreen", "press 3", "tap 3"}));
}

TEST(SdlInputFind, FindsTheButtonByTheLabelItShows) {
    auto root = std::make_shared<Picture>();
    auto a = std::make_shared<ControlButton>(4);
    auto b = std::make_shared<ControlButton>(9);
    root->addChild(a);
    root->addChild(b);
    EXPECT_EQ(SdlInput::findControlButton(*root, 4), a.get());
    EXPECT_EQ(SdlInput::findControlButton(*root, 9), b.get());
    EXPECT_EQ(SdlInput::findControlButton(*root, 5), nullptr);
    // The label decides, not the order of creation.
    a->child("text_mc")->gotoAndStop(6);
    EXPECT_EQ(SdlInput::findControlButton(*root, 5), a.get());
    EXPECT_EQ(SdlInput::findControlButton(*root, 4), nullptr);
}
