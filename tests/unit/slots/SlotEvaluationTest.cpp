#include "SlotTitles.h"

#include "slots/engine/SlotEvaluation.h"

using namespace tav;
using namespace tav::test;

namespace {

using Line = std::array<int, 5>;

TEST(SlotLineWin, OrvellanLineRule) {
    constexpr int W = 11, B = 12;
    struct Case {
        Line line;
        LineResult expected;
    };
    const Case cases[] = {
        {{W, W, W, W, W}, {9000, 11, 5}},
        {{1, 1, 1, 1, W}, {200, 1, 5}},
        {{W, 0, W, 0, W}, {200, 0, 5}},
        {{0, 0, 1, 2, 3}, {2, 0, 2}},
        {{B, W, W, W, W}, {0, -1, 0}},
        // The best prefix pays, not the longest: three wilds (250) beat four of symbol 0 doubled (50).
        {{W, W, W, 0, 5}, {250, 11, 3}},
        // Ties go to the longer prefix: two wilds and three of symbol 0 doubled both pay 10.
        {{W, W, 0, 5, 5}, {10, 0, 3}},
        // Nothing pays; the last recorded prefix is the single wild with its pay of 0.
        {{W, B, B, B, B}, {0, 11, 1}},
        {{W, W, B, W, W}, {10, 11, 2}},
        {{9, W, 9, 3, 3}, {50, 9, 3}},
        {{4, 4, 4, 4, 4}, {125, 4, 5}},
        {{8, 8, 8, W, 1}, {200, 8, 4}},
    };
    for (const auto& c : cases) {
        const LineResult r = SlotEvaluation<OrvellanSlot>::getLineWin(c.line);
        EXPECT_EQ(r.pay, c.expected.pay) << ::testing::PrintToString(c.line);
        if (c.expected.pay > 0 || c.expected.symbol < 0) {
            EXPECT_EQ(r, c.expected) << ::testing::PrintToString(c.line);
        }
    }
    // The three titles that share the table share the rule.
    for (const auto& c : cases) {
        EXPECT_EQ(SlotEvaluation<DravikSlot>::getLineWin(c.line).pay, c.expected.pay);
        EXPECT_EQ(SlotEvaluation<PelloroSlot>::getLineWin(c.line).pay, c.expected.pay);
        EXPECT_EQ(SlotEvaluation<HollorinSlot>::getLineWin(c.line).pay, c.expected.pay);
    }
}

TEST(SlotLineWin, SkarnelAndVelvantaWildsDoNotDouble) {
    struct Case {
        const char* what;
        LineResult got;
        LineResult expected;
    };
    const Case cases[] = {
        {"Skarnel wild 7 7 0 0", SlotEvaluation<SkarnelSlot>::getLineWin({8, 7, 7, 0, 0}), {30, 7, 3}},
        {"Skarnel five wilds", SlotEvaluation<SkarnelSlot>::getLineWin({8, 8, 8, 8, 8}), {5000, 8, 5}},
        {"Skarnel wild bonus", SlotEvaluation<SkarnelSlot>::getLineWin({9, 8, 8, 8, 8}), {0, -1, 0}},
        {"Skarnel run into gorrel", SlotEvaluation<SkarnelSlot>::getLineWin({5, 5, 10, 5, 5}), {5, 5, 2}},
        {"Skarnel 6 6 wild 6", SlotEvaluation<SkarnelSlot>::getLineWin({6, 6, 8, 6, 1}), {100, 6, 4}},
        {"Velvanta single wild", SlotEvaluation<VelvantaSlot>::getLineWin({9, 0, 1, 2, 3}), {2, 9, 1}},
        {"Velvanta wild 8", SlotEvaluation<VelvantaSlot>::getLineWin({9, 8, 0, 1, 2}), {5, 8, 2}},
        {"Velvanta wild 3 3", SlotEvaluation<VelvantaSlot>::getLineWin({9, 3, 3, 0, 1}), {10, 3, 3}},
        {"Velvanta wild wild 0", SlotEvaluation<VelvantaSlot>::getLineWin({9, 9, 0, 1, 2}), {10, 9, 2}},
        {"Velvanta five wilds", SlotEvaluation<VelvantaSlot>::getLineWin({9, 9, 9, 9, 9}), {10000, 9, 5}},
        {"Velvanta bonus first", SlotEvaluation<VelvantaSlot>::getLineWin({10, 9, 9, 9, 9}), {0, -1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Windows in which reels 0 and 1 share no symbol and hold no wild: no line pays.
constexpr std::array<int, 3> kA{0, 1, 2}, kB{3, 4, 5};

TEST(SlotWin, ScatterAndLinesOverTheWholeWindow) {
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    const SlotWindow threeBonus = windowOf({{{12, 1, 2}, kB, {0, 12, 2}, kA, {0, 1, 12}}});
    const SlotWindow oneBonus = windowOf({{{12, 1, 2}, kB, kA, kB, kA}});
    const SlotWindow fiveBonus = windowOf({{{12, 1, 2}, {3, 12, 5}, {12, 7, 8}, {3, 4, 12}, {12, 1, 2}}});
    const SlotWindow fiveBonusVelvanta =
        windowOf({{{10, 1, 2}, {3, 10, 5}, {10, 7, 8}, {3, 4, 10}, {10, 1, 2}}});
    const SlotWindow wildsMiddle = windowOf({{{0, 11, 2}, {3, 11, 5}, {6, 11, 8}, {0, 11, 2}, {3, 11, 5}}});
    // Five of symbol 0 along the middle row, the top row starting 1 1 1.
    const SlotWindow zerosMiddle = windowOf({{{1, 0, 2}, {1, 0, 5}, {1, 0, 8}, {3, 0, 2}, {3, 0, 5}}});
    const Case cases[] = {
        {"Orvellan three bonus, 9 lines", SlotEvaluation<OrvellanSlot>::getWin(threeBonus, 9), 45},
        {"Orvellan three bonus, 1 line", SlotEvaluation<OrvellanSlot>::getWin(threeBonus, 1), 5},
        {"Orvellan one bonus", SlotEvaluation<OrvellanSlot>::getWin(oneBonus, 9), 0},
        {"Orvellan five bonus", SlotEvaluation<OrvellanSlot>::getWin(fiveBonus, 9), 4500},
        {"Orvellan five wilds line 1", SlotEvaluation<OrvellanSlot>::getWin(wildsMiddle, 1), 9000},
        {"Orvellan line 1 only", SlotEvaluation<OrvellanSlot>::getWin(zerosMiddle, 1), 100},
        // Line 2 (top row) pays three of symbol 1 = 5; lines 4-9 pay nothing here.
        {"Orvellan lines 1-3", SlotEvaluation<OrvellanSlot>::getWin(zerosMiddle, 3), 105},
        {"Pelloro three bonus", SlotEvaluation<PelloroSlot>::getWin(threeBonus, 9), 45},
        {"Velvanta five bonus", SlotEvaluation<VelvantaSlot>::getWin(fiveBonusVelvanta, 9), 3600},
        {"lines beyond 9 count as 9", SlotEvaluation<OrvellanSlot>::getWin(threeBonus, 12), 45},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(SlotWin, SkarnelCountsBonusSymbolsOnConsecutiveReelsFromTheLeft) {
    // Skarnel: 9 bonus, 8 wild. Columns without a shared symbol on reels 0 and 1.
    struct Case {
        const char* what;
        SlotWindow w;
        int k;
        int win;
    };
    const Case cases[] = {
        {"reels 0-2", windowOf({{{9, 1, 2}, {3, 9, 5}, {0, 1, 9}, kA, kB}}), 3, 18},
        {"reels 0-3", windowOf({{{9, 1, 2}, {3, 9, 5}, {0, 1, 9}, {9, 4, 5}, kB}}), 4, 135},
        {"all five", windowOf({{{9, 1, 2}, {3, 9, 5}, {0, 1, 9}, {9, 4, 5}, {0, 9, 2}}}), 5, 450},
        {"reels 0, 1, 3, 4", windowOf({{{9, 1, 2}, {3, 9, 5}, {0, 1, 2}, {9, 4, 5}, {0, 9, 2}}}), 2, 0},
        {"reels 1-4, none on reel 0", windowOf({{{0, 1, 2}, {3, 9, 5}, {0, 1, 9}, {9, 4, 5}, {0, 9, 2}}}), 0,
         0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlotEvaluation<SkarnelSlot>::bonusCount(c.w), c.k) << c.what;
        EXPECT_EQ(SlotEvaluation<SkarnelSlot>::getWin(c.w, 9), c.win) << c.what;
    }
}

TEST(SlotWin, VelvantaHeartsTurnTheirCellsWildForTheLinesOnly) {
    // No wild, no shared symbol on reels 0 and 1, so nothing pays without hearts.
    const SlotWindow w = windowOf({{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 1, 2}, {3, 4, 5}}});
    ASSERT_EQ(SlotEvaluation<VelvantaSlot>::getWin(w, 9), 0);
    // A heart on reel 0, row 1: lines 1, 6 and 7 start with the wild and pay 2 each.
    EXPECT_EQ(SlotEvaluation<VelvantaSlot>::getWin(w, 9, {1, -1, -1, -1, -1}), 6);
    EXPECT_EQ(SlotEvaluation<VelvantaSlot>::getWin(w, 1, {1, -1, -1, -1, -1}), 2);
    // Hearts on reel 0 row 1 and reel 1 row 1: line 1 reads wild, wild, 7 -> three of symbol 7 (25)
    // beat two wilds (10); lines 6 and 7 read wild, 3 and wild, 5 -> 2 each; line 4 reads 0, wild, 8
    // -> nothing, the wild not doubling.
    EXPECT_EQ(SlotEvaluation<VelvantaSlot>::getWin(w, 9, {1, 1, -1, -1, -1}), 29);
    // The scatter count ignores hearts.
    const SlotWindow twoBonus = windowOf({{{10, 1, 2}, {3, 10, 5}, {6, 7, 8}, {0, 1, 2}, {3, 4, 5}}});
    EXPECT_EQ(SlotEvaluation<VelvantaSlot>::getWin(twoBonus, 9), 18);
    // Other titles have no hearts: the list is ignored.
    EXPECT_EQ(SlotEvaluation<OrvellanSlot>::getWin(w, 9, {1, 1, 1, 1, 1}), 0);
}

} // namespace
