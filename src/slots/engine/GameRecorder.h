#pragma once
// Follows one paid slot game from its stake to its end and writes it down for the
// game history: the paid spin's window and pays, the free spins it awarded, the
// double-up guesses and what was collected. Pure: the page tells it what the
// engine settled, in order, and takes the finished game when it ends.

#include "slots/engine/GambleResult.h"
#include "slots/engine/SpinState.h"
#include "slots/engine/WinAction.h"
#include "state/GameHistory.h"

#include <cstdint>
#include <optional>

namespace tav {

class GameRecorder {
public:
    // A paid spin has taken its stake (the state after the stake, the terminal's denomination).
    void paidSpin(std::int64_t localTimeMs, const SpinState& s, int denomination);
    // A window was settled and its wins listed: the paid spin's first, then each free spin's.
    // `freeGamesAwarded`: what this window added to the series.
    void spinShown(const SpinState& s, const WinList& list, int freeGamesAwarded);
    // A double-up guess on the waiting win; `s` after it.
    void doubleUp(int colour, const GambleResult& r, const SpinState& s);
    // The game is over: `collected` bet units reached the balance (0 when nothing was won or
    // the double-up lost it). The finished game, or nullopt when no paid spin was followed.
    std::optional<history::SlotGame> finish(int collected);

    bool following() const { return game_.has_value(); }
    const std::optional<history::SlotGame>& current() const { return game_; }

    // The record of one window and its list.
    static history::SpinRecord spinRecord(const SpinState& s, const WinList& list, int freeGamesAwarded);

private:
    std::optional<history::SlotGame> game_;
    bool paidShown_ = false;
};

} // namespace tav
