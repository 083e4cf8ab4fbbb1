#pragma once
// The count animation shared by the bonus rooms: every 40 ms an amount moves
// onto or off the display by ceil(rest / 9), under the slow take sound until
// 90 % of it is counted and the fast one after that.

#include <cstdint>

namespace tav {

struct TakeCount {
    static constexpr int takeVolume = 9;
    static constexpr std::int64_t kTickMs = 40;

    // The next step of a count of paid units of which collected are counted:
    // ceil((paid - collected) / volume), never more than what is left.
    static std::int64_t step(std::int64_t paid, std::int64_t collected, int volume = takeVolume) {
        const std::int64_t rest = paid - collected;
        if (rest <= 0 || volume <= 0) return rest > 0 ? rest : 0;
        const std::int64_t s = (rest + volume - 1) / volume;
        return s < rest ? s : rest;
    }
    // Whether the fast sound takes over once collected units are counted.
    static bool reachesFast(std::int64_t paid, std::int64_t collected) {
        return static_cast<double>(collected) >= 0.9 * static_cast<double>(paid);
    }
};

} // namespace tav
