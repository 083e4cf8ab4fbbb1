#pragma once
// A key pressed on a keyboard, as the game sees it: a named key or a printable
// character, without the platform's key codes. The platform's input turns its
// key events into these (auto-repeat removed); the shell hands them to the
// overlay on top and then to the current page.

#include <string>

namespace tav {

struct KeyPress {
    enum class Key { None, Left, Right, Up, Down, Enter, Space, Escape, Tab, Backspace, F1, Char };
    Key key = Key::None;
    // The character for Key::Char: a lower-case letter, a digit or a printable sign.
    char character = 0;
    bool shift = false;

    static KeyPress named(Key k) { return KeyPress{k, 0, false}; }
    static KeyPress letter(char c) { return KeyPress{Key::Char, c, false}; }
    bool is(Key k) const { return key == k; }
    bool isChar(char c) const { return key == Key::Char && character == c; }

    // A readable name: "left", "enter", "esc", "f1", "a", ... ("" for Key::None); and back.
    // parse("x") of an unknown name gives Key::None.
    std::string name() const;
    static KeyPress parse(const std::string& name);
};

} // namespace tav
