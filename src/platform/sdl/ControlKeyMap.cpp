/*
 * Three separate lookups translate an SDL key: to the control button it holds, to a front-end
 * command, and to the key the game sees. They keep no state and do not consult each other, so one
 * key can have several answers. Escape, for instance, is both LeaveFullscreen and Key::Escape, and
 * the caller has to choose which counts first.
 */
#include "platform/sdl/ControlKeyMap.h"

namespace tav {

namespace {

// The control buttons in the order the keys 1..9, 0 reach them: the number row read as the
// screen is, left column top to bottom (1-5), then right column top to bottom (6-0).
constexpr int kButtonOfKey[10] = {2, 3, 4, 5, 6, 0, 1, 9, 8, 7};
constexpr int kStartButton = 7; // the bottom button of the right column

} // namespace

// Subtracting the row's first scancode gives the table index: key 1 is index 0 and holds button 2,
// key 6 is index 5 and holds button 0, key 0 is index 9 and holds button 7. Modifiers are not seen
// here, so Alt+Enter yields the start button as well; only commandForKey() tells it apart.
int ControlKeyMap::buttonForKey(SDL_Scancode scancode) {
    // SDL numbers the number row 1..9 then 0, and the keypad the same way.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return kButtonOfKey[scancode - SDL_SCANCODE_1];
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)
        return kButtonOfKey[scancode - SDL_SCANCODE_KP_1];
    if (scancode == SDL_SCANCODE_SPACE || scancode == SDL_SCANCODE_RETURN ||
        scancode == SDL_SCANCODE_KP_ENTER)
        return kStartButton;
    return -1;
}

// The full screen keys are matched by position and M by its letter. F11 and Escape count whatever
// modifiers are held, while Enter needs Alt.
ControlKeyMap::Command ControlKeyMap::commandForKey(SDL_Scancode scancode, SDL_Keycode key,
                                                    Uint16 modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    if (scancode == SDL_SCANCODE_F11) return Command::ToggleFullscreen;
    if (alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER))
        return Command::ToggleFullscreen;
    if (scancode == SDL_SCANCODE_ESCAPE) return Command::LeaveFullscreen;
    // Shift and the lock keys do not matter, but Ctrl+M, Alt+M and the system key with M give
    // None.
    if (key == SDLK_m && (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) return Command::ToggleMute;
    return Command::None;
}

KeyPress ControlKeyMap::gameKey(SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers) {
    using Key = KeyPress::Key;
    // Shift is let through, because the game receives it in press.shift.
    if ((modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return {};
    KeyPress press;
    press.shift = (modifiers & KMOD_SHIFT) != 0;
    // Named keys are matched by position first; whatever is left falls through to the letter tests
    // below.
    switch (scancode) {
    case SDL_SCANCODE_LEFT:
        press.key = Key::Left;
        return press;
    case SDL_SCANCODE_RIGHT:
        press.key = Key::Right;
        return press;
    case SDL_SCANCODE_UP:
        press.key = Key::Up;
        return press;
    case SDL_SCANCODE_DOWN:
        press.key = Key::Down;
        return press;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        press.key = Key::Enter;
        return press;
    case SDL_SCANCODE_SPACE:
        press.key = Key::Space;
        return press;
    case SDL_SCANCODE_ESCAPE:
        press.key = Key::Escape;
        return press;
    case SDL_SCANCODE_TAB:
        press.key = Key::Tab;
        return press;
    case SDL_SCANCODE_BACKSPACE:
        press.key = Key::Backspace;
        return press;
    case SDL_SCANCODE_F1:
        press.key = Key::F1;
        return press;
    default:
        break;
    }
    // Letters go by the printed letter (the keycode), as M does; the number row and the keypad
    // hold the control buttons and are not offered.
    if (key >= SDLK_a && key <= SDLK_z) {
        press.key = Key::Char;
        // SDL's letter keycodes run in order from a to z, so H gives 'a' + 7, which is 'h'. The
        // character stays lower case with Shift held; only press.shift shows the difference.
        press.character = static_cast<char>('a' + (key - SDLK_a));
        return press;
    }
    // SDL reports the unshifted key, so on layouts where the question mark is Shift and slash it
    // arrives as a slash. A plain slash therefore counts as '?' too.
    if (key == SDLK_QUESTION || key == SDLK_SLASH) {
        press.key = Key::Char;
        press.character = '?';
        return press;
    }
    return {};
}

// Written by hand and not built from the tables above, so a changed key must be changed here as
// well.
std::string ControlKeyMap::describe() {
    return "Keys:\n"
           "  1 2 3 4 5             hold the left column's buttons, top to bottom (number row or keypad)\n"
           "  6 7 8 9 0             hold the right column's buttons, top to bottom\n"
           "  Space, Enter          hold the bottom right button (start)\n"
           "                        a key held longer than 2 s is a long press, like a finger\n"
           "  F11, Alt+Enter        full screen on / off\n"
           "  H                     the last ten games of the title or room shown\n"
           "  F1, ?                 the game facts of a title, how to play in the lobby and the rooms\n"
           "  Esc                   close the panel or the info pages shown, else leave full screen\n"
           "  M                     sound on / off (a mark on the game screen while it is off)\n"
           "  S                     the settings (volumes, motion, autoplay's limits, the reminder)\n"
           "In the lobby:\n"
           "  Left, Right           move the selection, as the arrows do; Up, Down a row\n"
           "  Enter, Space          open the selected title\n"
           "  A, C                  All-In, the cards bonus\n"
           "  T                     the session's figures (also in the settings)\n";
}

} // namespace tav
