#pragma once
// The plain form of one title's game record that the pure outcome path works on.
//
// The page copies its title's record (`GameProperties`) into a
// SpinState, calls the engine and writes the changed fields back, `paid` last but
// one and `credits` through the terminal, so the record's save-on-change rules run
// as usual. A simulator keeps a SpinState of its own.

#include "slots/engine/SlotWindow.h"

#include <array>

namespace tav {

struct SpinState {
    int lines = 9;
    int betPerLine = 1;
    bool isTaken = true;
    // Free games awarded in the current series (0 outside free games).
    int freeGames = 0;
    // Free games played so far in the series.
    int freeGame = 0;
    // Double-ups played on the current win.
    int gamble = 0;
    // The win of the last paid spin, or the running total of a free-games series, in bet units.
    int paid = 0;
    SlotWindow slots{};
    // The cards of the last double-ups, newest first (0-1 red, 2-3 black).
    std::array<int, 6> gambleIcons{};
    // The hearts of the last spin (titles with hearts only).
    Hearts hearts = kNoHearts;

    // A free spin is one started while free games remain.
    bool freeSpinPending() const { return freeGames > freeGame; }
    bool freeGamesCounted() const { return freeGames > 0; }
};

} // namespace tav
