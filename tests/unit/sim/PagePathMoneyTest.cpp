// The simulator moves the same money as the game's own page: Orvellan's paid spins played
// on the page (start, reel stop, win presentation, free-games series, double-up, collect)
// and in the simulator from the same random values give the same win and the same bank
// after every spin.
//
// The page and the simulator take their outcome values (forced-loss test, windows,
// double-up guesses) from the random pool and everything else (losing windows, filler
// symbols, card pictures) from the direct generator, in different numbers; so the pool here
// is a generator of its own, the same in both, and the direct values differ harmlessly.

#include "../slots/SlotPageTestEnv.h"

#include "sim/Simulator.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

namespace tav::sim {
namespace {

class SplitSources final : public RandomSources {
public:
    SplitSources(std::uint64_t poolSeed, std::uint64_t directSeed) : pool_(poolSeed), direct_(directSeed) {}
    double direct() override { return direct_.next(); }
    double pooled() override { return pool_.next(); }

private:
    SystemRandom pool_;
    SystemRandom direct_;
};

class PagePathMoneyTest : public test::SlotPageTest {
protected:
    // Runs the clock until the page's status is one of `wanted`.
    int waitFor(std::initializer_list<int> wanted) {
        for (int t = 0; t < 600000; t += 10) {
            const int st = game().gameStatus();
            for (int w : wanted)
                if (st == w) return st;
            advance(10);
        }
        ADD_FAILURE() << "the page stayed in status " << game().gameStatus();
        return game().gameStatus();
    }

    // One paid spin on the page, its series played out, `gambles` double-ups on red, collected.
    void playOnPage(int gambles) {
        ctrl(7);
        int st = waitFor({SlotGame::kIdle, SlotGame::kWinWaits, SlotGame::kBonusWaits});
        while (st == SlotGame::kBonusWaits) {
            ctrl(7);
            st = waitFor({SlotGame::kIdle, SlotGame::kWinWaits, SlotGame::kBonusWaits});
        }
        if (st != SlotGame::kWinWaits) return;
        if (gambles > 0) {
            ctrl(8);
            st = waitFor({SlotGame::kGamble});
            for (int g = 0; g < gambles && st == SlotGame::kGamble; ++g) {
                // The guess holds input back for 600 ms, in status 3, then carries out its result.
                ctrl(2);
                advance(OrvellanSlot::params.waitContinueGambleTimeout + 10);
                st = waitFor({SlotGame::kIdle, SlotGame::kGamble});
            }
            if (st == SlotGame::kGamble) ctrl(7);
        } else {
            ctrl(7);
        }
        waitFor({SlotGame::kIdle});
    }

    void compare(int gambles, int spins, std::uint64_t seed) {
        SplitSources pageSources(seed, 1);
        rigged.setInner(pageSources);
        const long long credits = 1'000'000;
        const double bank = 20000;
        open(credits, bank);
        // Entry sets the bet from the balance; the spin reads it from the record.
        rec().betPerLine = 1;
        ASSERT_EQ(rec().lines, 9);

        SimConfig c;
        c.bank = terminal().maxWin;
        c.gambleLimit = gambles;
        SplitSources simSources(seed, 2);
        Simulator<OrvellanSlot> sim(c, {});
        StandardDraw<OrvellanSlot> draw;

        for (int i = 0; i < spins; ++i) {
            const long long before = terminal().credits();
            playOnPage(gambles);
            const std::uint64_t simWon = sim.paidSpin(simSources, draw);
            const long long pageWon = (terminal().credits() - before + 90) / 10;
            ASSERT_EQ(static_cast<long long>(simWon), pageWon) << "spin " << i;
            ASSERT_DOUBLE_EQ(sim.money().maxWin, terminal().maxWin) << "spin " << i;
        }
        // The run met the paths that matter.
        EXPECT_GT(sim.stats().hits, static_cast<std::uint64_t>(spins / 10));
        EXPECT_GT(sim.stats().forcedLosses, 0u);
        if (gambles > 0) {
            EXPECT_GT(sim.stats().gamblesWon, 0u);
            EXPECT_LT(sim.stats().gamblesWon, sim.stats().gambles);
        } else {
            EXPECT_GT(sim.stats().series, 0u);
        }
    }
};

TEST_F(PagePathMoneyTest, SpinsAndFreeGamesMoveTheSameMoney) {
    // Seed 11 brings a free-games series within the first spins.
    compare(0, 400, 11);
}

TEST_F(PagePathMoneyTest, DoubleUpsMoveTheSameMoney) {
    compare(2, 150, 5);
}

} // namespace
} // namespace tav::sim
