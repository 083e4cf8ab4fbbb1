#pragma once
// Turns the window's mouse, touch and keyboard events into the game's input.
//
// Mouse (left button) and fingers go to a PointerTarget in drawable pixels, so
// the picture under the pointer gets its press, tap and leave. A control key
// (ControlKeyMap) held down is the button held: key down fires the press of
// the control button picture showing that index, key up fires its tap. The
// button sees exactly what a finger would give it, and the short/long press
// rule of the buttons applies unchanged. Losing focus cancels every held
// pointer and makes every held key leave its button.

#include "platform/sdl/ControlKeyMap.h"
#include "platform/sdl/PointerTarget.h"

#include "display/Picture.h"

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tav {

class SdlInput {
public:
    // root gives the top of the picture tree in which the control buttons are found.
    SdlInput(PointerTarget& pointers, std::function<Picture*()> root);

    // Window size in SDL's window coordinates and its drawable size in pixels
    // (they differ on HiDPI screens).
    void setGeometry(int windowW, int windowH, int drawableW, int drawableH);

    // Handles an input event; returns true when it was one (mouse, touch, key).
    // A focus-lost window event releases everything held and returns false.
    bool handle(const SDL_Event& ev);
    void releaseAll();

    // Front-end keys.
    std::function<void()> onToggleFullscreen;
    std::function<void()> onLeaveFullscreen;
    std::function<void()> onToggleMute;
    // The game's keys (ControlKeyMap::gameKey), offered before Esc, M and the control buttons:
    // true when the game took the press, which then does nothing else.
    std::function<bool(const KeyPress&)> onKey;

    // The control button picture (library symbol "MainCtrlBtn") whose label
    // shows the given index, searched among visible, touchable pictures; or nullptr.
    static Picture* findControlButton(Picture& root, int index);
    // Whether a touch could reach the picture: it and every ancestor up to the root are
    // visible and touch-enabled.
    static bool reachable(const Picture& root, const Picture& pic);

private:
    struct HeldKey {
        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
        std::weak_ptr<Picture> button;
    };
    struct Finger {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        int pointerId = 0;
    };

    void keyDown(const SDL_KeyboardEvent& k);
    void keyUp(const SDL_KeyboardEvent& k);
    int pointerForFinger(SDL_TouchID touch, SDL_FingerID finger, bool create);
    void dropFinger(int pointerId);
    double toPixelsX(double windowX) const { return windowX * scaleX_; }
    double toPixelsY(double windowY) const { return windowY * scaleY_; }

    PointerTarget& pointers_;
    std::function<Picture*()> root_;
    double scaleX_ = 1, scaleY_ = 1;
    int drawableW_ = 0, drawableH_ = 0;
    bool mouseDown_ = false;
    std::vector<Finger> fingers_;
    std::array<HeldKey, 10> held_{};
};

} // namespace tav
