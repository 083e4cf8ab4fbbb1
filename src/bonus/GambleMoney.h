#pragma once
// The money of one pick of the gamble room, apart from its page: the winning
// thresholds, the bank guard, the card shown, the credit and bank changes, the
// All-In streak and the counted tickets that the streak earns.
//
// decide() draws and computes; apply() moves the money on the terminal, with
// the bank, the streak and the ticket counts set before the credits so that
// the one saving assignment (the credits) writes them all.
//
// Cards: 0 diamonds, 1 hearts, 2 clubs, 3 spades (0 and 1 red, 2 and 3 black).
// Colours: 0 red, 1 black.

#include "state/RandomSources.h"

namespace tav {

class Terminal;

class GambleMoney {
public:
    GambleMoney() = delete;

    // A lost pick puts this share of the stake into the bank (fixed, whatever
    // the terminal's percentage).
    static constexpr double kLossBankShare = 0.95;
    // Above this many terminal units at stake the thresholds follow the percentage.
    static constexpr double kHighStakeUnits = 10000;
    static constexpr double kLowSuitThreshold = 31;
    static constexpr double kLowColourThreshold = 65;
    // allinCounter values that earn a bronze, a silver and a gold ticket.
    static constexpr int kBronzeStreak = 3;
    static constexpr int kSilverStreak = 5;
    static constexpr int kGoldStreak = 7;

    struct Pick {
        bool suit = false; // a suit pick (x4), else a colour pick (x2)
        int choice = 0;    // the suit 0-3 or the colour 0-1
        static Pick colour(int c) { return {false, c}; }
        static Pick ofSuit(int s) { return {true, s}; }
    };

    struct Thresholds {
        double suit = 0;
        double colour = 0;
    };
    // The thresholds for a stake of that many bet units.
    static Thresholds thresholds(long long stake, int denomination, double percentage);

    struct Outcome {
        bool won = false;
        bool guarded = false; // lost without a draw: the possible gain exceeds the bank, or nothing at stake
        int draw = 0;         // the 1-100 draw, 0 when none was made
        int card = 0;         // the card shown
        long long newWin = 0; // the amount at stake after the pick, in bet units
        double creditsChange = 0; // terminal units
        double bankChange = 0;    // terminal units
    };
    // Decides a pick of stake bet units against the bank and against what the credits
    // can still take (creditsRoom, terminal units): a possible gain beyond either is
    // guarded. Draws from the direct generator of the sources: the 1-100 outcome draw
    // (unless guarded), then the draw of the card shown.
    static Outcome decide(const Pick& pick, long long stake, int denomination, double percentage, double bank,
                          double creditsRoom, RandomSources& random);
    // The same with room for any gain.
    static Outcome decide(const Pick& pick, long long stake, int denomination, double percentage, double bank,
                          RandomSources& random);

    // The ticket (1 bronze, 2 silver, 3 gold) that an All-In streak earns on
    // reaching this counter by a won pick, or 0.
    static int ticketForStreak(int allinCounter);

    struct Applied {
        int allinCounter = -1;
        int ticketEarned = 0; // 0 none, else the ticket index
    };
    // Moves the outcome onto the terminal: bank, streak (All-In only), earned
    // ticket, then the credits, which saves the record.
    static Applied apply(Terminal& terminal, const Outcome& outcome, bool allIn);
};

} // namespace tav
