#pragma once
// The count animation's step and fast-sound rule in the bonus rooms' terms (an amount
// and the units counted so far); the rule itself is CountUp's.

#include "ui/CountUp.h"

#include <cstdint>

namespace tav {

struct TakeCount {
    static constexpr int takeVolume = CountUp::kTakeVolume;
    static constexpr std::int64_t kTickMs = CountUp::kTickMs;

    // The next step of a count of paid units of which collected are counted.
    static std::int64_t step(std::int64_t paid, std::int64_t collected, int volume = takeVolume) {
        return CountUp::step(paid - collected, volume);
    }
    // Whether the fast sound takes over once collected units are counted.
    static bool reachesFast(std::int64_t paid, std::int64_t collected) {
        return CountUp::reachesFast(paid, collected);
    }
};

} // namespace tav
