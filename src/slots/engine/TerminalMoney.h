#pragma once
// The terminal's money as the pure outcome path sees it, in terminal units.
// The page fills it from `Terminal` and writes back `credits` and `maxWin`.

#include "slots/engine/PayoutLimit.h"

#include <cstdint>

namespace tav {

struct TerminalMoney {
    // The player's balance (the terminal keeps it as a 32-bit integer).
    std::int64_t credits = 0;
    // The bank: what the games may still pay out.
    double maxWin = 0.0;
    int denomination = 10;
    double percentage = 95.0;
    // The uncollected wins of the other titles, in terminal units: the credits must still
    // be able to take them.
    std::int64_t otherWaiting = 0;

    // What the credits can still take: the 32-bit maximum less the credits and the other
    // titles' uncollected wins. A payout beyond it is refused as one beyond the bank is.
    std::int64_t creditsRoom() const { return kMaxPayout - credits - otherWaiting; }
};

} // namespace tav
