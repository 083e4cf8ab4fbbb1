// Random play at small banks, for every title: paid spins, free-games series with their
// retriggers, hearts and gorrel doublings, double-ups and collects. No win that waits to
// be collected ever exceeds the bank, and the bank never goes below 0 by a payout.

#include "SlotTitles.h"

#include "platform/Random.h"
#include "slots/engine/DoubleUp.h"
#include "slots/engine/SpinOutcomeControl.h"

using namespace tav;
using namespace tav::test;

namespace {

template <class T> class BankLimitProperty : public ::testing::Test {};
TYPED_TEST_SUITE(BankLimitProperty, AllSlotTitles, SlotTitleNames);

TYPED_TEST(BankLimitProperty, NoWaitingWinEverExceedsTheBank) {
    using T = TypeParam;
    using Control = SpinOutcomeControl<T>;
    constexpr int kBets[] = {1, 2, 5, 10};
    constexpr int kLines[] = {1, 3, 5, 7, 9};
    int series = 0, doubleUps = 0, collects = 0, gorrels = 0, heartSpins = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SystemRandom gen(seed);
        StandardRandomSources src(gen);
        // The player's choices come from a generator of their own, so picking a bet or a guess
        // takes no value from the game's stream.
        SystemRandom chooser(seed * 7919);
        StandardRandomSources pick(chooser);
        // Starting banks cycle through 150, 300, 450 and 0 as the seed grows: seed 3 starts at
        // 450, seed 4 at 0.
        TerminalMoney m{.credits = 1'000'000, .maxWin = static_cast<double>((seed % 4) * 150)};
        SpinState s;
        for (int step = 0; step < 4000; ++step) {
            const bool waiting = !s.isTaken && s.paid > 0;
            // Pending free spins go first: in mid-series a win may already be waiting, and it must
            // not be doubled or collected yet.
            if (s.freeSpinPending()) {
                ASSERT_EQ(Control::startScrolling(s, m), SpinStart::Free);
                const SpinOutcome o = Control::getScrollingGameResult(s, m, src);
                gorrels += o.gorrelDoubled;
                heartSpins += o.hearts != kNoHearts;
                // The last free game can still lengthen the series, so the end is tested after its
                // result, and endBonus runs only when nothing is pending.
                if (s.freeGame == s.freeGames && !s.freeSpinPending()) {
                    Control::endBonus(s);
                    ++series;
                }
            } else if (waiting && s.gamble < kMaxGambles && pick.randRange(0, 1)) {
                DoubleUp<T>::selectCard(s, m, pick.randRange(0, 1), src);
                ++doubleUps;
            } else if (waiting) {
                const double before = m.maxWin;
                Control::takeWin(s, m);
                ASSERT_GE(m.maxWin, 0.0) << "bank before " << before;
                ++collects;
            } else {
                // This branch also takes states with paid 0 and isTaken still false, so the flag
                // is set to close that round before the next stake.
                s.isTaken = true;
                s.betPerLine = kBets[pick.randRange(0, 3)];
                s.lines = kLines[pick.randRange(0, 4)];
                if (Control::startScrolling(s, m) != SpinStart::Paid) continue;
                Control::getScrollingGameResult(s, m, src);
            }
            // Free spins, double-ups and paid spins all arrive here, so a win is held against the
            // bank right after the step that changed it.
            if (s.paid > 0 && !s.isTaken) {
                ASSERT_LE(static_cast<double>(s.paid) * m.denomination, m.maxWin)
                    << "seed " << seed << " step " << step << " freeGames " << s.freeGames;
            }
        }
    }
    // Without these counts the limit check could pass on play that never reached a series, a
    // double-up or a collect.
    EXPECT_GT(series, 0);
    EXPECT_GT(doubleUps, 0);
    EXPECT_GT(collects, 0);
    if constexpr (T::kHasGorrel) {
        EXPECT_GT(gorrels, 0);
    }
    if constexpr (T::kHasHearts) {
        EXPECT_GT(heartSpins, 0);
    }
}

} // namespace
