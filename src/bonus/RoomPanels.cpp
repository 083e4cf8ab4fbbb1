/*
 * Lays out the history rows and the help sections of the two bonus rooms. A history constructor
 * shows a single message and stops when it is given no records; otherwise it draws the headings
 * and then one row per record, with a running y that starts under the header. Headings and cells
 * take their x and width from the same local column table, so a change there moves both. The
 * how-to-play functions only return data, with figures worked out from the game's own constants
 * and thresholds so that the text follows a change in them.
 */
#include "bonus/RoomPanels.h"

#include "bonus/CardsMoney.h"
#include "bonus/GambleMoney.h"
#include "state/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace tav {

namespace {

// Also the y of the first row: row n starts at 22 + 32 * n, so row 2 is at 86.
constexpr double kHeaderHeight = 22;
constexpr double kRowHeight = 32;

// How many of the draws 1 to 100 fall below a threshold (a pick wins below it, strictly).
int winsIn100(double threshold) {
    // The winning draws are those from 1 to ceil(threshold) - 1. A threshold of 48.5 gives 48, and
    // exactly 48 gives 47, because a draw equal to the threshold loses. The clamp keeps the count
    // between 0 and 100 for thresholds outside the range of draws.
    return std::clamp(static_cast<int>(std::ceil(threshold)) - 1, 0, 100);
}

// Position and width of a column within the panel's content. The cells also use one-off columns
// with an empty heading to place text beside a picture.
struct Column {
    const char* heading;
    double x;
    double w;
};

void addHeader(Overlay& panel, const std::vector<Column>& columns) {
    for (const Column& c : columns) {
        PicturePtr t = Overlay::makeText(c.heading, Overlay::textStyle(12, true), c.w, kHeaderHeight);
        t->setPosition(c.x, 0);
        panel.content().addChild(t);
    }
}

// Returns the picture so that a caller can name it; the reference stays good because the panel's
// content holds the picture as a child. A colour of 0 means the style's own colour is kept.
Picture& addText(Overlay& panel, const std::string& text, const Column& c, double y, std::uint32_t colour = 0,
                 bool bold = false) {
    TextStyle style = Overlay::textStyle(13, bold);
    if (colour) style.color = colour;
    PicturePtr t = Overlay::makeText(text, style, c.w, kRowHeight);
    t->setPosition(c.x, y);
    panel.content().addChild(t);
    return *t;
}

void addEmpty(Overlay& panel) {
    PicturePtr t =
        Overlay::makeText("NO GAMES PLAYED YET", Overlay::textStyle(18, true, TextStyle::Align::Center),
                          panel.contentWidth(), 40);
    t->setName("empty_txt");
    t->setPosition(0, 150);
    panel.content().addChild(t);
}

// A chip in a colour with a label, for a colour pick and a ticket.
PicturePtr chip(const std::string& label, const char* fill, const char* ink, double w, double h) {
    auto pic = std::make_shared<Picture>();
    pic->setNaturalSize(w, h);
    // The rectangle is drawn one unit in from the edges, so that its border, which straddles the
    // outline, is not cut off. A chip 64 wide has a rectangle from 1 to 63.
    pic->addChild(Overlay::makeDrawing(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
            std::to_string(h) + "\"><rect x=\"1\" y=\"1\" width=\"" + std::to_string(w - 2) + "\" height=\"" +
            std::to_string(h - 2) + "\" rx=\"6\" fill=\"" + fill + "\" stroke=\"#e8c36a\"/></svg>",
        w, h));
    TextStyle style = Overlay::textStyle(11, true, TextStyle::Align::Center);
    // The ink is eight hex digits (red, green, blue, alpha) without a leading "#", unlike the
    // fill, which goes into the SVG as it is. std::stoul throws on text that does not start as a
    // number.
    style.color = std::stoul(ink, nullptr, 16);
    pic->addChild(Overlay::makeText(label, style, w, h));
    return pic;
}

constexpr std::uint32_t kWonColour = 0x8fe08affu;
constexpr std::uint32_t kLostColour = 0xff7a7affu;

} // namespace

const char* ticketName(int ticket) {
    static constexpr const char* kNames[4] = {"FREE", "BRONZE", "SILVER", "GOLD"};
    // A number out of range takes the nearest name instead of reading past the table: -1 gives
    // FREE and 7 gives GOLD.
    return kNames[std::clamp(ticket, 0, 3)];
}

// ---------------------------------------------------------------------------------------
// The gamble room

std::string GambleHistoryPanel::resultText(const history::GamblePick& pick) {
    // A won pick with a result of 800 that also earned ticket 1 reads "WON, 800 AT STAKE + BRONZE
    // TICKET".
    std::string text = pick.won ? "WON, " + std::to_string(pick.result) + " AT STAKE" : "LOST";
    if (pick.ticketEarned > 0) text += std::string(" + ") + ticketName(pick.ticketEarned) + " TICKET";
    return text;
}

GambleHistoryPanel::GambleHistoryPanel(PageHost& host, const std::vector<history::GamblePick>& picks)
    : Overlay(host, "GAMBLE  -  LAST PICKS") {
    if (picks.empty()) {
        addEmpty(*this);
        return;
    }
    // The columns run to x = 572, as they do in the cards history. PICK starts at 284, leaving a
    // gap of 4 after STAKE.
    const std::vector<Column> columns{{"TIME", 0, 140},  {"FROM", 140, 60}, {"STAKE", 200, 80},
                                      {"PICK", 284, 70}, {"CARD", 356, 44}, {"RESULT", 404, 168}};
    addHeader(*this, columns);
    double y = kHeaderHeight;
    int row = 0;
    for (const history::GamblePick& p : picks) {
        addText(*this, history::timeText(p.timeMs), columns[0], y);
        addText(*this, p.allIn ? "ALL-IN" : "CARDS", columns[1], y);
        addText(*this, std::to_string(p.stake), columns[2], y, 0, true);
        // A suit pick shows the card of the chosen suit with its pay beside it; a colour pick
        // shows a chip, where choice 0 is red and any other value black.
        if (p.suit) {
            PicturePtr card = makeSuitCard(p.choice, 20, 28);
            card->setPosition(columns[3].x, y + 2);
            content().addChild(card);
            // The card is 20 wide, so the text starts 4 after it and ends at 348, before the CARD
            // column at 356.
            addText(*this, "x4", Column{"", columns[3].x + 24, 40}, y);
        } else {
            PicturePtr c = p.choice == 0 ? chip("RED x2", "#b01e2e", "ffffffff", 64, 24)
                                         : chip("BLACK x2", "#1a1a24", "ffffffff", 64, 24);
            // 4 above a chip 24 high centres it in the row of 32, just as 2 above does for the
            // cards 28 high.
            c->setPosition(columns[3].x, y + 4);
            content().addChild(c);
        }
        PicturePtr card = makeSuitCard(p.card, 20, 28);
        card->setPosition(columns[4].x + 8, y + 2);
        content().addChild(card);
        // The name carries the row number, counted from 0 in the order of the records, so the
        // first result is "result_0_txt".
        addText(*this, resultText(p), columns[5], y, p.won ? kWonColour : kLostColour, true)
            .setName("result_" + std::to_string(row++) + "_txt");
        y += kRowHeight;
    }
}

// ---------------------------------------------------------------------------------------
// The cards bonus

std::string CardsHistoryPanel::winText(const history::CardsPlay& play) {
    // The other tickets show the whole sum. The win is taken from the record and not multiplied
    // again here, so the line shows what was recorded.
    if (play.ticket == CardsMoney::kFree) return std::to_string(play.win);
    return std::to_string(play.value) + " x " + std::to_string(play.multiplier) + " = " +
           std::to_string(play.win);
}

CardsHistoryPanel::CardsHistoryPanel(PageHost& host, const std::vector<history::CardsPlay>& plays)
    : Overlay(host, "CARDS BONUS  -  LAST CARDS") {
    if (plays.empty()) {
        addEmpty(*this);
        return;
    }
    const std::vector<Column> columns{
        {"TIME", 0, 140}, {"TICKET", 144, 80}, {"CARD CHOSEN", 232, 130}, {"WIN", 366, 206}};
    addHeader(*this, columns);
    // In ticket order, as the names in ticketName. The index is clamped in the same way there and
    // here, so that label and colour agree even for a number out of range.
    static constexpr const char* kFills[4] = {"#8a7a3c", "#b5652a", "#9aa3b5", "#e2b93b"};
    double y = kHeaderHeight;
    int row = 0;
    for (const history::CardsPlay& p : plays) {
        addText(*this, history::timeText(p.timeMs), columns[0], y);
        PicturePtr t = chip(ticketName(p.ticket), kFills[std::clamp(p.ticket, 0, 3)], "1a1208ff", 72, 24);
        t->setPosition(columns[1].x, y + 4);
        content().addChild(t);
        // The grid of sixteen with the card chosen lit, and its place in words.
        std::string grid;
        // Cards count from 0, row by row, four to a row, and their cells are 7 apart. Card 6 is in
        // column 2 of row 1, at x = 15 and y = 8. The last card ends at 27 by 28, inside the 30 by
        // 30 drawing.
        for (int i = 0; i < CardsMoney::kCards; ++i)
            grid += "<rect x=\"" + std::to_string(1 + (i % 4) * 7) + "\" y=\"" +
                    std::to_string(1 + (i / 4) * 7) + "\" width=\"5\" height=\"6\" rx=\"1\" fill=\"" +
                    (i == p.card ? "#ffd86b" : "#34407a") + "\"/>";
        PicturePtr g = makeDrawing("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"30\">" +
                                       grid + "</svg>",
                                   30, 30);
        g->setPosition(columns[2].x, y + 1);
        content().addChild(g);
        // Row and place are shown counting from 1, so card 6 reads "ROW 2, CARD 3".
        addText(*this, "ROW " + std::to_string(p.card / 4 + 1) + ", CARD " + std::to_string(p.card % 4 + 1),
                Column{"", columns[2].x + 36, columns[2].w - 36}, y);
        addText(*this, winText(p), columns[3], y, kWonColour, true)
            .setName("win_" + std::to_string(row++) + "_txt");
        y += kRowHeight;
    }
}

// ---------------------------------------------------------------------------------------
// How to play

std::vector<HelpPanel::Section> gambleHowToPlay(int denomination, double percentage) {
    // Keeps the division below from dividing by zero.
    const int d = std::max(denomination, 1);
    // The largest whole stake that is not above the limit, since the division rounds down: a limit
    // of 1000 units at a denomination of 3 would give 333.
    const long long bound = static_cast<long long>(GambleMoney::kHighStakeUnits) / d;
    // The odds are taken on either side of the limit, at the last stake within it and at the first
    // one above. The table therefore speaks for all stakes only as long as the thresholds change
    // with the stake at that limit alone.
    const GambleMoney::Thresholds low = GambleMoney::thresholds(bound, d, percentage);
    const GambleMoney::Thresholds high = GambleMoney::thresholds(bound + 1, d, percentage);
    std::vector<HelpPanel::Section> out;
    HelpPanel::Section play;
    play.text = "Stake the amount on the colour of the hidden card (red or black, pays x2) or on its suit "
                "(pays x4). A right pick doubles or quadruples the amount and you pick again; a wrong one "
                "loses it. COLLECT keeps what is at stake. A pick whose win the bank could not pay is lost.";
    out.push_back(std::move(play));
    HelpPanel::Section odds;
    odds.heading = "A PICK WINS";
    const std::string small = " (stake up to " + std::to_string(bound) + ")";
    const std::string large = " (stake above " + std::to_string(bound) + ")";
    odds.rows = {{"Colour" + small, std::to_string(winsIn100(low.colour)) + " times in 100"},
                 {"Suit" + small, std::to_string(winsIn100(low.suit)) + " times in 100"},
                 {"Colour" + large, std::to_string(winsIn100(high.colour)) + " times in 100"},
                 {"Suit" + large, std::to_string(winsIn100(high.suit)) + " times in 100"}};
    out.push_back(std::move(odds));
    HelpPanel::Section streak;
    streak.heading = "THE ALL-IN STREAK";
    streak.rows = {
        {"Right All-In picks in a row: " + std::to_string(GambleMoney::kBronzeStreak), "BRONZE TICKET"},
        {"... " + std::to_string(GambleMoney::kSilverStreak), "SILVER TICKET"},
        {"... " + std::to_string(GambleMoney::kGoldStreak), "GOLD TICKET"}};
    streak.text =
        "ALL-IN in the lobby stakes the whole balance here. Its right picks count in a row, from one "
        "All-In to the next, until one is wrong; the tickets play in the cards bonus.";
    out.push_back(std::move(streak));
    return out;
}

std::vector<HelpPanel::Section> cardsHowToPlay(double freeTicketSeconds) {
    std::vector<HelpPanel::Section> out;
    HelpPanel::Section play;
    play.text = "Choose a ticket: sixteen cards are dealt face down. Turn one: its value times the ticket's "
                "multiplier is won at once. Then COLLECT it, or DOUBLE it in the gamble room.";
    out.push_back(std::move(play));
    HelpPanel::Section tickets;
    tickets.heading = "THE TICKETS";
    // Rounded to the nearest hour: 86400 seconds give 24, and 5400 give 2.
    const long long hours = std::llround(freeTicketSeconds / 3600);
    // The multipliers are indexed by ticket number, so these rows must stay in the order free,
    // bronze, silver, gold.
    tickets.rows = {{"FREE: one every " + std::to_string(hours) + " hours",
                     "x" + std::to_string(Common::cardsBonusMultiplier[0])},
                    {"BRONZE: " + std::to_string(GambleMoney::kBronzeStreak) + " right All-In picks in a row",
                     "x" + std::to_string(Common::cardsBonusMultiplier[1])},
                    {"SILVER: " + std::to_string(GambleMoney::kSilverStreak) + " in a row",
                     "x" + std::to_string(Common::cardsBonusMultiplier[2])},
                    {"GOLD: " + std::to_string(GambleMoney::kGoldStreak) + " in a row",
                     "x" + std::to_string(Common::cardsBonusMultiplier[3])}};
    out.push_back(std::move(tickets));
    HelpPanel::Section values;
    values.heading = "THE SIXTEEN CARDS";
    // Groups equal values and, through std::greater, lists the largest first.
    std::map<int, int, std::greater<>> counts;
    long long sum = 0;
    for (const int v : CardsMoney::cardsWins) {
        ++counts[v];
        sum += v;
    }
    std::string list;
    for (const auto& [value, count] : counts) {
        if (!list.empty()) list += ", ";
        list += std::to_string(value) + (count > 1 ? " (" + std::to_string(count) + " cards)" : " (1 card)");
    }
    char average[32];
    // The sum runs over cardsWins but is divided by kCards, so the table must hold exactly that
    // many values for the average to be right.
    std::snprintf(average, sizeof average, "%.1f", static_cast<double>(sum) / CardsMoney::kCards);
    values.text = "Values " + list + ": on average " + average + " times the multiplier.";
    out.push_back(std::move(values));
    return out;
}

} // namespace tav
