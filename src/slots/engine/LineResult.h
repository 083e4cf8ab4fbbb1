#pragma once
// The result of one pay line.

namespace tav {

// Pay in bets per line, the symbol of the paying run and its length in cells from reel 1.
// Symbol and length mean something only when the pay is above 0; (0, -1, 0) when nothing was recorded.
struct LineResult {
    int pay = 0;
    int symbol = -1;
    int length = 0;

    friend constexpr bool operator==(const LineResult&, const LineResult&) = default;
};

} // namespace tav
