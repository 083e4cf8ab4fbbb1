#pragma once
// Symbol, column and window draws of a title (see EngineRules.h for the title type).
// Every draw is a rejection loop over the title's strip; the random source is a
// template parameter so that the game's final StandardRandomSources inlines.

#include "slots/engine/DrawArgs.h"
#include "slots/engine/RandomDraw.h"
#include "slots/engine/SlotEvaluation.h"
#include "slots/engine/SlotWindow.h"
#include "slots/engine/SymbolStrip.h"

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
        int left[3];
        left[0] = getRandomSlot(src, a);
        left[1] = getRandomSlot(src, a, left, 1);
        left[2] = getRandomSlot(src, a, left, 2);
        int count = 3;
        for (int k = 0; k < 3; ++k) {
            const int j = drawRange(src, 0, 2 - k, a.direct);
            rows[k] = left[j];
            left[j] = left[count - 1];
            --count;
        }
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
