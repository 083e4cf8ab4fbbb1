/*
 * Checks how a key press travels through a stack of handlers, from the latest bound to the
 * earliest, until one returns true. A handler stays in the router as long as the Binding returned
 * by bind is held, so tests keep, move, reset or release bindings to change the stack. Dispatch
 * returns whether a handler took the press.
 */
#include "ui/KeyRouter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tav;

namespace {
// Makes a handler that logs the press and always gives the same answer. The log is held by
// reference and must outlive the binding.
KeyRouter::Handler taking(std::vector<std::string>& log, std::string name, bool takes) {
    return [&log, name = std::move(name), takes](const KeyPress& k) {
        log.push_back(name + ":" + k.name());
        return takes;
    };
}
} // namespace

TEST(KeyRouter, TheTopmostHandlerAnswersFirstAndATakenPressGoesNoFurther) {
    KeyRouter router;
    std::vector<std::string> log;
    KeyRouter::Binding bottom = router.bind(taking(log, "bottom", true));
    KeyRouter::Binding top = router.bind(taking(log, "top", false));
    EXPECT_TRUE(router.dispatch(KeyPress::named(KeyPress::Key::Escape)));
    EXPECT_EQ(log, (std::vector<std::string>{"top:esc", "bottom:esc"}));

    log.clear();
    KeyRouter::Binding over = router.bind(taking(log, "over", true));
    EXPECT_TRUE(router.dispatch(KeyPress::letter('h')));
    EXPECT_EQ(log, (std::vector<std::string>{"over:h"}));

    // Released bindings are gone; a moved binding keeps its handler bound once.
    over.release();
    // Assigning an empty binding releases the handler that the old one held.
    bottom = KeyRouter::Binding();
    KeyRouter::Binding moved = std::move(top);
    EXPECT_FALSE(top.bound());
    log.clear();
    // Only the moved handler is left and it declines, so the press is logged once and dispatch
    // returns false.
    EXPECT_FALSE(router.dispatch(KeyPress::named(KeyPress::Key::Left)));
    EXPECT_EQ(log, (std::vector<std::string>{"top:left"}));
    moved.release();
    EXPECT_EQ(router.size(), 0u);
    EXPECT_FALSE(router.dispatch(KeyPress::named(KeyPress::Key::Left)));
}

TEST(KeyRouter, HandlersMayCloseThemselvesAndOpenOthersWhileAPressTravels) {
    KeyRouter router;
    std::vector<std::string> log;
    // Optionals let a handler drop a binding, even its own, in the middle of a dispatch.
    std::optional<KeyRouter::Binding> below;
    std::optional<KeyRouter::Binding> opened;
    below.emplace(router.bind(taking(log, "below", false)));
    // An overlay that closes on Esc and opens another one in its place: neither the new one nor
    // the released one sees the same press again, and the one below still does.
    std::optional<KeyRouter::Binding> self;
    self.emplace(router.bind([&](const KeyPress& k) {
        log.push_back("self:" + k.name());
        // The lambda still uses its captures after this, so the router has to keep a running
        // handler alive until it returns.
        self.reset();
        opened.emplace(router.bind(taking(log, "opened", true)));
        return false;
    }));
    EXPECT_FALSE(router.dispatch(KeyPress::named(KeyPress::Key::Escape)));
    EXPECT_EQ(log, (std::vector<std::string>{"self:esc", "below:esc"}));
    log.clear();
    // The second press is the first one that the newly opened handler may see, and it takes it
    // before "below" is asked.
    EXPECT_TRUE(router.dispatch(KeyPress::named(KeyPress::Key::Escape)));
    EXPECT_EQ(log, (std::vector<std::string>{"opened:esc"}));

    // A handler releasing the one below it: that one is skipped.
    log.clear();
    // This replaces the handler that took every press; otherwise the press would stop there and
    // "below" would never be in question.
    opened.emplace(router.bind([&](const KeyPress&) {
        below.reset();
        return false;
    }));
    EXPECT_FALSE(router.dispatch(KeyPress::named(KeyPress::Key::Up)));
    EXPECT_TRUE(log.empty());
}

TEST(KeyPress, NamesReadBackAndUnknownNamesAreNone) {
    for (const char* name :
         {"left", "right", "up", "down", "enter", "space", "esc", "tab", "backspace", "f1", "a", "z", "?"})
        EXPECT_EQ(KeyPress::parse(name).name(), name);
    // An upper-case letter is read as its lower-case key.
    EXPECT_TRUE(KeyPress::parse("S").isChar('s'));
    // The space key is parsed from the word "space", so a blank character is as unknown as a
    // control character or an empty string.
    for (const char* bad : {"", "escape!", "ctrl", " ", "\x7f"})
        EXPECT_EQ(KeyPress::parse(bad).key, KeyPress::Key::None) << bad;
}
