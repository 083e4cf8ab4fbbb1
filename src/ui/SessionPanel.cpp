/*
 * Builds two panels from the session's figures: a table of them, and a reminder with the time
 * played, the net result and a button to go on. The texts are made in the constructors, so an open
 * panel keeps the figures it was built with. Amounts pass through creditsText(), which turns
 * terminal units into credits.
 */
#include "ui/SessionPanel.h"

#include "ui/SessionFigures.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tav {

// Divides by hand, without floating point: each round takes one more digit from the remainder, up
// to four, and the rest is cut off, not rounded. 250 units at 100 give "2.5", 1 unit at 3 gives
// "0.3333". The sign is set aside first, so that -50 at 100 reads "-0.5"; the whole part alone, 0,
// would lose it.
std::string SessionPanel::creditsText(std::int64_t units, int denomination) {
    if (denomination <= 0) denomination = 1;
    const bool negative = units < 0;
    const std::int64_t a = std::llabs(units);
    std::string text = std::to_string(a / denomination);
    std::int64_t rest = a % denomination;
    if (rest != 0) {
        std::string fraction;
        std::int64_t d = denomination;
        while (rest != 0 && fraction.size() < 4) {
            rest *= 10;
            fraction += static_cast<char>('0' + rest / d);
            rest %= d;
        }
        text += "." + fraction;
    }
    return negative ? "-" + text : text;
}

// creditsText() brings the minus itself, so only a gain gets a sign here; zero stands without one.
std::string SessionPanel::netText(std::int64_t units, int denomination) {
    return (units > 0 ? "+" : "") + creditsText(units, denomination) + " CREDITS";
}

namespace {

// Label and value lines, the values right-aligned.
void addFigures(Overlay& panel, const std::vector<std::pair<std::string, std::string>>& lines, double top,
                double lineHeight) {
    double y = top;
    for (const auto& [label, value] : lines) {
        PicturePtr l = Overlay::makeText(label, Overlay::textStyle(17), panel.contentWidth() / 2, lineHeight);
        l->setPosition(10, y);
        panel.content().addChild(l);
        // On the 440 wide panel the content is 412 wide, so this box runs from 216 to 402 and
        // leaves the same margin of 10 as the labels have.
        PicturePtr v = Overlay::makeText(value, Overlay::textStyle(19, true, TextStyle::Align::Right),
                                         panel.contentWidth() / 2 - 20, lineHeight);
        v->setName("value_txt");
        v->setPosition(panel.contentWidth() / 2 + 10, y);
        panel.content().addChild(v);
        y += lineHeight;
    }
}

} // namespace

SessionPanel::SessionPanel(PageHost& host, const SessionFigures& f, std::int64_t nowMs, int denomination)
    : Overlay(host, "THIS SESSION", 440, 320) {
    picture().setName("session_mc");
    addFigures(*this,
               {{"TIME PLAYED", SessionFigures::durationText(f.playedMs(nowMs))},
                {"GAMES", std::to_string(f.games())},
                {"STAKED", creditsText(f.staked(), denomination) + " CREDITS"},
                {"WON", creditsText(f.won(), denomination) + " CREDITS"},
                {"NET RESULT", netText(f.net(), denomination)}},
               4, 40);
    PicturePtr note =
        makeText("Since the game was started. Esc closes.", textStyle(12), contentWidth() - 20, 24);
    // The content is 320 - 44 - 28 = 248 high: the five lines end at 4 + 5 * 40 = 204 and the note
    // starts at 222.
    note->setPosition(10, contentHeight() - 26);
    content().addChild(note);
}

RealityCheckPanel::RealityCheckPanel(PageHost& host, const SessionFigures& f, std::int64_t nowMs,
                                     int denomination)
    : Overlay(host, "TIME FOR A BREAK?", 460, 300) {
    picture().setName("reality_check_mc");
    PicturePtr line = makeText("You have been playing for", textStyle(17, false, TextStyle::Align::Center),
                               contentWidth(), 30);
    content().addChild(line);
    PicturePtr time = makeText(SessionFigures::durationText(f.playedMs(nowMs)),
                               textStyle(30, true, TextStyle::Align::Center), contentWidth(), 44);
    time->setName("time_txt");
    time->setPosition(0, 30);
    content().addChild(time);
    PicturePtr result =
        makeText("Session result", textStyle(17, false, TextStyle::Align::Center), contentWidth(), 30);
    result->setPosition(0, 84);
    content().addChild(result);
    PicturePtr net = makeText(SessionPanel::netText(f.net(), denomination),
                              textStyle(26, true, TextStyle::Align::Center), contentWidth(), 40);
    net->setName("net_txt");
    net->setPosition(0, 112);
    content().addChild(net);
    continue_ = makeButton("CONTINUE", 200, 40, [this] { close(); });
    continue_->setName("continue_btn");
    continue_->setPosition((contentWidth() - 200) / 2, contentHeight() - 46);
    content().addChild(continue_);
}

// Enter and Space do what the button does; false leaves Esc to the panel's own handling.
bool RealityCheckPanel::keyPressed(const KeyPress& key) {
    if (key.is(KeyPress::Key::Enter) || key.is(KeyPress::Key::Space)) {
        close();
        return true;
    }
    return false;
}

} // namespace tav
