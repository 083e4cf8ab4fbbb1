// The slot engine at the top of the balance range: a payout that the credits could
// not take is refused as one that the bank could not pay, never cut at the limit
// while the bank is charged in full.

#include "SlotTitles.h"

#include "platform/Random.h"
#include "slots/engine/DoubleUp.h"
#include "slots/engine/SpinOutcomeControl.h"
#include "state/Terminal.h"

using namespace tav;
using namespace tav::test;

namespace {

// Every drawn window pays the same (the losing-window draw still pays nothing).
struct PaysAlways {
    int pay;
    int operator()(const SlotWindow&, int, const Hearts&) const { return pay; }
};

TEST(TopOfBalance, ACollectTheCreditsCannotTakeStaysWaiting) {
    struct Case {
        std::int64_t credits;
        int paid;
        bool taken;
    } cases[] = {
        {Terminal::kMaxCredits - 10000, 1000, true}, // exactly fits
        {Terminal::kMaxCredits - 9999, 1000, false},
        {Terminal::kMaxCredits, 1, false},
        {Terminal::kMaxCredits, 0, true}, // nothing to collect
        {0, 1000, true},
    };
    for (const Case& c : cases) {
        TerminalMoney m{.credits = c.credits, .maxWin = 1e12};
        SpinState s{.isTaken = false, .paid = c.paid};
        SpinOutcomeControl<OrvellanSlot>::takeWin(s, m);
        EXPECT_EQ(s.isTaken, c.taken) << c.credits;
        const std::int64_t moved = c.taken ? static_cast<std::int64_t>(c.paid) * 10 : 0;
        EXPECT_EQ(m.credits, c.credits + moved) << c.credits;
        EXPECT_EQ(m.maxWin, 1e12 - static_cast<double>(moved)) << c.credits;
    }
}

TYPED_TEST_SUITE(TopOfBalanceAllTitles, AllSlotTitles, SlotTitleNames);
template <class T> class TopOfBalanceAllTitles : public ::testing::Test {};

TYPED_TEST(TopOfBalanceAllTitles, AWinTheCreditsCouldNotTakeIsNeverDrawn) {
    using T = TypeParam;
    SystemRandom gen(3);
    StandardRandomSources src(gen);
    // A free spin (never forced to lose) whose every drawn window pays 10 at bet 1 on 9 lines.
    const std::int64_t payout =
        static_cast<std::int64_t>(T::freeSpinMultiplier()) * 10 * 10 * 2; // gorrel x2 at most
    for (const std::int64_t credits :
         {Terminal::kMaxCredits - payout * 1000, Terminal::kMaxCredits - 1, Terminal::kMaxCredits}) {
        SpinState s{.freeGames = T::params.freeGames[0], .freeGame = 1, .paid = 0};
        const TerminalMoney m{.credits = credits, .maxWin = 1e12};
        const SpinOutcome o = SpinOutcomeControl<T>::getScrollingGameResult(
            s, m, src, StandardDraw<T>{}, StandardNullDraw<T>{}, PaysAlways{10});
        const bool fits = credits + static_cast<std::int64_t>(s.paid) * 10 <= Terminal::kMaxCredits;
        EXPECT_TRUE(fits) << credits;
        EXPECT_EQ(o.fallback, credits != Terminal::kMaxCredits - payout * 1000) << credits;
    }
}

TYPED_TEST(TopOfBalanceAllTitles, ADoubleTheCreditsCouldNotTakeIsLost) {
    using T = TypeParam;
    SystemRandom gen(5);
    StandardRandomSources src(gen);
    int doubled = 0;
    for (int i = 0; i < 60; ++i) {
        // 1000 bet units wait; doubled they would be 20000 terminal units.
        for (const std::int64_t credits :
             {Terminal::kMaxCredits - 20000 - 1000000, Terminal::kMaxCredits - 19999}) {
            SpinState s{.isTaken = false, .paid = 1000};
            const TerminalMoney m{.credits = credits, .maxWin = 1e12};
            DoubleUp<T>::selectCard(s, m, i % 2, src);
            if (credits == Terminal::kMaxCredits - 19999) {
                ASSERT_EQ(s.paid, 0) << "a doubled win beyond the credits' range";
            } else {
                doubled += s.paid == 2000;
            }
        }
    }
    EXPECT_GT(doubled, 0);
}

} // namespace
