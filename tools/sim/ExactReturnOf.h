/*
 * Works out the return by enumeration, without random sampling. Column distributions are first
 * reduced to the chance of each symbol in each cell and the chance of a bonus on each reel. The
 * line part then sums over symbol patterns, and the scatter part over the sets of reels that show
 * a bonus. Both multiply chances across reels, which holds only while the reels are drawn
 * independently.
 */
#pragma once
// The exact expected return of one base-game spin for a title type (see ExactReturn.h).

#include "sim/ColumnDistribution.h"
#include "sim/ExactReturn.h"

#include "slots/engine/SlotEvaluation.h"
#include "slots/engine/SpinState.h"

#include <algorithm>

namespace tav::sim {

template <class Title> ExactReturn exactReturnOf(int lines, double percentage = 95.0) {
    using Eval = SlotEvaluation<Title>;
    const auto& p = Title::params;
    const int n = p.symbolCount;
    // lines indexes kPayLines and later divides the sum, so it must be at least 1 and at most the
    // table's size.
    lines = std::clamp(lines, 1, kPayLineCount);

    // Per reel and row, the chance of each symbol; per reel, the chance that the column holds
    // the bonus symbol.
    std::array<std::array<std::array<double, kMaxSymbols>, kRows>, kReels> cell{};
    // The three symbols of a column differ, so it holds at most one bonus and each triple is added
    // here at most once.
    std::array<double, kReels> bonusChance{};
    const DrawArgs base = Title::outcomeArgs(SpinState{});
    for (int reel = 0; reel < kReels; ++reel) {
        for (const auto& t : columnDistribution<Title>(Title::columnArgs(reel, base))) {
            for (int row = 0; row < kRows; ++row) {
                // Cells of one reel depend on each other, but a pay line takes a single cell per
                // reel, so these per-cell chances are enough for it.
                cell[static_cast<std::size_t>(reel)][static_cast<std::size_t>(row)]
                    [static_cast<std::size_t>(t.rows[static_cast<std::size_t>(row)])] += t.probability;
            }
            if (std::find(t.rows.begin(), t.rows.end(), p.bonusSlotIndex) != t.rows.end())
                bonusChance[static_cast<std::size_t>(reel)] += t.probability;
        }
    }

    // Each line: every pattern of five symbols, the reels being independent.
    double lineSum = 0.0;
    // Lines share cells and are not independent, yet expected values still add up, so each line
    // can be worked out alone.
    for (int line = 0; line < lines; ++line) {
        const auto& rows = kPayLines[static_cast<std::size_t>(line)];
        std::array<const std::array<double, kMaxSymbols>*, kReels> dist{};
        for (int reel = 0; reel < kReels; ++reel)
            dist[static_cast<std::size_t>(reel)] =
                &cell[static_cast<std::size_t>(reel)]
                     [static_cast<std::size_t>(rows[static_cast<std::size_t>(reel)])];
        std::array<int, kReels> s{};
        double expected = 0.0;
        for (s[0] = 0; s[0] < n; ++s[0]) {
            const double p0 = (*dist[0])[static_cast<std::size_t>(s[0])];
            // A zero chance makes every deeper product zero, so the whole branch is skipped.
            if (p0 == 0.0) continue;
            for (s[1] = 0; s[1] < n; ++s[1]) {
                const double p1 = p0 * (*dist[1])[static_cast<std::size_t>(s[1])];
                if (p1 == 0.0) continue;
                for (s[2] = 0; s[2] < n; ++s[2]) {
                    const double p2 = p1 * (*dist[2])[static_cast<std::size_t>(s[2])];
                    if (p2 == 0.0) continue;
                    for (s[3] = 0; s[3] < n; ++s[3]) {
                        const double p3 = p2 * (*dist[3])[static_cast<std::size_t>(s[3])];
                        if (p3 == 0.0) continue;
                        for (s[4] = 0; s[4] < n; ++s[4]) {
                            const double p4 = p3 * (*dist[4])[static_cast<std::size_t>(s[4])];
                            if (p4 == 0.0) continue;
                            expected += p4 * Eval::getLineWin(s).pay;
                        }
                    }
                }
            }
        }
        lineSum += expected;
    }

    // The scatter: which reels hold a bonus symbol decides the title's count.
    const int filler = p.bonusSlotIndex == 0 ? 1 : 0;
    double scatter = 0.0;
    double award = 0.0;
    // Each bit of mask is one reel. Mask 5 has bits 0 and 2 set: those two reels contribute b and
    // the others 1 - b.
    for (unsigned mask = 0; mask < (1u << kReels); ++mask) {
        SlotWindow w;
        // The filler is a symbol other than the bonus, so untouched cells do not add to the count.
        w.fill(filler);
        double chance = 1.0;
        for (int reel = 0; reel < kReels; ++reel) {
            const double b = bonusChance[static_cast<std::size_t>(reel)];
            if (mask & (1u << reel)) {
                // Only the presence of a bonus on the reel was worked out, not its row, so row 0
                // stands for all three.
                w[static_cast<std::size_t>(cellOf(reel, 0))] = p.bonusSlotIndex;
                chance *= b;
            } else {
                chance *= 1.0 - b;
            }
        }
        const int k = Eval::bonusCount(w);
        scatter += chance * Eval::scatterPay(k);
        if (Title::freeGamesAward(k, 0) > 0) award += chance;
    }

    ExactReturn r;
    // Line pays count in line bets, so dividing by the number of lines turns them into total bets:
    // 20 lines expecting 0.9 each sum to 18 and give 0.9. The scatter pay is already in total bets
    // and is not divided.
    r.lineShare = lineSum / lines;
    r.scatterShare = scatter;
    r.rtp = r.lineShare + r.scatterShare;
    r.freeGamesChance = award;
    // With a divisor of 100, a percentage of 95 gives 0.05; a percentage above the divisor gives
    // 0, not a negative chance.
    r.forcedLossChance = std::max(0.0, 1.0 - percentage / p.nullSpinDivisor);
    return r;
}

} // namespace tav::sim
