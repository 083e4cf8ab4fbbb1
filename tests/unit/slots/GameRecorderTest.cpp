// Following a paid game for the history: what each way a game can end leaves in its record.
#include "slots/engine/GameRecorder.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

SpinState staked(int betPerLine = 2, int lines = 9) {
    SpinState s;
    s.betPerLine = betPerLine;
    s.lines = lines;
    s.isTaken = false;
    return s;
}

// One paying line as the whole result, so totalWin equals the win of the single action. WinAction
// takes the win before symbol and length, while history::LinePay takes it last: lineWin(3, 7, 3,
// 10) is expected back as LinePay{3, 7, 3, 10}.
WinList lineWin(int line, int symbol, int length, int win) {
    WinList l;
    l.actions[0] = WinAction{WinAction::Type::Line, line, win, symbol, length, 0};
    l.count = 1;
    l.totalWin = win;
    return l;
}

TEST(GameRecorder, AGameEndsAsItWasPlayed) {
    using End = history::SlotGame::End;
    const struct {
        const char* what;
        int win;                        // of the paid spin
        std::vector<int> doubleUpRight; // each guess: 1 right, 0 wrong
        int collected;
        End end;
    } cases[] = {
        {"no win", 0, {}, 0, End::NoWin},
        {"a win collected", 10, {}, 10, End::Collected},
        {"doubled twice and collected", 10, {1, 1}, 40, End::Collected},
        {"doubled, then lost", 10, {1, 0}, 0, End::LostDoubleUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameRecorder r;
        SpinState s = staked();
        r.paidSpin(1234, s, 10);
        s.slots[4] = 7;
        s.paid = c.win;
        r.spinShown(s, c.win ? lineWin(3, 7, 3, c.win) : WinList{}, 0);
        // paid carries the amount at risk from guess to guess: 10 becomes 20 and then 40 after two
        // right guesses, and a wrong one leaves 0. It changes before doubleUp is called, so the
        // recorder is given the state after the guess.
        for (const int right : c.doubleUpRight) {
            s.paid = right ? s.paid * 2 : 0;
            r.doubleUp(right ? 0 : 1, GambleResult{right, right ? 1 : 2}, s);
        }
        ASSERT_TRUE(r.following());
        const auto g = r.finish(c.collected);
        ASSERT_TRUE(g);
        EXPECT_FALSE(r.following());
        EXPECT_EQ(g->timeMs, 1234);
        EXPECT_EQ(g->stake(), 18);
        EXPECT_EQ(g->denomination, 10);
        EXPECT_EQ(g->spin.window[4], 7);
        // win stays at what the paid spin won, whatever the guesses did: 10 in the case that
        // collects 40 and also in the one that collects 0.
        EXPECT_EQ(g->win, c.win);
        EXPECT_EQ(g->collected, c.collected);
        EXPECT_EQ(g->end, c.end);
        EXPECT_EQ(g->doubleUps.size(), c.doubleUpRight.size());
        if (c.win) {
            ASSERT_EQ(g->spin.lines.size(), 1u);
            EXPECT_EQ(g->spin.lines[0], (history::LinePay{3, 7, 3, c.win}));
        }
    }
}

TEST(GameRecorder, ASeriesIsOneGameWithItsFreeSpins) {
    GameRecorder r;
    SpinState s = staked(1, 9);
    r.paidSpin(0, s, 1);
    WinList award;
    award.actions[0] = WinAction{WinAction::Type::Scatter, 0, 45, 12, 3, 0};
    award.count = 1;
    award.totalWin = 45;
    award.bonusCount = 3;
    s.paid = 45;
    s.freeGames = 15;
    r.spinShown(s, award, 15);
    // Five spins more than a record keeps, so the number played and the length of the kept list
    // have to differ.
    const int spins = static_cast<int>(history::kFreeSpinsKept) + 5;
    for (int i = 0; i < spins; ++i) {
        WinList l = i == 0 ? lineWin(1, 0, 5, 300) : WinList{};
        l.multiplier = 3;
        // The second free spin pays through an action that is not a line; its 345 is expected in
        // extraPay.
        if (i == 1) {
            l.actions[0] = WinAction{WinAction::Type::Gorrel, 0, 345, 7, 0, 2};
            l.count = 1;
            l.totalWin = 345;
        }
        // paid runs on through the series: 45 + 300 + 345 = 690.
        s.paid += l.totalWin;
        r.spinShown(s, l, 0);
    }
    const auto g = r.finish(s.paid);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->spin.scatterPay, 45);
    EXPECT_EQ(g->spin.scatterCount, 3);
    EXPECT_EQ(g->spin.freeGamesAwarded, 15);
    EXPECT_EQ(g->freeSpinsPlayed, spins);
    EXPECT_EQ(g->freeSpins.size(), history::kFreeSpinsKept);
    EXPECT_EQ(g->freeSpins[0].multiplier, 3);
    EXPECT_EQ(g->freeSpins[1].extraPay, 345);
    // seriesWin leaves out the paid spin's 45 and win includes it.
    EXPECT_EQ(g->seriesWin, 645);
    EXPECT_EQ(g->win, 690);
    EXPECT_EQ(g->collected, 690);
    EXPECT_EQ(g->end, history::SlotGame::End::Collected);
}

// A record opens only with paidSpin. Without it the spin and the guess leave nothing behind, and
// finish returns empty even for a collected amount of 10.
TEST(GameRecorder, NothingIsRecordedWithoutAPaidSpin) {
    GameRecorder r;
    r.spinShown(staked(), lineWin(1, 0, 3, 10), 0);
    r.doubleUp(0, GambleResult{1, 0}, staked());
    EXPECT_FALSE(r.finish(10));
}

} // namespace
} // namespace tav
