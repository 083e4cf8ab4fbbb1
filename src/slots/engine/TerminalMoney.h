#pragma once
// The terminal's money as the pure outcome path sees it, in terminal units.
// The page fills it from `Terminal` and writes back `credits` and `maxWin`.

#include <cstdint>

namespace tav {

struct TerminalMoney {
    // The player's balance (the terminal keeps it as a 32-bit integer).
    std::int64_t credits = 0;
    // The bank: what the games may still pay out.
    double maxWin = 0.0;
    int denomination = 10;
    double percentage = 95.0;
};

} // namespace tav
