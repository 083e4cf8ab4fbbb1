#pragma once
// The keyboard of the window front end: which key holds which of the ten
// control buttons, and the keys of the front end itself.
//
//   1 2 3 4 5  (number row or keypad)            left column, top to bottom
//   6 7 8 9 0                                     right column, top to bottom
//   Space, Enter                                  the bottom right button (start)
//   F11 or Alt+Enter                             full screen on / off
//   Esc                                          leave full screen
//   M                                            sound on / off
//
// Control keys go by the key's position (scancode), so the number row works on
// every keyboard layout; M goes by the letter printed on the key.

#include "platform/KeyPress.h"

#include <SDL.h>

#include <string>

namespace tav {

class ControlKeyMap {
public:
    enum class Command { None, ToggleFullscreen, LeaveFullscreen, ToggleMute };

    // The control button (0..9) a key holds, or -1.
    static int buttonForKey(SDL_Scancode scancode);
    // The front-end command of a key press, or Command::None.
    static Command commandForKey(SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers);
    // The key as the game sees it (KeyPress::Key::None for keys the game has no name for, and
    // for presses with Ctrl, Alt or the system key held, which stay the desktop's).
    static KeyPress gameKey(SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers);
    // The mapping as lines of text, for --help and the README.
    static std::string describe();
};

} // namespace tav
