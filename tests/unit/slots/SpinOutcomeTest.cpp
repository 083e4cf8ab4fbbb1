/*
 * Tests how a spin moves money, wins and free games, feeding the spin control rigged random values
 * and, where needed, fixed windows. A spin has two steps: startScrolling takes the stake and feeds
 * the bank, or counts a free spin; getScrollingGameResult then takes the forced-loss value, draws
 * windows until the bank can cover one, and settles the win into the SpinState. Many tests run the
 * second step alone from a hand-set state. Wins are counted in units worth ten of the credits and
 * the bank, so a win of 8 needs a bank of 80.
 */
#include "SlotTitles.h"

#include "RiggedRandomSources.h"

#include "platform/Random.h"
#include "slots/engine/SpinOutcomeControl.h"

using namespace tav;
using namespace tav::test;

namespace {

// A draw that hands out the windows of a list in turn, the last one again and again.
struct ListDraw {
    // Must hold at least one window: with an empty list size() - 1 wraps round to a huge number
    // and the index below runs past the end.
    std::vector<SlotWindow> windows;
    std::size_t next = 0;
    template <class Src> void operator()(Src&, const DrawArgs&, SlotWindow& w) {
        // Repeating the last window lets a one-window list stand for a bank that refuses the same
        // window on every redraw.
        w = windows[std::min(next, windows.size() - 1)];
        ++next;
    }
};

// Orvellan-table windows: nothing pays; five wilds on line 1; three bonus symbols and nothing else.
const SlotWindow kLosing = windowOf({{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 1, 2}, {3, 4, 5}}});
const SlotWindow kWilds = windowOf({{{0, 11, 2}, {3, 11, 5}, {6, 11, 8}, {0, 11, 2}, {3, 11, 5}}});
// Three of symbol 4 on line 1 and nothing else: 10 on any number of lines.
const SlotWindow kTen = windowOf({{{0, 4, 2}, {3, 4, 5}, {6, 4, 8}, {0, 1, 2}, {3, 7, 5}}});

// Per title, windows that award free games and one that pays a plain line win.
template <class T> SlotWindow threeBonusFor() {
    // The bonus symbol has a different index from title to title, so the window is built from the
    // title's own parameters.
    const int b = T::params.bonusSlotIndex;
    // Bonus symbols on reels 0-2 (consecutive, so Skarnel counts them too); nothing else pays.
    return windowOf({{{b, 1, 2}, {3, b, 5}, {0, 1, b}, {0, 1, 2}, {3, 4, 5}}});
}
template <class T> SlotWindow fourBonusFor() {
    // The same window with a bonus symbol on reel 3 as well, which moves the award up a step: for
    // Velvanta 180 and 15 free games instead of 45 and 8.
    const int b = T::params.bonusSlotIndex;
    return windowOf({{{b, 1, 2}, {3, b, 5}, {0, 1, b}, {b, 1, 2}, {3, 4, 5}}});
}
template <class T> SlotWindow kLosingFor() {
    return kLosing;
}

// The order of the members matters: each one holds on to the one above it, and members are built
// in the order they are declared. Values queued in src are handed out first; once they run out,
// draws come from the seeded generator.
struct SpinOutcomeFixture {
    SystemRandom gen{42};
    StandardRandomSources base{gen};
    RiggedRandomSources src{base};
};

// Runs only the first step of a spin, through a function pointer per title so that all the titles
// fit in one table.
TEST(SpinStart, MoneyOfAPaidSpinAndOfAFreeSpin) {
    struct Case {
        const char* what;
        SpinStart (*start)(SpinState&, TerminalMoney&);
        double percentage;
        std::int64_t credits;
        int bet, lines;
        SpinStart result;
        double bankAfter;
        std::int64_t creditsAfter;
    };
    // The stake is lines x bet x denomination: 9 x 1 x 10 = 90 leaves 910 of 1000 credits. The
    // bank gets the percentage of it, 90 x 0.95 = 85.5 or 90 x 0.90 = 81, except where a title's
    // share is fixed: Skarnel at 90 % and Hollorin at 80 % still give 85.5. A balance equal to the
    // stake is enough; one credit less is refused.
    const Case cases[] = {
        {"Orvellan 9 lines bet 1", SpinOutcomeControl<OrvellanSlot>::startScrolling, 95, 1000, 1, 9,
         SpinStart::Paid, 85.5, 910},
        {"Orvellan at 90 %", SpinOutcomeControl<OrvellanSlot>::startScrolling, 90, 1000, 1, 9,
         SpinStart::Paid, 81, 910},
        {"Skarnel fixed share", SpinOutcomeControl<SkarnelSlot>::startScrolling, 90, 1000, 1, 9,
         SpinStart::Paid, 85.5, 910},
        {"Hollorin fixed share", SpinOutcomeControl<HollorinSlot>::startScrolling, 80, 1000, 1, 9,
         SpinStart::Paid, 85.5, 910},
        {"Velvanta bet 20 on 5", SpinOutcomeControl<VelvantaSlot>::startScrolling, 95, 1000, 20, 5,
         SpinStart::Paid, 950, 0},
        {"stake just covered", SpinOutcomeControl<PelloroSlot>::startScrolling, 95, 90, 1, 9, SpinStart::Paid,
         85.5, 0},
        {"stake not covered", SpinOutcomeControl<DravikSlot>::startScrolling, 95, 89, 1, 9,
         SpinStart::Refused, 0, 89},
    };
    for (const auto& c : cases) {
        // The odd starting values make a change visible: a paid start must clear isTaken and
        // gamble, a refused one must leave both alone, and neither may touch paid.
        SpinState s{.lines = c.lines, .betPerLine = c.bet, .isTaken = true, .gamble = 3, .paid = 7};
        TerminalMoney m{.credits = c.credits, .maxWin = 0, .denomination = 10, .percentage = c.percentage};
        EXPECT_EQ(c.start(s, m), c.result) << c.what;
        EXPECT_DOUBLE_EQ(m.maxWin, c.bankAfter) << c.what;
        EXPECT_EQ(m.credits, c.creditsAfter) << c.what;
        const bool paid = c.result == SpinStart::Paid;
        EXPECT_EQ(s.isTaken, !paid) << c.what;
        EXPECT_EQ(s.gamble, paid ? 0 : 3) << c.what;
        EXPECT_EQ(s.paid, 7) << c.what;
    }

    // Game 2 of 15 is behind us, so the start counts game 3. With no credits at all it still goes
    // through, since a free spin takes no stake and adds nothing to the bank.
    SpinState s{.isTaken = true, .freeGames = 15, .freeGame = 2, .gamble = 0, .paid = 45};
    TerminalMoney m{.credits = 0, .maxWin = 10};
    EXPECT_EQ(SpinOutcomeControl<OrvellanSlot>::startScrolling(s, m), SpinStart::Free);
    EXPECT_EQ(s.freeGame, 3);
    EXPECT_EQ(m.credits, 0);
    EXPECT_DOUBLE_EQ(m.maxWin, 10);
    EXPECT_TRUE(s.isTaken);
}

template <class T> class SpinOutcomeAllTitles : public ::testing::Test {};
// SlotTitleNames puts the title word into the test name, so a failure names the title and not just
// a type number.
TYPED_TEST_SUITE(SpinOutcomeAllTitles, AllSlotTitles, SlotTitleNames);

TYPED_TEST(SpinOutcomeAllTitles, ForcedLossesComeAtOneMinusPercentageOverTheDivisor) {
    using T = TypeParam;
    SystemRandom gen(1234);
    StandardRandomSources src(gen);
    // A bank this large refuses no window, so whatever is counted below comes from the forced-loss
    // test alone.
    const TerminalMoney m{.credits = 0, .maxWin = 1e12};
    const int n = 100000;
    int forced = 0;
    for (int i = 0; i < n; ++i) {
        SpinState s;
        const SpinOutcome o = SpinOutcomeControl<T>::getScrollingGameResult(s, m, src);
        if (o.forcedLoss) {
            ++forced;
            // A forced loss is decided before any outcome window is drawn, hence no draws, yet the
            // window left in the state must still show no win.
            ASSERT_EQ(o.draws, 0);
            ASSERT_EQ(s.paid, 0);
            ASSERT_EQ(SlotEvaluation<T>::getWin(s.slots, 9), 0);
        }
    }
    // The 95 is the percentage in force here, as m leaves that field at its default. A divisor of
    // 100, for example, would give 1 - 0.95 = 0.05. Over 100000 spins the standard error is at
    // most about 0.0016, so 0.005 leaves roughly three of them.
    const double expected = 1.0 - 95.0 / T::params.nullSpinDivisor;
    EXPECT_NEAR(forced / double(n), expected, 0.005) << "divisor " << T::params.nullSpinDivisor;
}

// A free spin must use up the forced-loss value even though it ignores it; if it did not, the
// later draws of the spin would each shift by one value.
TYPED_TEST(SpinOutcomeAllTitles, FreeSpinsTakeTheForcedLossValueButAreNeverForcedToLose) {
    using T = TypeParam;
    SpinOutcomeFixture f;
    const TerminalMoney m{.maxWin = 1e12};
    for (int i = 0; i < 50; ++i) {
        SpinState s{.freeGames = T::params.freeGames[0], .freeGame = 1, .paid = 5};
        // outcomeDirect tells which of the two channels a title takes its forced-loss value from,
        // so the 0.0 has to be queued on that one to be met.
        T::params.outcomeDirect ? f.src.queueDirect({0.0}) : f.src.queuePool({0.0});
        const SpinOutcome o =
            SpinOutcomeControl<T>::getScrollingGameResult(s, m, f.src, ListDraw{{kLosingFor<T>()}});
        ASSERT_FALSE(o.forcedLoss);
        ASSERT_EQ(o.draws, 1);
        ASSERT_EQ(f.src.pendingDirect() + f.src.pendingPool(), 0u);
        // The win is added to the running total of 5, not put in its place. The hearts are passed
        // along because a heart drawn in a Velvanta free spin can make this otherwise losing
        // window pay.
        ASSERT_EQ(s.paid, 5 + T::freeSpinMultiplier() * SlotEvaluation<T>::getWin(s.slots, 9, s.hearts));
    }
    // The same value forces a paid spin to lose.
    SpinState s;
    T::params.outcomeDirect ? f.src.queueDirect({0.0}) : f.src.queuePool({0.0});
    EXPECT_TRUE(SpinOutcomeControl<T>::getScrollingGameResult(s, m, f.src).forcedLoss);
}

// The stake of 90 is all the bank has: 85.5 after the start. A win of 8 needs 80 and fits, a win
// of 9 needs 90 and is redrawn.
TYPED_TEST(SpinOutcomeAllTitles, ABankOfZeroBeforeAPaidSpinLetsOnlyEightBetUnitsThrough) {
    using T = TypeParam;
    SystemRandom gen(99);
    StandardRandomSources src(gen);
    int wins = 0;
    for (int i = 0; i < 3000; ++i) {
        SpinState s;
        TerminalMoney m{.credits = 90, .maxWin = 0};
        ASSERT_EQ(SpinOutcomeControl<T>::startScrolling(s, m), SpinStart::Paid);
        ASSERT_DOUBLE_EQ(m.maxWin, 85.5);
        SpinOutcomeControl<T>::getScrollingGameResult(s, m, src);
        ASSERT_LE(s.paid, 8);
        wins += s.paid > 0;
    }
    // Without this the test would also pass if every spin lost.
    EXPECT_GT(wins, 0);
}

// With a bank of 0 each window of wilds is refused. After 1000 refusals the 1001st draw is still
// taken; after 1001 the loop gives up and uses the fallback window, with draws standing at 1001.
// With none refused, the first draw is kept.
TEST(SpinOutcome, TheDrawLoopAllowsTheFirstDrawAndAThousandRedraws) {
    struct Case {
        int refusedDraws;
        bool fallback;
    };
    for (const Case c : {Case{1000, false}, Case{1001, true}, Case{0, false}}) {
        SpinOutcomeFixture f;
        ListDraw draw;
        draw.windows.assign(static_cast<std::size_t>(c.refusedDraws), kWilds);
        // The window after the refused ones pays 0 but differs from any fallback by its cells.
        draw.windows.push_back(windowOf({{{0, 1, 2}, {3, 4, 5}, {0, 1, 2}, {3, 4, 5}, {0, 1, 2}}}));
        // A high value passes the forced-loss test; a low one would end this paid spin before the
        // draw loop began.
        f.src.queuePool({0.99});
        SpinState s;
        const TerminalMoney m{.maxWin = 0};
        const SpinOutcome o = SpinOutcomeControl<OrvellanSlot>::getScrollingGameResult(s, m, f.src, draw);
        EXPECT_EQ(o.fallback, c.fallback) << c.refusedDraws;
        EXPECT_EQ(o.draws, std::min(c.refusedDraws + 1, 1001)) << c.refusedDraws;
        EXPECT_EQ(s.paid, 0);
        EXPECT_EQ(SlotEvaluation<OrvellanSlot>::getWin(s.slots, 9), 0);
        if (!c.fallback) {
            EXPECT_EQ(s.slots, draw.windows.back());
        }
    }
}

// The check compares the whole amount owed with the bank, so a window that pays 0 is still refused
// when the bank is negative. The fallback then leaves the running total and the free game count as
// they were.
TEST(SpinOutcome, ABankBelowZeroRefusesEvenLosingWindows) {
    SpinOutcomeFixture f;
    SpinState s{.freeGames = 15, .freeGame = 4, .paid = 30};
    const TerminalMoney m{.maxWin = -1};
    const SpinOutcome o = SpinOutcomeControl<OrvellanSlot>::getScrollingGameResult(s, m, f.src);
    EXPECT_TRUE(o.fallback);
    EXPECT_EQ(o.draws, 1001);
    EXPECT_EQ(s.paid, 30);
    EXPECT_EQ(s.freeGames, 15);
    // During free games a bank below the running total refuses every draw too.
    SpinState t{.freeGames = 15, .freeGame = 4, .paid = 30};
    // The total of 30 already needs 300, so a bank of 299 cannot cover even a window that adds
    // nothing.
    EXPECT_TRUE(
        SpinOutcomeControl<OrvellanSlot>::getScrollingGameResult(t, TerminalMoney{.maxWin = 299}, f.src)
            .fallback);
    EXPECT_EQ(t.paid, 30);
}

// Starts each spin from a given state and a fixed window. At 9 lines and bet 1, three bonus
// symbols pay 45; a free spin in Orvellan or Hollorin counts a win three times, so 45 + 3 x 45 =
// 180, and at bet 2 Hollorin gives 3 x 90 = 270. Pelloro and Velvanta count it once. A retrigger
// adds to freeGames: 15 + 15 = 30.
TEST(SpinOutcome, SettlementAndAwardsOfPaidAndFreeSpins) {
    struct Case {
        const char* what;
        SpinOutcome (*spin)(SpinState&, const TerminalMoney&, RandomSources&, const SlotWindow&);
        SlotWindow window;
        SpinState before;
        int paid;
        int freeGames;
        int awarded;
    };
    // The pointer argument only carries the type and is never read. The unary plus turns the
    // lambda, which captures nothing, into a plain function pointer, so spins of different titles
    // fit the same Case field.
    auto spinWith = []<class T>(T*) {
        return +[](SpinState& s, const TerminalMoney& m, RandomSources& src, const SlotWindow& w) {
            return SpinOutcomeControl<T>::getScrollingGameResult(s, m, src, ListDraw{{w}});
        };
    };
    const auto orv = spinWith(static_cast<OrvellanSlot*>(nullptr));
    const auto drv = spinWith(static_cast<DravikSlot*>(nullptr));
    const auto hlr = spinWith(static_cast<HollorinSlot*>(nullptr));
    const auto plr = spinWith(static_cast<PelloroSlot*>(nullptr));
    const auto skn = spinWith(static_cast<SkarnelSlot*>(nullptr));
    const auto vlv = spinWith(static_cast<VelvantaSlot*>(nullptr));
    const SpinState paid{.isTaken = false};
    const Case cases[] = {
        {"Orvellan paid, 3 bonus", orv, threeBonusFor<OrvellanSlot>(), paid, 45, 15, 15},
        {"Dravik paid, 3 bonus", drv, threeBonusFor<DravikSlot>(), paid, 45, 15, 15},
        {"Hollorin paid, 3 bonus", hlr, threeBonusFor<HollorinSlot>(), paid, 45, 15, 15},
        {"Pelloro paid, 3 bonus", plr, threeBonusFor<PelloroSlot>(), paid, 45, 45, 45},
        {"Skarnel paid, 3 bonus", skn, threeBonusFor<SkarnelSlot>(), paid, 18, 10, 10},
        {"Velvanta paid, 3 bonus", vlv, threeBonusFor<VelvantaSlot>(), paid, 45, 8, 8},
        {"Velvanta paid, 4 bonus", vlv, fourBonusFor<VelvantaSlot>(), paid, 180, 15, 15},
        {"Orvellan paid, line at bet 2", orv, kTen, SpinState{.betPerLine = 2}, 20, 0, 0},
        {"Orvellan free, line", orv, kTen, SpinState{.freeGames = 15, .freeGame = 3, .paid = 45}, 75, 15, 0},
        {"Orvellan free, retrigger", orv, threeBonusFor<OrvellanSlot>(),
         SpinState{.freeGames = 15, .freeGame = 7, .paid = 45}, 180, 30, 15},
        {"Hollorin free, retrigger at bet 2", hlr, threeBonusFor<HollorinSlot>(),
         SpinState{.betPerLine = 2, .freeGames = 30, .freeGame = 7, .paid = 0}, 270, 45, 15},
        {"Pelloro free counts once", plr, kTen, SpinState{.freeGames = 45, .freeGame = 3, .paid = 45}, 55, 45,
         0},
        {"Pelloro free, retrigger", plr, threeBonusFor<PelloroSlot>(),
         SpinState{.freeGames = 45, .freeGame = 3, .paid = 0}, 45, 90, 45},
        {"Skarnel free, no second award", skn, threeBonusFor<SkarnelSlot>(),
         SpinState{.freeGames = 10, .freeGame = 3, .paid = 4}, 22, 10, 0},
        {"Velvanta free, 4 bonus with 8 counted", vlv, fourBonusFor<VelvantaSlot>(),
         SpinState{.freeGames = 8, .freeGame = 2, .paid = 0}, 180, 23, 15},
    };
    for (const auto& c : cases) {
        SpinOutcomeFixture f;
        // Free spins take no hearts here: their draws come after the window, all refused (>= 40).
        f.src.queuePool({0.99, 0.99, 0.99, 0.99, 0.99, 0.99});
        // Covers the titles that take the forced-loss value from the direct channel, where a low
        // value would turn the paid cases into forced losses.
        f.src.queueDirect({0.99});
        SpinState s = c.before;
        const SpinOutcome o = c.spin(s, TerminalMoney{.maxWin = 1e9}, f.src, c.window);
        EXPECT_EQ(s.slots, c.window) << c.what;
        EXPECT_EQ(s.paid, c.paid) << c.what;
        EXPECT_EQ(o.paid, c.paid) << c.what;
        EXPECT_EQ(s.freeGames, c.freeGames) << c.what;
        EXPECT_EQ(o.freeGamesAwarded, c.awarded) << c.what;
        // The number of the current free game stays put here, because startScrolling is the step
        // that counts it.
        EXPECT_EQ(s.freeGame, c.before.freeGame) << c.what;
    }
}

// Skarnel: a free spin whose window pays 10 (two 5s on lines 2 and 8) with the gorrel on reel 2.
const SlotWindow kSkarnelGorrelTen = windowOf({{{5, 1, 2}, {5, 3, 4}, {0, 10, 6}, {0, 1, 2}, {3, 4, 6}}});

// The gorrel doubles the total after the new win is added: (40 + 10) x 2 = 100, which needs a bank
// of exactly 1000. At 999 the same window is refused on each draw, and the fallback keeps the 40.
TEST(SpinOutcome, SkarnelGorrelDoublesTheSeriesTotalAndTheBankCheckCountsIt) {
    ASSERT_EQ(SlotEvaluation<SkarnelSlot>::getWin(kSkarnelGorrelTen, 9), 10);
    struct Case {
        double bank;
        bool fallback;
        int paid;
    };
    for (const Case c : {Case{1000, false, 100}, Case{999, true, 40}}) {
        SpinOutcomeFixture f;
        f.src.queueDirect({0.0});
        SpinState s{.freeGames = 10, .freeGame = 4, .paid = 40};
        const SpinOutcome o = SpinOutcomeControl<SkarnelSlot>::getScrollingGameResult(
            s, TerminalMoney{.maxWin = c.bank}, f.src, ListDraw{{kSkarnelGorrelTen}});
        EXPECT_EQ(o.fallback, c.fallback) << c.bank;
        EXPECT_EQ(o.gorrelDoubled, !c.fallback) << c.bank;
        EXPECT_EQ(s.paid, c.paid) << c.bank;
    }
    // In a paid spin the gorrel only winks.
    SpinOutcomeFixture f;
    // This spin is paid, so the value must be high enough to escape a forced loss and let the
    // window through.
    f.src.queueDirect({0.99});
    SpinState s;
    const SpinOutcome o = SpinOutcomeControl<SkarnelSlot>::getScrollingGameResult(
        s, TerminalMoney{.maxWin = 1e9}, f.src, ListDraw{{kSkarnelGorrelTen}});
    EXPECT_FALSE(o.gorrelDoubled);
    EXPECT_EQ(s.paid, 10);
}

// The total of 40 needs 400 against a bank of 399. A gorrel in the fallback window would double a
// total the bank has just failed to cover, so the window must not hold one; gorrelCell gives -1
// when there is none.
TEST(SpinOutcome, SkarnelFallbackIsALosingWindowWithoutTheGorrelAndNeverDoubles) {
    SystemRandom gen(8);
    StandardRandomSources src(gen);
    for (int i = 0; i < 300; ++i) {
        SpinState s{.freeGames = 10, .freeGame = 5, .paid = 40};
        // The bank refuses every draw, so the kept window is the fallback.
        const SpinOutcome o =
            SpinOutcomeControl<SkarnelSlot>::getScrollingGameResult(s, TerminalMoney{.maxWin = 399}, src);
        ASSERT_TRUE(o.fallback);
        ASSERT_EQ(SlotEvaluation<SkarnelSlot>::gorrelCell(s.slots), -1);
        ASSERT_FALSE(o.gorrelDoubled);
        ASSERT_EQ(s.paid, 40);
        ASSERT_EQ(SlotEvaluation<SkarnelSlot>::getWin(s.slots, 9), 0);
    }
}

TEST(SpinOutcome, VelvantaHeartsCountInTheBankCheckAndStayWithTheRecord) {
    // Nothing pays without hearts; a heart on reel 0, row 1 makes lines 1, 6 and 7 pay 2 each.
    const SlotWindow w = windowOf({{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 1, 2}, {3, 4, 5}}});
    // Each reel first draws from 0 to 100, and a result below 40 gives it a heart, whose row is
    // then drawn from 0 to 2. So 0 means a heart on reel 0, 1 puts it on row 1, and the four 0.999
    // values leave reels 1 to 4 without one and draw no row.
    const double heartReel0Row1[] = {
        0.0 /* forced-loss value */, unitFor(0, 101), unitFor(1, 3), 0.999, 0.999, 0.999, 0.999};
    struct Case {
        double bank;
        bool firstTaken;
    };
    // Three lines at 2 make 6, which needs 60. At 59 the draw is refused and its hearts go with
    // it: the redraw takes new ones from the generator, as the queue is used up.
    for (const Case c : {Case{60, true}, Case{59, false}}) {
        SpinOutcomeFixture f;
        f.src.queuePool(heartReel0Row1);
        SpinState s{.freeGames = 8, .freeGame = 1, .paid = 0};
        const SpinOutcome o = SpinOutcomeControl<VelvantaSlot>::getScrollingGameResult(
            s, TerminalMoney{.maxWin = c.bank}, f.src, ListDraw{{w}});
        if (c.firstTaken) {
            EXPECT_EQ(o.draws, 1);
            EXPECT_EQ(s.hearts, (Hearts{1, -1, -1, -1, -1}));
            EXPECT_EQ(s.paid, 6);
        } else {
            EXPECT_GT(o.draws, 1);
            EXPECT_LE(s.paid * 10, 59);
            // The hearts kept in the state must be those of the draw that was settled; left over
            // from a refused draw, they would give a different win here.
            EXPECT_EQ(s.paid, SlotEvaluation<VelvantaSlot>::getWin(s.slots, 9, s.hearts));
        }
    }
    // Paid spins never have hearts; a fallback clears them.
    SystemRandom gen(3);
    StandardRandomSources src(gen);
    for (int i = 0; i < 500; ++i) {
        // Starts with hearts left on all five reels, to show that a paid spin clears them whether
        // it is a forced loss or a drawn window.
        SpinState s{.hearts = {0, 0, 0, 0, 0}};
        SpinOutcomeControl<VelvantaSlot>::getScrollingGameResult(s, TerminalMoney{.maxWin = 1e9}, src);
        ASSERT_EQ(s.hearts, kNoHearts);
    }
    SpinState s{.freeGames = 8, .freeGame = 1, .paid = 10, .hearts = {0, 0, 0, 0, 0}};
    EXPECT_TRUE(SpinOutcomeControl<VelvantaSlot>::getScrollingGameResult(s, TerminalMoney{.maxWin = 99}, src)
                    .fallback);
    EXPECT_EQ(s.hearts, kNoHearts);
}

// A win of 12 moves 120: credits 100 to 220, bank 500 to 380. paid keeps its 12, so isTaken is
// what tells a collected win from a waiting one.
TEST(SpinOutcome, CollectMovesTheWinFromTheBankToTheCredits) {
    SpinState s{.isTaken = false, .paid = 12};
    TerminalMoney m{.credits = 100, .maxWin = 500};
    SpinOutcomeControl<OrvellanSlot>::takeWin(s, m);
    EXPECT_TRUE(s.isTaken);
    EXPECT_EQ(s.paid, 12);
    EXPECT_EQ(m.credits, 220);
    EXPECT_DOUBLE_EQ(m.maxWin, 380);

    // Ending the series clears both counters but keeps the win of 77, which is still to be
    // collected.
    SpinState fg{.freeGames = 30, .freeGame = 30, .paid = 77};
    SpinOutcomeControl<OrvellanSlot>::endBonus(fg);
    EXPECT_EQ(fg.freeGames, 0);
    EXPECT_EQ(fg.freeGame, 0);
    EXPECT_EQ(fg.paid, 77);
}

} // namespace
