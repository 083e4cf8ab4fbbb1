#pragma once
// Draws from a random-sources object, written as templates so that the final
// StandardRandomSources is called without virtual dispatch in hot loops, and always inlined:
// they run tens of times per spin inside the rejection loops.

#include <algorithm>

namespace tav {

// One uniform value in [0, 1): the direct generator when `direct`, else the random pool.
template <class Src> [[gnu::always_inline]] inline double drawUnit(Src& src, bool direct) {
    return direct ? src.direct() : src.pooled();
}

// floor(u * (hi - lo + 1)) + lo for u from drawUnit. The result is kept within [lo, hi]
// even for a value at the very edge of [0, 1) or outside it (queued test values), so it
// can always index a table.
template <class Src> [[gnu::always_inline]] inline int drawRange(Src& src, int lo, int hi, bool direct) {
    const double u = drawUnit(src, direct);
    const double scaled = u * static_cast<double>(hi - lo + 1);
    int v = scaled >= 0.0 ? static_cast<int>(scaled) : -1;
    return std::clamp(v + lo, lo, hi);
}

} // namespace tav
