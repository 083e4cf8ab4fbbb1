#pragma once
// The reel window, the heart list and the nine pay lines shared by every title.

#include <array>

namespace tav {

inline constexpr int kReels = 5;
inline constexpr int kRows = 3;
inline constexpr int kCells = kReels * kRows;
inline constexpr int kPayLineCount = 9;

// 15 symbol indexes; cell = reel * 3 + row, reels 0-4 from the left, rows 0-2 from the top.
using SlotWindow = std::array<int, kCells>;

// Per reel, the row that a heart turns wild, -1 for none.
using Hearts = std::array<int, kReels>;
inline constexpr Hearts kNoHearts{-1, -1, -1, -1, -1};

// The row taken on reels 1 to 5 by each pay line; a game plays the first `lines` of them.
inline constexpr std::array<std::array<int, kReels>, kPayLineCount> kPayLines{{
    {1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0},
    {2, 2, 2, 2, 2},
    {0, 1, 2, 1, 0},
    {2, 1, 0, 1, 2},
    {1, 0, 0, 0, 1},
    {1, 2, 2, 2, 1},
    {0, 0, 1, 2, 2},
    {2, 2, 1, 0, 0},
}};

constexpr int cellOf(int reel, int row) {
    return reel * kRows + row;
}

} // namespace tav
