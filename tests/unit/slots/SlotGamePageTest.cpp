// The slot page as the player meets it, on Orvellan: entry, controls and their masks,
// bets and lines, spins with their reel stop timing, the win cycle, the count-up,
// the double-up, free games, autoplay and the info pages.
#include "SlotPageTestEnv.h"

#include "state/TerminalRecord.h"
#include "ui/GameSettings.h"
#include "ui/PlayerSettings.h"

#include <algorithm>

namespace tav::test {
namespace {

std::vector<int> on(std::initializer_list<int> indexes) {
    std::vector<int> m(20, 0);
    for (int i : indexes) m[static_cast<std::size_t>(i)] = 1;
    return m;
}

TEST(SlotGameTexts, StatusMasks) {
    EXPECT_EQ(SlotGame::statusMask(0), on({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18}));
    EXPECT_EQ(SlotGame::statusMask(1), on({7, 8}));
    EXPECT_EQ(SlotGame::statusMask(2), std::vector<int>(20, 1));
    EXPECT_EQ(SlotGame::statusMask(3), on({2, 6, 7}));
    EXPECT_EQ(SlotGame::statusMask(4), on({1}));
    for (int other : {-1, 5, 99}) EXPECT_EQ(SlotGame::statusMask(other), std::vector<int>(20, 0)) << other;
}

TEST(SlotGameTexts, CreditsWonAndFreeGameTexts) {
    const std::pair<int, const char*> cases[] = {
        {1, "1 CREDIT WON"},    {11, "11 CREDIT WON"},  {21, "21 CREDIT WON"},    {101, "101 CREDIT WON"},
        {10, "10 CREDITS WON"}, {12, "12 CREDITS WON"}, {100, "100 CREDITS WON"}, {0, "0 CREDITS WON"}};
    for (const auto& [amount, text] : cases) EXPECT_EQ(SlotGame::creditsWonText(amount), text);
    EXPECT_EQ(SlotGame::freeGameText(3, 15), "3 OF 15 FREE GAMES");
}

TEST(SlotGameTexts, CountUpOfHundredTakesTwentySixTicks) {
    std::vector<int> steps;
    for (int collected = 0; collected < 100;) {
        steps.push_back(SlotGame::countStep(100 - collected, 9));
        collected += steps.back();
    }
    const std::vector<int> expected{12, 10, 9, 8, 7, 6, 6, 5, 5, 4, 4, 3, 3,
                                    2,  2,  2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(steps, expected);
    for (int rest = 1; rest <= 9; ++rest) EXPECT_EQ(SlotGame::countStep(rest, 9), 1);
    EXPECT_EQ(SlotGame::countStep(0, 9), 0);
}

TEST(SlotGameTexts, SlideOffsets) {
    EXPECT_EQ(SlotGame::slideOffset(400, 0, 12), 400);
    EXPECT_EQ(SlotGame::slideOffset(400, 6, 12), 200);
    EXPECT_EQ(SlotGame::slideOffset(400, 12, 12), 0);
    EXPECT_EQ(SlotGame::slideOffset(100, 1, 12), 92); // 91.67 rounds up
}

// --- entry ---------------------------------------------------------------------------

TEST_F(SlotPageTest, EntrySetsTheBetFromTheBalanceAndShowsTheDisplays) {
    OrvellanGame& g = open(10000);
    EXPECT_EQ(rec().betPerLine, 5); // the largest b with b x 9 x 20 <= 1000
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_EQ(text("credits_txt"), "1000");
    EXPECT_EQ(text("denomination_txt"), "1");
    EXPECT_EQ(text("bet_line_txt"), "5");
    EXPECT_EQ(text("lines_bet_txt"), "9");
    EXPECT_EQ(text("total_bet_txt"), "45");
    EXPECT_EQ(text("win_txt"), "");
    EXPECT_EQ(messageFrame(), SlotGame::kMsgIdle);
    EXPECT_EQ(g.part("gamble_layer_mc")->x(), 640);
    EXPECT_FALSE(g.part("auto_mc")->visible());
    EXPECT_FALSE(g.part("main_bonus_message_mc")->visible());
    EXPECT_FALSE(g.part("red_bonus_message_mc")->visible());
    // Bet markers for the nine lines, no line pictures over the reels.
    for (int line = 1; line <= 9; ++line) {
        ASSERT_NE(g.betMarker(line), nullptr);
        EXPECT_EQ(g.betMarker(line)->child("left_txt")->text(), "5");
        EXPECT_EQ(g.lineMc(line), nullptr);
    }
    // The reels show the record's window.
    for (int cell = 0; cell < 15; ++cell)
        EXPECT_EQ(ReelsView::symbolOf(*g.getSlotMc(cell / 3, cell % 3)), rec().slots[cell]) << cell;
    EXPECT_EQ(shell().inputInterface().ctrlBtnsEnabled()[17], true);
}

TEST_F(SlotPageTest, EntryRestoresWhatTheRecordHolds) {
    open(10000);
    // A collected win is shown again after "WINNER PAID ".
    rec().setPaid(120);
    rec().isTaken = true;
    shell().initGameSelector();
    settle();
    OrvellanGame& g1 = reopen();
    EXPECT_EQ(text("win_txt"), "WINNER PAID 120");
    EXPECT_EQ(g1.gameStatus(), SlotGame::kIdle);

    // A win still waiting: status 1, frame 4 with the double-ups left, the waiting sound.
    rec().isTaken = false;
    rec().gamble = 2;
    shell().initGameSelector();
    settle();
    OrvellanGame& g2 = reopen();
    EXPECT_EQ(text("win_txt"), "WIN 120");
    EXPECT_EQ(g2.gameStatus(), SlotGame::kWinWaits);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgWinWaits);
    EXPECT_EQ(g2.messageMc()->child("multi_txt")->text(), "3");
    EXPECT_EQ(shellEnv.services.audio.playingNames(), std::vector<std::string>{"SoundWait"});

    // A series under way: status 2, frame 7, the banners up.
    rec().freeGames = 15;
    rec().freeGame = 4;
    shell().initGameSelector();
    settle();
    OrvellanGame& g3 = reopen();
    EXPECT_EQ(g3.gameStatus(), SlotGame::kBonusWaits);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgBonusWaits);
    EXPECT_TRUE(g3.part("red_bonus_message_mc")->visible());
    EXPECT_TRUE(g3.part("win_bonus_message_mc")->visible());

    // A finished series left in the record is cleared.
    rec().freeGame = 15;
    rec().isTaken = true;
    shell().initGameSelector();
    settle();
    reopen();
    EXPECT_EQ(rec().freeGames, 0);
    EXPECT_EQ(rec().freeGame, 0);
}

TEST_F(SlotPageTest, NoCreditsShowsFrameThreeUntilCreditsArrive) {
    open(0);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgNoCredits);
    terminal().setCredits(500);
    shell().showCredits();
    EXPECT_EQ(messageFrame(), SlotGame::kMsgIdle);
    EXPECT_EQ(text("credits_txt"), "50");
}

// --- bets and lines -------------------------------------------------------------------

TEST_F(SlotPageTest, BetsAndLinesFollowTheCredits) {
    OrvellanGame& g = open(10000);
    // Next bet from 5: 10 x 10 x 9 = 900 <= 10000.
    ctrl(8);
    EXPECT_EQ(rec().betPerLine, 10);
    ctrl(8); // 15 x 90 = 1350 > 10000? no: 1350 <= 10000
    EXPECT_EQ(rec().betPerLine, 15);
    // Maximum bet: the largest affordable step (100 x 90 = 9000; 200 x 90 = 18000 is not).
    ctrl(9);
    EXPECT_EQ(rec().betPerLine, 100);
    EXPECT_EQ(text("bet_line_txt"), "100");
    EXPECT_EQ(text("total_bet_txt"), "900");
    // The next step is not affordable: back to the first.
    ctrl(8);
    EXPECT_EQ(rec().betPerLine, 1);
    // Played lines draw their lines over the reels.
    ctrl(3);
    EXPECT_EQ(rec().lines, 3);
    EXPECT_NE(g.lineMc(3), nullptr);
    EXPECT_EQ(g.lineMc(4), nullptr);
    EXPECT_EQ(g.betMarker(4), nullptr);
    EXPECT_EQ(text("lines_bet_txt"), "3");
    // Lines that the credits cannot cover: nothing changes, no sound.
    ctrl(9); // max bet on 3 lines: 300 x 30 = 9000
    EXPECT_EQ(rec().betPerLine, 300);
    shellEnv.services.audio.clearLog();
    ctrl(6); // 9 lines at 300: 27000 > 10000
    EXPECT_EQ(rec().lines, 3);
    EXPECT_TRUE(soundsStarted().empty());
    // The denomination is fixed.
    ctrl(18);
    EXPECT_EQ(terminal().denomination, 10);
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
}

TEST_F(SlotPageTest, MaximumAndNextBetWithNoCredits) {
    open(0);
    ctrl(9);
    EXPECT_EQ(rec().betPerLine, 1);
    ctrl(8);
    EXPECT_EQ(rec().betPerLine, 1);
    // No spin, no autoplay without the stake.
    ctrl(7);
    ctrl(17);
    EXPECT_EQ(game().gameStatus(), SlotGame::kIdle);
    EXPECT_EQ(terminal().credits(), 0);
}

// --- spin and win presentation --------------------------------------------------------

TEST_F(SlotPageTest, ReelsStopOneAfterAnotherOnTheWindow) {
    OrvellanGame& g = open(2000); // bet 1 on 9 lines
    ASSERT_EQ(rec().betPerLine, 1);
    rigSpin(kLosing);
    const std::int64_t t0 = shellEnv.services.loop.nowMs();
    ctrl(7);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    EXPECT_EQ(terminal().credits(), 1910);
    EXPECT_DOUBLE_EQ(terminal().maxWin, 1e6 + 85.5);
    EXPECT_TRUE(shell().inputInterface().isCtrlBlocked());
    advance(1719);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    advance(1);
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_FALSE(shell().inputInterface().isCtrlBlocked());
    // One stop sound per reel, 240 ms apart, the first at tick 11.
    const auto stops = startTimes("SoundStopSpin");
    ASSERT_EQ(stops.size(), 5u);
    for (std::size_t r = 0; r < 5; ++r) EXPECT_EQ(stops[r] - t0, 440 + 240 * static_cast<std::int64_t>(r));
    // At rest on the window, pictures at -100, 0, 100, 200; the hidden one repeats nothing.
    for (int reel = 0; reel < 5; ++reel) {
        std::vector<double> ys;
        for (int k = 0; k < 4; ++k) ys.push_back(g.reels().picture(reel, k)->y());
        std::sort(ys.begin(), ys.end());
        EXPECT_EQ(ys, (std::vector<double>{-100, 0, 100, 200}));
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(ReelsView::symbolOf(*g.getSlotMc(reel, row)), kLosing[reel * 3 + row]);
        const int hidden = ReelsView::symbolOf(*g.reels().hiddenMc(reel));
        EXPECT_NE(hidden, kLosing[reel * 3]);
        EXPECT_NE(hidden, kLosing[reel * 3 + 1]);
    }
    EXPECT_EQ(messageFrame(), SlotGame::kMsgIdle);
    EXPECT_EQ(rec().paid(), 0);
}

TEST_F(SlotPageTest, LineWinIsPresentedAndCollectedWithTheCountUp) {
    OrvellanGame& g = open(2000);
    rigSpin(kFiveZeros);
    ctrl(7);
    advance(1720); // the reels have stopped: the win presentation starts
    EXPECT_EQ(g.winList().count, 1);
    EXPECT_EQ(text("win_action_type_txt"), "LINE PAYS");
    EXPECT_EQ(text("win_action_paid_txt"), "100");
    EXPECT_EQ(messageText(), "100 CREDITS WON");
    EXPECT_EQ(text("win_txt"), "WIN 100");
    ASSERT_NE(g.lineMc(1), nullptr);
    EXPECT_EQ(g.lineMc(1)->child("line_mc")->currentFrame(), 6);
    EXPECT_TRUE(g.getSlotMc(0, 1)->childAt(0)->isPlaying());
    EXPECT_FALSE(g.getSlotMc(0, 0)->childAt(0)->isPlaying());
    // The ring before the combination sound: Ring0 (1136 ms), then Win3.
    EXPECT_EQ(startTimes("SoundRing0").size(), 1u);
    advance(1136);
    EXPECT_EQ(startTimes("SoundWin3").size(), 1u);
    // The action stands 1136 + 4330 ms; the save already counts the waiting win.
    const TerminalRecord saved = TerminalRecord::parse(shellEnv.saves.back());
    EXPECT_EQ(saved.credits, 1910 + 1000);
    EXPECT_DOUBLE_EQ(saved.bank, 1e6 + 85.5 - 1000);
    advance(4329);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    advance(1);
    EXPECT_EQ(g.gameStatus(), SlotGame::kWinWaits);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgWinWaits);
    EXPECT_EQ(g.messageMc()->child("multi_txt")->text(), "5");
    EXPECT_EQ(g.lineMc(1), nullptr);
    EXPECT_EQ(shellEnv.services.audio.playingNames(), std::vector<std::string>{"SoundWait"});
    EXPECT_FALSE(rec().isTaken);
    EXPECT_EQ(terminal().credits(), 1910); // not collected yet

    // Collect: the money moves at once, the display counts in 26 ticks of 40 ms.
    ctrl(7);
    EXPECT_TRUE(rec().isTaken);
    EXPECT_EQ(terminal().credits(), 2910);
    EXPECT_DOUBLE_EQ(terminal().maxWin, 1e6 + 85.5 - 1000);
    EXPECT_EQ(shellEnv.services.audio.playingNames(), std::vector<std::string>{"SoundTakeSlow"});
    advance(40);
    EXPECT_EQ(text("credits_txt"), "191");
    EXPECT_EQ(text("win_txt"), "WIN 100");
    // The slow take sound gives way to the fast one once 90 of 100 are counted.
    advance(40 * 15); // 16 ticks: 88 counted
    EXPECT_EQ(g.takeWinCollected(), 88);
    EXPECT_EQ(shellEnv.services.audio.playingNames(), std::vector<std::string>{"SoundTakeSlow"});
    advance(40);
    EXPECT_EQ(g.takeWinCollected(), 90);
    EXPECT_EQ(shellEnv.services.audio.playingNames(), std::vector<std::string>{"SoundTakeFast"});
    advance(40 * 9); // 26 ticks in all
    EXPECT_EQ(g.takeWinCollected(), 100);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    advance(40); // the 27th tick closes the count-up
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_EQ(text("win_txt"), "WINNER PAID 100");
    EXPECT_EQ(text("credits_txt"), "291");
    EXPECT_EQ(messageFrame(), SlotGame::kMsgIdle);
    EXPECT_TRUE(shellEnv.services.audio.playingNames().empty());
    EXPECT_FALSE(shell().inputInterface().isCtrlBlocked());
}

TEST_F(SlotPageTest, TwoLineWinsCountUpInTurn) {
    OrvellanGame& g = open(2000);
    // Two of symbol 9 on line 4 and two of symbol 0 on line 7, 2 each.
    rigSpin(reelsOf({{{9, 0, 1}, {2, 9, 0}, {3, 4, 5}, {6, 7, 8}, {1, 2, 3}}}));
    ctrl(7);
    advance(1720);
    ASSERT_EQ(g.winList().count, 2);
    EXPECT_EQ(g.winList().actions[0].line, 4);
    EXPECT_EQ(g.winList().actions[1].line, 7);
    int shown = 0;
    for (int i = 0; i < g.winList().count; ++i) {
        shown += g.winList().actions[static_cast<std::size_t>(i)].win;
        EXPECT_EQ(text("win_txt"), "WIN " + std::to_string(shown));
        EXPECT_EQ(messageText(), SlotGame::creditsWonText(shown));
        advance(579); // Win0 for two of symbol 0
    }
    EXPECT_EQ(g.gameStatus(), SlotGame::kWinWaits);
}

// --- double-up ------------------------------------------------------------------------

TEST_F(SlotPageTest, DoubleUpFiveTimesCollectsWithoutAPress) {
    OrvellanGame& g = open(2000);
    rigSpin(kTwoZeros); // pays 2 at bet 1
    ctrl(7);
    runUntilStatus(SlotGame::kWinWaits);
    ASSERT_EQ(rec().paid(), 2);
    ctrl(8);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    ASSERT_NE(g.gamblePanel(), nullptr);
    EXPECT_EQ(g.part("gamble_layer_mc")->x(), 400);
    advance(12 * 20);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    advance(20);
    EXPECT_EQ(g.gameStatus(), SlotGame::kGamble);
    EXPECT_EQ(g.part("gamble_layer_mc")->x(), 0);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgChooseColour);
    EXPECT_EQ(g.gamblePanel()->find("gamble_win_txt")->text(), "4");
    EXPECT_EQ(shellEnv.services.audio.playingNames(), std::vector<std::string>{"SoundChangeCard"});
    int expected = 2;
    for (int step = 1; step <= 5; ++step) {
        rigged.queuePool({0.0}); // randRange(1, 100) = 1: right
        ctrl(step % 2 == 0 ? 2 : 6);
        expected *= 2;
        EXPECT_EQ(rec().paid(), expected);
        EXPECT_EQ(rec().gamble, step);
        const int card = rec().gambleIcons[0];
        EXPECT_EQ(g.gamblePanel()->find("card_mc")->currentFrame(), card + 2);
        EXPECT_EQ(card / 2, step % 2 == 0 ? 0 : 1); // a card of the chosen colour
        EXPECT_EQ(g.gamblePanel()->find("card_icon_0")->currentFrame(), card + 1);
        EXPECT_EQ(startTimes("SoundGambleWin" + std::to_string(step)).size(), 1u);
        advance(600);
        if (step < 5) {
            EXPECT_EQ(g.gameStatus(), SlotGame::kGamble);
        }
    }
    EXPECT_EQ(rec().paid(), 64);
    EXPECT_EQ(g.gamblePanel(), nullptr);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy); // counting without a press
    EXPECT_EQ(terminal().credits(), 1910 + 640);
    runUntilStatus(SlotGame::kIdle);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgGambleOver);
}

TEST_F(SlotPageTest, DoubleUpTheBankCannotCoverIsLost) {
    OrvellanGame& g = open(10000); // bet 5: two zeros pay 10
    rigSpin(kTwoZeros);
    ctrl(7);
    runUntilStatus(SlotGame::kWinWaits);
    ASSERT_EQ(rec().paid(), 10);
    terminal().maxWin = 150; // 10 x 10 x 2 = 200 > 150
    const std::vector<int> before(rec().gambleIcons.begin(), rec().gambleIcons.end());
    ctrl(8);
    runUntilStatus(SlotGame::kGamble);
    rigged.queuePool({0.0}); // would be right, but the bank decides first
    ctrl(2);
    EXPECT_EQ(rec().paid(), 0);
    EXPECT_EQ(text("win_txt"), "");
    EXPECT_GE(rec().gambleIcons[0], 2); // chose red, shown black
    EXPECT_EQ(std::vector<int>(rec().gambleIcons.begin() + 1, rec().gambleIcons.end()),
              std::vector<int>(before.begin(), before.end() - 1));
    advance(600);
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgGambleOver);
    EXPECT_EQ(g.gamblePanel(), nullptr);
    // The next paid spin starts the double-up count again.
    rigSpin(kLosing);
    ctrl(7);
    EXPECT_EQ(rec().gamble, 0);
}

TEST_F(SlotPageTest, CollectFromTheDoubleUpPanel) {
    OrvellanGame& g = open(2000);
    rigSpin(kTwoZeros);
    ctrl(7);
    runUntilStatus(SlotGame::kWinWaits);
    ctrl(8);
    runUntilStatus(SlotGame::kGamble);
    ctrl(7);
    EXPECT_EQ(g.gamblePanel(), nullptr);
    EXPECT_TRUE(rec().isTaken);
    EXPECT_EQ(terminal().credits(), 1910 + 20);
    runUntilStatus(SlotGame::kIdle);
    EXPECT_EQ(text("win_txt"), "WINNER PAID 2");
}

// --- free games -----------------------------------------------------------------------

TEST_F(SlotPageTest, ThreeBonusSymbolsPlayAFreeGamesSeries) {
    OrvellanGame& g = open(2000);
    rigSpin(kThreeBonus);
    ctrl(7);
    advance(1720);
    ASSERT_EQ(g.winList().count, 1);
    EXPECT_EQ(text("win_action_type_txt"), "SCATTER PAYS");
    EXPECT_EQ(text("win_action_paid_txt"), "45");
    EXPECT_EQ(rec().freeGames, 15);
    advance(743); // Win1
    EXPECT_TRUE(g.part("main_bonus_message_mc")->visible());
    EXPECT_EQ(g.part("main_bonus_message_mc")->child("message_mc")->currentFrame(), 1);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgBonusWaits);
    EXPECT_EQ(startTimes("SoundORVBonusStart").size(), 1u);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    advance(5500);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBonusWaits);
    EXPECT_EQ(shell().inputInterface().ctrlBtnsEnabled()[0], true);

    // Any control starts the series, even the lobby's.
    for (int i = 0; i < 15; ++i) rigFreeSpin(kLosing);
    ctrl(0);
    EXPECT_EQ(g.pageName(), "OrvellanGame");
    EXPECT_EQ(rec().freeGame, 1);
    EXPECT_EQ(messageText(), "1 OF 15 FREE GAMES");
    EXPECT_FALSE(g.part("main_bonus_message_mc")->visible());
    EXPECT_EQ(terminal().credits(), 1910); // no stake
    runUntilStatus(SlotGame::kWinWaits, 120000);
    EXPECT_EQ(rec().freeGames, 0);
    EXPECT_EQ(rec().freeGame, 0);
    EXPECT_EQ(rec().paid(), 45);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgWinWaits);
    EXPECT_EQ(g.messageMc()->child("multi_txt")->text(), "5");
    EXPECT_EQ(startTimes("SoundORVBonusEnd").size(), 1u);
    EXPECT_FALSE(g.part("main_bonus_message_mc")->visible());
    EXPECT_FALSE(g.part("red_bonus_message_mc")->visible());
}

TEST_F(SlotPageTest, FreeGamesWonAgainAndFreeSpinWinsTripled) {
    OrvellanGame& g = open(2000);
    rigSpin(kThreeBonus);
    ctrl(7);
    runUntilStatus(SlotGame::kBonusWaits);
    // Spins 1-6 lose, spin 7 brings three bonus symbols again, then two zeros on spin 8.
    for (int i = 0; i < 6; ++i) rigFreeSpin(kLosing);
    rigFreeSpin(kThreeBonus);
    ctrl(5);
    runUntilStatus(SlotGame::kBusy);
    while (rec().freeGame < 7) advance(10);
    runUntilStatus(SlotGame::kBonusWaits);
    EXPECT_EQ(rec().freeGames, 30);
    EXPECT_EQ(rec().paid(), 45 + 3 * 45);
    EXPECT_EQ(g.part("main_bonus_message_mc")->child("message_mc")->currentFrame(), 3);
    rigFreeSpin(kTwoZeros);
    for (int i = 0; i < 22; ++i) rigFreeSpin(kLosing);
    ctrl(7);
    EXPECT_EQ(rec().freeGame, 8);
    while (g.winList().count == 0 || g.winList().actions[0].type != WinAction::Type::Line) advance(10);
    EXPECT_EQ(g.winList().actions[0].win, 6); // 2 x bet 1 x 3
    EXPECT_EQ(rec().paid(), 45 + 135 + 6);
    runUntilStatus(SlotGame::kWinWaits, 200000);
    EXPECT_EQ(rec().paid(), 186);
}

// --- autoplay -------------------------------------------------------------------------

TEST_F(SlotPageTest, AutoplayRunsUntilStoppedAndCollectsWins) {
    OrvellanGame& g = open(2000);
    rigSpin(kLosing);
    rigSpin(kTwoZeros);
    for (int i = 0; i < 10; ++i) rigSpin(kLosing);
    ctrl(17);
    EXPECT_TRUE(g.part("auto_mc")->visible());
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    advance(1000);
    EXPECT_TRUE(g.autoPlay());
    EXPECT_EQ(terminal().credits(), 1910);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(shell().inputInterface().ctrlBtnsEnabled()[i], i == 7) << i;
    // The first spin loses: the next one starts at once.
    advance(1720);
    EXPECT_EQ(terminal().credits(), 1820);
    // The second wins 2: collected without a press, then the third spin.
    runUntilStatus(SlotGame::kBusy);
    while (terminal().credits() != 1840) advance(10);
    EXPECT_TRUE(rec().isTaken);
    while (terminal().credits() != 1750) advance(10);
    // Button 7 while the reels turn stops autoplay; the spin ends normally.
    ctrl(7);
    EXPECT_FALSE(g.autoPlay());
    EXPECT_FALSE(g.part("auto_mc")->visible());
    EXPECT_FALSE(shell().inputInterface().stopCtrlBlocking);
    EXPECT_EQ(startTimes("SoundAutoStop").size(), 1u);
    runUntilStatus(SlotGame::kIdle);
    EXPECT_EQ(terminal().credits(), 1750);
}

TEST_F(SlotPageTest, AutoplayStopsAfterASingleWinAboveTheChosenAmountOnly) {
    // "Above" is more than the amount: a win of just below it or of the amount itself plays on.
    // The reels make 99, 100 and 102 at bet 1 on nine lines (no 101 can be made of their pays).
    const SlotWindow kNinetyNine = reelsOf({{{0, 3, 7}, {0, 0, 7}, {0, 7, 7}, {7, 8, 2}, {0, 10, 0}}});
    const SlotWindow kHundredAndTwo = reelsOf({{{7, 0, 8}, {0, 6, 0}, {0, 8, 5}, {0, 8, 2}, {5, 0, 5}}});
    OrvellanGame& g = open(2000);
    ASSERT_EQ(rec().betPerLine, 1);
    PlayerSettings limits = shell().settings().values();
    limits.stopOnWin = 100;
    shell().settings().set(limits);
    struct Step {
        const SlotWindow& window;
        int win;
        bool playsOn;
    };
    const Step steps[] = {{kNinetyNine, 99, true}, {kFiveZeros, 100, true}, {kHundredAndTwo, 102, false}};
    for (const Step& s : steps) rigSpin(s.window);
    for (int i = 0; i < 5; ++i) rigSpin(kLosing);
    ctrl(17);
    advance(1000);
    ASSERT_TRUE(g.autoPlay());
    for (const Step& s : steps) {
        runUntilStatus(SlotGame::kBusy);
        while (!rec().isTaken) advance(10);
        EXPECT_EQ(rec().paid(), s.win) << "the window pays as the step says";
        // The count-up closes, then autoplay spins again or stops.
        runUntilStatus(s.playsOn ? SlotGame::kBusy : SlotGame::kIdle, 20000);
        while (g.gameStatus() == SlotGame::kBusy && rec().isTaken) advance(10);
        EXPECT_EQ(g.autoPlay(), s.playsOn) << "after a win of " << s.win;
    }
    // Stopped once the third win was in: three stakes of 90 units paid, the three wins collected.
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_EQ(terminal().credits(), 2000 - 3 * 90 + (99 + 100 + 102) * 10);
}

TEST_F(SlotPageTest, AutoplayStopsWhenTheCreditsRunOut) {
    OrvellanGame& g = open(180); // two spins at bet 1 on 9 lines
    rigSpin(kLosing);
    rigSpin(kLosing);
    ctrl(17);
    advance(1000 + 2 * 1720);
    EXPECT_EQ(terminal().credits(), 0);
    EXPECT_FALSE(g.autoPlay());
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_EQ(messageFrame(), SlotGame::kMsgNoCredits);
    EXPECT_EQ(shell().inputInterface().ctrlBtnsEnabled()[7], true);
}

TEST_F(SlotPageTest, AutoplayPausesForFreeGamesAndCollectsTheirTotal) {
    OrvellanGame& g = open(2000);
    rigSpin(kThreeBonus);
    for (int i = 0; i < 15; ++i) rigFreeSpin(kLosing);
    ctrl(17);
    advance(1000);
    runUntilStatus(SlotGame::kBonusWaits);
    EXPECT_FALSE(g.autoPlay());
    EXPECT_TRUE(g.tmpAutoPlay());
    ctrl(4);
    EXPECT_TRUE(g.autoPlay());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(shell().inputInterface().ctrlBtnsEnabled()[i], i == 7) << i;
    // After the closing message the total is collected and autoplay spins on.
    rigSpin(kLosing);
    while (!rec().isTaken) advance(10);
    EXPECT_EQ(terminal().credits(), 1910 + 450);
    ctrl(7);
    runUntilStatus(SlotGame::kIdle);
}

// --- info pages -----------------------------------------------------------------------

TEST_F(SlotPageTest, InfoPagesShowThePayTableForTheBetAndWalkThrough) {
    OrvellanGame& g = open(4000); // bet 2 on 9 lines
    ASSERT_EQ(rec().betPerLine, 2);
    ctrl(1);
    EXPECT_EQ(g.gameStatus(), SlotGame::kBusy);
    ASSERT_NE(g.infoPageTop(), nullptr);
    EXPECT_EQ(g.infoPageTop()->symbol(), "OrvellanPayTable");
    EXPECT_EQ(g.infoPageTop()->y(), -480);
    advance(13 * 20);
    EXPECT_EQ(g.gameStatus(), SlotGame::kInfo);
    EXPECT_EQ(g.infoPageTop()->y(), 0);
    Picture& pay = *g.infoPageTop();
    EXPECT_EQ(pay.find("slot_0_5_txt")->text(), "200");
    EXPECT_EQ(pay.find("slot_0_5_double_txt")->text(), "400");
    EXPECT_EQ(pay.find("slot_0_1_txt")->text(), "0");
    EXPECT_EQ(pay.find("slot_11_5_txt")->text(), "18000");
    EXPECT_EQ(pay.find("slot_11_5_double_txt")->text(), ""); // the wild has no double text
    EXPECT_EQ(pay.find("slot_12_3_txt")->text(), "90");
    EXPECT_EQ(startTimes("SoundInfo").size(), 1u);
    // Only control 1 works here.
    ctrl(7);
    EXPECT_EQ(g.gameStatus(), SlotGame::kInfo);
    ctrl(1);
    advance(13 * 20);
    EXPECT_EQ(g.infoPageTop()->symbol(), "OrvellanInfo");
    ASSERT_NE(g.infoPageBelow(), nullptr);
    EXPECT_EQ(g.infoPageBelow()->symbol(), "OrvellanPayTable");
    ctrl(1);
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
    EXPECT_EQ(g.infoPageTop(), nullptr);
    EXPECT_EQ(g.part("pay_table_layer_mc")->numChildren(), 0u);
    ctrl(1);
    advance(13 * 20);
    EXPECT_EQ(g.infoPageTop()->symbol(), "OrvellanPayTable");
    // The scatter is paid on the total bet: it follows the lines played.
    ctrl(1);
    advance(13 * 20);
    ctrl(1);
    ctrl(3); // 3 lines
    ctrl(1);
    advance(13 * 20);
    EXPECT_EQ(g.infoPageTop()->find("slot_12_3_txt")->text(), "30");
    EXPECT_EQ(g.infoPageTop()->find("slot_0_5_txt")->text(), "200");
}

// --- leaving --------------------------------------------------------------------------

TEST_F(SlotPageTest, LeavingForTheLobbyOnlyWhenIdle) {
    open(2000);
    rigSpin(kTwoZeros);
    ctrl(7);
    ctrl(0); // busy: nothing
    EXPECT_EQ(shell().pageLoader().current()->pageName(), "OrvellanGame");
    runUntilStatus(SlotGame::kWinWaits);
    ctrl(0); // a win waits: nothing
    EXPECT_EQ(shell().pageLoader().current()->pageName(), "OrvellanGame");
    ctrl(7);
    runUntilStatus(SlotGame::kIdle);
    ctrl(0);
    EXPECT_EQ(shell().pageLoader().current()->pageName(), "GameSelectorMc");
    EXPECT_TRUE(shell().intervalsHolder().intervalNames().empty());
    EXPECT_TRUE(shell().inputInterface().ctrlBlocking().empty());
    // Back again: the lines and the last win are kept.
    OrvellanGame& g = reopen();
    EXPECT_EQ(text("win_txt"), "WINNER PAID 2");
    EXPECT_EQ(g.gameStatus(), SlotGame::kIdle);
}

} // namespace
} // namespace tav::test

namespace tav::test {
namespace {

TEST_F(SlotPageTest, FreeSpinsAreShownByTheBonusReveal) {
    OrvellanGame& g = open(2000);
    rigSpin(kThreeBonus);
    ctrl(7);
    runUntilStatus(SlotGame::kBonusWaits);
    // The first free spin brings three bonus symbols again, at cells 0, 4 and 8 (steps 0, 4, 9).
    rigFreeSpin(kThreeBonus);
    shellEnv.services.audio.clearLog();
    ctrl(7);
    const std::int64_t t0 = shellEnv.services.loop.nowMs();
    EXPECT_EQ(g.reveal().masksShown(), 15);
    EXPECT_TRUE(g.reveal().running());
    // The reels do not turn: the window stands under the masks at once.
    for (int cell = 0; cell < 15; ++cell)
        EXPECT_EQ(ReelsView::symbolOf(*g.getSlotMc(cell / 3, cell % 3)), kThreeBonus[cell]) << cell;
    EXPECT_TRUE(startTimes("SoundStopSpin").empty());
    EXPECT_EQ(shellEnv.services.audio.playingNames(), std::vector<std::string>{"SoundORVBonus"});
    advance(4449);
    EXPECT_EQ(g.winList().multiplier, 1); // still the award spin's list
    EXPECT_EQ(g.reveal().masksShown(), 0);
    EXPECT_EQ(shellEnv.services.audio.playingNames().front(), "SoundORVBonus");
    advance(1);
    EXPECT_EQ(g.winList().count, 1);
    EXPECT_EQ(g.winList().actions[0].win, 135); // the scatter of 45, times 3
    EXPECT_EQ(rec().freeGames, 30);
    // Reveal sounds 200 ms after steps 0, 4 and 9 (at 250, 1250 and 2500 ms).
    EXPECT_EQ(startTimes("SoundORVBonusSlot1"), std::vector<std::int64_t>{t0 + 450});
    EXPECT_EQ(startTimes("SoundORVBonusSlot2"), std::vector<std::int64_t>{t0 + 1450});
    EXPECT_EQ(startTimes("SoundORVBonusSlot3"), std::vector<std::int64_t>{t0 + 2700});
    // The bonus background sound, started with the series, played through the whole reveal.
    EXPECT_EQ(startTimes("SoundORVBonus"), std::vector<std::int64_t>{t0});
}

} // namespace
} // namespace tav::test
