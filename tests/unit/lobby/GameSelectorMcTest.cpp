#include "lobby/GameSelectorMc.h"

#include "../ui/ShellTestEnv.h"
#include "app/clock/SyncTimer.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

struct LobbyTest : ::testing::Test {
    test::ShellTestEnv env;
    VirtualLoop& loop = env.services.loop;

    GameSelectorMc& lobby() const {
        auto* l = dynamic_cast<GameSelectorMc*>(env.shell->pageLoader().current());
        EXPECT_NE(l, nullptr);
        return *l;
    }
    Picture* part(const std::string& path) const { return lobby().view().find(path); }
    int selectedSlot() const {
        int sel = -1;
        for (std::size_t i = 0; i < lobby().gameBtns().size(); ++i)
            if (lobby().gameBtns()[i]->selected()) {
                EXPECT_EQ(sel, -1) << "two tiles selected";
                sel = static_cast<int>(i);
            }
        return sel;
    }
};

TEST(LobbyBalance, TenthsWithTwoDecimals) {
    const std::pair<long long, const char*> cases[] = {
        {10000, "1000.00"}, {123, "12.30"}, {5, "0.50"},    {0, "0.00"},
        {9, "0.90"},        {10, "1.00"},   {105, "10.50"},
    };
    for (const auto& [credits, text] : cases)
        EXPECT_EQ(GameSelectorMc::balanceText(credits), text) << credits;
}

TEST_F(LobbyTest, ShowsTheSixTitlesBalanceCurrencyAndItsControls) {
    GameClient& shell = env.build("10000");
    EXPECT_EQ(part("balance_txt")->text(), "1000.00");
    EXPECT_EQ(part("currency_txt")->text(), "CHP");
    EXPECT_TRUE(part("allin_mc")->visible());
    const int ids[6] = {2, 9, 20, 12, 4, 69};
    const double xs[6] = {10, 220, 430, 10, 220, 430};
    const double ys[6] = {240, 240, 240, 350, 350, 350};
    Picture* frame = part("buttons_frame_mc");
    ASSERT_EQ(lobby().gameBtns().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const auto& tile = lobby().gameBtns()[i];
        EXPECT_EQ(tile->gameId(), ids[i]);
        EXPECT_FALSE(tile->comingSoon());
        EXPECT_EQ(tile->view().find("game_image_mc")->currentFrame(), ids[i]);
        EXPECT_FALSE(tile->view().find("coming_soon_mc")->visible());
        EXPECT_EQ(tile->view().x(), xs[i]);
        EXPECT_EQ(tile->view().y(), ys[i]);
        EXPECT_EQ(frame->childAt(i), &tile->view()); // slot 0 lowest
    }
    EXPECT_EQ(selectedSlot(), 0);
    EXPECT_EQ(lobby().currentGame(), 2);
    EXPECT_EQ(lobby().currentPage(), 1);
    std::array<bool, 20> mask{};
    for (int i = 1; i <= 7; ++i) mask[i] = true;
    EXPECT_EQ(shell.inputInterface().ctrlBtnsEnabled(), mask);
}

TEST_F(LobbyTest, AllInTakesTheWholeBalanceInBetUnits) {
    struct Case {
        const char* record;
        bool shown;
        std::vector<int> wins; // gamble room openings
        const char* balance;
    };
    const Case cases[] = {
        {"0", false, {}, "0.00"},
        {"5", true, {0}, "0.50"},
        {"105", true, {10}, "10.50"},
    };
    for (const Case& c : cases) {
        env.gambleCalls.clear();
        env.build(c.record);
        EXPECT_EQ(part("allin_mc")->visible(), c.shown) << c.record;
        EXPECT_EQ(part("balance_txt")->text(), std::string(c.balance));
        part("allin_mc")->fireTap();
        std::vector<int> wins;
        for (const auto& g : env.gambleCalls) {
            wins.push_back(g.win);
            EXPECT_EQ(g.fromPage, 0);
        }
        EXPECT_EQ(wins, c.wins) << c.record;
    }
}

TEST_F(LobbyTest, ArrowsMoveTheSelectionAndWrapAroundThePage) {
    env.build();
    Picture* right = part("button_right_mc");
    Picture* left = part("button_left_mc");
    const int order[6] = {2, 9, 20, 12, 4, 69};
    for (int i = 1; i < 6; ++i) {
        right->fireTap();
        EXPECT_EQ(selectedSlot(), i);
        EXPECT_EQ(lobby().currentGame(), order[i]);
    }
    right->fireTap(); // past the sixth: the page is built again with the first selected
    EXPECT_EQ(selectedSlot(), 0);
    EXPECT_EQ(lobby().currentGame(), 2);
    left->fireTap(); // back from the first: the sixth
    EXPECT_EQ(selectedSlot(), 5);
    EXPECT_EQ(lobby().currentGame(), 69);
    // Controls 2 and 6 move too; 7 opens the selected title.
    env.shell->inputInterface().ctrlInput(2);
    EXPECT_EQ(lobby().currentGame(), 4);
    env.shell->inputInterface().ctrlInput(6);
    EXPECT_EQ(lobby().currentGame(), 69);
    env.shell->inputInterface().ctrlInput(7);
    EXPECT_EQ(env.titlesOpened, (std::vector<int>{69}));
}

TEST_F(LobbyTest, TilesOpenTheirTitleWhateverTheInputStateAndTheLobbyStartsAfreshOnReturn) {
    GameClient& shell = env.build();
    part("button_right_mc")->fireTap();
    shell.inputInterface().disableCtrlBtns();
    shell.inputInterface().setCtrlBlocking("busy", true);
    lobby().gameBtns()[4]->view().fireTap();
    EXPECT_EQ(env.titlesOpened, (std::vector<int>{4}));
    EXPECT_EQ(shell.terminal().gameId, 4);
    shell.initGameSelector();
    EXPECT_EQ(lobby().currentPage(), 1);
    EXPECT_EQ(selectedSlot(), 0);
    EXPECT_EQ(lobby().currentGame(), 2);
    // The bonus button opens the cards bonus.
    part("button_bonus_mc")->fireTap();
    EXPECT_EQ(shell.pageLoader().current()->pageName(), "CardsBonus");
}

TEST_F(LobbyTest, FreeTicketCountdownFollowsTheServerClock) {
    const int t = 1'000'000;
    env.services.http.answer(std::to_string(t));
    GameClient& shell = env.build(); // fresh terminal: lastFreeTicketTime -1
    Picture* bonus = part("bonus_btn_mc");
    EXPECT_EQ(bonus->currentFrame(), GameSelectorMc::kBonusWaiting); // not synchronised yet
    loop.runUntilIdle();                                             // the answer arrives
    env.services.http.fail("offline", 7); // later requests fail: the clock counts on by itself
    EXPECT_EQ(shell.terminal().cardsBonusProperties.lastFreeTicketTime(), -1);
    loop.advance(1000); // first tick with a server time: counted from now
    EXPECT_EQ(shell.terminal().cardsBonusProperties.lastFreeTicketTime(), t + 1);
    EXPECT_EQ(bonus->currentFrame(), GameSelectorMc::kBonusWaiting);
    ASSERT_FALSE(env.saves.empty());
    EXPECT_NE(env.saves.back().find(",0,0," + std::to_string(t + 1)), std::string::npos);
    loop.advance(1000);
    EXPECT_EQ(bonus->currentFrame(), GameSelectorMc::kBonusCounting);
    EXPECT_EQ(bonus->find("time_txt")->text(), "3:59:59");
    loop.advance(14400LL * 1000 - 2000);
    EXPECT_EQ(bonus->find("time_txt")->text(), "0:00:01");
    loop.advance(1000);
    EXPECT_EQ(bonus->currentFrame(), GameSelectorMc::kBonusReady);
}

TEST_F(LobbyTest, AStoredTicketTimeLaterThanTheServerTimeStartsTheCountAgain) {
    env.services.http.answer("5000");
    GameClient& shell = env.build("10000#20000#0,0,0,90000#0#0#-1");
    loop.advance(1000);
    EXPECT_EQ(shell.terminal().cardsBonusProperties.lastFreeTicketTime(), 5001);
    loop.advance(1000);
    EXPECT_EQ(part("bonus_btn_mc")->find("time_txt")->text(), "3:59:59");
}

TEST_F(LobbyTest, AllInVisibilityIsRefreshedByTheTick) {
    env.services.http.answer("5000");
    GameClient& shell = env.build("100");
    loop.advance(1000);
    EXPECT_TRUE(part("allin_mc")->visible());
    shell.terminal().setCredits(0);
    EXPECT_TRUE(part("allin_mc")->visible()); // until the next tick
    loop.advance(1000);
    EXPECT_FALSE(part("allin_mc")->visible());
    shell.inputInterface().ctrlInput(4);
    EXPECT_TRUE(env.gambleCalls.empty());
}

} // namespace

TEST_F(LobbyTest, TheKeyboardPlaysTheLobbyAsItsButtonsDo) {
    using Key = KeyPress::Key;
    GameClient& shell = env.build("105");
    struct Step {
        KeyPress key;
        int slot; // selected afterwards
    };
    // Left and Right as the arrows (wrapping round the page), Up and Down a row, staying put
    // where there is no row.
    const Step steps[] = {
        {KeyPress::named(Key::Right), 1}, {KeyPress::named(Key::Down), 4},  {KeyPress::named(Key::Down), 4},
        {KeyPress::named(Key::Right), 5}, {KeyPress::named(Key::Right), 0}, {KeyPress::named(Key::Left), 5},
        {KeyPress::named(Key::Up), 2},    {KeyPress::named(Key::Up), 2},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(shell.handleKey(s.key)) << s.key.name();
        EXPECT_EQ(selectedSlot(), s.slot) << s.key.name();
    }
    // Keys the lobby has no use for are not taken (the shell's own keys then do their part).
    EXPECT_FALSE(shell.handleKey(KeyPress::letter('q')));
    EXPECT_FALSE(shell.handleKey(KeyPress::named(Key::Escape)));

    // A block holds the keys back as it holds the buttons.
    shell.inputInterface().setCtrlBlocking("busy", true);
    for (Key k : {Key::Right, Key::Down, Key::Enter}) shell.handleKey(KeyPress::named(k));
    EXPECT_EQ(selectedSlot(), 2);
    EXPECT_TRUE(env.titlesOpened.empty());
    shell.inputInterface().setCtrlBlocking("busy", false);

    // Enter and Space open the selected title; A the All-In, C the cards bonus.
    shell.handleKey(KeyPress::named(Key::Space));
    EXPECT_EQ(env.titlesOpened, (std::vector<int>{20}));
    shell.initGameSelector();
    shell.handleKey(KeyPress::named(Key::Enter));
    EXPECT_EQ(env.titlesOpened, (std::vector<int>{20, 2}));
    shell.initGameSelector();
    shell.handleKey(KeyPress::letter('a'));
    ASSERT_EQ(env.gambleCalls.size(), 1u);
    EXPECT_EQ(env.gambleCalls[0].win, 10);
    shell.initGameSelector();
    shell.handleKey(KeyPress::letter('c'));
    EXPECT_EQ(shell.pageLoader().current()->pageName(), "CardsBonus");
}

TEST_F(LobbyTest, TheBonusButtonSaysWhenTheClockIsOfflineAndRetrying) {
    const int t = 1'000'000;
    env.services.http.setDelayMs(100);
    env.build(); // every request fails until scripted otherwise
    Picture* bonus = part("bonus_btn_mc");
    Picture* title = bonus->find("ticket_state_txt");
    Picture* line = bonus->find("clock_state_txt");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(line, nullptr);
    const std::uint32_t drawnColour = title->textStyle().color;
    // Waiting for the first answer: as drawn.
    EXPECT_EQ(title->text(), "FREE TICKET");
    EXPECT_EQ(line->text(), "WAITING FOR THE CLOCK");
    loop.advance(100); // refused
    EXPECT_EQ(bonus->currentFrame(), GameSelectorMc::kBonusWaiting);
    EXPECT_EQ(title->text(), "CLOCK OFFLINE");
    EXPECT_EQ(line->text(), "RETRYING EVERY 20 SECONDS");
    EXPECT_NE(title->textStyle().color, drawnColour); // no longer the gold of a ticket

    // A lobby built while the clock is offline says so at once.
    env.shell->initGameSelector();
    loop.runUntilIdle();
    EXPECT_EQ(part("bonus_btn_mc")->find("ticket_state_txt")->text(), "CLOCK OFFLINE");

    // The time server answers at the next try: the texts as drawn, then the countdown.
    env.services.http.answer(std::to_string(t));
    loop.advance(SyncTimer::shortSyncTimeoutDelay + 100);
    bonus = part("bonus_btn_mc");
    EXPECT_EQ(bonus->find("ticket_state_txt")->text(), "FREE TICKET");
    EXPECT_EQ(bonus->find("ticket_state_txt")->textStyle().color, drawnColour);
    EXPECT_EQ(bonus->find("clock_state_txt")->text(), "WAITING FOR THE CLOCK");
    loop.advance(2000);
    EXPECT_EQ(bonus->currentFrame(), GameSelectorMc::kBonusCounting);

    // Once synchronised, a failed request does not take the clock offline: it counts on.
    env.services.http.fail("offline", 7);
    loop.advance(SyncTimer::longSyncTimeoutDelay + 1000);
    EXPECT_FALSE(SyncTimer::sharedInstance().offline());
    EXPECT_EQ(bonus->currentFrame(), GameSelectorMc::kBonusCounting);
}
