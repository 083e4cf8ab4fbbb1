/*
 * Checks the random draws that fill the slot windows, from the symbol strips up to whole windows
 * and the hearts laid over them. A strip holds each symbol as one run of entries, a cut decides
 * how many of them a draw can reach, and columns and windows are built from such draws. The exact
 * tests queue values in RiggedRandomSources and then read its counters, which shows that the
 * queued values were used up and whether the direct or the pooled side was asked. The broad tests
 * draw thousands of times and check rules that hold for each result, or shares within a tolerance.
 */
#include "SlotTitles.h"

#include "RiggedRandomSources.h"

#include "platform/Random.h"
#include "slots/engine/SlotDraw.h"
#include "slots/engine/SlotEvaluation.h"

using namespace tav;
using namespace tav::test;

namespace {

TEST(SlotStrip, ShapesOfTheFourStripsInIncreasingSymbolRuns) {
    struct Case {
        const SymbolStrip& strip;
        int length;
        std::vector<int> weights;
    };
    const Case cases[] = {
        {OrvellanSlot::strip, 355, {40, 40, 40, 40, 30, 30, 25, 25, 22, 16, 16, 12, 19}},
        {HollorinSlot::strip, 355, {40, 40, 40, 40, 30, 30, 25, 25, 22, 16, 16, 12, 19}},
        {PelloroSlot::strip, 341, {40, 40, 40, 40, 30, 30, 24, 24, 20, 14, 14, 12, 13}},
        {SkarnelSlot::strip, 130, {20, 20, 20, 14, 14, 8, 7, 6, 6, 7, 8}},
        {VelvantaSlot::strip, 261, {40, 40, 36, 30, 28, 22, 22, 18, 10, 8, 7}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.strip.length, c.length);
        int at = 0;
        // The position runs on from one symbol to the next, so a run that is too long, too short
        // or out of order fails at its first wrong entry. The weights must also add up to the
        // strip's length.
        for (std::size_t sym = 0; sym < c.weights.size(); ++sym) {
            for (int k = 0; k < c.weights[sym]; ++k, ++at) {
                ASSERT_EQ(c.strip.entries[static_cast<std::size_t>(at)], static_cast<int>(sym))
                    << "entry " << at;
            }
        }
        EXPECT_EQ(at, c.length);
    }
    // The bonus is symbol 12 on these strips, so its weight repeats the last number of the row
    // above.
    EXPECT_EQ(OrvellanSlot::strip.bonusWeight, 19);
    EXPECT_EQ(PelloroSlot::strip.bonusWeight, 13);
}

// The cut takes entries off the end of the strip, where the rarest special symbol lies. Orvellan's
// bonus run starts at entry 336, so 345 leaves 9 of its 19 entries. In free games the reach
// shrinks by one entry for each further 15 games: 45 gives 355 - 2 = 353. The floor of 337 keeps
// one bonus entry, so the bonus can still be drawn after 600. Pelloro loses one entry per 90
// games, 270 giving 341 - 3 = 338, and its floor of 329 also keeps one.
TEST(SlotStrip, RangeCutDecidesHowMuchOfTheStripADrawCovers) {
    struct Case {
        const char* what;
        int covered;
        int expected;
    };
    const Case cases[] = {
        {"Orvellan base", SlotDraw<OrvellanSlot>::drawableLength({.freeGamesCount = 0}), 345},
        {"Orvellan 15", SlotDraw<OrvellanSlot>::drawableLength({.freeGamesCount = 15}), 355},
        {"Orvellan 30", SlotDraw<OrvellanSlot>::drawableLength({.freeGamesCount = 30}), 354},
        {"Orvellan 45", SlotDraw<OrvellanSlot>::drawableLength({.freeGamesCount = 45}), 353},
        {"Orvellan 285 floor", SlotDraw<OrvellanSlot>::drawableLength({.freeGamesCount = 285}), 337},
        {"Orvellan 600 floor", SlotDraw<OrvellanSlot>::drawableLength({.freeGamesCount = 600}), 337},
        {"Dravik 30", SlotDraw<DravikSlot>::drawableLength({.freeGamesCount = 30}), 354},
        {"Hollorin base", SlotDraw<HollorinSlot>::drawableLength({.freeGamesCount = 0}), 345},
        {"Pelloro base", SlotDraw<PelloroSlot>::drawableLength({.freeGamesCount = 0}), 337},
        {"Pelloro 45", SlotDraw<PelloroSlot>::drawableLength({.freeGamesCount = 45}), 341},
        {"Pelloro 90", SlotDraw<PelloroSlot>::drawableLength({.freeGamesCount = 90}), 340},
        {"Pelloro 135", SlotDraw<PelloroSlot>::drawableLength({.freeGamesCount = 135}), 340},
        {"Pelloro 180", SlotDraw<PelloroSlot>::drawableLength({.freeGamesCount = 180}), 339},
        {"Pelloro 270", SlotDraw<PelloroSlot>::drawableLength({.freeGamesCount = 270}), 338},
        {"Pelloro 5000 floor", SlotDraw<PelloroSlot>::drawableLength({.freeGamesCount = 5000}), 329},
        {"Skarnel cut", SlotDraw<SkarnelSlot>::drawableLength({.wholeStrip = false}), 126},
        {"Skarnel whole", SlotDraw<SkarnelSlot>::drawableLength({.wholeStrip = true}), 130},
        {"Skarnel cut ignores n", SlotDraw<SkarnelSlot>::drawableLength({.freeGamesCount = 10}), 126},
        {"Velvanta base", SlotDraw<VelvantaSlot>::drawableLength({.freeGamesCount = 0}), 261},
        {"Velvanta 40", SlotDraw<VelvantaSlot>::drawableLength({.freeGamesCount = 40}), 261},
    };
    for (const auto& c : cases) EXPECT_EQ(c.covered, c.expected) << c.what;
}

TEST(SlotStrip, TheHighestValueOfADrawLandsOnTheLastCoveredEntry) {
    SystemRandom gen(1);
    StandardRandomSources base(gen);
    RiggedRandomSources src(base);
    // The largest double below 1, the end of the range a unit draw can return; it must not run
    // past the last covered entry.
    const double top = std::nextafter(1.0, 0.0);
    // Outside free games Orvellan's top draw is entry 344 (symbol 12, the 9th bonus entry); with
    // n = 15 entry 354; Skarnel's cut top is entry 125, a gorrel entry, refused where not allowed.
    src.queueDirect({top});
    EXPECT_EQ(SlotDraw<OrvellanSlot>::getRandomSlot(src, {.freeGamesCount = 0}), 12);
    // Entry 335 is the last of symbol 11, one below the start of the bonus run, so this pins the
    // border between the two.
    src.queueDirect({unitFor(335, 345)});
    EXPECT_EQ(SlotDraw<OrvellanSlot>::getRandomSlot(src, {.freeGamesCount = 0}), 11);
    // Two values are queued because the first is refused: entry 125 is a gorrel, and the draw
    // repeats with entry 0.
    src.queueDirect({top, unitFor(0, 126)});
    EXPECT_EQ(SlotDraw<SkarnelSlot>::getRandomSlot(src, {.gorrelAllowed = false}), 0);
    src.queueDirect({top});
    EXPECT_EQ(SlotDraw<SkarnelSlot>::getRandomSlot(src, {.gorrelAllowed = true}), 10);
    // An exclusion repeats the draw.
    src.queueDirect({unitFor(0, 345), unitFor(40, 345)});
    // Entry 0 gives the excluded symbol 0, so the second value, entry 40, decides and gives 1. The
    // empty queue below confirms that both were taken.
    const int excl[] = {0};
    EXPECT_EQ(SlotDraw<OrvellanSlot>::getRandomSlot(src, {}, excl, 1), 1);
    EXPECT_EQ(src.pendingDirect(), 0u);
}

TEST(SlotStrip, ColumnShuffleTakesTheDrawnSymbolsInTheOrderOfItsDraws) {
    SystemRandom gen(1);
    StandardRandomSources base(gen);
    RiggedRandomSources src(base);
    // Symbols drawn: 0, 1 (entry 40), 2 (entry 80); shuffle j = 2, then 0, then 0:
    // row 0 = left[2] = 2; left = [0, 1]; row 1 = left[0] = 0; left = [1]; row 2 = 1.
    src.queuePool({unitFor(0, 345), unitFor(40, 345), unitFor(80, 345), unitFor(2, 3), unitFor(0, 2), 0.0});
    int rows[3];
    SlotDraw<OrvellanSlot>::getRandomColumn(src, {.direct = false}, rows);
    EXPECT_EQ(rows[0], 2);
    EXPECT_EQ(rows[1], 0);
    EXPECT_EQ(rows[2], 1);
    // The last shuffle step takes a value although only one symbol is left. Code that skipped it
    // would leave the 0.0 in the queue and shift the draws that follow.
    EXPECT_EQ(src.pendingPool(), 0u);
    EXPECT_EQ(src.directDraws(), 0u);
}

template <class T> class SlotDrawAllTitles : public ::testing::Test {};
TYPED_TEST_SUITE(SlotDrawAllTitles, AllSlotTitles, SlotTitleNames);

TYPED_TEST(SlotDrawAllTitles, WindowsHoldThreeDifferentSymbolsPerReelAndNullWindowsPayNothing) {
    using T = TypeParam;
    SystemRandom gen(7);
    StandardRandomSources src(gen);
    const auto& p = T::params;
    // Thirteen counters fit the longest strips, whose symbols run from 0 to 12; titles with fewer
    // symbols leave the rest unused.
    std::array<int, 13> seen{};
    for (int i = 0; i < 4000; ++i) {
        // Odd rounds draw null windows. The even ones alternate between arguments for a free-games
        // series and for the base game, so both cuts are covered 1000 times each.
        const bool nullWindow = i % 2 == 1;
        const DrawArgs a = T::outcomeArgs(SpinState{.freeGames = (i % 4 == 0) ? p.freeGames[0] : 0});
        const SlotWindow w =
            nullWindow ? SlotDraw<T>::getRandomNullSlots(src) : SlotDraw<T>::getRandomSlots(src, a);
        for (int reel = 0; reel < 5; ++reel) {
            const int a0 = w[reel * 3], a1 = w[reel * 3 + 1], a2 = w[reel * 3 + 2];
            ASSERT_TRUE(a0 != a1 && a0 != a2 && a1 != a2) << "reel " << reel;
            for (int row = 0; row < 3; ++row) {
                const int s = w[reel * 3 + row];
                ASSERT_GE(s, 0);
                ASSERT_LT(s, p.symbolCount);
                ++seen[static_cast<std::size_t>(s)];
                if (s == p.gorrelSlotIndex) {
                    ASSERT_EQ(reel, 2) << "gorrel off the middle reel";
                }
            }
        }
        if (nullWindow) {
            for (int lines = 1; lines <= 9; lines += 2) ASSERT_EQ(SlotEvaluation<T>::getWin(w, lines), 0);
            // A null window must also stay short of a scatter award, not just of line wins. Titles
            // that need the scatter on consecutive reels may show two bonus symbols, the others
            // one.
            ASSERT_LE(SlotEvaluation<T>::bonusCount(w), T::kScatterOnConsecutiveReels ? 2 : 1);
        }
    }
    for (int s = 0; s < p.symbolCount; ++s) EXPECT_GT(seen[static_cast<std::size_t>(s)], 0) << "symbol " << s;
}

TYPED_TEST(SlotDrawAllTitles, FillerAndEntrySymbolsFollowTheTitlesDrawRules) {
    using T = TypeParam;
    SystemRandom gen(3);
    StandardRandomSources base(gen);
    RiggedRandomSources src(base);
    const TitleMath& math = T::math();
    // The reel repeats every 5 rounds and the free-games count every 3, so each of the 15 pairs
    // comes up 200 times.
    for (int i = 0; i < 3000; ++i) {
        const int reel = i % 5;
        const int filler = math.fillerSymbol(reel, (i % 3) * T::params.freeGames[0], src);
        const int entry = math.entrySymbol(reel, src);
        if (reel != 2) {
            ASSERT_NE(filler, T::params.gorrelSlotIndex);
            ASSERT_NE(entry, T::params.gorrelSlotIndex);
        }
    }
    // Fillers and entry symbols come from the direct generator only.
    EXPECT_EQ(src.pooledDraws(), 0u);
}

TEST(SlotDraw, SkarnelGorrelShareOnTheMiddleReelFollowsTheStripInUse) {
    SystemRandom gen(11);
    StandardRandomSources src(gen);
    int cut = 0, whole = 0;
    const int n = 60000;
    for (int i = 0; i < n; ++i) {
        cut += SlotDraw<SkarnelSlot>::getRandomSlot(src, {.gorrelAllowed = true}) == 10;
        whole += SlotDraw<SkarnelSlot>::getRandomSlot(src, {.gorrelAllowed = true, .wholeStrip = true}) == 10;
    }
    EXPECT_NEAR(cut / double(n), 4.0 / 126, 0.004);
    EXPECT_NEAR(whole / double(n), 8.0 / 130, 0.005);
}

TEST(SlotDraw, HeartsAvoidTheWildAndTheBonusAndFollowTheChanceIn101) {
    SystemRandom gen(5);
    StandardRandomSources base(gen);
    RiggedRandomSources src(base);
    // Reel 0: wild, bonus, 3: the row draws 0 and 1 are refused, 2 stands.
    const SlotWindow w = windowOf({{{9, 10, 3}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}});
    // Of the 101 values, those below 40 give a heart: 39 does and 40 does not. A row is drawn only
    // after a heart is granted, so a reel without one uses a single value. Repeating refused rows
    // must end, because a reel shows three different symbols and only two of them can be 9 and 10.
    src.queuePool({unitFor(39, 101), unitFor(0, 3), unitFor(1, 3), unitFor(2, 3), // reel 0: heart, row 2
                   unitFor(40, 101),                                              // reel 1: 40 gives none
                   unitFor(0, 101), unitFor(1, 3),                                // reel 2: row 1
                   unitFor(100, 101), unitFor(100, 101)});                        // reels 3, 4: none
    const Hearts h = SlotDraw<VelvantaSlot>::genHearts(w, src, false);
    EXPECT_EQ(h, (Hearts{2, -1, 1, -1, -1}));
    EXPECT_EQ(src.pendingPool(), 0u);

    int withHeart = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const SlotWindow rw = SlotDraw<VelvantaSlot>::getRandomSlots(base, {.direct = false});
        const Hearts rh = SlotDraw<VelvantaSlot>::genHearts(rw, base, false);
        for (int r = 0; r < 5; ++r) {
            if (rh[r] < 0) continue;
            ++withHeart;
            const int s = rw[r * 3 + rh[r]];
            ASSERT_NE(s, 9);
            ASSERT_NE(s, 10);
        }
    }
    // The chance is drawn once per reel, before the row, so refused rows do not lower it: about
    // 39600 hearts are expected on 100000 reels.
    EXPECT_NEAR(withHeart / (5.0 * n), 40.0 / 101, 0.01);
}

} // namespace
