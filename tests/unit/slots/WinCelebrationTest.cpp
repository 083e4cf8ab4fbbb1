// The big-win celebration: its tiers, its coins' paths, and its life over the count-up of
// a collected win on the Orvellan page.

#include "SlotPageTestEnv.h"

#include "display/Stage.h"
#include "slots/engine/page/WinCelebration.h"
#include "ui/CountUp.h"

#include <gtest/gtest.h>

namespace tav::test {

using Tier = WinCelebration::Tier;

TEST(WinCelebrationTiers, CountTheWinInTotalBets) {
    struct Case {
        long long win, totalBet;
        Tier tier;
    };
    const Case cases[] = {
        {0, 9, Tier::None},       {179, 9, Tier::None},  {180, 9, Tier::Big},   {899, 9, Tier::Big},
        {900, 9, Tier::Huge},     {4499, 9, Tier::Huge}, {4500, 9, Tier::Mega}, {9000000, 9, Tier::Mega},
        {20, 1, Tier::Big},       {19, 1, Tier::None},   {500, 0, Tier::None},  {-500, 5, Tier::None},
        {100000, 45, Tier::Mega},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinCelebration::tierOf(c.win, c.totalBet), c.tier) << c.win << " at " << c.totalBet;
}

// The coins fly for good: every coin leaves the bottom of the window and comes back to it
// again and again, moves on every frame, and its turning shows front and back in turn no
// more than three times a second (30 frames).
TEST(WinCelebrationCoins, AreThrownAgainAndAgainWithoutFlashing) {
    for (int i = 0; i < WinCelebration::kMaxCoins; ++i) {
        int throws = 0;
        bool below = WinCelebration::coinAt(i, 0).y >= WinCelebration::kHeight;
        std::vector<bool> front;
        for (long long f = 0; f < 30 * 10; ++f) {
            const auto p = WinCelebration::coinAt(i, f);
            const auto next = WinCelebration::coinAt(i, f + 1);
            EXPECT_TRUE(p.x != next.x || p.y != next.y) << "coin " << i << " frame " << f;
            ASSERT_GE(p.turn, 1);
            ASSERT_LE(p.turn, WinCelebration::kCoinFrames);
            EXPECT_GT(p.y, -40.0) << "coin " << i << " leaves the top of the window";
            const bool nowBelow = p.y >= WinCelebration::kHeight;
            if (below && !nowBelow) ++throws;
            below = nowBelow;
            front.push_back(p.turn <= WinCelebration::kCoinFrames / 2);
            // The same coin at the same frame is where it was: paths from a fixed seed.
            EXPECT_EQ(WinCelebration::coinAt(i, f).y, p.y);
        }
        EXPECT_GE(throws, 4) << "coin " << i;
        for (std::size_t start = 0; start + 30 < front.size(); ++start) {
            int changes = 0;
            for (std::size_t f = start + 1; f <= start + 30; ++f)
                if (front[f] != front[f - 1]) ++changes;
            ASSERT_LE(changes, 3 * 2) << "coin " << i << " from frame " << start; // 3 light-dark pairs
        }
    }
}

// The count-up alone: ms from the collect to the tick that closes it.
std::int64_t countUpMs(long long amount) {
    std::int64_t ticks = 1; // the closing tick
    for (long long rest = amount; rest > 0; rest -= CountUp::step(rest)) ++ticks;
    return ticks * CountUp::kTickMs;
}

class WinCelebrationPage : public SlotPageTest {
protected:
    // A paid spin of one line at the bet per line the balance gives (5 for 10000 units),
    // presented until the win waits.
    OrvellanGame& winOnOneLine(const SlotWindow& w, bool stilled = false) {
        OrvellanGame& g = open(10000, 1e8);
        // The coins move with the stage's frames: the page on the stage, its clock running (this
        // art has no page frame in the shell to show the page in).
        if (!g.view().isInside(&Stage::instance().root()))
            Stage::instance().root().addChild(g.view().shared_from_this());
        Stage::instance().start();
        shell().setReducedMotion(stilled);
        ctrl(SlotGame::kCtrlLines1);
        EXPECT_EQ(rec().lines, 1);
        rigSpin(w);
        ctrl(SlotGame::kCtrlSpin);
        runUntilStatus(SlotGame::kWinWaits);
        return g;
    }
};

TEST_F(WinCelebrationPage, LivesExactlyAsLongAsTheCountUpOfABigWin) {
    OrvellanGame& g = winOnOneLine(kFiveZeros); // 100 a bet per line on one line: 100 total bets
    ASSERT_EQ(rec().paid(), 500);
    EXPECT_FALSE(g.celebration().shown()); // not over the win presentation
    ctrl(SlotGame::kCtrlCollect);
    const WinCelebration& c = g.celebration();
    ASSERT_TRUE(c.shown());
    EXPECT_EQ(c.tier(), Tier::Huge);
    Picture* pic = c.picture();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->parent(), &g.view());
    EXPECT_FALSE(pic->touchEnabled()); // the controls the count-up leaves free stay free
    EXPECT_EQ(pic->child("banner_mc")->currentFrame(), 2);
    EXPECT_EQ(pic->child("amount_txt")->text(), "500");
    EXPECT_EQ(c.coinsShown(), WinCelebration::kCoins[1]);
    // The coins move with the stage's frames.
    const double y0 = c.coin(0)->y();
    advance(200);
    EXPECT_GE(c.frame(), 5);
    EXPECT_NE(c.coin(0)->y(), y0);
    EXPECT_EQ(c.coin(0)->y(), std::round(WinCelebration::coinAt(0, c.frame()).y));

    // It goes with the tick that closes the count-up, which keeps its own timing.
    const std::int64_t total = countUpMs(500);
    advance(total - 200 - 1);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    EXPECT_TRUE(c.shown());
    advance(1);
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_FALSE(c.shown());
    EXPECT_EQ(pic->parent(), nullptr);
    EXPECT_FALSE(pic->isPlaying());
    EXPECT_EQ(text("win_txt"), "WINNER PAID 500");
}

TEST_F(WinCelebrationPage, StandsStillWhenThePlayerAsksForLessMotion) {
    OrvellanGame& g = winOnOneLine(kFiveZeros, true);
    ctrl(SlotGame::kCtrlCollect);
    const WinCelebration& c = g.celebration();
    ASSERT_TRUE(c.shown());
    EXPECT_EQ(c.coinsShown(), 0);
    EXPECT_FALSE(c.picture()->isPlaying());
    const int glowFrame = c.picture()->currentFrame();
    advance(500);
    EXPECT_EQ(c.picture()->currentFrame(), glowFrame);
    EXPECT_EQ(c.frame(), 0);
    for (int i = 0; i < WinCelebration::kMaxCoins; ++i) EXPECT_FALSE(c.coin(i)->visible());
}

TEST_F(WinCelebrationPage, SmallWinsAndWinsOfManyLinesAreNotCelebrated) {
    // Two of symbol 0 on one line: 2 total bets.
    OrvellanGame& g = winOnOneLine(kTwoZeros);
    ctrl(SlotGame::kCtrlCollect);
    EXPECT_FALSE(g.celebration().shown());
    runUntilStatus(SlotGame::kIdle);
    // The same five of symbol 0 on nine lines is 11 total bets: no celebration either.
    ctrl(SlotGame::kCtrlLines9);
    rigSpin(kFiveZeros);
    ctrl(SlotGame::kCtrlSpin);
    runUntilStatus(SlotGame::kWinWaits);
    ctrl(SlotGame::kCtrlCollect);
    EXPECT_FALSE(g.celebration().shown());
    EXPECT_EQ(g.view().find("big_win_mc"), nullptr);
}

} // namespace tav::test
