#pragma once
// The symbol strip of a title: every symbol index, in increasing order, as many
// times as its weight, the bonus symbol's weight raised once by `bonusSlotAdd`.
// Built at compile time from the title's table, so it exists before any draw and
// is never rebuilt.

#include "slots/engine/TitleParams.h"

#include <array>
#include <cstdint>

namespace tav {

struct SymbolStrip {
    static constexpr int kCapacity = 512;

    std::array<std::int8_t, kCapacity> entries{};
    int length = 0;
    // The bonus symbol's weight on the strip (wB), what the free-games range cut reads.
    int bonusWeight = 0;
    // Per symbol, how many entries it has.
    std::array<int, kMaxSymbols> weights{};

    static constexpr SymbolStrip build(const TitleParams& p) {
        SymbolStrip s;
        for (int sym = 0; sym < p.symbolCount; ++sym) {
            int w = p.distributionArray[sym];
            if (sym == p.bonusSlotIndex) w += p.bonusSlotAdd;
            s.weights[sym] = w;
            for (int i = 0; i < w && s.length < kCapacity; ++i)
                s.entries[s.length++] = static_cast<std::int8_t>(sym);
        }
        s.bonusWeight = s.weights[p.bonusSlotIndex];
        return s;
    }
};

} // namespace tav
