/*
 * Checks the shared helpers of Common: the opening bet, time text, random draws, shuffling,
 * cloning and the constant tables. Tests of exact arithmetic hand a QueuedSources to
 * Common::setSources, while those of the pool and of spread run on HeadlessServices with a fixed
 * seed. The sources and the installed services are state that outlives a single call, so a test
 * that sets its own sources clears them with nullptr at its end.
 */
#include "state/Common.h"
#include "HeadlessServices.h"
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

using namespace tav;

namespace {

// Sources that hand out a fixed list of values, for exact arithmetic checks.
class QueuedSources final : public RandomSources {
public:
    // The list must hold at least one value, since next() takes the position modulo its size.
    explicit QueuedSources(std::vector<double> values) : values_(std::move(values)) {}
    double direct() override { return next(); }
    double pooled() override { return next(); }

private:
    // Direct and pooled draws share one position, and the list starts again after its last value,
    // so {0.9} answers 0.9 for good.
    double next() { return values_.at(pos_++ % values_.size()); }
    std::vector<double> values_;
    std::size_t pos_ = 0;
};

} // namespace

TEST(Common, InitKeswinBetPicksTheLargestStepLeavingTwentySpins) {
    struct Case {
        double balance;
        int lines;
        int expected;
    };
    // A step fits when step * lines * 20 is at most the balance. For 3599.9 on 9 lines, 20 needs
    // 3600 and fails, 15 needs 2700 and fits.
    const Case cases[] = {
        {1000, 9, 5},                                               // 5*9*20 = 900 fits, 10*9*20 does not
        {3600, 9, 20},                                              // equality fits
        {3599.9, 9, 15},                                            // a fraction below the step does not
        {10, 9, 1},                                                 // nothing fits: the first step
        {0, 9, 1},                                                  // empty balance
        {-50, 1, 1},                                                // negative balance
        {108000, 9, 600},                                           // top step exactly
        {1e12, 9, 600},                                             // far above the top
        {20, 1, 1},       {40, 1, 2}, {39.99, 1, 1}, {2000, 5, 20}, // fewer lines allow larger bets
    };
    for (const auto& c : cases)
        EXPECT_EQ(Common::initKeswinBet(c.balance, c.lines), c.expected) << c.balance << " / " << c.lines;
}

TEST(Common, SecToStringWritesHoursWithoutWrapAndPadsMinutesAndSeconds) {
    // Fractions of a second are cut, not rounded, and negative or NaN input reads as zero. 100000
    // s is 27 h (97200), 46 min (2760) and 40 s.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00:00"},    {59, "0:00:59"},    {60, "0:01:00"},           {3599, "0:59:59"},
        {3600, "1:00:00"}, {14400, "4:00:00"}, {100000, "27:46:40"},      {36005, "10:00:05"},
        {59.9, "0:00:59"}, {-5, "0:00:00"},    {std::nan(""), "0:00:00"},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(Common::secToString(s), text) << s;
    // Absurd values are held, never undefined.
    EXPECT_EQ(Common::secToString(1e300), Common::secToString(1e15));
}

TEST(Common, RandRangeFollowsFloorFormulaAtTheEdges) {
    GameRun run;
    // Each call below uses up the next value, so the order of the expectations is tied to this
    // list.
    QueuedSources q({0.0, 0.999999999, 0.5, 0.25});
    Common::setSources(&q);
    EXPECT_EQ(Common::randRange(0, 3), 0);
    EXPECT_EQ(Common::randRange(0, 3), 3);
    EXPECT_EQ(Common::randRange(10, 20), 15); // floor(0.5 * 11) + 10
    EXPECT_EQ(Common::randRange(-4, -1), -3); // floor(0.25 * 4) - 4
    // The widest range must not overflow.
    QueuedSources top({0.9999999999999999});
    Common::setSources(&top);
    // This range holds 2^32 values, more than an int can count. A draw just under 1 gives the
    // offset 2^32 - 1, which lands exactly on the maximum.
    EXPECT_EQ(Common::randRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max());
    // q and top are locals, so Common has to let go of them before they are destroyed.
    Common::setSources(nullptr);
}

TEST(Common, RandRangeStaysInBoundsAndReachesEveryValueFromBothSources) {
    test::HeadlessServices env({.seed = 42});
    for (bool direct : {true, false}) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            int v = Common::randRange(0, 3, direct);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 3);
            seen.insert(v);
            double r = Common::rand(direct);
            ASSERT_GE(r, 0.0);
            // The upper end must stay open: a draw of 1.0 would make randRange(0, 3) answer
            // floor(1.0 * 4) = 4.
            ASSERT_LT(r, 1.0);
        }
        EXPECT_EQ(seen.size(), 4u) << "direct=" << direct;
    }
}

TEST(Common, PoolFillsInOneBurstIsUsedFromTheEndAndRefillsWhenEmpty) {
    test::HeadlessServices env({.seed = 9});
    // A twin generator shows what the pool must hold.
    SystemRandom twin(9);
    std::vector<double> firstFill(RandomSources::kPoolSize);
    // The same seed gives the same sequence, so after this loop the twin stands where the
    // generator will stand once the pool is filled, ready to predict the direct draw below.
    for (double& v : firstFill) v = twin.next();

    StandardRandomSources& pool = Common::defaultSources();
    EXPECT_EQ(pool.refills(), 0u);
    EXPECT_EQ(Common::rand(false), firstFill.back());
    EXPECT_EQ(pool.refills(), 1u);
    EXPECT_EQ(pool.poolRemaining(), RandomSources::kPoolSize - 1);
    EXPECT_EQ(Common::rand(false), firstFill[RandomSources::kPoolSize - 2]);

    // Direct draws come from the generator, not the pool.
    EXPECT_EQ(Common::rand(true), twin.next());
    EXPECT_EQ(pool.poolRemaining(), RandomSources::kPoolSize - 2);

    // Starts at 2 because two pooled draws are already spent; the direct one took nothing from the
    // pool.
    for (std::size_t i = 2; i < RandomSources::kPoolSize; ++i) (void)Common::rand(false);
    EXPECT_EQ(pool.poolRemaining(), 0u);
    // Running empty does not refill the pool; the next pooled draw does.
    EXPECT_EQ(pool.refills(), 1u);
    (void)Common::rand(false); // the 100001st pooled draw
    EXPECT_EQ(pool.refills(), 2u);
    EXPECT_EQ(pool.poolRemaining(), RandomSources::kPoolSize - 1);
}

TEST(Common, NewServicesAndRestartStartAFreshPool) {
    test::HeadlessServices first({.seed = 3});
    (void)Common::rand(false);
    EXPECT_EQ(Common::defaultSources().poolRemaining(), RandomSources::kPoolSize - 1);
    {
        // Another generator installed without a reset: the old pool is dropped.
        SystemRandom other(4);
        Services s = first.services;
        s.random = &other;
        installServices(&s);
        SystemRandom twin(4);
        EXPECT_EQ(Common::rand(true), twin.next());
        // The old pool's leftover values are gone, and a direct draw does not fill the new one.
        EXPECT_EQ(Common::defaultSources().poolRemaining(), 0u);
        // other and s end with this block, so the first services must be installed again before it
        // closes.
        installServices(&first.services);
    }
    Common::setBonusInterval(60);
    first.restartRun();
    EXPECT_EQ(Common::bonusInterval(), 14400);
    EXPECT_EQ(Common::defaultSources().refills(), 0u);
}

TEST(Common, RandCompareAnswersPlusOrMinusOneByADirectDraw) {
    GameRun run;
    // Only a draw strictly above 0.5 answers 1, so equal arguments can come out either way.
    QueuedSources q({0.5, 0.5000001, 0.0, 0.99});
    Common::setSources(&q);
    EXPECT_EQ(Common::randCompare(1, 1), -1); // 0.5 is not above 0.5
    EXPECT_EQ(Common::randCompare(1, 1), 1);
    EXPECT_EQ(Common::randCompare(0, 9), -1);
    EXPECT_EQ(Common::randCompare(9, 0), 1);
    Common::setSources(nullptr);
}

TEST(Common, ShuffleIndexesIsAlwaysAPermutation) {
    test::HeadlessServices env({.seed = 5});
    std::set<std::vector<int>> orders;
    for (int n : {0, 1, 2, 3, 16, 17, 100, 1000}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<int> v = Common::shuffleIndexes(n);
            ASSERT_EQ(v.size(), static_cast<std::size_t>(n));
            std::vector<int> sorted = v;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> expected(static_cast<std::size_t>(n));
            std::iota(expected.begin(), expected.end(), 0);
            // Comparing the sorted result with 0 to n - 1 catches a lost index as well as a
            // repeated one.
            ASSERT_EQ(sorted, expected) << "n=" << n;
            if (n == 16) orders.insert(v);
        }
    }
    EXPECT_TRUE(Common::shuffleIndexes(-3).empty());
    // Of the 20 rounds with n = 16, at least 16 must give different orders.
    EXPECT_GT(orders.size(), 15u); // the sixteen cards are really shuffled
}

TEST(Common, ShuffleIndexesSurvivesComparisonsThatAlwaysAnswerTheSame) {
    GameRun run;
    for (double fixed : {0.0, 0.9}) {
        // A fixed draw makes randCompare give one answer whichever way round it is asked: -1 for
        // 0.0, 1 for 0.9. That is no valid ordering for std::sort, yet the shuffle must still end
        // with every index kept.
        QueuedSources q({fixed});
        Common::setSources(&q);
        std::vector<int> v = Common::shuffleIndexes(16);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected(16);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(sorted, expected);
    }
    Common::setSources(nullptr);
}

TEST(Common, CloneSharesNothingWithItsSource) {
    Common::Value src = {{"stops", {{1, 2, 3}, {4, 5}}}, {"name", "reels"}, {"on", true}, {"rate", 0.5}};
    Common::Value copy = Common::clone(src);
    EXPECT_EQ(copy, src);
    // Changes an inner element, an inner array's length and a top-level value, because a shallow
    // copy could pass the last check and still share the nested arrays.
    copy["stops"][0][1] = 99;
    copy["stops"][1].push_back(6);
    copy["name"] = "other";
    EXPECT_EQ(src["stops"][0][1], 2);
    EXPECT_EQ(src["stops"][1].size(), 2u);
    EXPECT_EQ(src["name"], "reels");

    std::vector<std::vector<int>> table{{3, 4}, {5}};
    auto t2 = Common::clone(table);
    t2[0][0] = 0;
    EXPECT_EQ(table[0][0], 3);
}

TEST(Common, TablesHoldTheirValues) {
    EXPECT_EQ(Common::keswinBets.size(), 17u);
    EXPECT_EQ(Common::keswinBets.front(), 1);
    EXPECT_EQ(Common::keswinBets.back(), 600);
    // Ascending order makes front() the smallest bet, which initKeswinBet falls back to when
    // nothing fits, and back() its ceiling.
    EXPECT_TRUE(std::is_sorted(Common::keswinBets.begin(), Common::keswinBets.end()));
    EXPECT_EQ(Common::cardsBonusMultiplier, (std::array<int, 4>{1, 25, 50, 150}));
    EXPECT_EQ(Common::currenciesTitles[0], "CHP");
    EXPECT_EQ(Common::currenciesTitles[2], "RUR");
}
