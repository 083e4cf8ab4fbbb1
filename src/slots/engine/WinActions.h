#pragma once
// The pure part of `showWin` for a title (see EngineRules.h): the list of win actions,
// `totalWin` and the winning cells of the record's window.

#include "slots/engine/RandomDraw.h"
#include "slots/engine/SlotEvaluation.h"
#include "slots/engine/SpinState.h"
#include "slots/engine/WinAction.h"

namespace tav {

template <class Title> class WinActions {
public:
    using Eval = SlotEvaluation<Title>;

    // Free-spin multiplier rule: bonusMulti while free games are counted, except on the spin
    // whose window awarded exactly one series (the paid spin that won the free games).
    static constexpr int multiplier(const SpinState& s, int bonusCount) {
        if (!s.freeGamesCounted()) return 1;
        if (s.freeGames == Title::params.freeGames[0] && bonusCount >= 3) return 1;
        return Title::freeSpinMultiplier();
    }

    // Builds the list for the record as the settlement left it. A title with the single-reel
    // symbol adds its action last; its type is drawn from `src`'s direct generator in free
    // spins (0, the wink, in paid spins).
    template <class Src> static WinList showWin(const SpinState& s, Src& src) {
        const auto& p = Title::params;
        WinList list;
        const int k = Eval::bonusCount(s.slots);
        const int m = multiplier(s, k);
        list.bonusCount = k;
        list.multiplier = m;
        list.totalWin = Eval::getWin(s.slots, s.lines, s.hearts) * s.betPerLine * m;

        const int lines = std::clamp(s.lines, 0, kPayLineCount);
        for (int line = 0; line < lines; ++line) {
            const LineResult r = Eval::getLineWin(Eval::lineSymbols(s.slots, line, s.hearts));
            if (r.pay <= 0) continue;
            WinAction& a = list.actions[static_cast<std::size_t>(list.count++)];
            a = WinAction{WinAction::Type::Line, line + 1, r.pay * s.betPerLine * m, r.symbol, r.length, 0};
            for (int reel = 0; reel < r.length; ++reel) {
                const int row = kPayLines[static_cast<std::size_t>(line)][static_cast<std::size_t>(reel)];
                list.winningCells[static_cast<std::size_t>(cellOf(reel, row))] = true;
            }
        }

        const int scatter = Eval::scatterPay(k);
        if (k > 0 && scatter > 0) {
            WinAction& a = list.actions[static_cast<std::size_t>(list.count++)];
            a = WinAction{WinAction::Type::Scatter, 0, scatter * s.lines * s.betPerLine * m,
                          p.bonusSlotIndex,         k, 0};
            for (int reel = 0; reel < kReels; ++reel) {
                if (Title::kScatterOnConsecutiveReels && reel >= k) break;
                for (int row = 0; row < kRows; ++row) {
                    const std::size_t c = static_cast<std::size_t>(cellOf(reel, row));
                    if (s.slots[c] == p.bonusSlotIndex) list.winningCells[c] = true;
                }
            }
        }

        if constexpr (Title::kHasGorrel) {
            const int cell = Eval::gorrelCell(s.slots);
            if (cell >= 0) {
                WinAction& a = list.actions[static_cast<std::size_t>(list.count++)];
                const int mode = s.freeGame > 0 ? drawRange(src, 1, 3, true) : 0;
                const int win = mode == 0 ? 0 : s.paid / 2;
                a = WinAction{WinAction::Type::Gorrel, 0, win, cell, 0, mode};
                list.totalWin += win;
            }
        }
        return list;
    }
};

} // namespace tav
