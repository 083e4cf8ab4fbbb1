// The slot page's history of its last games and its help: what each way a game ends puts in
// the history, the marks and keys that open the panels (only while the game waits), and Esc
// closing the info pages at once.
#include "SlotPageTestEnv.h"

#include "slots/engine/page/SlotPanels.h"
#include "state/HistoryBook.h"
#include "ui/PageHelp.h"

using namespace tav;
using namespace tav::test;

namespace {

struct SlotHistoryTest : SlotPageTest {
    // The game's own art, whose shell has the page frame that panels open over.
    SlotHistoryTest() { shellEnv.services.s.artDir = TAVRENNE_DEFAULT_ART_DIR; }
    const std::vector<history::SlotGame>& games() {
        return HistoryBook::instance().slotGames("Orvellan").games();
    }
    bool key(const KeyPress& k) {
        const bool taken = shell().handleKey(k);
        settle();
        return taken;
    }
    Overlay* panel() { return game().help() ? game().help()->panel() : nullptr; }
    bool panelOpen() { return panel() && panel()->isOpen(); }
    bool marksShown() {
        PageHelp* h = game().help();
        return h && h->historyMark()->visible() && h->helpMark()->visible();
    }
};

TEST_F(SlotHistoryTest, EachWayAGameEndsIsKeptWithItsWindowAndPays) {
    open(2000); // bet 1 on 9 lines
    rigSpin(kLosing);
    ctrl(7);
    runUntilStatus(SlotGame::kIdle);
    ASSERT_EQ(games().size(), 1u);
    EXPECT_EQ(games()[0].end, history::SlotGame::End::NoWin);
    EXPECT_EQ(games()[0].spin.window, kLosing);
    EXPECT_TRUE(games()[0].spin.lines.empty());

    rigSpin(kFiveZeros); // 100 on line 1, collected
    ctrl(7);
    runUntilStatus(SlotGame::kWinWaits);
    EXPECT_EQ(games().size(), 1u); // not over yet
    ctrl(7);
    ASSERT_EQ(games().size(), 2u);
    const history::SlotGame& won = games()[0];
    EXPECT_EQ(won.end, history::SlotGame::End::Collected);
    EXPECT_EQ(won.collected, 100);
    EXPECT_EQ(won.stake(), 9);
    EXPECT_EQ(won.spin.window, kFiveZeros);
    ASSERT_EQ(won.spin.lines.size(), 1u);
    EXPECT_EQ(won.spin.lines[0], (history::LinePay{1, 0, 5, 100}));
    EXPECT_EQ(won.spin.total, 100);
    runUntilStatus(SlotGame::kIdle);

    rigSpin(kTwoZeros); // 2, doubled once, then lost
    ctrl(7);
    runUntilStatus(SlotGame::kWinWaits);
    ctrl(8);
    runUntilStatus(SlotGame::kGamble);
    rigged.queuePool({0.0}); // right
    ctrl(2);
    advance(600);
    rigged.queuePool({0.9}); // wrong
    ctrl(6);
    ASSERT_EQ(games().size(), 3u);
    const history::SlotGame& lost = games()[0];
    EXPECT_EQ(lost.end, history::SlotGame::End::LostDoubleUp);
    EXPECT_EQ(lost.win, 2);
    EXPECT_EQ(lost.collected, 0);
    ASSERT_EQ(lost.doubleUps.size(), 2u);
    EXPECT_EQ(lost.doubleUps[0].colour, 0);
    EXPECT_TRUE(lost.doubleUps[0].right);
    EXPECT_EQ(lost.doubleUps[0].winAfter, 4);
    EXPECT_EQ(lost.doubleUps[0].card, rec().gambleIcons[1]);
    EXPECT_FALSE(lost.doubleUps[1].right);
    EXPECT_EQ(lost.doubleUps[1].card, rec().gambleIcons[0]);
    EXPECT_LT(lost.doubleUps[1].card, 2); // black chosen, a red card shown
}

TEST_F(SlotHistoryTest, AFreeGamesSeriesIsOneGameWithItsSpins) {
    open(2000);
    rigSpin(kThreeBonus);
    ctrl(7);
    runUntilStatus(SlotGame::kBonusWaits, 120000);
    for (int i = 0; i < 15; ++i) rigFreeSpin(i == 3 ? kTwoZeros : kLosing);
    ctrl(7);
    runUntilStatus(SlotGame::kWinWaits, 240000);
    EXPECT_TRUE(games().empty()); // the series' total still waits
    ctrl(7);
    ASSERT_EQ(games().size(), 1u);
    const history::SlotGame& g = games()[0];
    EXPECT_EQ(g.spin.window, kThreeBonus);
    EXPECT_EQ(g.spin.scatterPay, 45);
    EXPECT_EQ(g.spin.freeGamesAwarded, 15);
    EXPECT_EQ(g.freeSpinsPlayed, 15);
    ASSERT_EQ(g.freeSpins.size(), 15u);
    EXPECT_EQ(g.freeSpins[3].window, kTwoZeros);
    EXPECT_EQ(g.freeSpins[3].multiplier, 3);
    EXPECT_EQ(g.freeSpins[3].total, 6);
    EXPECT_EQ(g.seriesWin, 6);
    EXPECT_EQ(g.collected, 51);
}

TEST_F(SlotHistoryTest, MarksAndKeysOpenThePanelsOnlyWhileTheGameWaits) {
    OrvellanGame& g = open(2000);
    EXPECT_TRUE(marksShown());
    // A spin under way: no marks, and H and F1 are not the page's.
    rigSpin(kTwoZeros);
    ctrl(7);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    EXPECT_FALSE(marksShown());
    key(KeyPress::letter('h'));
    key(KeyPress::named(KeyPress::Key::F1));
    EXPECT_FALSE(panelOpen());
    runUntilStatus(SlotGame::kWinWaits);
    EXPECT_TRUE(marksShown());

    // A waiting win: the history opens over it, holds the controls back, Esc closes it.
    const struct {
        KeyPress press;
        bool history;
    } opens[] = {{KeyPress::letter('h'), true},
                 {KeyPress::named(KeyPress::Key::F1), false},
                 {KeyPress::letter('?'), false}};
    for (const auto& o : opens) {
        SCOPED_TRACE(o.press.name());
        EXPECT_TRUE(key(o.press));
        ASSERT_TRUE(panelOpen());
        EXPECT_EQ(dynamic_cast<SlotHistoryPanel*>(panel()) != nullptr, o.history);
        EXPECT_EQ(dynamic_cast<GameFactsPanel*>(panel()) != nullptr, !o.history);
        EXPECT_FALSE(marksShown());
        ctrl(7); // held back while the panel is open
        EXPECT_FALSE(rec().isTaken);
        key(KeyPress::named(KeyPress::Key::Escape));
        EXPECT_FALSE(panelOpen());
        EXPECT_TRUE(marksShown());
        EXPECT_EQ(g.gameStatus(), SlotGame::kWinWaits);
    }
    // The marks do the same as the keys; the close mark closes.
    g.help()->historyMark()->fireTap();
    settle();
    ASSERT_TRUE(panelOpen());
    panel()->closeMark().fireTap();
    settle();
    EXPECT_FALSE(panelOpen());
    ctrl(7);
    EXPECT_TRUE(rec().isTaken);
    runUntilStatus(SlotGame::kIdle);

    // The history shows the game just played, newest first, and steps with the arrows.
    rigSpin(kLosing);
    ctrl(7);
    runUntilStatus(SlotGame::kIdle);
    key(KeyPress::letter('h'));
    auto* h = dynamic_cast<SlotHistoryPanel*>(panel());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->gameCount(), 2);
    EXPECT_EQ(h->gameShown(), 0);
    key(KeyPress::named(KeyPress::Key::Left));
    EXPECT_EQ(h->gameShown(), 1);
    key(KeyPress::named(KeyPress::Key::Left));
    EXPECT_EQ(h->gameShown(), 1); // the oldest kept
    key(KeyPress::named(KeyPress::Key::Right));
    EXPECT_EQ(h->gameShown(), 0);
    key(KeyPress::named(KeyPress::Key::Escape));

    // Autoplay: no marks while it runs.
    rigSpin(kLosing);
    ctrl(SlotGame::kCtrlAutoPlay);
    advance(SlotGame::kAutoPlayDelayMs);
    EXPECT_TRUE(g.autoPlay());
    EXPECT_FALSE(g.helpAvailable());
}

TEST_F(SlotHistoryTest, EscClosesTheInfoPagesAtOnce) {
    OrvellanGame& g = open(2000);
    ctrl(SlotGame::kCtrlInfo);
    runUntilStatus(SlotGame::kInfo);
    EXPECT_EQ(g.infoPageNum(), 1);
    EXPECT_FALSE(marksShown());
    EXPECT_TRUE(key(KeyPress::named(KeyPress::Key::Escape)));
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_EQ(g.infoPageNum(), 0);
    EXPECT_EQ(g.infoPageTop(), nullptr);
    EXPECT_TRUE(marksShown());
    // The info control starts at the pay table again and still walks through the pages.
    ctrl(SlotGame::kCtrlInfo);
    runUntilStatus(SlotGame::kInfo);
    EXPECT_EQ(g.infoPageNum(), 1);
    ctrl(SlotGame::kCtrlInfo);
    runUntilStatus(SlotGame::kInfo);
    EXPECT_EQ(g.infoPageNum(), 2);
    ctrl(SlotGame::kCtrlInfo);
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
}

TEST(SlotHistoryTexts, WhatThePanelWritesOfAGame) {
    history::SlotGame g;
    g.spin.lines = {{3, 4, 4, 50}};
    g.spin.scatterCount = 3;
    g.spin.scatterPay = 45;
    g.spin.freeGamesAwarded = 15;
    g.spin.total = 95;
    EXPECT_EQ(SlotHistoryPanel::windowLines(g.spin),
              (std::vector<std::string>{"LINE 3: 4 x  PAYS 50", "SCATTER: 3 x  PAYS 45", "15 FREE GAMES WON",
                                        "WINDOW PAID 95"}));
    const struct {
        history::SlotGame::End end;
        int win, collected;
        const char* text;
    } results[] = {{history::SlotGame::End::NoWin, 0, 0, "RESULT: NO WIN"},
                   {history::SlotGame::End::Collected, 95, 380, "RESULT: 380 COLLECTED"},
                   {history::SlotGame::End::LostDoubleUp, 95, 0, "RESULT: WIN OF 95 LOST IN THE DOUBLE-UP"}};
    for (const auto& r : results) {
        g.end = r.end;
        g.win = r.win;
        g.collected = r.collected;
        EXPECT_EQ(SlotHistoryPanel::resultText(g), r.text);
    }
    g.freeSpinsPlayed = 70;
    g.freeSpins.resize(history::kFreeSpinsKept);
    g.seriesWin = 300;
    EXPECT_EQ(SlotHistoryPanel::seriesText(g), "70 FREE GAMES PAID 300 (FIRST 60 KEPT)");
}

} // namespace
