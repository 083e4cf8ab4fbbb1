/*
 * Finds a title's measured figures by its exact word and turns percentage and volatility into
 * values a player can read.
 */
#include "slots/engine/TitleFacts.h"

#include <algorithm>
#include <cmath>

namespace tav {

const TitleFacts* titleFacts(std::string_view titleWord) {
    for (const TitleFacts& f : kTitleFacts)
        if (f.titleWord == titleWord) return &f;
    return nullptr;
}

int doubleUpRightPer100(double percentage) {
    // The negated test sends NaN to 0 as well; 95 gives floor(47.5) = 47.
    if (!(percentage > 0)) return 0;
    return std::clamp(static_cast<int>(std::floor(percentage / 2.0)), 0, 100);
}

const char* volatilityWord(double volatility) {
    if (volatility < 3) return "low";
    if (volatility < 7) return "medium";
    if (volatility < 15) return "high";
    return "very high";
}

} // namespace tav
