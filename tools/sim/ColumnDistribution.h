#pragma once
// The exact distribution of one column of a title's draw (SlotDraw::getRandomColumn).
//
// A column draws three symbols from the first entries of the strip (the range cut of the
// arguments), each draw rejected while it is not allowed or repeats a symbol already drawn,
// so the k-th symbol is drawn with probability weight / (sum of the weights still drawable);
// the shuffle then puts the three into a uniformly random order. So the ordered column
// (rows 0, 1, 2) = (a, b, c) has probability 1/6 x the sum, over the six orders in which
// {a, b, c} can be drawn, of the product of those three conditional probabilities.

#include "slots/engine/DrawArgs.h"
#include "slots/engine/SlotDraw.h"
#include "slots/engine/TitleParams.h"

#include <array>
#include <vector>

namespace tav::sim {

struct ColumnTriple {
    std::array<int, 3> rows{};
    double probability = 0.0;
};

// The drawable weight of each symbol under `a`: its entries within the range cut, 0 when the
// title does not allow it.
template <class Title> std::array<int, kMaxSymbols> drawableWeights(const DrawArgs& a) {
    std::array<int, kMaxSymbols> w{};
    const int len = SlotDraw<Title>::drawableLength(a);
    for (int i = 0; i < len; ++i) {
        const int sym = Title::strip.entries[static_cast<std::size_t>(i)];
        if (Title::allowed(sym, a)) ++w[static_cast<std::size_t>(sym)];
    }
    return w;
}

// Every ordered column with a probability above 0, and their probabilities (summing to 1).
template <class Title> std::vector<ColumnTriple> columnDistribution(const DrawArgs& a) {
    const auto w = drawableWeights<Title>(a);
    double total = 0.0;
    for (int x : w) total += x;
    std::vector<ColumnTriple> out;
    const int n = Title::params.symbolCount;
    auto drawOrder = [&](int x, int y, int z) {
        const double wx = w[static_cast<std::size_t>(x)];
        const double wy = w[static_cast<std::size_t>(y)];
        const double wz = w[static_cast<std::size_t>(z)];
        return wx / total * (wy / (total - wx)) * (wz / (total - wx - wy));
    };
    for (int a0 = 0; a0 < n; ++a0) {
        for (int a1 = 0; a1 < n; ++a1) {
            for (int a2 = 0; a2 < n; ++a2) {
                if (a0 == a1 || a0 == a2 || a1 == a2) continue;
                if (w[static_cast<std::size_t>(a0)] == 0 || w[static_cast<std::size_t>(a1)] == 0 ||
                    w[static_cast<std::size_t>(a2)] == 0)
                    continue;
                const double p = (drawOrder(a0, a1, a2) + drawOrder(a0, a2, a1) + drawOrder(a1, a0, a2) +
                                  drawOrder(a1, a2, a0) + drawOrder(a2, a0, a1) + drawOrder(a2, a1, a0)) /
                                 6.0;
                out.push_back(ColumnTriple{{a0, a1, a2}, p});
            }
        }
    }
    return out;
}

} // namespace tav::sim
