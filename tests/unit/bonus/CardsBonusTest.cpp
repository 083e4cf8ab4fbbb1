#include "BonusPageFixture.h"

#include "app/clock/SyncTimer.h"

using namespace tav;
using namespace tav::test;

namespace {

// Card i gets value position order[i]; this deal puts the 1000 (position 0) on card 6.
const std::vector<int> kThousandOnSix{6, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct CardsBonusTest : BonusPageTest {
    // Opens the cards bonus on a record, with the clock synchronised at t (0: not).
    CardsBonus& open(const std::string& record, long long t = 0) {
        GameClient& shell = build(record, t);
        shell.initCardsBonus();
        loop.runUntilIdle();
        EXPECT_NE(cards(), nullptr);
        return *cards();
    }
    // Starts ticket control k with this deal and lets all sixteen cards be dealt.
    void deal(int control, const std::vector<int>& order = kThousandOnSix) {
        rnd.deal(order);
        ctrl(control);
        loop.advance(17 * CardsBonus::kShowCardMs);
    }
};

TEST_F(CardsBonusTest, OpensOnTheTicketsWithItsLabelsAndControls) {
    CardsBonus& page = open("12345#20000#0,2,1,-1#0#0#-1");
    EXPECT_EQ(page.gameStatus(), 0);
    EXPECT_EQ(frame("free_lbl_mc"), CardsBonus::kFreeUnavailable); // clock not synchronised
    EXPECT_EQ(page.freeTicketTime(), -1);
    EXPECT_EQ(frame("bronze_lbl_mc"), 1);
    EXPECT_EQ(frame("silver_lbl_mc"), 2);
    EXPECT_EQ(frame("gold_lbl_mc"), 2);
    EXPECT_EQ(text("silver_lbl_mc.count_txt"), "2");
    EXPECT_EQ(text("multipliers_mc.bronze_txt"), "25");
    EXPECT_EQ(text("multipliers_mc.silver_txt"), "50");
    EXPECT_EQ(text("multipliers_mc.gold_txt"), "150");
    EXPECT_FALSE(part("message_mc")->visible());
    EXPECT_EQ(frame("cards_background_mc"), 1);
    EXPECT_EQ(frame("multipliers_mc.background_mc"), 1);
    EXPECT_EQ(text("balance_txt"), "1234.5"); // credits / denomination, not rounded
    EXPECT_EQ(mask(), maskOf({0, 3, 4, 5, 6}));
    EXPECT_NE(text("rules_txt").find("All-In"), std::string::npos);
    // The shell's updateCardsBonus redraws the counted labels.
    env.shell->terminal().cardsBonusProperties.bronzeTicketsCount = 3;
    env.shell->updateCardsBonus();
    EXPECT_EQ(frame("bronze_lbl_mc"), 2);
    // Control 0 returns to the lobby.
    ctrl(0);
    EXPECT_EQ(env.shell->pageLoader().current()->pageName(), "GameSelectorMc");
}

TEST_F(CardsBonusTest, FreeTicketOfANewRecordCountsFourHoursOfServerTime) {
    const long long t = 1'000'000;
    CardsBonus& page = open("", t);
    env.services.http.fail("offline", 7); // later requests fail: the clock counts on by itself
    auto& cards = env.shell->terminal().cardsBonusProperties;
    EXPECT_EQ(cards.lastFreeTicketTime(), t); // stored at once
    ASSERT_FALSE(env.saves.empty());
    EXPECT_NE(env.saves.back().find("0,0,0," + std::to_string(t)), std::string::npos);
    EXPECT_EQ(frame("free_lbl_mc"), CardsBonus::kFreeUnavailable);
    ctrl(3); // not available: nothing
    EXPECT_EQ(page.gameStatus(), 0);
    loop.advance(1000);
    EXPECT_EQ(frame("free_lbl_mc"), CardsBonus::kFreeCounting);
    EXPECT_EQ(text("free_lbl_mc.time_txt"), "3:59:59");
    ctrl(3);
    EXPECT_EQ(page.gameStatus(), 0);
    loop.advance(14398LL * 1000);
    EXPECT_EQ(text("free_lbl_mc.time_txt"), "0:00:01");
    loop.advance(1000);
    EXPECT_EQ(frame("free_lbl_mc"), CardsBonus::kFreeAvailable);
    EXPECT_EQ(page.freeTicketTime(), 0);
}

TEST_F(CardsBonusTest, AStoredTimeLaterThanTheServersIsPulledBack) {
    open("10000#20000#0,0,0,9000000#0#0#-1", 5000);
    EXPECT_EQ(env.shell->terminal().cardsBonusProperties.lastFreeTicketTime(), 5000);
    EXPECT_EQ(frame("free_lbl_mc"), CardsBonus::kFreeUnavailable);
}

TEST_F(CardsBonusTest, WithoutTheClockTheFreeTicketWaitsForTheNextTick) {
    CardsBonus& page = open("10000#20000#0,0,0,1000#0#0#-1");
    ctrl(3);
    EXPECT_EQ(page.gameStatus(), 0); // shows not available, cannot be played
    env.services.http.answer("100000");
    loop.advance(SyncTimer::shortSyncTimeoutDelay + 1000); // the next request is answered
    EXPECT_EQ(frame("free_lbl_mc"), CardsBonus::kFreeAvailable);
    ctrl(3);
    EXPECT_EQ(page.gameStatus(), -1); // dealing
}

TEST_F(CardsBonusTest, AFreeTicketPlayedWhileTheClockFellBackStoresZeroUntilTheNextSync) {
    CardsBonus& page = open("10000#20000#0,0,0,1000#0#0#-1", 100000);
    env.services.http.setDelayMs(5000); // the answer after the activation takes a while
    EXPECT_EQ(page.freeTicketTime(), 0);
    SyncTimer::sharedInstance().onActivate(); // the clock reads 0 until it is answered again
    deal(3);
    EXPECT_EQ(frame("free_lbl_mc"), CardsBonus::kFreeAvailable); // the page kept its last state
    ctrl(19);
    auto& cards = env.shell->terminal().cardsBonusProperties;
    EXPECT_EQ(cards.lastFreeTicketTime(), 0);
    // The ticket just played is shown as used, even though no tick has come.
    EXPECT_EQ(frame("free_lbl_mc"), CardsBonus::kFreeUnavailable);
    loop.advance(3000); // the win message
    ctrl(7);
    loop.advance(4000);
    ASSERT_EQ(page.gameStatus(), 0);
    ctrl(3); // still nothing to play while the clock is not synchronised
    EXPECT_EQ(page.gameStatus(), 0);
    loop.advance(6000); // the answer has come: the first evaluation replaces the 0 by the server time
    EXPECT_GE(cards.lastFreeTicketTime(), 100000);
    EXPECT_LE(cards.lastFreeTicketTime(), SyncTimer::sharedInstance().time());
}

TEST_F(CardsBonusTest, DealsSixteenCardsOneByOneOnTheGrid) {
    CardsBonus& page = open("10000#20000#1,0,0,-1#0#0#-1");
    rnd.deal(kThousandOnSix);
    ctrl(4);
    EXPECT_EQ(page.gameStatus(), -1);
    EXPECT_EQ(page.currentTicketIndex(), 1);
    EXPECT_EQ(frame("cards_background_mc"), 2);
    EXPECT_EQ(frame("multipliers_mc.background_mc"), 2);
    EXPECT_EQ(page.currentCardsWins(), kThousandOnSix);
    EXPECT_EQ(mask(), maskOf({}));
    loop.advance(125);
    EXPECT_EQ(page.cards().size(), 1u);
    EXPECT_TRUE(playing("SoundChangeCard"));
    loop.advance(15 * 125);
    ASSERT_EQ(page.cards().size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const Picture& v = page.cards()[static_cast<std::size_t>(i)]->view();
        EXPECT_EQ(v.x(), 85 * (i % 4)) << i;
        EXPECT_EQ(v.y(), 115 * (i / 4)) << i;
        EXPECT_EQ(v.currentFrame(), 1) << i;
    }
    EXPECT_TRUE(env.shell->inputInterface().isCtrlBlocked()); // "ShowCards" until the 17th tick
    ctrl(19);
    EXPECT_EQ(page.selectedCardIndex(), -1);
    loop.advance(124);
    EXPECT_EQ(page.gameStatus(), -1);
    loop.advance(1);
    EXPECT_EQ(page.gameStatus(), 1);
    EXPECT_FALSE(env.shell->inputInterface().isCtrlBlocked());
    std::vector<int> all(20, 1);
    all[2] = all[10] = all[12] = 0;
    EXPECT_EQ(mask(), all);
    // No way back to the lobby now; indexes without a card choose nothing.
    for (int k : {0, 2, 10, 12}) env.shell->inputInterface().ctrlInputListener(k);
    EXPECT_EQ(page.gameStatus(), 1);
    EXPECT_EQ(env.shell->pageLoader().current(), &page);
    // The ticket is used up only when a card is chosen.
    EXPECT_EQ(env.shell->terminal().cardsBonusProperties.bronzeTicketsCount, 1);
}

TEST_F(CardsBonusTest, AGoldTicketOnTheThousandCreditsAtOnceAndShowsTheProduct) {
    CardsBonus& page = open("10000#20000#0,0,2,-1#0#0#-1");
    deal(6);
    const std::size_t savesBefore = env.saves.size();
    ctrl(19); // card 6: row 1, third from the left
    EXPECT_EQ(page.selectedCardIndex(), 6);
    EXPECT_EQ(page.currentWin(), 150000);
    Terminal& terminal = env.shell->terminal();
    EXPECT_EQ(terminal.credits(), 10000 + 150000 * 10);
    EXPECT_EQ(terminal.maxWin, 20000); // the bank is not touched
    EXPECT_EQ(terminal.cardsBonusProperties.goldTicketsCount, 1);
    ASSERT_EQ(env.saves.size(), savesBefore + 1); // the count went out with the credit change
    EXPECT_EQ(env.saves.back(), "1510000#20000#0,0,1,-1#0#0#-1");
    EXPECT_EQ(text("balance_txt"), "1000"); // the old balance until the count-down
    EXPECT_EQ(frame("gold_lbl_mc"), 2);
    // The chosen card turns; its value picture shows from frame 6.
    loop.advance(1500);
    const CardsBonusCard& chosen = *page.cards()[6];
    EXPECT_TRUE(chosen.turned());
    EXPECT_EQ(chosen.view().find("card_mc.multiplier_mc")->currentFrame(), 1);
    EXPECT_TRUE(page.cards()[0]->turned()); // the others turned after 500 ms
    EXPECT_EQ(page.cards()[0]->view().find("card_mc.multiplier_mc")->currentFrame(), 7);
    EXPECT_EQ(page.gameStatus(), -1);
    loop.advance(1500);
    EXPECT_EQ(page.gameStatus(), 2);
    EXPECT_TRUE(part("message_mc")->visible());
    EXPECT_EQ(text("message_mc.win_txt"), "1000 x 150 = 150000");
    EXPECT_EQ(mask(), maskOf({7, 8}));
    EXPECT_FALSE(env.shell->inputInterface().isCtrlBlocked());
}

TEST_F(CardsBonusTest, AFreeTicketsMessageShowsTheNumberAlone) {
    open("10000#20000#0,0,0,1000#0#0#-1", 100000);
    deal(3);
    const double now = SyncTimer::sharedInstance().time();
    ctrl(19);
    loop.advance(3000);
    EXPECT_EQ(text("message_mc.win_txt"), "1000");
    EXPECT_EQ(env.shell->terminal().cardsBonusProperties.lastFreeTicketTime(), now);
}

TEST_F(CardsBonusTest, UnplayableTicketsDoNothing) {
    CardsBonus& page = open("10000#20000#0,1,0,-1#0#0#-1");
    for (int k : {3, 4, 6}) {
        ctrl(k);
        EXPECT_EQ(page.gameStatus(), 0) << k;
    }
    part("gold_btn_mc")->fireTap();
    loop.runUntilIdle();
    EXPECT_EQ(page.gameStatus(), 0);
    part("silver_btn_mc")->fireTap(); // a held ticket by touch
    loop.runUntilIdle();
    EXPECT_EQ(page.gameStatus(), -1);
    EXPECT_EQ(page.currentTicketIndex(), 2);
}

TEST_F(CardsBonusTest, CollectingCountsTheWinDownThenClearsTheTable) {
    CardsBonus& page = open("10000#20000#1,0,0,-1#0#0#-1");
    // Card 3 gets the 200: a bronze win of 5000.
    deal(4, {3, 1, 2, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    part("cards_layer_mc")->childAt(0)->fireTap(); // card 0 by touch: control 3
    loop.runUntilIdle();
    ASSERT_EQ(page.selectedCardIndex(), 0);
    loop.advance(3000);
    ASSERT_EQ(page.gameStatus(), 2);
    EXPECT_EQ(text("message_mc.win_txt"), "200 x 25 = 5000");
    const int credits = env.shell->terminal().credits();
    const std::size_t saves = env.saves.size();
    part("message_mc.close_mc")->fireTap();
    loop.runUntilIdle();
    EXPECT_EQ(page.gameStatus(), -1);
    EXPECT_EQ(page.currentWin(), 0);
    EXPECT_TRUE(playing("SoundTakeSlow"));
    loop.advance(40);
    EXPECT_EQ(text("balance_txt"), "1000");
    EXPECT_EQ(text("message_mc.win_txt"), "5000");
    loop.advance(40);
    EXPECT_EQ(text("balance_txt"), "1556");
    EXPECT_EQ(text("message_mc.win_txt"), "4444");
    // Until 90 % is counted the slow sound plays, then the fast one.
    bool fast = false;
    for (int i = 0; i < 200 && page.gameStatus() == -1 && !fast; ++i) {
        loop.advance(40);
        fast = playing("SoundTakeFast");
    }
    EXPECT_TRUE(fast);
    loop.advance(60 * 40);
    EXPECT_EQ(text("balance_txt"), "6000");
    EXPECT_EQ(text("message_mc.win_txt"), "0");
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(page.gameStatus(), 0);
    EXPECT_FALSE(part("message_mc")->visible());
    EXPECT_TRUE(page.cards().empty());
    EXPECT_EQ(part("cards_layer_mc")->numChildren(), 0u);
    EXPECT_EQ(frame("cards_background_mc"), 1);
    // The count-down moved only the display.
    EXPECT_EQ(env.shell->terminal().credits(), credits);
    EXPECT_EQ(env.saves.size(), saves);
}

TEST_F(CardsBonusTest, DoublingTakesTheWinIntoTheGambleRoomAndComesBack) {
    open("10000#20000#1,0,0,-1#0#0#-1");
    deal(4);
    ctrl(19); // 1000 x 25
    loop.advance(3000);
    part("message_mc.double_mc")->fireTap();
    loop.runUntilIdle();
    ASSERT_NE(gamble(), nullptr);
    ASSERT_EQ(env.gambleCalls.size(), 1u);
    EXPECT_EQ(env.gambleCalls[0].win, 25000);
    EXPECT_EQ(env.gambleCalls[0].fromPage, GambleBonus::cardsBonusPage);
    EXPECT_EQ(gamble()->gameStatus(), 0);   // the waiting view at once
    EXPECT_EQ(text("balance_txt"), "1000"); // the win at stake is not in the balance shown
    ctrl(GambleBonus::kCollect);
    loop.advance(100 * 40 + 1000);
    ASSERT_NE(cards(), nullptr); // a fresh cards bonus
    EXPECT_EQ(cards()->gameStatus(), 0);
    EXPECT_EQ(env.shell->terminal().credits(), 10000 + 250000);
}

} // namespace
