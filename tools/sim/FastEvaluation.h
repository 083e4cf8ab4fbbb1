#pragma once
// The fast window evaluation (--fast): the same pay as SlotEvaluation::getWin for every
// window, from a table over the first three symbols of a line.
//
// A line's run is decided by its first reels: most lines end at the second or third reel, so a
// table over the 13^3 possible first three symbols gives their best pay at once, and only a
// line whose run still stands after three reels reads reels 4 and 5. The scatter is the
// title's own count. Free spins with hearts (cells turned wild) are left to the game's
// evaluation. The tests compare it with the game's evaluation over every line pattern and on
// millions of drawn windows.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SlotEvaluation.h"
#include "slots/engine/SlotWindow.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace tav::sim {

template <class Title> class FastEvaluation {
public:
    static constexpr int kSymbols = Title::params.symbolCount;

    // The largest pay of one line, doubled by the wild, fits the table's 16 bits.
    static constexpr bool paysFitTable() {
        for (const auto& row : Title::params.payTable)
            for (int pay : row)
                if (pay < 0 || pay * 2 > 32767) return false;
        return true;
    }
    static_assert(paysFitTable());

    FastEvaluation() {
        for (int a = 0; a < kSymbols; ++a)
            for (int b = 0; b < kSymbols; ++b)
                for (int c = 0; c < kSymbols; ++c) prefix_[indexOf(a, b, c)] = buildPrefix(a, b, c);
    }

    // The window's whole pay on the first `lines` pay lines, scatter included, in bets per line.
    int operator()(const SlotWindow& w, int lines, const Hearts& hearts = kNoHearts) const {
        if constexpr (Title::kHasHearts) {
            if (hearts != kNoHearts) return SlotEvaluation<Title>::getWin(w, lines, hearts);
        }
        lines = std::clamp(lines, 0, kPayLineCount);
        int total = scatterPayOf(scatterCount(w)) * lines;
        if (lines == kPayLineCount)
            return total + this->allLines(w, std::make_index_sequence<kPayLineCount>{});
        for (int line = 0; line < lines; ++line) total += linePay(w, line);
        return total;
    }

    // Whether the window pays nothing on all nine lines without hearts.
    bool paysNothing(const SlotWindow& w) const {
        if (scatterPayOf(scatterCount(w)) > 0) return false;
        return !this->anyLinePays(w, std::make_index_sequence<kPayLineCount>{});
    }

    // The pay of one line of five symbols.
    int linePay(const std::array<int, kReels>& s) const { return payOf(s[0], s[1], s[2], s[3], s[4]); }

private:
    // The line rule after the first three reels: the best pay so far, and the run's symbol and
    // multiplier when the prefix of three still stands (else run < 0).
    struct Prefix {
        std::int16_t best = 0;
        std::int8_t run = -1;
        std::int8_t mult = 1;
    };

    static constexpr std::size_t indexOf(int a, int b, int c) {
        return static_cast<std::size_t>((a * kSymbols + b) * kSymbols + c);
    }

    // One step of the line rule (as SlotEvaluation::lineWin): the reel's symbol `x` extends the
    // run or ends it (false).
    static bool extend(int& run, int& m, int x) {
        const int wild = Title::params.wildSlotIndex;
        if (run == wild && x != wild) {
            run = x;
            if (Title::kWildDoubles) m = 2;
            return true;
        }
        if (x != wild && x != run) return false;
        if (x == wild && run != wild && Title::kWildDoubles) m = 2;
        return true;
    }
    static int payAt(int run, int m, int len) {
        if (run == Title::params.bonusSlotIndex) return 0;
        return Title::params.payTable[static_cast<std::size_t>(run)][static_cast<std::size_t>(len - 1)] * m;
    }

    static Prefix buildPrefix(int a, int b, int c) {
        int run = a, m = 1;
        int best = payAt(run, m, 1);
        Prefix p;
        const int rest[2] = {b, c};
        for (int len = 2; len <= 3; ++len) {
            if (!extend(run, m, rest[len - 2])) {
                p.best = static_cast<std::int16_t>(best);
                return p;
            }
            best = std::max(best, payAt(run, m, len));
        }
        p.best = static_cast<std::int16_t>(best);
        p.run = static_cast<std::int8_t>(run);
        p.mult = static_cast<std::int8_t>(m);
        return p;
    }

    int payOf(int a, int b, int c, int d, int e) const {
        const Prefix& p = prefix_[indexOf(a, b, c)];
        if (p.run < 0) return p.best;
        int run = p.run, m = p.mult;
        int best = p.best;
        if (!extend(run, m, d)) return best;
        best = std::max(best, payAt(run, m, 4));
        if (!extend(run, m, e)) return best;
        return std::max(best, payAt(run, m, 5));
    }

    // The title's bonus count (the engine's count anywhere in the window, or its own).
    static int scatterCount(const SlotWindow& w) { return Title::scatterCount(w); }

    // The window cells of each pay line, reel 1 first.
    static constexpr std::array<std::array<std::size_t, kReels>, kPayLineCount> makeCells() {
        std::array<std::array<std::size_t, kReels>, kPayLineCount> cells{};
        for (int line = 0; line < kPayLineCount; ++line)
            for (int reel = 0; reel < kReels; ++reel)
                cells[static_cast<std::size_t>(line)][static_cast<std::size_t>(reel)] =
                    static_cast<std::size_t>(cellOf(
                        reel, kPayLines[static_cast<std::size_t>(line)][static_cast<std::size_t>(reel)]));
        return cells;
    }
    static constexpr std::array<std::array<std::size_t, kReels>, kPayLineCount> kCells = makeCells();

    int linePay(const SlotWindow& w, int line) const {
        const auto& c = kCells[static_cast<std::size_t>(line)];
        const Prefix& p = prefix_[indexOf(w[c[0]], w[c[1]], w[c[2]])];
        if (p.run < 0) return p.best;
        return payOf(w[c[0]], w[c[1]], w[c[2]], w[c[3]], w[c[4]]);
    }
    // The same for a line known at compile time: its cells are constants.
    template <std::size_t L> int linePayOfLine(const SlotWindow& w) const {
        constexpr std::array<std::size_t, kReels> c = kCells[L];
        const Prefix& p = prefix_[indexOf(w[c[0]], w[c[1]], w[c[2]])];
        if (p.run < 0) return p.best;
        return payOf(w[c[0]], w[c[1]], w[c[2]], w[c[3]], w[c[4]]);
    }
    template <std::size_t... L> int allLines(const SlotWindow& w, std::index_sequence<L...>) const {
        return (linePayOfLine<L>(w) + ...);
    }
    template <std::size_t... L> bool anyLinePays(const SlotWindow& w, std::index_sequence<L...>) const {
        return ((linePayOfLine<L>(w) > 0) || ...);
    }

    static int scatterPayOf(int count) { return SlotEvaluation<Title>::scatterPay(count); }

    static constexpr std::size_t kPrefixes = static_cast<std::size_t>(kSymbols) * kSymbols * kSymbols;
    std::array<Prefix, kPrefixes> prefix_{};
};

} // namespace tav::sim
