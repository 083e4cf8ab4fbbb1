#include "lobby/GameSelectorMc.h"

#include "../ui/ShellTestEnv.h"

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
