// The fast draw's alias tables against the exact column distribution, and that distribution
// against the game's own column draw (chi-square at 99 %), for every title and range cut.

#include "../slots/SlotTitles.h"

#include "sim/ColumnDistribution.h"
#include "sim/FastDraw.h"

#include "platform/Random.h"
#include "slots/engine/SlotDraw.h"
#include "state/RandomSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace tav::sim {
namespace {

// Every set of outcome-draw arguments a title uses that differ in their draws: the base game
// and each range cut of the free games up to its floor.
template <class Title> std::vector<DrawArgs> outcomeArgSets() {
    std::vector<DrawArgs> out;
    std::set<std::tuple<int, bool, bool>> seen;
    for (int k = 0; k <= 60; ++k) {
        SpinState s;
        s.freeGames = k * Title::params.freeGames[0];
        const DrawArgs a = Title::outcomeArgs(s);
        if (seen.insert({SlotDraw<Title>::drawableLength(a), a.gorrelAllowed, a.wholeStrip}).second)
            out.push_back(a);
    }
    return out;
}

int indexOf(const std::array<int, 3>& rows) {
    return (rows[0] * kMaxSymbols + rows[1]) * kMaxSymbols + rows[2];
}

using Counts = std::vector<std::uint64_t>;

// Chi-square statistic of observed counts against exact probabilities, cells with fewer than
// 5 expected pooled; returns the statistic and its degrees of freedom.
std::pair<double, int> chiSquare(const std::vector<ColumnTriple>& exact, const Counts& counts,
                                 std::uint64_t n) {
    double stat = 0.0;
    int cells = 0;
    double pooledExpected = 0.0, pooledObserved = 0.0;
    std::uint64_t matched = 0;
    for (const auto& t : exact) {
        const double e = t.probability * static_cast<double>(n);
        const double o = static_cast<double>(counts[static_cast<std::size_t>(indexOf(t.rows))]);
        matched += static_cast<std::uint64_t>(o);
        if (e < 5.0) {
            pooledExpected += e;
            pooledObserved += o;
            continue;
        }
        stat += (o - e) * (o - e) / e;
        ++cells;
    }
    if (pooledExpected > 0.0) {
        stat += (pooledObserved - pooledExpected) * (pooledObserved - pooledExpected) / pooledExpected;
        ++cells;
    }
    // A column outside the exact support would make the counts disagree.
    EXPECT_EQ(matched, n);
    return {stat, cells - 1};
}

// The 99 % point of the chi-square distribution (Wilson-Hilferty).
double chiSquare99(int df) {
    const double k = df;
    const double z = 2.326348;
    return k * std::pow(1.0 - 2.0 / (9.0 * k) + z * std::sqrt(2.0 / (9.0 * k)), 3.0);
}

// `n` columns of the game's own draw and `n` of the alias table for the column arguments of
// `reel` under `a`, each against the exact distribution at 99 %.
template <class Title>
void expectColumnsFollowTheExactDistribution(const DrawArgs& a, int reel, std::uint64_t n) {
    const DrawArgs col = Title::columnArgs(reel, a);
    const auto exact = columnDistribution<Title>(col);
    SystemRandom gen(17 + static_cast<std::uint64_t>(reel) +
                     1000 * static_cast<std::uint64_t>(a.freeGamesCount));
    StandardRandomSources src(gen);
    const std::size_t cells = static_cast<std::size_t>(kMaxSymbols * kMaxSymbols * kMaxSymbols);
    Counts game(cells, 0), alias(cells, 0);
    for (std::uint64_t i = 0; i < n; ++i) {
        std::array<int, 3> rows{};
        SlotDraw<Title>::getRandomColumn(src, col, rows.data());
        ++game[static_cast<std::size_t>(indexOf(rows))];
    }
    const ColumnAliasTable table(exact);
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::int8_t* c = table.pick(src.direct());
        ++alias[static_cast<std::size_t>(indexOf({c[0], c[1], c[2]}))];
    }
    for (const auto* counts : {&game, &alias}) {
        const auto [stat, df] = chiSquare(exact, *counts, n);
        EXPECT_LT(stat, chiSquare99(df))
            << (counts == &game ? "game" : "alias") << " draw, reel " << reel << ", drawable "
            << SlotDraw<Title>::drawableLength(a) << ", " << n << " columns";
    }
}

// The reels whose column arguments differ in their draws (the others repeat one of them).
template <class Title> std::vector<int> distinctReels(const DrawArgs& a) {
    std::vector<int> out;
    std::set<std::array<int, kMaxSymbols>> seen;
    for (int reel = 0; reel < kReels; ++reel)
        if (seen.insert(drawableWeights<Title>(Title::columnArgs(reel, a))).second) out.push_back(reel);
    return out;
}

template <class T> class FastDrawTest : public ::testing::Test {};
TYPED_TEST_SUITE(FastDrawTest, test::AllSlotTitles, test::SlotTitleNames);

TYPED_TEST(FastDrawTest, AliasTablesGiveTheExactColumnProbabilities) {
    for (const DrawArgs& a : outcomeArgSets<TypeParam>()) {
        for (int reel = 0; reel < kReels; ++reel) {
            const auto exact = columnDistribution<TypeParam>(TypeParam::columnArgs(reel, a));
            double sum = 0.0;
            for (const auto& t : exact) sum += t.probability;
            EXPECT_NEAR(sum, 1.0, 1e-12);
            const ColumnAliasTable table(exact);
            ASSERT_EQ(table.size(), exact.size());
            for (const auto& t : exact)
                ASSERT_NEAR(table.probabilityOf(t.rows), t.probability, 1e-12)
                    << "reel " << reel << " drawable " << SlotDraw<TypeParam>::drawableLength(a);
        }
    }
}

TYPED_TEST(FastDrawTest, GameColumnDrawAndAliasDrawFollowTheExactDistribution) {
    const auto sets = outcomeArgSets<TypeParam>();
    // The base game and the deepest cut of the free games, on reel 0 and the middle reel.
    for (const DrawArgs& a : {sets.front(), sets.back()})
        for (int reel : {0, 2}) expectColumnsFollowTheExactDistribution<TypeParam>(a, reel, 1'000'000);
}

// The full check, 10^7 columns for every range cut and every reel that differs: about a
// minute for all titles, so not part of every run. Run it with
//   tavrenne_tests --gtest_also_run_disabled_tests --gtest_filter='*EveryRangeCutOver10MillionColumns*'
TYPED_TEST(FastDrawTest, DISABLED_EveryRangeCutOver10MillionColumns) {
    for (const DrawArgs& a : outcomeArgSets<TypeParam>())
        for (int reel : distinctReels<TypeParam>(a))
            expectColumnsFollowTheExactDistribution<TypeParam>(a, reel, 10'000'000);
}

TYPED_TEST(FastDrawTest, FastLosingWindowsPayNothing) {
    FastDraw<TypeParam> draw;
    SystemRandom gen(4);
    StandardRandomSources src(gen);
    for (const DrawArgs& a : {TypeParam::nullArgs(), TypeParam::fallbackArgs()}) {
        for (int i = 0; i < 500; ++i) {
            const SlotWindow w = draw(src, a);
            EXPECT_EQ(SlotEvaluation<TypeParam>::getWin(w, 9), 0);
        }
    }
}

TYPED_TEST(FastDrawTest, FastWindowsHoldThreeDifferentSymbolsPerReel) {
    FastDraw<TypeParam> draw;
    SystemRandom gen(3);
    StandardRandomSources src(gen);
    for (const DrawArgs& a : outcomeArgSets<TypeParam>()) {
        for (int i = 0; i < 2000; ++i) {
            SlotWindow w{};
            draw(src, a, w);
            for (int reel = 0; reel < kReels; ++reel) {
                const auto c = static_cast<std::size_t>(reel * kRows);
                EXPECT_TRUE(w[c] != w[c + 1] && w[c] != w[c + 2] && w[c + 1] != w[c + 2]);
                if constexpr (TypeParam::kHasGorrel) {
                    if (reel != 2) {
                        for (int r = 0; r < kRows; ++r)
                            EXPECT_NE(w[c + static_cast<std::size_t>(r)], TypeParam::params.gorrelSlotIndex);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace tav::sim
