#pragma once
// The bank check of every payout.

#include <cstdint>
#include <limits>

namespace tav {

// Largest payout, in terminal units, that the games ever grant: the terminal keeps
// credits as a 32-bit integer, so no single win may be larger than that, whatever the
// bank holds.
inline constexpr std::int64_t kMaxPayout = std::numeric_limits<std::int32_t>::max();

// A payout fits when the bank holds it (a bank below 0 refuses even a payout of 0).
inline bool payoutFits(std::int64_t payout, double bank) {
    return payout <= kMaxPayout && static_cast<double>(payout) <= bank;
}

// A payout fits the bank and the credits' room (what the balance can still take).
inline bool payoutFits(std::int64_t payout, double bank, std::int64_t creditsRoom) {
    return payout <= creditsRoom && payoutFits(payout, bank);
}

} // namespace tav
