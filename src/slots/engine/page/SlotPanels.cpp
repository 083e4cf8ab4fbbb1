/*
 * Builds two overlay panels for a slot title: one to page through the last games played, the other
 * listing the title's long-run figures and double-up odds. The history panel holds its own list of
 * games and two positions, the game and the window within it. Its buttons and arrow keys change a
 * position through showGame or showWindow, which clamp it and call build to make the body anew
 * from the record shown. The facts panel has no state of its own here: it turns the title's
 * parameters and the percentage into text sections and leaves the display to HelpPanel.
 */
#include "slots/engine/page/SlotPanels.h"

#include "display/ArtLibrary.h"
#include "slots/engine/SlotWindow.h"
#include "slots/engine/TitleFacts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace tav {

namespace {

// Sizes of the history layout in panel units. A cell and its gap make a step of 58, and the window
// starts at 38, below the 28 high row of game buttons.
constexpr double kCell = 54;
constexpr double kCellGap = 4;
constexpr double kWindowTop = 38;
constexpr double kRightX = 302;
constexpr double kPanelRowHeight = 21;

std::string upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Writes a number with a set count of decimals, so 54 with one decimal gives "54.0". The buffer
// holds 31 characters, and snprintf cuts off anything longer.
std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Wraps shapes in an SVG document of the given size. The body goes in unescaped, so it has to be
// valid markup already.
std::string svg(double w, double h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(w, 1) + "\" height=\"" + fixed(h, 1) +
           "\">" + body + "</svg>";
}

} // namespace

// ---------------------------------------------------------------------------------------
// The history

std::vector<std::string> SlotHistoryPanel::windowLines(const history::SpinRecord& spin) {
    // One text per thing that paid, then a closing line that is added even without a win, so the
    // list is never empty. The order matters: build walks the pay lines and then the scatter
    // beside this list to give each row its symbol.
    std::vector<std::string> lines;
    for (const history::LinePay& l : spin.lines)
        lines.push_back("LINE " + std::to_string(l.line) + ": " + std::to_string(l.count) + " x  PAYS " +
                        std::to_string(l.pay));
    if (spin.scatterPay > 0)
        lines.push_back("SCATTER: " + std::to_string(spin.scatterCount) + " x  PAYS " +
                        std::to_string(spin.scatterPay));
    if (spin.extraPay > 0) lines.push_back("SERIES DOUBLED: PAYS " + std::to_string(spin.extraPay));
    if (spin.multiplier > 1) lines.push_back("ALL WINS x" + std::to_string(spin.multiplier));
    if (spin.freeGamesAwarded > 0) lines.push_back(std::to_string(spin.freeGamesAwarded) + " FREE GAMES WON");
    lines.push_back(spin.total > 0 ? "WINDOW PAID " + std::to_string(spin.total) : "NO WIN IN THIS WINDOW");
    return lines;
}

// Empty when the game had no free spins. The record may hold fewer spins than were played: with
// 120 played and 100 kept, the text says 120 and adds that the first 100 are kept.
std::string SlotHistoryPanel::seriesText(const history::SlotGame& game) {
    if (game.freeSpinsPlayed == 0) return "";
    std::string text =
        std::to_string(game.freeSpinsPlayed) + " FREE GAMES PAID " + std::to_string(game.seriesWin);
    if (game.freeSpinsPlayed > static_cast<int>(game.freeSpins.size()))
        text += " (FIRST " + std::to_string(game.freeSpins.size()) + " KEPT)";
    return text;
}

// A lost double-up names the win that was at stake, a collect the amount taken. Every other end
// falls through to the line without a win.
std::string SlotHistoryPanel::resultText(const history::SlotGame& game) {
    switch (game.end) {
    case history::SlotGame::End::LostDoubleUp:
        return "RESULT: WIN OF " + std::to_string(game.win) + " LOST IN THE DOUBLE-UP";
    case history::SlotGame::End::Collected:
        return "RESULT: " + std::to_string(game.collected) + " COLLECTED";
    case history::SlotGame::End::NoWin:
        break;
    }
    return "RESULT: NO WIN";
}

// Makes the parts that stay for the panel's life: the two steppers, their texts and an empty body.
// build comes last because it writes into all of them.
SlotHistoryPanel::SlotHistoryPanel(PageHost& host, const TitleParams& params,
                                   std::vector<history::SlotGame> games)
    : Overlay(host, upper(params.titleWord) + "  -  LAST GAMES"), params_(params), word_(params.titleWord),
      games_(std::move(games)), body_(std::make_shared<Picture>()) {
    const double w = contentWidth();
    // The steps through the games stay while the body below them is made anew.
    PicturePtr prev = makeButton("<", 44, 28, [this] { showGame(game_ + 1); });
    // Index 0 is the newest game, so the left button adds one to go back in time and the right
    // button takes one off.
    prev->setName("older_btn");
    content().addChild(prev);
    PicturePtr next = makeButton(">", 44, 28, [this] { showGame(game_ - 1); });
    next->setName("newer_btn");
    next->setPosition(w - 44, 0);
    content().addChild(next);
    // The title text fills the row between the buttons: 52 on each side is the button's 44 and a
    // space of 8.
    gameText_ = makeText("", textStyle(15, true, TextStyle::Align::Center), w - 2 * 52, 28);
    gameText_->setName("game_txt");
    gameText_->setPosition(52, 0);
    content().addChild(gameText_);

    // The last cell has no gap after it, so one gap is taken off again. The stepper below is made
    // exactly as wide as the window.
    const double windowWidth = kReels * (kCell + kCellGap) - kCellGap;
    const double stepperTop = kWindowTop + kRows * (kCell + kCellGap) + 4;
    windowStepper_ = std::make_shared<Picture>();
    windowStepper_->setName("window_stepper_mc");
    windowStepper_->setPosition(0, stepperTop);
    windowStepper_->addChild(makeButton("<", 34, 24, [this] { showWindow(window_ - 1); }));
    PicturePtr later = makeButton(">", 34, 24, [this] { showWindow(window_ + 1); });
    later->setPosition(windowWidth - 34, 0);
    windowStepper_->addChild(later);
    windowText_ = makeText("", textStyle(13, true, TextStyle::Align::Center), windowWidth - 80, 24);
    windowText_->setName("window_txt");
    windowText_->setPosition(40, 0);
    windowStepper_->addChild(windowText_);
    content().addChild(windowStepper_);

    body_->setName("game_mc");
    content().addChild(body_);
    build();
}

// Window 0 is the paid spin and window n the free spin at index n - 1. The result is null only
// when there are no games. The index needs no check because showGame sets the window to 0 and
// showWindow clamps it.
const history::SpinRecord* SlotHistoryPanel::spinShown() const {
    if (games_.empty()) return nullptr;
    const history::SlotGame& g = games_[static_cast<std::size_t>(game_)];
    if (window_ == 0) return &g.spin;
    return &g.freeSpins[static_cast<std::size_t>(window_ - 1)];
}

// Steps past either end are clamped, and a step that changes nothing does not rebuild the body.
void SlotHistoryPanel::showGame(int index) {
    if (games_.empty()) return;
    index = std::clamp(index, 0, gameCount() - 1);
    if (index == game_) return;
    game_ = index;
    // Back to the paid spin, since another game may have fewer free spins than the window number
    // reached in this one.
    window_ = 0;
    build();
}

void SlotHistoryPanel::showWindow(int index) {
    if (games_.empty()) return;
    // The paid spin counts as a window too: a game with 10 kept free spins has 11, numbered 0 to
    // 10.
    const int windows = 1 + static_cast<int>(games_[static_cast<std::size_t>(game_)].freeSpins.size());
    index = std::clamp(index, 0, windows - 1);
    if (index == window_) return;
    window_ = index;
    build();
}

// The four arrow keys report true even at the end of the list, where the step is clamped and
// nothing moves.
bool SlotHistoryPanel::keyPressed(const KeyPress& key) {
    if (key.is(KeyPress::Key::Left)) {
        showGame(game_ + 1); // older
        return true;
    }
    if (key.is(KeyPress::Key::Right)) {
        showGame(game_ - 1); // newer
        return true;
    }
    if (key.is(KeyPress::Key::Down)) {
        showWindow(window_ + 1);
        return true;
    }
    if (key.is(KeyPress::Key::Up)) {
        showWindow(window_ - 1);
        return true;
    }
    return false;
}

// Gives an empty picture rather than null when the art is missing, so callers can place the result
// without a check. Symbols count from 0 and frames from 1.
PicturePtr SlotHistoryPanel::symbolPicture(int symbol, double size) const {
    PicturePtr pic = ArtLibrary::instance().create(word_ + "Slot");
    if (!pic) return std::make_shared<Picture>();
    pic->gotoAndStop(symbol + 1);
    // Scaled by the longer side so that the symbol fits a square: at 100 by 80, a size of 50 gives
    // a scale of 0.5. Without a usable size the picture keeps its own.
    const double natural = std::max(params_.slotWidth, params_.slotHeight);
    pic->setScale(natural > 0 ? size / natural : 1.0);
    pic->setTouchEnabled(false);
    return pic;
}

// Makes the body for the current game and window from nothing. The steppers outside it only get
// new text and visibility.
void SlotHistoryPanel::build() {
    body_->removeAllChildren();
    const double w = contentWidth();
    if (games_.empty()) {
        gameText_->setText("");
        windowStepper_->setVisible(false);
        body_->addChild([&] {
            PicturePtr t =
                makeText("NO GAMES PLAYED YET", textStyle(18, true, TextStyle::Align::Center), w, 40);
            t->setName("empty_txt");
            t->setPosition(0, 150);
            return t;
        }());
        return;
    }
    const history::SlotGame& g = games_[static_cast<std::size_t>(game_)];
    // Can be dereferenced here because the empty list, the one case that gives null, has returned
    // above.
    const history::SpinRecord& spin = *spinShown();
    gameText_->setText("GAME " + std::to_string(game_ + 1) + " OF " + std::to_string(gameCount()) + "   " +
                       history::timeText(g.timeMs));

    // The window, with the cells of its paying lines and scatter framed.
    std::array<bool, kCells> paying{};
    // A line pays from the first reel onwards, so its first count reels are framed, each in the
    // row that kPayLines gives for it: a count of 3 frames reels 0, 1 and 2. The line number is
    // clamped to 1 to 9 so that it stays within the table.
    for (const history::LinePay& l : spin.lines)
        for (int reel = 0; reel < l.count && reel < kReels; ++reel)
            paying[static_cast<std::size_t>(
                cellOf(reel, kPayLines[static_cast<std::size_t>(std::clamp(l.line, 1, 9) - 1)]
                                      [static_cast<std::size_t>(reel)]))] = true;
    // The scatter pays wherever it lies, so every cell with its symbol is framed, but only if it
    // did pay.
    if (spin.scatterPay > 0)
        for (int c = 0; c < kCells; ++c)
            if (spin.window[static_cast<std::size_t>(c)] == params_.bonusSlotIndex)
                paying[static_cast<std::size_t>(c)] = true;
    const double windowWidth = kReels * (kCell + kCellGap) - kCellGap;
    const double windowHeight = kRows * (kCell + kCellGap) - kCellGap;
    std::string cells = "<rect x=\"0.5\" y=\"0.5\" width=\"" + fixed(windowWidth + 7, 1) + "\" height=\"" +
                        fixed(windowHeight + 7, 1) + "\" rx=\"6\" fill=\"#050816\" stroke=\"#e8c36a\" " +
                        "stroke-opacity=\"0.5\"/>";
    for (int c = 0; c < kCells; ++c) {
        const int reel = c / kRows, row = c % kRows;
        // The drawing is 8 larger than the window, a margin of 4 on each side, and is placed at -4
        // to make up for it. Reel 1 therefore starts at 62 in the drawing and at 58 in the panel,
        // which is where the symbols below are put.
        const double x = 4 + reel * (kCell + kCellGap), y = 4 + row * (kCell + kCellGap);
        const bool lit = paying[static_cast<std::size_t>(c)];
        cells += "<rect x=\"" + fixed(x, 1) + "\" y=\"" + fixed(y, 1) + "\" width=\"" + fixed(kCell, 1) +
                 "\" height=\"" + fixed(kCell, 1) + "\" rx=\"5\" fill=\"" + (lit ? "#3a2f10" : "#141b3c") +
                 "\" stroke=\"" + (lit ? "#ffd86b" : "#2a3566") + "\" stroke-width=\"" + (lit ? "2.5" : "1") +
                 "\"/>";
    }
    PicturePtr frame =
        makeDrawing(svg(windowWidth + 8, windowHeight + 8, cells), windowWidth + 8, windowHeight + 8);
    frame->setName("window_mc");
    frame->setPosition(-4, kWindowTop - 4);
    body_->addChild(frame);
    for (int c = 0; c < kCells; ++c) {
        const int reel = c / kRows, row = c % kRows;
        // At 50 wide and moved in by 2, the symbol sits in the middle of its cell of 54.
        PicturePtr sym = symbolPicture(spin.window[static_cast<std::size_t>(c)], kCell - 4);
        sym->setName("cell_" + std::to_string(c) + "_mc");
        sym->setPosition(reel * (kCell + kCellGap) + 2, kWindowTop + row * (kCell + kCellGap) + 2);
        body_->addChild(sym);
        // hearts holds one row number per reel; a value that matches none of the rows means no
        // heart on that reel.
        if (spin.hearts[static_cast<std::size_t>(reel)] == row) {
            // A heart turned this cell wild.
            PicturePtr heart = makeDrawing(
                svg(18, 16,
                    "<path d=\"M9 15 C3 10.5 1 8 1 5.2 C1 2.9 2.8 1.2 4.9 1.2 C6.6 1.2 8 2.2 9 3.6 C10 2.2 "
                    "11.4 "
                    "1.2 13.1 1.2 C15.2 1.2 17 2.9 17 5.2 C17 8 15 10.5 9 15 Z\" fill=\"#e8557a\" "
                    "stroke=\"#fff\" stroke-width=\"1.2\"/>"),
                18, 16);
            // The heart is 18 wide and starts 20 before the cell's right edge, which leaves 2
            // beside it.
            heart->setPosition(reel * (kCell + kCellGap) + kCell - 20,
                               kWindowTop + row * (kCell + kCellGap) + 3);
            body_->addChild(heart);
        }
    }

    // The stake and what the window paid, a small symbol beside each paying line.
    TextStyle rowStyle = textStyle(14);
    double y = kWindowTop - 4;
    // Each call writes one row and moves y down for the next, so the order of the calls is the
    // order on screen. A symbol of -1 means no icon, and the text then starts 30 further left and
    // is 30 wider.
    auto addRow = [&](const std::string& text, int symbol) {
        PicturePtr t = makeText(text, rowStyle, w - kRightX - (symbol >= 0 ? 30 : 0), kPanelRowHeight);
        t->setPosition(kRightX + (symbol >= 0 ? 30 : 0), y);
        body_->addChild(t);
        if (symbol >= 0) {
            PicturePtr icon = symbolPicture(symbol, kPanelRowHeight - 1);
            icon->setPosition(kRightX + 2, y);
            body_->addChild(icon);
        }
        y += kPanelRowHeight;
    };
    addRow("BET " + std::to_string(g.betPerLine) + " x " + std::to_string(g.lines) +
               " LINES = " + std::to_string(g.stake()),
           -1);
    const std::vector<std::string> lines = windowLines(spin);
    // i runs through the texts in the order windowLines made them: the pay lines, then the scatter
    // under the same condition, then the rest without an icon. A change to that order there has to
    // be made here as well.
    std::size_t i = 0;
    for (const history::LinePay& l : spin.lines) addRow(lines[i++], l.symbol);
    if (spin.scatterPay > 0) addRow(lines[i++], params_.bonusSlotIndex);
    for (; i < lines.size(); ++i) addRow(lines[i], -1);

    // Its series, its double-ups and its result.
    const int windows = 1 + static_cast<int>(g.freeSpins.size());
    // A game without free spins has a single window and nothing to step through.
    windowStepper_->setVisible(windows > 1);
    // The total is the number of free games played, not kept, so the last window that can be
    // reached may read 100 OF 120.
    windowText_->setText(window_ == 0 ? "PAID SPIN (DOWN: FREE GAMES)"
                                      : "FREE GAME " + std::to_string(window_) + " OF " +
                                            std::to_string(g.freeSpinsPlayed));
    const double bottom = contentHeight();
    // From here the rows are placed from the bottom edge, whatever the height of the list above.
    // The series text stands 88 above it, the double-ups 66 and the result 26.
    y = bottom - 84;
    const std::string series = seriesText(g);
    if (!series.empty()) {
        PicturePtr t = makeText(series, textStyle(14, true), w, 20);
        t->setName("series_txt");
        t->setPosition(0, y - 4);
        body_->addChild(t);
    }
    y += 18;
    if (!g.doubleUps.empty()) {
        PicturePtr label = makeText("DOUBLE-UP", textStyle(14, true), 100, 38);
        label->setPosition(0, y);
        body_->addChild(label);
        // Each round takes 96: a card of 26, then a text of 64 that starts at 30, then a space of
        // 2. The second round begins at 200 and the fifth at 488.
        double x = 104;
        for (const history::DoubleUpRound& d : g.doubleUps) {
            PicturePtr card = makeSuitCard(d.card, 26, 36);
            card->setPosition(x, y + 1);
            body_->addChild(card);
            TextStyle s = textStyle(13, true);
            s.color = d.right ? 0x8fe08affu : 0xff7a7affu;
            PicturePtr t = makeText(
                std::string(d.colour == 0 ? "RED" : "BLACK") + (d.right ? " RIGHT" : " WRONG"), s, 64, 36);
            t->setPosition(x + 30, y + 1);
            body_->addChild(t);
            x += 96;
        }
    }
    PicturePtr result = makeText(resultText(g), textStyle(16, true), w, 26);
    result->setName("result_txt");
    result->setPosition(0, bottom - 26);
    body_->addChild(result);
}

// ---------------------------------------------------------------------------------------
// The game facts

std::vector<HelpPanel::Section> GameFactsPanel::sections(const TitleParams& params, double percentage) {
    // The long-run section appears only for a title that titleFacts knows; the double-up and pay
    // table sections are given for every title.
    std::vector<HelpPanel::Section> out;
    if (const TitleFacts* f = titleFacts(params.titleWord)) {
        HelpPanel::Section run;
        run.heading = "IN THE LONG RUN";
        // The hit rate is shown in two forms, so 25 % also reads as 1 in 4.0. It is used as a
        // divisor and must not be 0.
        run.rows = {
            {"Return to player", fixed(f->returnPct, 1) + " %"},
            {"Hit frequency (spins that pay)",
             fixed(f->hitRatePct, 1) + " %  (1 in " + fixed(100.0 / f->hitRatePct, 1) + ")"},
            {"Free games", "about every " + std::to_string(f->freeGamesEvery) + " spins"},
            {"Volatility (per spin, in total bets)",
             std::string(volatilityWord(f->volatility)) + " (" + fixed(f->volatility, 1) + ")"},
            {"Largest win measured", std::to_string(f->largestWin) + " x total bet"},
        };
        run.text =
            "Measured over a billion paid spins at bet 1 on 9 lines. Most wins are smaller than the stake, "
            "and a session of a few hundred spins can return far more or far less.";
        out.push_back(std::move(run));
    }
    const int right = doubleUpRightPer100(percentage);
    HelpPanel::Section up;
    up.heading = "DOUBLE-UP";
    // A right guess doubles the win and a wrong one loses it, so the average kept is twice the
    // chance: right 48 times in 100 gives 96 %.
    up.rows = {{"A guess of the colour is right", std::to_string(right) + " times in 100"},
               {"A double-up keeps of the win, on average", std::to_string(2 * right) + " %"}};
    out.push_back(std::move(up));
    HelpPanel::Section table;
    table.heading = "PAY TABLE";
    table.text = "The pay table's figures are credits at the current bet: they follow the bet per line, "
                 "and the scatter's follow the lines played too.";
    out.push_back(std::move(table));
    return out;
}

// sections is evaluated for the base constructor, before this object exists, and so works from its
// arguments alone.
GameFactsPanel::GameFactsPanel(PageHost& host, const TitleParams& params, double percentage)
    : HelpPanel(host, upper(params.titleWord) + "  -  GAME FACTS", sections(params, percentage)) {}

} // namespace tav
