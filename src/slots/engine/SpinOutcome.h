#pragma once
// What the choice of a spin's result decided.

#include "slots/engine/SlotWindow.h"

namespace tav {

struct SpinOutcome {
    SlotWindow window{};
    Hearts hearts = kNoHearts;
    // The window's pay (`getWin` on the played lines, hearts counted), in bets per line.
    int windowPay = 0;
    // The record's `paid` after settlement.
    int paid = 0;
    // Free games added by this spin (0 when none were awarded).
    int freeGamesAwarded = 0;
    // The title's bonus count of the window (anywhere, or on consecutive reels).
    int bonusCount = 0;
    // The spin was a free spin (free games were counted when its result was chosen).
    bool freeSpin = false;
    // The forced-loss test chose a losing window.
    bool forcedLoss = false;
    // Every draw was refused and the losing-window fallback was kept.
    bool fallback = false;
    // The kept window doubled the series total (single-reel symbol in a free spin).
    bool gorrelDoubled = false;
    // Outcome draws made (0 after a forced loss, up to tryLimit + 1).
    int draws = 0;
};

// The money part of a spin start.
enum class SpinStart {
    Refused, // stake not covered: nothing at all changed
    Paid,    // stake taken, bank raised by its share
    Free,    // one free game of the series started
};

} // namespace tav
