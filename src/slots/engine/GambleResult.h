#pragma once
// The result of one double-up guess.

namespace tav {

struct GambleResult {
    // 1 right (the win doubled), 0 wrong (the win lost).
    int gambleResult = 0;
    // The card shown: 0-1 red, 2-3 black.
    int card = 0;
};

} // namespace tav
