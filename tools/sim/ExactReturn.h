#pragma once
// The exact expected return of one base-game spin of a title: line wins and scatter, with
// no forced loss and an unlimited bank, from the columns' exact distributions (the reels are
// drawn independently), evaluated with the title's own line and scatter rules.

#include <cstdint>

namespace tav::sim {

struct ExactReturn {
    // Expected pay of one spin in multiples of the total bet, and its two parts.
    double rtp = 0.0;
    double lineShare = 0.0;
    double scatterShare = 0.0;
    // Chance that a spin awards free games.
    double freeGamesChance = 0.0;
    // Chance that the forced-loss test makes a paid spin lose (1 - percentage / D).
    double forcedLossChance = 0.0;
    // What a simulated base game returns with the forced-loss test: rtp x (1 - forcedLossChance).
    double baseShareWithForcedLoss() const { return rtp * (1.0 - forcedLossChance); }
};

// For the title with this game id, on the first `lines` pay lines, at the terminal's percentage;
// an id that names no title is refused (refuseTitle in Simulator.h).
ExactReturn exactReturn(int gameId, int lines, double percentage = 95.0);

} // namespace tav::sim
