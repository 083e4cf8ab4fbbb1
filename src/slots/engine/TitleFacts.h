#pragma once
// What a player may know of a title's math, as the simulator measured it (docs/math.md:
// 10^9 paid spins at bet 1 on 9 lines, unlimited bank, seed 2026) and as the exact
// return computes it. The game facts panel shows them; a test holds them to
// docs/math.md and to the exact-return code, so they cannot drift from the math.

#include <array>
#include <string_view>

namespace tav {

struct TitleFacts {
    std::string_view titleWord;
    double returnPct;     // credits paid out for every 100 staked
    double returnCiPct;   // its 95 % confidence interval, +-
    double hitRatePct;    // paid spins that pay anything, their series included
    int freeGamesEvery;   // paid spins per series awarded
    double volatility;    // standard deviation of one paid spin's return, in total bets
    int largestWin;       // the largest collected win of one paid spin, in total bets
    double exactBasePct;  // one base-game spin without the forced-loss test, exactly
    double bankReturnPct; // the return from the default bank of 20000 (10^8 spins)
};

inline constexpr std::array<TitleFacts, 6> kTitleFacts{{
    {"Orvellan", 95.001, 0.064, 25.66, 262, 10.37, 4844, 80.649, 94.69},
    {"Dravik", 95.001, 0.064, 25.66, 262, 10.37, 4844, 80.649, 94.69},
    {"Pelloro", 94.876, 0.053, 25.64, 248, 8.59, 1679, 82.269, 94.65},
    {"Skarnel", 95.171, 0.066, 32.51, 198, 10.61, 35920, 84.884, 94.80},
    {"Velvanta", 94.965, 0.071, 28.53, 205, 11.41, 3696, 75.842, 94.59},
    {"Hollorin", 95.001, 0.064, 25.66, 262, 10.37, 4844, 80.649, 94.69},
}};

// The facts of the title with this word, or nullptr.
const TitleFacts* titleFacts(std::string_view titleWord);

// Of 100 double-up guesses, how many are right at the terminal's percentage: a guess is
// right on the draws 1 to 100 that are at most percentage / 2 (DoubleUp.h).
int doubleUpRightPer100(double percentage);

// A word for the volatility: "low", "medium", "high" or "very high".
const char* volatilityWord(double volatility);

} // namespace tav
