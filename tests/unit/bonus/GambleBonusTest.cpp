/*
 * Drives the gamble page through a client shell with a scripted random source and a hand-advanced
 * loop, checking what is shown against what is stored. A pick settles credits, bank and streak in
 * the saved record at once, while the counts and pauses around it only change the display. So the
 * tests script the draws first, then act, then advance time to reach the next state. Amounts on
 * the page are in units of ten credits, so 5000 credits are a stake of 500.
 */
#include "BonusPageFixture.h"

#include "state/GambleBonusProperties.h"

using namespace tav;
using namespace tav::test;

namespace {

// Expected mask while the page waits for a pick: indexes 0 to 2 and 6 to 9 are set. During a count
// the expected mask is empty.
const std::vector<int> kWaitingMask{1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct GambleBonusTest : BonusPageTest {
    // The lobby's All-In on this record.
    GambleBonus& allIn(const std::string& record) {
        // A record holds credits, bank, then bronze, silver and gold ticket counts with the free
        // ticket's time, and ends with the streak.
        GameClient& shell = build(record);
        shell.inputInterface().ctrlInput(4);
        loop.runUntilIdle();
        EXPECT_NE(gamble(), nullptr);
        return *gamble();
    }
    // 200 ticks of 40. Each step takes a ninth of the remainder, rounded up, so the stakes used
    // here finish well before that.
    void countUp() { loop.advance(200 * 40); }
    // A pick whose outcome draw is `draw` and whose card draw (none for a won suit) is `card`.
    void pick(int control, int draw, int card = -1) {
        // A lost suit has three other cards to show, hence 0 to 2; a colour pick only chooses
        // between the two suits of the colour shown, hence 0 to 1.
        const bool suit = control != GambleBonus::kRed && control != GambleBonus::kBlack;
        rnd.range(1, 100, {draw});
        if (card >= 0) rnd.range(0, suit ? 2 : 1, {card});
        ctrl(control);
    }
    std::string page() const { return env.shell->pageLoader().current()->pageName(); }
};

TEST_F(GambleBonusTest, AllInCountsTheBalanceIntoTheStake) {
    GambleBonus& g = allIn("5005#200000#0,0,0,-1#0#0#-1");
    EXPECT_EQ(g.win(), 500);
    EXPECT_EQ(g.fromPage(), GambleBonus::mainPage);
    EXPECT_EQ(g.gameStatus(), -1);
    EXPECT_EQ(frame("card_mc"), 1);
    EXPECT_EQ(text("gamble_amount_txt"), "");
    EXPECT_TRUE(playing("SoundTakeSlow"));
    EXPECT_EQ(mask(), maskOf({}));
    const std::size_t saves = env.saves.size();
    loop.advance(40);
    // The first tick shows the starting figures; the second moves the first step, 500 / 9 rounded
    // up to 56.
    EXPECT_EQ(text("balance_txt"), "500");
    EXPECT_EQ(text("gamble_amount_txt"), "0");
    loop.advance(40);
    EXPECT_EQ(text("balance_txt"), "444"); // 500 - 56
    EXPECT_EQ(text("gamble_amount_txt"), "56");
    EXPECT_EQ(text("double_win_txt"), "112");
    EXPECT_EQ(text("quadruple_win_txt"), "224");
    part("red_btn")->fireTap(); // touch targets answer only in status 0
    loop.runUntilIdle();
    // Latched on every tick, because the fast sound plays only near the end of the count and has
    // stopped by the time the status changes.
    bool fast = false;
    while (g.gameStatus() == -1) {
        loop.advance(40);
        fast = fast || playing("SoundTakeFast");
    }
    EXPECT_TRUE(fast);
    EXPECT_EQ(sounds(), std::vector<std::string>{"SoundDrumroll"});
    EXPECT_EQ(text("balance_txt"), "0"); // 5005 / 10 - 500, cut
    EXPECT_EQ(text("gamble_amount_txt"), "500");
    EXPECT_EQ(text("double_win_txt"), "1000");
    EXPECT_EQ(text("quadruple_win_txt"), "2000");
    EXPECT_EQ(mask(), kWaitingMask);
    EXPECT_FALSE(env.shell->inputInterface().isCtrlBlocked());
    EXPECT_EQ(g.win(), 500);
    // Also shows that the early tap on red was ignored, since a settled pick would have changed
    // the credits.
    EXPECT_EQ(env.shell->terminal().credits(), 5005); // only the display moved
    EXPECT_EQ(env.saves.size(), saves);
}

TEST_F(GambleBonusTest, AWonSuitThenALostColourReturnsToTheLobby) {
    GambleBonus& g = allIn("5000#250000#0,0,0,-1#0#0#-1");
    countUp();
    // The reference follows the live history while the copy keeps the old one, so the check below
    // can see the new card enter at the front and the others shift by one.
    auto& icons = env.shell->terminal().gambleBonusProperties.gambleIcons;
    const auto before = icons;
    pick(GambleBonus::kHearts, 30); // 30 < 31: won
    EXPECT_EQ(g.gameStatus(), -1);
    EXPECT_TRUE(part("select_hearts_mc")->visible());
    EXPECT_FALSE(part("select_red_mc")->visible());
    // Frame 1 is the state before a pick, so a card's frame is its index plus 2: hearts, index 1,
    // gives 3. The history icons use index plus 1.
    EXPECT_EQ(frame("card_mc"), 3); // hearts
    EXPECT_EQ(g.win(), 2000);
    Terminal& t = env.shell->terminal();
    // A won suit adds three times the stake from the bank, and the stake itself becomes four times
    // as large: 500 to 2000.
    EXPECT_EQ(t.credits(), 5000 + 3 * 5000);
    EXPECT_EQ(t.maxWin, 250000 - 15000);
    EXPECT_EQ(t.allinCounter, 0);
    EXPECT_EQ(env.saves.back(), "20000#235000#0,0,0,-1#0#0#0");
    EXPECT_EQ(text("gamble_amount_txt"), "2000");
    EXPECT_EQ(text("quadruple_win_txt"), "8000");
    EXPECT_EQ(text("balance_txt"), "0");
    EXPECT_EQ((std::array<int, 4>{1, before[0], before[1], before[2]}), icons);
    EXPECT_EQ(frame("card_icon_0"), 2);
    EXPECT_TRUE(playing("SoundGambleWin1"));
    loop.advance(999);
    EXPECT_EQ(g.gameStatus(), -1);
    loop.advance(1);
    EXPECT_EQ(g.gameStatus(), 0); // waiting again, the stake quadrupled
    EXPECT_EQ(frame("card_mc"), 1);
    EXPECT_TRUE(playing("SoundDrumroll"));
    pick(GambleBonus::kRed, 48, 1); // 20000 at stake: 48 is not below 47.5, lost, a black card
    EXPECT_EQ(frame("card_mc"), 5); // spades
    EXPECT_EQ(t.credits(), 0);
    // The bank takes 95 % of a lost stake: 235000 + 19000 = 254000.
    EXPECT_DOUBLE_EQ(t.maxWin, 235000 + 0.95 * 20000);
    EXPECT_EQ(t.allinCounter, 0);
    EXPECT_EQ(text("gamble_amount_txt"), "0");
    EXPECT_FALSE(playing("SoundGambleWin1"));
    loop.advance(1000); // no count-down after a loss
    EXPECT_EQ(page(), "GameSelectorMc");
}

TEST_F(GambleBonusTest, TheStreakEarnsABronzeTicketOnItsThirdWin) {
    GambleBonus& g = allIn("10000#200000#0,0,0,-1#0#0#2");
    countUp();
    pick(GambleBonus::kBlack, 1, 0);
    EXPECT_EQ(g.win(), 2000);
    Terminal& t = env.shell->terminal();
    EXPECT_EQ(t.allinCounter, 3);
    EXPECT_EQ(t.cardsBonusProperties.bronzeTicketsCount, 1);
    // The ticket, the streak and the credit change are all in the same last save.
    EXPECT_EQ(env.saves.back(), "20000#190000#1,0,0,-1#0#0#3");
    // Collecting counts the stake down and returns to the lobby a second later.
    loop.advance(1000);
    part("collect_btn")->fireTap();
    loop.runUntilIdle();
    EXPECT_EQ(g.gameStatus(), -1);
    EXPECT_TRUE(playing("SoundTakeSlow"));
    loop.advance(80);
    EXPECT_EQ(text("balance_txt"), "223"); // 2000 - 2000 + 223
    EXPECT_EQ(text("gamble_amount_txt"), "1777");
    while (text("gamble_amount_txt") != "0") loop.advance(40);
    EXPECT_EQ(text("balance_txt"), "2000");
    EXPECT_TRUE(sounds().empty());
    // Unchanged since the pick: collecting only moves the displayed figures.
    EXPECT_EQ(t.credits(), 20000);
    loop.advance(999);
    EXPECT_EQ(page(), "GambleBonus");
    loop.advance(1);
    EXPECT_EQ(page(), "GameSelectorMc");
}

TEST_F(GambleBonusTest, AnAllInOfNothingAlwaysLosesAndMovesNothing) {
    GambleBonus& g = allIn("5#250000#0,0,0,-1#0#0#4");
    EXPECT_EQ(g.win(), 0);
    loop.advance(40); // the count-up ends at its first tick
    EXPECT_EQ(g.gameStatus(), 0);
    // Only the card draw is scripted, without pick(), because a stake of nothing loses before any
    // outcome draw.
    rnd.range(0, 1, {0});
    ctrl(GambleBonus::kRed);
    EXPECT_EQ(frame("card_mc"), 4); // a black card: the red pick lost
    Terminal& t = env.shell->terminal();
    // Five credits are less than one unit, so they were never at stake and stay.
    EXPECT_EQ(t.credits(), 5);
    EXPECT_EQ(t.maxWin, 250000);
    EXPECT_EQ(t.allinCounter, 0);
    EXPECT_EQ(env.saves.back(), "5#250000#0,0,0,-1#0#0#0");
    loop.advance(1000);
    EXPECT_EQ(page(), "GameSelectorMc");
}

TEST_F(GambleBonusTest, TheBankGuardShowsALosingSuitWithoutADraw) {
    // 500 at stake, the bank one unit short of 3 x 5000.
    allIn("5000#14999#0,0,0,-1#0#0#-1");
    countUp();
    rnd.range(0, 2, {0});
    ctrl(GambleBonus::kDiamonds);
    EXPECT_EQ(frame("card_mc"), 3); // hearts: d = 0 is the chosen suit, shown as 1
    // The card draw was the only one scripted, and it has been used up.
    EXPECT_EQ(rnd.src.pendingDirect(), 0u);
    EXPECT_EQ(env.shell->terminal().credits(), 0);
    EXPECT_DOUBLE_EQ(env.shell->terminal().maxWin, 14999 + 4750);
}

TEST_F(GambleBonusTest, AGambleOfACardsBonusWinLeavesTheStreakAndReturnsToTheCards) {
    // With a streak of 6, one more counted win would reach 7 and earn a gold ticket, so both
    // checks after the win would notice it.
    GameClient& shell = build("30000#200000#0,0,0,-1#0#0#6");
    shell.initGambleBonus(1000, GambleBonus::cardsBonusPage);
    loop.runUntilIdle();
    GambleBonus& g = *gamble();
    // Here the page waits at once, without a count-up; the balance shown is 30000 / 10 - 1000.
    EXPECT_EQ(g.gameStatus(), 0);
    EXPECT_EQ(text("balance_txt"), "2000");
    EXPECT_TRUE(playing("SoundDrumroll"));
    pick(GambleBonus::kSpades, 1);
    EXPECT_EQ(shell.terminal().allinCounter, 6);
    EXPECT_EQ(shell.terminal().cardsBonusProperties.goldTicketsCount, 0);
    loop.advance(1000);
    pick(GambleBonus::kClubs, 99, 2); // lost: d = 2 is clubs, shown as spades
    EXPECT_EQ(frame("card_mc"), 5);
    loop.advance(1000);
    EXPECT_EQ(page(), "CardsBonus");
    // The win adds 3 x 10000, then the loss takes the whole quadrupled stake of 4000 units.
    EXPECT_EQ(shell.terminal().credits(), 30000 + 30000 - 40000);
}

TEST_F(GambleBonusTest, ARestartAtAnyMomentFindsEverySettledAmountSaved) {
    GambleBonus& g = allIn("5000#250000#0,0,0,-1#0#0#-1");
    // In the middle of the All-In count-up: nothing has moved, the record is as it was.
    loop.advance(200);
    ASSERT_EQ(g.gameStatus(), -1);
    EXPECT_EQ(env.shell->terminal().buildRecord(), "5000#250000#0,0,0,-1#0#0#-1");
    countUp();
    // A pick in flight: its money is saved before its continuation.
    pick(GambleBonus::kRed, 10, 0);
    ASSERT_EQ(g.gameStatus(), -1);
    EXPECT_EQ(env.saves.back(), "10000#245000#0,0,0,-1#0#0#0");
    // Comparing with a freshly built record shows that no settled value is still only in memory
    // while the win pause runs.
    EXPECT_EQ(env.saves.back(), env.shell->terminal().buildRecord());
    // Collecting: the count-down moves no money.
    loop.advance(1000);
    ctrl(GambleBonus::kCollect);
    loop.advance(200);
    EXPECT_EQ(env.saves.back(), "10000#245000#0,0,0,-1#0#0#0");
}

} // namespace
