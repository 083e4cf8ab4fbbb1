// The rooms' histories and help: each gamble pick and each card chosen kept with what it was
// and what came of it, the history and how to play opened by the marks and keys only while
// the room waits for the player, and the lobby's how to play.
#include "BonusPageFixture.h"

#include "bonus/RoomPanels.h"
#include "lobby/GameSelectorMc.h"
#include "state/HistoryBook.h"
#include "ui/PageHelp.h"

using namespace tav;
using namespace tav::test;

namespace {

struct RoomHistoryTest : BonusPageTest {
    void pick(int control, int draw, int card = -1) {
        const bool suit = control != GambleBonus::kRed && control != GambleBonus::kBlack;
        rnd.range(1, 100, {draw});
        if (card >= 0) rnd.range(0, suit ? 2 : 1, {card});
        ctrl(control);
    }
    bool key(const KeyPress& k) {
        const bool taken = env.shell->handleKey(k);
        loop.runUntilIdle();
        return taken;
    }
    PageHelp* help() {
        Page* p = env.shell->pageLoader().current();
        if (auto* g = dynamic_cast<GambleBonus*>(p)) return g->help();
        if (auto* c = dynamic_cast<CardsBonus*>(p)) return c->help();
        if (auto* l = dynamic_cast<GameSelectorMc*>(p)) return l->help();
        return nullptr;
    }
    bool panelOpen() { return help() && help()->panel() && help()->panel()->isOpen(); }
};

TEST_F(RoomHistoryTest, GamblePicksAreKeptWithTheirStakeCardAndResult) {
    GameClient& shell = build("10000#200000#0,0,0,-1#0#0#2");
    shell.inputInterface().ctrlInput(4); // the All-In of 1000
    loop.runUntilIdle();
    // Waiting for the count-up: no marks, no keys.
    ASSERT_NE(help(), nullptr);
    EXPECT_FALSE(help()->historyMark()->visible());
    key(KeyPress::letter('h'));
    EXPECT_FALSE(panelOpen());
    loop.advance(200 * 40);
    EXPECT_TRUE(help()->historyMark()->visible());
    pick(GambleBonus::kBlack, 1, 0); // won: the third of the streak earns bronze
    loop.advance(1000);
    pick(GambleBonus::kDiamonds, 90, 2); // lost, clubs shown
    const auto& picks = HistoryBook::instance().gamblePicks().games();
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1], (history::GamblePick{picks[1].timeMs, true, 1000, false, 1, 2, true, 2000, 1}));
    EXPECT_EQ(picks[0], (history::GamblePick{picks[0].timeMs, true, 2000, true, 0, 2, false, 0, 0}));
    EXPECT_EQ(GambleHistoryPanel::resultText(picks[1]), "WON, 2000 AT STAKE + BRONZE TICKET");
    EXPECT_EQ(GambleHistoryPanel::resultText(picks[0]), "LOST");
}

TEST_F(RoomHistoryTest, CardsChosenAreKeptWithTheirTicketAndValue) {
    build("10000#20000#1,0,0,-1#0#0#-1");
    env.shell->initCardsBonus();
    loop.runUntilIdle();
    rnd.deal({6, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    ctrl(4);                                     // bronze
    EXPECT_FALSE(help()->helpMark()->visible()); // dealing
    loop.advance(17 * CardsBonus::kShowCardMs);
    ctrl(19); // card 6: the 1000
    const auto& plays = HistoryBook::instance().cardsPlays().games();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], (history::CardsPlay{plays[0].timeMs, 1, 25, 6, 1000, 25000}));
    EXPECT_EQ(CardsHistoryPanel::winText(plays[0]), "1000 x 25 = 25000");
    EXPECT_EQ(CardsHistoryPanel::winText(history::CardsPlay{0, 0, 1, 2, 100, 100}), "100");
}

TEST_F(RoomHistoryTest, EachRoomAndTheLobbyOpenTheirPanelsByMarkAndKey) {
    build("10000#20000#1,0,0,-1#0#0#-1");
    // The lobby: how to play only.
    ASSERT_NE(help(), nullptr);
    EXPECT_EQ(help()->historyMark(), nullptr);
    EXPECT_FALSE(key(KeyPress::letter('h')));
    EXPECT_TRUE(key(KeyPress::named(KeyPress::Key::F1)));
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(help()->panel()->content().numChildren() > 0, true);
    key(KeyPress::named(KeyPress::Key::Escape));
    EXPECT_FALSE(panelOpen());

    env.shell->initCardsBonus();
    loop.runUntilIdle();
    for (const KeyPress& k : {KeyPress::letter('h'), KeyPress::letter('?')}) {
        SCOPED_TRACE(k.name());
        EXPECT_TRUE(key(k));
        ASSERT_TRUE(panelOpen());
        EXPECT_EQ(dynamic_cast<CardsHistoryPanel*>(help()->panel()) != nullptr, k.isChar('h'));
        ctrl(4); // a ticket is held back while the panel is open
        EXPECT_EQ(cards()->gameStatus(), CardsBonus::kChooseTicket);
        help()->panel()->closeMark().fireTap();
        loop.runUntilIdle();
        EXPECT_FALSE(panelOpen());
    }
    help()->helpMark()->fireTap();
    loop.runUntilIdle();
    EXPECT_TRUE(panelOpen());
}

TEST(RoomHowToPlay, StatesTheOddsAndTicketsTheRoomsUse) {
    // At denomination 10 and 95 %: up to 1000 at stake colour 64 and suit 30 in 100, above it 47 and 23.
    const auto gamble = gambleHowToPlay(10, 95);
    ASSERT_GE(gamble.size(), 3u);
    const auto& odds = gamble[1].rows;
    ASSERT_EQ(odds.size(), 4u);
    EXPECT_EQ(odds[0].label, "Colour (stake up to 1000)");
    EXPECT_EQ(odds[0].value, "64 times in 100");
    EXPECT_EQ(odds[1].value, "30 times in 100");
    EXPECT_EQ(odds[2].label, "Colour (stake above 1000)");
    EXPECT_EQ(odds[2].value, "47 times in 100");
    EXPECT_EQ(odds[3].value, "23 times in 100");
    EXPECT_EQ(gamble[2].rows[0].label, "Right All-In picks in a row: 3");
    const auto cardsHelp = cardsHowToPlay(14400);
    EXPECT_EQ(cardsHelp[1].rows[0].label, "FREE: one every 4 hours");
    EXPECT_EQ(cardsHelp[1].rows[3].value, "x150");
    EXPECT_NE(cardsHelp[2].text.find("1000 (1 card), 500 (1 card), 300 (2 cards)"), std::string::npos);
    EXPECT_NE(cardsHelp[2].text.find("on average 215.6"), std::string::npos);
    EXPECT_NE(GameSelectorMc::howToPlay(14400)[1].text.find("every 4 hours"), std::string::npos);
}

} // namespace
