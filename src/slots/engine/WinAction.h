#pragma once
// One win of a window as the win presentation shows it, and the list of them.

#include "slots/engine/SlotWindow.h"

#include <array>

namespace tav {

struct WinAction {
    enum class Type { Line, Scatter, Gorrel };
    Type type = Type::Line;
    // Line number 1-9 (lines only).
    int line = 0;
    // Bet units.
    int win = 0;
    // Symbol index of the run (lines), the cell of the single-reel symbol (gorrel).
    int slot = -1;
    // Run length (lines), number of counted bonus symbols (scatter).
    int slots = 0;
    // Gorrel type: 0 the wink, 1-3 the doubling types.
    int mode = 0;
};

// `winActions` in order (lines 1 to `lines`, then the scatter, then the gorrel), the window's
// `totalWin`, the winning cells and the multiplier that was applied.
struct WinList {
    static constexpr int kCapacity = kPayLineCount + 2;
    std::array<WinAction, kCapacity> actions{};
    int count = 0;
    int totalWin = 0;
    std::array<bool, kCells> winningCells{};
    int bonusCount = 0;
    int multiplier = 1;

    const WinAction* begin() const { return actions.data(); }
    const WinAction* end() const { return actions.data() + count; }
};

} // namespace tav
