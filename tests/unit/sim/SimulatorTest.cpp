// The simulator's accounting on a title whose figures are known by hand, its thread merge
// and reproducibility, and its agreement with the exact base-game return of every title.

#include "../slots/SlotTitles.h"
#include "HeadlessServices.h"

#include "sim/ExactReturn.h"
#include "sim/ExactReturnOf.h"
#include "sim/FastDraw.h"
#include "sim/FastSources.h"
#include "sim/Report.h"
#include "sim/Simulator.h"

#include "platform/Random.h"
#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>

namespace tav::sim {
namespace {

// A title of three symbols of weight 1 (no bonus, no wild on the strip) whose symbol 0 pays
// 1 for a run of one: every column is an order of {0, 1, 2}, so exactly one row of reel 1
// holds symbol 0 and a window pays 1 on each line that starts on that row: 3 on 9 lines
// (each row starts three lines), 1 on 1 line a third of the time. Divisor 95 with
// percentage 95 forces no loss. Every window pays, so no losing window can ever be drawn:
// the runs below always leave the bank room for the win.
constexpr TitleParams makeTinyParams() {
    TitleParams p;
    p.gameId = 999;
    p.titleWord = "Tiny";
    p.bonusSlotIndex = 12;
    p.wildSlotIndex = 11;
    p.symbolCount = 13;
    p.payTable[0] = {1, 0, 0, 0, 0};
    p.distributionArray = {1, 1, 1};
    p.bonusSlotAdd = 0;
    p.freeGames = {15, 15, 15};
    p.bonusMulti = 1;
    p.nullSpinDivisor = 95;
    return p;
}
constexpr TitleParams kTinyParams = makeTinyParams();

struct TinySlot : EngineRules<TinySlot> {
    static constexpr const TitleParams& params = kTinyParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kTinyParams);
};

SimConfig configOf(int lines, int gambleLimit, std::optional<double> bank = std::nullopt) {
    SimConfig c;
    c.lines = lines;
    c.gambleLimit = gambleLimit;
    c.bank = bank;
    return c;
}

SimStats playTiny(const SimConfig& c, std::uint64_t spins, std::uint64_t seed = 5) {
    SystemRandom gen(seed);
    StandardRandomSources src(gen);
    Simulator<TinySlot> sim(c, checkpointTargets(spins, spins));
    sim.run(spins, src);
    return sim.stats();
}

TEST(SimulatorTest, TinyTitleOnNineLinesPaysAThirdOfTheStakeOnEverySpin) {
    const SimStats s = playTiny(configOf(9, 0), 1000);
    EXPECT_EQ(s.paidSpins, 1000u);
    EXPECT_EQ(s.stakeBetUnits, 9);
    EXPECT_EQ(s.totalWin, 3000u);
    EXPECT_EQ(s.baseWin, 3000u);
    EXPECT_EQ(s.freeWin, 0u);
    EXPECT_EQ(s.gambleNet, 0);
    EXPECT_DOUBLE_EQ(s.rtp(), 1.0 / 3.0);
    EXPECT_NEAR(s.stdDev(), 0.0, 1e-9);
    EXPECT_EQ(s.hits, 1000u);
    EXPECT_EQ(s.forcedLosses, 0u);
    EXPECT_EQ(s.draws, 1000u);
    EXPECT_EQ(s.largestWin, 3u);
    EXPECT_EQ(s.bands[1], 1000u); // 3 of a stake of 9: up to 1x
    EXPECT_EQ(s.series, 0u);
    ASSERT_FALSE(s.checkpoints.empty());
    EXPECT_EQ(s.checkpoints.back().spins, 1000u);
    EXPECT_EQ(s.checkpoints.back().win, 3000u);
}

TEST(SimulatorTest, TinyTitleOnOneLineHitsAThirdOfTheTime) {
    const SimStats s = playTiny(configOf(1, 0), 300000);
    // Each spin pays 1 with chance 1/3: return and hit rate 1/3, standard deviation sqrt(2)/3.
    EXPECT_NEAR(s.rtp(), 1.0 / 3.0, 4 * std::sqrt(2.0 / 9.0 / 300000));
    EXPECT_DOUBLE_EQ(s.hitRate(), s.rtp());
    EXPECT_NEAR(s.stdDev(), std::sqrt(2.0) / 3.0, 0.002);
    EXPECT_EQ(s.bands[1], s.hits);
    EXPECT_EQ(s.bands[0], s.paidSpins - s.hits);
    EXPECT_NEAR(exactReturnOf<TinySlot>(1).rtp, 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(exactReturnOf<TinySlot>(9).rtp, 1.0 / 3.0, 1e-12);
}

TEST(SimulatorTest, BankGrowsByTheStakeShareLessEachCollectedWin) {
    // From a bank of 0: each spin adds 85.5 (stake 90 x 0.95) before its result and the collect
    // takes 30, so the first result sees 85.5 and the bank ends at 55.5 per spin.
    const SimStats s = playTiny(configOf(9, 0, 0.0), 400);
    EXPECT_EQ(s.totalWin, 1200u);
    EXPECT_DOUBLE_EQ(s.bankStart, 0.0);
    EXPECT_DOUBLE_EQ(s.bankMin, 85.5);
    EXPECT_DOUBLE_EQ(s.bankEndSum, 55.5 * 400);
    EXPECT_EQ(s.fallbacks, 0u);
}

TEST(SimulatorTest, AlwaysDoublingUpKeepsFiveRightGuessesOnly) {
    const std::uint64_t n = 200000;
    const SimStats s = playTiny(configOf(9, 5), n);
    // A win of 3 survives five guesses right at 47 % each and becomes 96 (10.7x the stake of 9);
    // everything else is lost.
    const double p5 = std::pow(0.47, 5);
    EXPECT_EQ(s.bands[1] + s.bands[2] + s.bands[4] + s.bands[5], 0u);
    EXPECT_EQ(s.bands[0] + s.bands[3], n);
    EXPECT_EQ(s.totalWin, s.bands[3] * 96);
    EXPECT_NEAR(s.bandShare(3), p5, 4 * std::sqrt(p5 * (1 - p5) / n));
    EXPECT_EQ(s.hits, n); // hits count the win before the double-up
    EXPECT_EQ(s.gambleNet, static_cast<std::int64_t>(s.totalWin) - 3 * static_cast<std::int64_t>(n));
    // Guesses per win: 1 + 0.47 + ... + 0.47^4.
    EXPECT_NEAR(static_cast<double>(s.gambles) / n, (1 - p5) / 0.53, 0.01);
    EXPECT_NEAR(static_cast<double>(s.gamblesWon) / s.gambles, 0.47, 0.005);
}

TEST(SimulatorTest, DoubleUpStopsAtTheChosenCount) {
    const SimStats s = playTiny(configOf(9, 2), 50000);
    // At most two guesses: wins of 0 or 12.
    EXPECT_EQ(s.totalWin % 12, 0u);
    EXPECT_LE(s.gambles, 2 * s.paidSpins);
    EXPECT_EQ(s.largestWin, 12u);
}

TEST(SimulatorTest, AGameIdThatNamesNoTitleIsRefusedNeverRunAsAnotherTitle) {
    test::HeadlessServices env;
    for (int id : {0, 3, 70}) {
        env.log.clear();
        SimConfig c;
        c.gameId = id;
        c.spins = 100;
        c.progress = false;
        EXPECT_THROW(runSimulation(c), std::invalid_argument) << id;
        EXPECT_THROW(measureSpeedFloor(c, 100), std::invalid_argument) << id;
        EXPECT_THROW(exactReturn(id, 9), std::invalid_argument) << id;
        EXPECT_TRUE(env.log.contains("no slot title has game id " + std::to_string(id))) << id;
    }
}

// A terminal played in parts (as the run's workers hand it on) gives the figures of one
// whole run, checkpoints included, with a limited bank carried across the parts too.
TEST(SimulatorTest, PartsOfARunGiveTheWholeRun) {
    for (const std::optional<double> bank : {std::optional<double>{}, std::optional<double>{2000.0}}) {
        const SimConfig c = configOf(9, 1, bank);
        constexpr std::uint64_t kSpins = 30000;
        SystemRandom wholeGen(11);
        StandardRandomSources wholeSrc(wholeGen);
        Simulator<OrvellanSlot> whole(c, checkpointTargets(kSpins, kSpins));
        whole.run(kSpins, wholeSrc);

        SystemRandom partsGen(11);
        StandardRandomSources partsSrc(partsGen);
        Simulator<OrvellanSlot> parts(c, checkpointTargets(kSpins, kSpins));
        std::uint64_t played = 0;
        for (const std::uint64_t n : {1ull, 999ull, 0ull, 4096ull, 12345ull}) {
            parts.run(n, partsSrc);
            played += n;
        }
        parts.run(kSpins - played, partsSrc);
        EXPECT_TRUE(parts.stats() == whole.stats()) << (bank ? "bank" : "no bank");
        EXPECT_EQ(parts.stats().checkpoints.size(), whole.stats().checkpoints.size());
    }
}

TEST(SimulatorTest, ThreadsMergeExactlyIntoTheWholeRun) {
    SimConfig c;
    c.gameId = 2;
    c.spins = 60001;
    c.threads = 3;
    c.seed = 99;
    c.progress = false;
    const SimStats whole = runSimulation(c).stats;

    // The same run made by hand: each thread's share, seed and checkpoints, merged in order.
    SimStats merged;
    std::uint64_t spinsSeen = 0;
    for (int t = 0; t < 3; ++t) {
        const std::uint64_t share = 20000 + (t == 0 ? 1 : 0);
        SystemRandom gen(threadSeed(c.seed, t));
        StandardRandomSources src(gen);
        Simulator<OrvellanSlot> sim(c, checkpointTargets(share, c.spins));
        sim.run(share, src);
        merged.merge(sim.stats());
        spinsSeen += sim.stats().paidSpins;
    }
    EXPECT_EQ(spinsSeen, 60001u);
    EXPECT_TRUE(whole == merged);
    EXPECT_EQ(whole.paidSpins, 60001u);
    ASSERT_FALSE(whole.checkpoints.empty());
    EXPECT_EQ(whole.checkpoints.back().spins, whole.paidSpins);
    EXPECT_EQ(whole.checkpoints.back().win, whole.totalWin);
    EXPECT_TRUE(whole.checkpoints.back().winSq == whole.totalWinSq);
    EXPECT_EQ(whole.totalWin, whole.baseWin + whole.freeWin + static_cast<std::uint64_t>(whole.gambleNet));
}

TEST(SimulatorTest, SameSeedAndThreadsGiveTheSameReport) {
    SimConfig c;
    c.gameId = 20;
    c.spins = 40000;
    c.threads = 2;
    c.seed = 1234;
    c.gambleLimit = 3;
    c.bank = 20000.0;
    c.progress = false;
    auto reportOf = [](const SimConfig& cfg) {
        Report r{cfg, runSimulation(cfg), std::nullopt, std::nullopt};
        auto j = jsonReport(r);
        j.erase("speed");
        return std::make_pair(r.run.stats, j.dump());
    };
    const auto a = reportOf(c);
    const auto b = reportOf(c);
    EXPECT_TRUE(a.first == b.first);
    EXPECT_EQ(a.second, b.second);
    c.seed = 1235;
    EXPECT_FALSE(reportOf(c).first == a.first);
}

// Every title: the simulated base game, with its forced-loss test, agrees with the exact
// return; the forced-loss share and the free-games frequency with their exact chances.
template <class T> class SimulatorTitleTest : public ::testing::Test {};
TYPED_TEST_SUITE(SimulatorTitleTest, test::AllSlotTitles, test::SlotTitleNames);

template <class Title> void expectAgreesWithExactReturn(const SimStats& s) {
    const std::uint64_t n = s.paidSpins;
    const ExactReturn e = exactReturnOf<Title>(9);

    // 99 % interval: 2.576 standard errors.
    const double z = 2.576 / 1.959964;
    EXPECT_NEAR(s.baseShare(), e.baseShareWithForcedLoss(), z * s.baseCi95());
    const double f = e.forcedLossChance;
    EXPECT_NEAR(s.forcedLossShare(), f, 2.576 * std::sqrt(f * (1 - f) / n));
    const double q = (1 - f) * e.freeGamesChance;
    EXPECT_NEAR(s.freeGamesFrequency(), q, 2.576 * std::sqrt(q * (1 - q) / n));
    EXPECT_GT(e.rtp, 0.5);
    EXPECT_LT(e.rtp, 1.0);
}

TYPED_TEST(SimulatorTitleTest, BaseGameAgreesWithTheExactReturn) {
    SystemRandom gen(31);
    StandardRandomSources src(gen);
    Simulator<TypeParam> sim(SimConfig{}, {});
    sim.run(400000, src);
    expectAgreesWithExactReturn<TypeParam>(sim.stats());
}

TYPED_TEST(SimulatorTitleTest, FastDrawAgreesWithTheExactReturnAndTheGamePath) {
    SystemRandom gen(32);
    StandardRandomSources src(gen);
    Simulator<TypeParam> game(SimConfig{}, {});
    game.run(400000, src);
    FastSources fastSrc(32);
    FastDraw<TypeParam> draw;
    Simulator<TypeParam> fast(SimConfig{}, {});
    fast.run(400000, fastSrc, draw);
    expectAgreesWithExactReturn<TypeParam>(fast.stats());
    // The whole return of both paths, free games included, within their joint 99 % interval.
    const double joint = std::hypot(game.stats().ci95(), fast.stats().ci95()) * 2.576 / 1.959964;
    EXPECT_NEAR(fast.stats().rtp(), game.stats().rtp(), joint);
}

// The fast mode's forced losses keep a window that pays nothing, for every title; the spins
// after them, and bank-refused spins that fall back to a losing window, draw as before.
TYPED_TEST(SimulatorTitleTest, FastForcedLossesKeepALosingWindow) {
    static_assert(Simulator<TypeParam>::losingWindowsAwardNothing());
    FastSources src(33);
    FastDraw<TypeParam> draw;
    // A bank far below 0 refuses every payout, 0 included: the spins that are not forced
    // losses fall back.
    for (const auto bank : {std::optional<double>{}, std::optional<double>{-1e15}}) {
        SimConfig c;
        c.bank = bank;
        Simulator<TypeParam> sim(c, {});
        std::uint64_t forced = 0, fallbacks = 0, losing = 0;
        std::set<SlotWindow> fallbackWindows;
        for (int i = 0; i < 20000; ++i) {
            const std::uint64_t before = sim.stats().fallbacks;
            forced = sim.stats().forcedLosses;
            sim.paidSpin(src, draw);
            const SlotWindow& w = sim.state().slots;
            if (sim.stats().forcedLosses > forced) {
                losing += SlotEvaluation<TypeParam>::paysNothing(w);
                EXPECT_EQ(w, draw.keptLosingWindow(TypeParam::nullArgs()));
            } else if (sim.stats().fallbacks > before) {
                ++fallbacks;
                EXPECT_TRUE(SlotEvaluation<TypeParam>::paysNothing(w));
                fallbackWindows.insert(w);
            }
        }
        EXPECT_EQ(losing, sim.stats().forcedLosses);
        EXPECT_GT(sim.stats().forcedLosses, 2000u);
        if (bank) {
            EXPECT_GT(fallbacks, 2000u);
            // Drawn anew each time.
            EXPECT_GT(fallbackWindows.size(), fallbacks / 2);
        }
    }
}

} // namespace
} // namespace tav::sim
