#pragma once
// What one slot title remembers between two visits of its page within a run:
// lines, bet, the last win and whether it was collected, free-games counters,
// double-up count, the last reel window and the double-up card history. In
// memory only: a save folds an uncollected win into the saved credits instead.
//
// `paid` saves when it changes, so it is an accessor pair (paid() / setPaid(v));
// every other field is a plain public member and saves nothing by itself.

#include <array>
#include <functional>

namespace tav {

class GameProperties {
public:
    // Takes the first window its builder drew (the title's losing-window draw), then
    // draws six double-up cards with Common::randRange(0, 3). save: the terminal's save path.
    GameProperties(int gameId, const std::array<int, 15>& firstWindow, std::function<void()> save);
    GameProperties(const GameProperties&) = delete;
    GameProperties& operator=(const GameProperties&) = delete;
    ~GameProperties() = default;

    int gameId() const { return gameId_; }

    int lines = 9;
    int betPerLine = 1;
    bool isTaken = true;
    int freeGames = 0;
    int freeGame = 0;
    int gamble = 0;
    // The reel window last shown, cell = reel * 3 + row.
    std::array<int, 15> slots{};
    // Cards of the last double-ups, newest first, each 0 to 3.
    std::array<int, 6> gambleIcons{};
    // Per reel, the row that a heart turns wild; -1 for none (titles with hearts only).
    std::array<int, 5> hearts{-1, -1, -1, -1, -1};

    // The current win in bet units.
    int paid() const { return paid_; }
    // Stores a different value and saves; the same value does nothing.
    void setPaid(int value);

    // The win, in bet units, that a save counts as collected: paid when it is
    // positive and not yet taken, else 0.
    int uncollectedWin() const { return paid_ > 0 && !isTaken ? paid_ : 0; }

private:
    int gameId_;
    int paid_ = 0;
    std::function<void()> save_;
};

} // namespace tav
