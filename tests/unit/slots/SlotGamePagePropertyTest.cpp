// Random play on the Orvellan page at small banks: whatever the player presses and
// whenever, the bank never goes below zero (no spin, series or double-up pays more
// than it holds), every change of the money is saved with the uncollected win counted,
// and nothing piles up in the sound registry or the named timers.
#include "SlotPageTestEnv.h"

#include "state/TerminalRecord.h"

#include <random>

namespace tav::test {
namespace {

class SlotPagePropertyTest : public SlotPageTest, public ::testing::WithParamInterface<double> {};

TEST_P(SlotPagePropertyTest, RandomPlayKeepsTheBankAndTheSavedRecord) {
    OrvellanGame& g = open(200000, GetParam());
    std::mt19937 pick(static_cast<unsigned>(GetParam() * 7 + 1));
    const auto chance = [&](int percent) { return static_cast<int>(pick() % 100) < percent; };
    int spins = 0, gambles = 0, series = 0, collects = 0;
    for (int step = 0; step < 6000; ++step) {
        const int status = shell().inputInterface().isCtrlBlocked() ? SlotGame::kBusy : g.gameStatus();
        if (status == SlotGame::kIdle) {
            if (chance(10))
                ctrl(2 + static_cast<int>(pick() % 5)); // lines
            else if (chance(10))
                ctrl(chance(50) ? 8 : 9); // bets
            else {
                ++spins;
                ctrl(7);
            }
        } else if (status == SlotGame::kWinWaits) {
            if (chance(50)) {
                ++gambles;
                ctrl(8);
            } else {
                ++collects;
                ctrl(7);
            }
        } else if (status == SlotGame::kGamble) {
            ctrl(chance(20) ? 7 : (chance(50) ? 2 : 6));
        } else if (status == SlotGame::kBonusWaits) {
            ++series;
            ctrl(static_cast<int>(pick() % 20));
        } else if (status == SlotGame::kInfo) {
            ctrl(1);
        } else {
            // Busy: presses that reach nothing, and time.
            if (chance(5)) ctrl(static_cast<int>(pick() % 20));
            advance(10 + static_cast<int>(pick() % 400));
        }
        ASSERT_GE(terminal().maxWin, 0.0) << "step " << step;
        ASSERT_FALSE(shellEnv.saves.empty());
        ASSERT_EQ(shellEnv.saves.back(), terminal().buildRecord()) << "step " << step;
        if (terminal().credits() < 100000) terminal().setCredits(200000); // keep playing
    }
    EXPECT_GT(spins, 100) << "status " << g.gameStatus() << " blocks "
                          << shell().inputInterface().ctrlBlocking().size() << " timers "
                          << shell().intervalsHolder().intervalNames().size() << "/"
                          << shell().intervalsHolder().timeoutNames().size() << " autoplay " << g.autoPlay();
    EXPECT_GT(gambles + collects, 10);
    // Idle again: no timer of the page runs, the registry holds no more than the page's sounds.
    while (g.gameStatus() != SlotGame::kIdle || shell().inputInterface().isCtrlBlocked()) {
        const int status = shell().inputInterface().isCtrlBlocked() ? SlotGame::kBusy : g.gameStatus();
        if (status == SlotGame::kWinWaits || status == SlotGame::kGamble || status == SlotGame::kBonusWaits)
            ctrl(7);
        else if (status == SlotGame::kInfo)
            ctrl(1);
        else
            advance(100);
    }
    EXPECT_TRUE(shell().intervalsHolder().intervalNames().empty());
    EXPECT_TRUE(shell().intervalsHolder().timeoutNames().empty());
    EXPECT_LE(SoundManager::registered().size(), 1u);
    EXPECT_TRUE(shell().inputInterface().ctrlBlocking().empty());
    RecordProperty("series", series);
}

INSTANTIATE_TEST_SUITE_P(SmallBanks, SlotPagePropertyTest, ::testing::Values(0.0, 300.0, 2000.0, 20000.0));

// Many autoplay spins leave the sound registry and the named timers as they were after the first.
TEST_F(SlotPageTest, LongAutoplayLeavesNothingBehind) {
    OrvellanGame& g = open(100000000, 1e9);
    ctrl(17);
    advance(1000);
    std::size_t soundsEarly = 0, timersEarly = 0;
    for (int i = 0; i < 600; ++i) {
        advance(2000);
        if (g.gameStatus() == SlotGame::kBonusWaits) ctrl(3);
        if (i == 20) {
            soundsEarly = SoundManager::registered().size();
            timersEarly = shell().intervalsHolder().intervalNames().size() +
                          shell().intervalsHolder().timeoutNames().size();
        }
        ASSERT_LE(SoundManager::registered().size(), 4u) << i;
        ASSERT_LE(shell().intervalsHolder().intervalNames().size() +
                      shell().intervalsHolder().timeoutNames().size(),
                  8u)
            << i;
    }
    EXPECT_LE(SoundManager::registered().size(), std::max<std::size_t>(soundsEarly, 2));
    EXPECT_LE(shell().intervalsHolder().intervalNames().size() +
                  shell().intervalsHolder().timeoutNames().size(),
              std::max<std::size_t>(timersEarly, 2));
    EXPECT_GT(shellEnv.saves.size(), 300u); // every paid spin saves its stake
    EXPECT_TRUE(g.autoPlay() || g.gameStatus() == SlotGame::kBonusWaits);
}

} // namespace
} // namespace tav::test
