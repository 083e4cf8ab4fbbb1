#pragma once
// The slide-in of the slot page's panels (the double-up panel, the info pages): a
// repeating 20 ms timer moves the picture over `total` ticks.

#include <cmath>

namespace tav {

inline constexpr int kSlideTickMs = 20;

// How far the picture still is from its place after `count` of `total` ticks:
// round(extent x (total - count) / total); 0 for no ticks at all.
inline double slideInOffset(double extent, int count, int total) {
    if (total <= 0) return 0;
    return std::floor(extent * (total - count) / total + 0.5);
}

} // namespace tav
