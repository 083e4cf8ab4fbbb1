#pragma once
// Symbol, column and window draws of a title (see EngineRules.h for the title type).
// Every draw is a rejection loop over the title's strip; the random source is a
// template parameter so that the game's final StandardRandomSources inlines.

#include "slots/engine/DrawArgs.h"
#include "slots/engine/RandomDraw.h"
#include "slots/engine/SlotEvaluation.h"
#include "slots/engine/SlotWindow.h"
#include "slots/engine/SymbolStrip.h"

#include <algorithm>

namespace tav {

template <class Title> class SlotDraw {
public:
    static constexpr const SymbolStrip& slotsDistribution() { return Title::strip; }

    // How many entries from the start of the strip a draw with these arguments covers.
    static constexpr int drawableLength(const DrawArgs& a) {
        return Title::strip.length - Title::rangeCut(a);
    }

    // One symbol that differs from the `exclusionCount` symbols at `exclusions`.
    template <class Src>
    static int getRandomSlot(Src& src, const DrawArgs& a, const int* exclusions = nullptr,
                             int exclusionCount = 0) {
        const int hi = drawableLength(a) - 1;
        for (;;) {
            // NOLINTNEXTLINE(bugprone-signed-char-misuse): symbol indexes are small signed bytes
            const int sym = Title::strip.entries[drawRange(src, 0, hi, a.direct)];
            if (!Title::allowed(sym, a)) continue;
            bool excluded = false;
            for (int e = 0; e < exclusionCount; ++e) excluded |= (exclusions[e] == sym);
            if (!excluded) return sym;
        }
    }

    // Three different symbols for rows 0, 1, 2: three draws, each excluding those already
    // drawn, then a shuffle with the same source.
    template <class Src> static void getRandomColumn(Src& src, const DrawArgs& a, int* rows) {
        // The same draws as getRandomSlot and drawRange make, with the source chosen once.
        if (a.direct)
            columnFrom<true>(src, a, rows);
        else
            columnFrom<false>(src, a, rows);
    }

    // A whole window, reel 0 to 4, each reel's column with the title's per-reel arguments.
    template <class Src> static void getRandomSlots(Src& src, const DrawArgs& a, SlotWindow& w) {
        for (int reel = 0; reel < kReels; ++reel) {
            getRandomColumn(src, Title::columnArgs(reel, a), &w[static_cast<std::size_t>(reel) * kRows]);
        }
    }
    template <class Src> static SlotWindow getRandomSlots(Src& src, const DrawArgs& a) {
        SlotWindow w;
        getRandomSlots(src, a, w);
        return w;
    }

    // A window that pays nothing on all nine lines (no hearts), drawn again and again.
    template <class Src> static SlotWindow getRandomNullSlots(Src& src, const DrawArgs& a) {
        SlotWindow w;
        do {
            getRandomSlots(src, a, w);
        } while (!SlotEvaluation<Title>::paysNothing(w));
        return w;
    }
    template <class Src> static SlotWindow getRandomNullSlots(Src& src) {
        return getRandomNullSlots(src, Title::nullArgs());
    }

private:
    template <bool Direct, class Src> [[gnu::always_inline]] static double unit(Src& src) {
        if constexpr (Direct)
            return src.direct();
        else
            return src.pooled();
    }
    // drawRange(src, 0, hi, Direct) with the count hi + 1 given as a double.
    template <bool Direct, class Src>
    [[gnu::always_inline]] static int index(Src& src, int hi, double count) {
        const double scaled = unit<Direct>(src) * count;
        const int v = scaled >= 0.0 ? static_cast<int>(scaled) : -1;
        return std::clamp(v, 0, hi);
    }
    template <bool Direct, class Src>
    [[gnu::always_inline]] static int slot(Src& src, const DrawArgs& a, int hi, double count) {
        for (;;) {
            // NOLINTNEXTLINE(bugprone-signed-char-misuse): symbol indexes are small signed bytes
            const int sym = Title::strip.entries[index<Direct>(src, hi, count)];
            if (Title::allowed(sym, a)) return sym;
        }
    }
    template <bool Direct, class Src> static void columnFrom(Src& src, const DrawArgs& a, int* rows) {
        const int hi = drawableLength(a) - 1;
        const auto count = static_cast<double>(hi + 1);
        const int s0 = slot<Direct>(src, a, hi, count);
        int s1;
        do {
            s1 = slot<Direct>(src, a, hi, count);
        } while (s1 == s0);
        int s2;
        do {
            s2 = slot<Direct>(src, a, hi, count);
        } while (s2 == s0 || s2 == s1);
        // The shuffle: rows[0] from all three, rows[1] from the two left, rows[2] the last one
        // (its draw, from a single choice, is always 0 whatever the value).
        int left[3] = {s0, s1, s2};
        const int j0 = index<Direct>(src, 2, 3.0);
        rows[0] = left[j0];
        left[j0] = left[2];
        const int j1 = index<Direct>(src, 1, 2.0);
        rows[1] = left[j1];
        left[j1] = left[1];
        (void)unit<Direct>(src);
        rows[2] = left[0];
    }

public:
    // Hearts of a free spin: per reel a chance of heartPercentage in 101, then a row drawn
    // until its cell is neither the wild nor the bonus symbol.
    template <class Src> static Hearts genHearts(const SlotWindow& w, Src& src, bool direct) {
        Hearts h = kNoHearts;
        const auto& p = Title::params;
        for (int reel = 0; reel < kReels; ++reel) {
            if (drawRange(src, 0, 100, direct) >= p.heartPercentage) continue;
            // A drawn column holds three different symbols, so one cell always qualifies; a
            // window given from outside might not, and then the reel gets no heart.
            bool anyCell = false;
            for (int r = 0; r < kRows; ++r) {
                const int s = w[static_cast<std::size_t>(cellOf(reel, r))];
                anyCell |= (s != p.wildSlotIndex && s != p.bonusSlotIndex);
            }
            if (!anyCell) continue;
            int row;
            do {
                row = drawRange(src, 0, 2, direct);
            } while (w[static_cast<std::size_t>(cellOf(reel, row))] == p.wildSlotIndex ||
                     w[static_cast<std::size_t>(cellOf(reel, row))] == p.bonusSlotIndex);
            h[static_cast<std::size_t>(reel)] = row;
        }
        return h;
    }
};

} // namespace tav
