/*
 * Builds win lists from hand-made spin states and checks each action's type, line, win and symbol,
 * the multiplier, the total and the lit cells. Each test puts a fixed window into a SpinState,
 * passes it with the fixture's random sources to a title's showWin, and reads the returned
 * WinList. Windows are written reel by reel, three symbols to a reel, so a cell's number is reel *
 * 3 + row.
 */
#include "SlotTitles.h"

#include "RiggedRandomSources.h"

#include "platform/Random.h"
#include "slots/engine/WinActions.h"

using namespace tav;
using namespace tav::test;

namespace {

// Members are built in the order they are declared and each takes the one above it, so gen, base,
// src must keep this order.
struct WinActionsFixture {
    SystemRandom gen{5};
    StandardRandomSources base{gen};
    RiggedRandomSources src{base};
};

TEST(WinActions, ALineWinAScatterAndTheirCells) {
    WinActionsFixture f;
    // Five of symbol 0 on line 1 and nothing else.
    SpinState line{.isTaken = false,
                   .paid = 100,
                   .slots = windowOf({{{1, 0, 2}, {3, 0, 5}, {1, 0, 8}, {3, 0, 2}, {1, 0, 5}}})};
    WinList l = WinActions<OrvellanSlot>::showWin(line, f.src);
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(l.actions[0].type, WinAction::Type::Line);
    EXPECT_EQ(l.actions[0].line, 1);
    EXPECT_EQ(l.actions[0].win, 100);
    EXPECT_EQ(l.actions[0].slot, 0);
    EXPECT_EQ(l.actions[0].slots, 5);
    EXPECT_EQ(l.totalWin, 100);
    // Symbol 0 fills the middle row, which is cells 1, 4, 7, 10 and 13.
    for (int c = 0; c < 15; ++c) EXPECT_EQ(l.winningCells[c], c % 3 == 1) << c;

    // Three bonus symbols and no line win on 9 lines, base game: one scatter action of 45.
    SpinState scatter{.isTaken = false,
                      .freeGames = 15,
                      .paid = 45,
                      .slots = windowOf({{{12, 1, 2}, {3, 4, 5}, {0, 12, 2}, {0, 1, 2}, {0, 1, 12}}})};
    WinList s = WinActions<OrvellanSlot>::showWin(scatter, f.src);
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(s.actions[0].type, WinAction::Type::Scatter);
    EXPECT_EQ(s.actions[0].win, 45);
    EXPECT_EQ(s.actions[0].slots, 3);
    EXPECT_EQ(s.multiplier, 1);
    EXPECT_EQ(s.totalWin, 45);
    // Symbol 12 stands at reel 0 row 0, reel 2 row 1 and reel 4 row 2, hence cells 0, 7 and 14.
    EXPECT_TRUE(s.winningCells[0] && s.winningCells[7] && s.winningCells[14]);
    EXPECT_EQ(std::count(s.winningCells.begin(), s.winningCells.end(), true), 3);
}

TEST(WinActions, FreeSpinMultiplierSparesOnlyTheSpinThatAwardedTheSeries) {
    const SlotWindow ten = windowOf({{{0, 4, 2}, {3, 4, 5}, {6, 4, 8}, {0, 1, 2}, {3, 7, 5}}});
    const SlotWindow bonus = windowOf({{{12, 1, 2}, {3, 4, 5}, {0, 12, 2}, {0, 1, 2}, {0, 1, 12}}});
    struct Case {
        const char* what;
        int freeGames, freeGame;
        SlotWindow w;
        int multiplier, total;
    };
    // The multiplier follows freeGame, not freeGames: the paid spin that wins 15 games still has
    // freeGame 0 and pays 45 once, while the same window in game 7 pays 45 * 3 = 135.
    const Case cases[] = {
        {"base game", 0, 0, ten, 1, 10},
        {"free spin", 15, 3, ten, 3, 30},
        {"awarding paid spin", 15, 0, bonus, 1, 45},
        {"retrigger inside the series", 30, 7, bonus, 3, 135},
    };
    WinActionsFixture f;
    for (const auto& c : cases) {
        SpinState s{.freeGames = c.freeGames, .freeGame = c.freeGame, .slots = c.w};
        const WinList l = WinActions<OrvellanSlot>::showWin(s, f.src);
        EXPECT_EQ(l.multiplier, c.multiplier) << c.what;
        EXPECT_EQ(l.totalWin, c.total) << c.what;
        // Each action's win is already multiplied, so the plain sum must equal the total.
        int sum = 0;
        for (const auto& a : l) sum += a.win;
        EXPECT_EQ(sum, c.total) << c.what;
        // Pelloro's multiplier is 1 in every case.
        EXPECT_EQ(WinActions<PelloroSlot>::showWin(s, f.src).multiplier, 1) << c.what;
    }
}

TEST(WinActions, SkarnelGorrelWinksInPaidSpinsAndShowsItsDoublingInFreeSpins) {
    WinActionsFixture f;
    const SlotWindow w = windowOf({{{5, 1, 2}, {5, 3, 4}, {0, 10, 6}, {0, 1, 2}, {3, 4, 6}}});
    SpinState paid{.isTaken = false, .paid = 10, .slots = w};
    WinList p = WinActions<SkarnelSlot>::showWin(paid, f.src);
    ASSERT_EQ(p.count, 3); // lines 2 and 8, then the gorrel
    EXPECT_EQ(p.actions[2].type, WinAction::Type::Gorrel);
    EXPECT_EQ(p.actions[2].mode, 0);
    EXPECT_EQ(p.actions[2].win, 0);
    EXPECT_EQ(p.actions[2].slot, 7);
    EXPECT_FALSE(p.winningCells[7]);
    EXPECT_EQ(p.totalWin, 10);

    // Series total 40 before, a pay of 10, the gorrel: 100, the gorrel's action shows 50.
    SpinState free{.freeGames = 10, .freeGame = 4, .paid = 100, .slots = w};
    f.src.queueDirect({unitFor(2, 3)});
    WinList fr = WinActions<SkarnelSlot>::showWin(free, f.src);
    ASSERT_EQ(fr.count, 3);
    EXPECT_EQ(fr.actions[2].mode, 3);
    EXPECT_EQ(fr.actions[2].win, 50);
    // The doubling covers the whole series, not just this spin: (40 + 10) * 2 adds 50, and this
    // spin shows 10 + 50 = 60.
    EXPECT_EQ(fr.totalWin, 60);
}

TEST(WinActions, VelvantaHeartCellsJoinThePayingRuns) {
    WinActionsFixture f;
    // The first heart sits on row 1 of reel 0, and -1 means a reel has none. That cell pays as
    // symbol 9 although the window holds 1 there, on the three lines that start from it, 2 each.
    SpinState s{.freeGames = 8,
                .freeGame = 1,
                .slots = windowOf({{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 1, 2}, {3, 4, 5}}}),
                .hearts = {1, -1, -1, -1, -1}};
    const WinList l = WinActions<VelvantaSlot>::showWin(s, f.src);
    ASSERT_EQ(l.count, 3);
    EXPECT_EQ(l.actions[0].line, 1);
    EXPECT_EQ(l.actions[1].line, 6);
    EXPECT_EQ(l.actions[2].line, 7);
    for (const auto& a : l) {
        EXPECT_EQ(a.win, 2);
        EXPECT_EQ(a.slot, 9);
        EXPECT_EQ(a.slots, 1);
    }
    EXPECT_TRUE(l.winningCells[1]);
    EXPECT_EQ(std::count(l.winningCells.begin(), l.winningCells.end(), true), 1);
    EXPECT_EQ(l.totalWin, 6);
}

} // namespace
