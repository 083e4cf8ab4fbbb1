#pragma once
// Evaluation of one pay line and of a whole window for a title (see EngineRules.h).

#include "slots/engine/LineResult.h"
#include "slots/engine/SlotWindow.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tav {

template <class Title> class SlotEvaluation {
public:
    using LineSymbols = std::array<int, kReels>;

    // Line rule: the prefixes of length 1 to 5 are tried in turn and the best pay is kept,
    // ties going to the longer prefix. The wild stands for every symbol but the bonus
    // symbol (doubling the pay when the title's wild doubles); the bonus symbol ends a run.
    static constexpr LineResult getLineWin(const LineSymbols& s) {
        return lineWin([&s](int reel) { return s[static_cast<std::size_t>(reel)]; });
    }

    // The line rule over the symbol of each reel as `at(reel)` gives it, read only as far as
    // the run reaches (most lines end at the second reel).
    template <class At> static constexpr LineResult lineWin(At&& at) {
        const auto& p = Title::params;
        const int wild = p.wildSlotIndex;
        const int bonus = p.bonusSlotIndex;
        LineResult result;
        int best = 0;
        int run = at(0);
        int m = 1;
        for (int len = 1; len <= kReels; ++len) {
            if (len > 1) {
                const int x = at(len - 1);
                if (run == wild && x != wild) {
                    run = x;
                    if (Title::kWildDoubles) m = 2;
                } else {
                    // Once a prefix is invalid every longer one is too.
                    if (x != wild && x != run) break;
                    if (x == wild && run != wild && Title::kWildDoubles) m = 2;
                }
            }
            if (run != bonus) {
                const int pay =
                    p.payTable[static_cast<std::size_t>(run)][static_cast<std::size_t>(len - 1)] * m;
                if (pay >= best) {
                    best = pay;
                    result = LineResult{pay, run, len};
                }
            }
        }
        return result;
    }

    // The line rule for pay line `line` of a window, reading its cells as the run reaches them
    // (the same result as getLineWin(lineSymbols(w, line, hearts))).
    static constexpr LineResult windowLineWin(const SlotWindow& w, int line,
                                              const Hearts& hearts = kNoHearts) {
        const auto& rows = kPayLines[static_cast<std::size_t>(line)];
        return lineWin([&](int reel) {
            const int row = rows[static_cast<std::size_t>(reel)];
            if constexpr (Title::kHasHearts) {
                if (hearts[static_cast<std::size_t>(reel)] == row) return Title::params.wildSlotIndex;
            }
            return w[static_cast<std::size_t>(cellOf(reel, row))];
        });
    }

    // The five symbols under pay line `line` (0-based), reel 1 first; a reel whose heart
    // row is the line's row reads as the wild.
    static constexpr LineSymbols lineSymbols(const SlotWindow& w, int line,
                                             const Hearts& hearts = kNoHearts) {
        LineSymbols s{};
        const auto& rows = kPayLines[static_cast<std::size_t>(line)];
        for (int reel = 0; reel < kReels; ++reel) {
            const int row = rows[static_cast<std::size_t>(reel)];
            int sym = w[static_cast<std::size_t>(cellOf(reel, row))];
            if constexpr (Title::kHasHearts) {
                if (hearts[static_cast<std::size_t>(reel)] == row) sym = Title::params.wildSlotIndex;
            }
            s[static_cast<std::size_t>(reel)] = sym;
        }
        return s;
    }

    // The title's bonus count k of a window (scatter count rule).
    static constexpr int bonusCount(const SlotWindow& w) { return Title::scatterCount(w); }

    // The scatter pay of k bonus symbols, in bets per line for each played line. Read from a
    // table of every count a window can hold: whether a window holds any bonus symbol is a coin
    // flip for the processor's branch prediction.
    static constexpr int scatterPay(int k) {
        return kScatterPays[static_cast<std::size_t>(std::clamp(k, 0, kCells))];
    }

    // The window's whole pay on the first `lines` pay lines, scatter included, in bets per line.
    static constexpr int getWin(const SlotWindow& w, int lines, const Hearts& hearts = kNoHearts) {
        lines = std::clamp(lines, 0, kPayLineCount);
        int total = scatterPay(bonusCount(w)) * lines;
        for (int line = 0; line < lines; ++line) total += windowLineWin(w, line, hearts).pay;
        return total;
    }

    // Whether the window pays nothing on all nine lines without hearts (the same as getWin(w, 9) == 0,
    // stopping at the first pay).
    static constexpr bool paysNothing(const SlotWindow& w) {
        if (scatterPay(bonusCount(w)) > 0) return false;
        for (int line = 0; line < kPayLineCount; ++line) {
            if (windowLineWin(w, line).pay > 0) return false;
        }
        return true;
    }

private:
    static constexpr std::array<int, kCells + 1> makeScatterPays() {
        const auto& p = Title::params;
        std::array<int, kCells + 1> pays{};
        for (int k = 1; k <= kCells; ++k)
            pays[static_cast<std::size_t>(k)] = p.payTable[static_cast<std::size_t>(p.bonusSlotIndex)]
                                                          [static_cast<std::size_t>(std::min(k, 5) - 1)];
        return pays;
    }
    static constexpr std::array<int, kCells + 1> kScatterPays = makeScatterPays();

public:
    // Whether the title's single-reel symbol shows on the middle reel; the cell, or -1.
    static constexpr int gorrelCell(const SlotWindow& w) {
        if constexpr (Title::kHasGorrel) {
            for (int row = 0; row < kRows; ++row) {
                if (w[static_cast<std::size_t>(cellOf(2, row))] == Title::params.gorrelSlotIndex)
                    return cellOf(2, row);
            }
        }
        return -1;
    }
};

} // namespace tav
