#pragma once
// The arguments of one symbol draw. Each title reads the ones its draw takes:
// the engine's form reads `freeGamesCount` and `direct`; a title with a special
// symbol on a single reel reads `gorrelAllowed` and `wholeStrip`.

namespace tav {

struct DrawArgs {
    // The record's free-games count n (0 outside free games); decides the range cut.
    int freeGamesCount = 0;
    // true: the direct generator; false: the random pool.
    bool direct = true;
    // Whether the title's single-reel symbol may be returned.
    bool gorrelAllowed = false;
    // Whether the whole strip is drawn from instead of the cut one.
    bool wholeStrip = false;
};

} // namespace tav
