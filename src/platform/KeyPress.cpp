/*
 * Turns a key press into a readable name and back through one shared table, with printable
 * characters standing for themselves.
 */
#include "platform/KeyPress.h"

#include <array>
#include <utility>

namespace tav {

namespace {
constexpr std::array<std::pair<KeyPress::Key, const char*>, 10> kNames{{
    {KeyPress::Key::Left, "left"},
    {KeyPress::Key::Right, "right"},
    {KeyPress::Key::Up, "up"},
    {KeyPress::Key::Down, "down"},
    {KeyPress::Key::Enter, "enter"},
    {KeyPress::Key::Space, "space"},
    {KeyPress::Key::Escape, "esc"},
    {KeyPress::Key::Tab, "tab"},
    {KeyPress::Key::Backspace, "backspace"},
    {KeyPress::Key::F1, "f1"},
}};
} // namespace

std::string KeyPress::name() const {
    if (key == Key::Char) return std::string(1, character);
    for (const auto& [k, n] : kNames)
        if (k == key) return n;
    return {};
}

KeyPress KeyPress::parse(const std::string& name) {
    for (const auto& [k, n] : kNames)
        if (name == n) return named(k);
    // The space character is excluded and gives Key::None; that key is reached by the name
    // "space". Bytes past 0x7f fail whether char is signed or not.
    if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7f) {
        const char c = name[0];
        // "A" becomes 'a' with shift left false, so its name comes back as "a".
        return letter(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return {};
}

} // namespace tav
