#pragma once
// The engine's form of every title variant step. A title is a struct that derives
// from EngineRules<itself>, names its table (`static constexpr const TitleParams& params`)
// and its strip (`static constexpr SymbolStrip strip`), and shadows the steps it does in
// its own way; the engine templates (SlotDraw, SlotEvaluation, SpinOutcomeControl,
// DoubleUp, WinActions) call the steps through the title type, so a title never copies
// engine code.

#include "slots/engine/DrawArgs.h"
#include "slots/engine/SlotWindow.h"
#include "slots/engine/SpinState.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace tav {

template <class Title> struct EngineRules {
    // Line rule: a run that holds the wild and another symbol pays double.
    static constexpr bool kWildDoubles = true;
    // Hearts turn cells wild in free spins.
    static constexpr bool kHasHearts = false;
    // A single-reel symbol doubles the series total in free spins.
    static constexpr bool kHasGorrel = false;
    // Scatter count rule: bonus symbols count only on consecutive reels from reel 0.
    static constexpr bool kScatterOnConsecutiveReels = false;

    // Free-games range cut: the number of entries cut from the end of the strip.
    static constexpr int rangeCut(const DrawArgs& a) {
        const auto& p = Title::params;
        if (a.freeGamesCount == 0) return p.bonusSlotAdd;
        const double x = static_cast<double>(a.freeGamesCount) / p.freeGames[0] - 1.0;
        const int c = static_cast<int>(std::floor(x + 0.5));
        // The count is a multiple of the award, so c >= 0; the clamp keeps any other count in range.
        return std::clamp(c, 0, Title::strip.bonusWeight - 1);
    }

    // Whether a drawn symbol may stand (besides the exclusions).
    static constexpr bool allowed(int /*symbol*/, const DrawArgs& /*a*/) { return true; }

    // The arguments of the column of one reel, from those of the whole window.
    static constexpr DrawArgs columnArgs(int /*reel*/, const DrawArgs& a) { return a; }

    // Scatter count rule: bonus symbols anywhere in the window, or the number of reels from
    // reel 0 that each hold one, up to the first reel without.
    static constexpr int scatterCount(const SlotWindow& w) {
        const int bonus = Title::params.bonusSlotIndex;
        int k = 0;
        if constexpr (Title::kScatterOnConsecutiveReels) {
            for (int reel = 0; reel < kReels; ++reel) {
                const std::size_t c = static_cast<std::size_t>(reel) * kRows;
                if (w[c] != bonus && w[c + 1] != bonus && w[c + 2] != bonus) break;
                ++k;
            }
        } else {
            k = countOf(w, bonus);
        }
        return k;
    }

    // Free-games award rule: the free games added for k bonus symbols with `freeGames` counted.
    static constexpr int freeGamesAward(int k, int /*freeGamesNow*/) {
        return k >= 3 ? Title::params.freeGames[0] : 0;
    }

    // Free-spin multiplier of the settlement.
    static constexpr int freeSpinMultiplier() { return Title::params.bonusMulti; }

    // Draw arguments of the outcome draw of a spin.
    static constexpr DrawArgs outcomeArgs(const SpinState& s) {
        return DrawArgs{.freeGamesCount = s.freeGames, .direct = Title::params.outcomeDirect};
    }
    // Draw arguments of a losing window (forced loss, first window of a record).
    static constexpr DrawArgs nullArgs() { return DrawArgs{.freeGamesCount = 0, .direct = true}; }
    // Draw arguments of the losing window kept when every outcome draw was refused.
    static constexpr DrawArgs fallbackArgs() { return Title::nullArgs(); }
    // Draw arguments of a filler symbol passing by while the reels stop.
    static constexpr DrawArgs fillerArgs(int /*reel*/, int freeGames) {
        return DrawArgs{.freeGamesCount = freeGames, .direct = true};
    }
    // Draw arguments of the hidden top picture of a reel on entry.
    static constexpr DrawArgs entryArgs(int /*reel*/) {
        return DrawArgs{.freeGamesCount = 0, .direct = true};
    }

    // How many of the window's cells hold `symbol`: a loop of fixed length over the 15 cells,
    // which an optimizing compiler turns into a few vector compares.
    static constexpr int countOf(const SlotWindow& w, int symbol) {
        int k = 0;
        for (int cell = 0; cell < kCells; ++cell)
            k += static_cast<int>(w[static_cast<std::size_t>(cell)] == symbol);
        return k;
    }

    // Share of a paid stake put into the bank.
    static constexpr double bankShare(double percentage) {
        return Title::params.fixedBankShare > 0.0 ? Title::params.fixedBankShare : percentage / 100.0;
    }
};

} // namespace tav
