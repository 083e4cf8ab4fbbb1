// The fast mode's evaluation gives the game's pay: on every possible line of five symbols, and
// on millions of drawn windows on 1 to 9 lines (hearts of the free spins included).

#include "../slots/SlotTitles.h"

#include "sim/FastDraw.h"
#include "sim/FastEvaluation.h"
#include "sim/FastSources.h"

#include "slots/engine/SlotDraw.h"
#include "slots/engine/SlotEvaluation.h"

#include <gtest/gtest.h>

namespace tav::sim {
namespace {

template <class T> class FastEvaluationTest : public ::testing::Test {};
TYPED_TEST_SUITE(FastEvaluationTest, test::AllSlotTitles, test::SlotTitleNames);

TYPED_TEST(FastEvaluationTest, EveryLineOfFiveSymbolsPaysAsInTheGame) {
    const FastEvaluation<TypeParam> fast;
    constexpr int n = TypeParam::params.symbolCount;
    std::array<int, kReels> s{};
    int mismatches = 0;
    for (int code = 0; code < n * n * n * n * n; ++code) {
        int c = code;
        for (int& x : s) {
            x = c % n;
            c /= n;
        }
        const int want = SlotEvaluation<TypeParam>::getLineWin(s).pay;
        if (fast.linePay(s) != want && ++mismatches <= 5)
            ADD_FAILURE() << s[0] << " " << s[1] << " " << s[2] << " " << s[3] << " " << s[4] << ": "
                          << fast.linePay(s) << " != " << want;
    }
    EXPECT_EQ(mismatches, 0);
}

TYPED_TEST(FastEvaluationTest, DrawnWindowsPayAsInTheGame) {
    using Eval = SlotEvaluation<TypeParam>;
    FastDraw<TypeParam> draw;
    const FastEvaluation<TypeParam>& fast = draw.evaluation();
    FastSources src(91);
    // The base game and a free-games range cut, so that bonus symbols show in both amounts.
    SpinState freeSpin;
    freeSpin.freeGames = TypeParam::params.freeGames[0];
    const DrawArgs sets[] = {TypeParam::outcomeArgs(SpinState{}), TypeParam::outcomeArgs(freeSpin)};
    int paying = 0, scatter = 0, withHearts = 0, mismatches = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        SlotWindow w{};
        draw(src, sets[i & 1], w);
        Hearts h = kNoHearts;
        if constexpr (TypeParam::kHasHearts) {
            if (i % 4 == 1) h = SlotDraw<TypeParam>::genHearts(w, src, true);
        }
        withHearts += h != kNoHearts;
        const int lines = 1 + i % kPayLineCount;
        const int want = Eval::getWin(w, lines, h);
        paying += want > 0;
        scatter += Eval::scatterPay(Eval::bonusCount(w)) > 0;
        const bool nothing = fast.paysNothing(w);
        if ((fast(w, lines, h) != want || nothing != Eval::paysNothing(w)) && ++mismatches <= 5)
            ADD_FAILURE() << "window " << i << " on " << lines << " lines: " << fast(w, lines, h)
                          << " != " << want;
    }
    EXPECT_EQ(mismatches, 0);
    // The windows cover paying, scatter-paying and (where the title has them) hearts windows.
    EXPECT_GT(paying, 100'000);
    EXPECT_GT(scatter, 1'000);
    if constexpr (TypeParam::kHasHearts) {
        EXPECT_GT(withHearts, 100'000);
    }
}

} // namespace
} // namespace tav::sim
