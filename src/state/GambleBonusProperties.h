#pragma once
// The gamble room's card history: the suits (0 to 3) of its last four rounds,
// newest first. In memory only; drawn anew at every start.

#include <array>

namespace tav {

class GambleBonusProperties {
public:
    // Draws the four cards with Common::randRange(0, 3).
    GambleBonusProperties();

    std::array<int, 4> gambleIcons{};
};

} // namespace tav
