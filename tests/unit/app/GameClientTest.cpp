/*
 * Drives a whole game shell on headless services: the environment builds it from an optional saved
 * string, the tests call the shell as pages and buttons would, and virtual time moves only when
 * the loop is advanced. Recording pages and a list of saves show what reached the outside. The
 * tests cover the start state, timed messages, bonus credits and their upper limit, page switches
 * with the clearing they bring, and the restart of the synchronised clock.
 */
#include "app/GameClient.h"

#include "../ui/CtrlButtonFixture.h"
#include "../ui/ShellTestEnv.h"
#include "lobby/GameSelectorMc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tav;

namespace {

struct GameClientTest : ::testing::Test {
    test::ShellTestEnv env;
    // A reference into env, so it must stay declared after it.
    VirtualLoop& loop = env.services.loop;
};

TEST_F(GameClientTest, ConstructionBuildsButtonsTerminalAndOpensTheLobby) {
    // The first field comes back as the credits, and the last number of the third field, 14400, as
    // the bonus interval.
    GameClient& shell = env.build("5000#20000.5#1,2,3,14400#0#1#4");
    EXPECT_EQ(Common::bonusInterval(), 14400);
    EXPECT_EQ(shell.terminal().credits(), 5000);
    EXPECT_EQ(shell.terminal().gameId, 0);
    EXPECT_TRUE(env.saves.empty()); // building the terminal does not save
    ASSERT_NE(shell.pageLoader().current(), nullptr);
    EXPECT_EQ(shell.pageLoader().current()->pageName(), "GameSelectorMc");
    EXPECT_EQ(shell.messageText(), "");
    EXPECT_FALSE(shell.messageBox()->visible());
    EXPECT_EQ(shell.gamesNum(), 6);
    EXPECT_EQ(shell.gamesIds(), (std::vector<int>{2, 4, 9, 12, 20, 69}));

    // Buttons 2-6 in the left column from the top, 0, 1, 9, 8, 7 in the right one.
    Picture* leftFrame = shell.view().find("buttons_left_mc.buttons_frame_mc");
    Picture* rightFrame = shell.view().find("buttons_right_mc.buttons_frame_mc");
    // The row of each button within its own column, 96 units apart: button 5 has row 3, so y =
    // 288, and button 7 has row 4, so y = 384. The same row number may appear twice because there
    // are two columns.
    const int rows[10] = {0, 1, 0, 1, 2, 3, 4, 4, 3, 2};
    ASSERT_EQ(shell.ctrlBtns().size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const PicturePtr& b = shell.ctrlBtns()[i];
        EXPECT_EQ(b->parent(), (i >= 2 && i <= 6) ? leftFrame : rightFrame) << i;
        EXPECT_EQ(b->y(), 96 * rows[i]) << i;
        EXPECT_EQ(b->child("text_mc")->currentFrame(), i + 1) << i;
        EXPECT_EQ(test::statusFrame(b), 1) << i; // the lobby switches the ten buttons off
    }
    // The right frame receives 0, 1, 7, 8 and 9 in that order, so its child 2 is button 7 although
    // that one stands lowest on the screen.
    EXPECT_EQ(rightFrame->childAt(0), shell.ctrlBtns()[0].get()); // added in index order
    EXPECT_EQ(rightFrame->childAt(2), shell.ctrlBtns()[7].get());
    EXPECT_FALSE(shell.inputInterface().buttonsEnabled());
}

TEST_F(GameClientTest, MessagesStandTheirTimeAndATapHidesThem) {
    GameClient& shell = env.build();
    shell.showMessage("HELLO");
    EXPECT_TRUE(shell.messageBox()->visible());
    EXPECT_EQ(shell.messageText(), "HELLO");
    // A message stands for 3000 ms: still there at 2999, gone one millisecond later.
    loop.advance(2999);
    EXPECT_EQ(shell.messageText(), "HELLO");
    loop.advance(1);
    EXPECT_EQ(shell.messageText(), "");

    // A second message restarts the time.
    shell.showMessage("ONE");
    loop.advance(2000);
    shell.showMessage("TWO");
    // 4999 ms after the first message. Had its timer survived, the text would have gone 1000 ms
    // after the second one appeared.
    loop.advance(2999);
    EXPECT_EQ(shell.messageText(), "TWO");
    loop.advance(1);
    EXPECT_FALSE(shell.messageBox()->visible());

    // A tap hides it at once, and its pending hiding is gone.
    shell.showMessage("TAP ME");
    shell.messageBox()->fireTap();
    EXPECT_FALSE(shell.messageBox()->visible());
    EXPECT_EQ(shell.hideMessageTimeoutID(), 0u);

    // A message survives a page switch and still stands its full time.
    shell.showMessage("STAYS");
    // 1000 + 1999 + 1 = 3000 ms in all. Opening a page clears the page timers, and the message
    // timer must not be among them, nor be started afresh by the switch.
    loop.advance(1000);
    shell.initGame(2);
    shell.initGameSelector();
    loop.advance(1999);
    EXPECT_EQ(shell.messageText(), "STAYS");
    loop.advance(1);
    EXPECT_EQ(shell.messageText(), "");
}

TEST_F(GameClientTest, NotificationCreditsGoToTheBalanceOnly) {
    GameClient& shell = env.build();
    // Kept to show that a bonus leaves this amount alone while the credits grow.
    const double bank = shell.terminal().maxWin;
    Picture* balance = shell.pageLoader().current()->view().find("balance_txt");
    shell.showNotificationResult(2000);
    // Credits are held in tenths of a chip: 2000 chips add 20000 units to the starting 10000, and
    // the 30000 units are shown as 3000.00.
    EXPECT_EQ(shell.terminal().credits(), 10000 + 20000);
    EXPECT_EQ(shell.terminal().maxWin, bank);
    EXPECT_EQ(balance->text(), "3000.00"); // the page's balance refreshed
    EXPECT_EQ(shell.messageText(), "2000 BONUS CREDITS ADDED");
    ASSERT_EQ(env.saves.size(), 1u);
    EXPECT_EQ(env.saves[0].substr(0, 6), "30000#");

    // NaN is listed because its comparisons with numbers are false, so a test for zero or less
    // alone would let it through.
    for (double nothing : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        shell.showMessage("");
        shell.showNotificationResult(nothing);
        EXPECT_EQ(shell.terminal().credits(), 30000);
        EXPECT_EQ(shell.messageText(), "");
    }
    // Still the single save of the real bonus; the refused amounts wrote nothing.
    EXPECT_EQ(env.saves.size(), 1u);
}

TEST_F(GameClientTest, NotificationCreditsAtTheTopAddWhatTheBalanceCanTake) {
    // 300 terminal units below the top, and a slot win of 100 waiting: 1000 chips would
    // push the saved balance (the waiting win folded in) past 2147483647.
    GameClient& shell = env.build("2147483347#20000");
    GameProperties* waiting = shell.terminal().gamesProperties().front();
    // An untaken win is not yet in the credits but is added to them in the saved string, so it
    // uses up part of the room.
    waiting->isTaken = false;
    waiting->setPaid(10);
    shell.showNotificationResult(1000);
    // The room is 300 - 100 = 200 units, or 20 chips, so the credits become 2147483347 + 200 =
    // 2147483547. The save adds the waiting 100 and lands exactly on 2147483647.
    EXPECT_EQ(shell.terminal().credits(), 2147483547);
    EXPECT_EQ(shell.messageText(), "20 BONUS CREDITS ADDED");
    EXPECT_EQ(env.saves.back().substr(0, 11), "2147483647#");
    // Nothing left: nothing added, nothing shown.
    shell.showMessage("");
    shell.showNotificationResult(1000);
    EXPECT_EQ(shell.terminal().credits(), 2147483547);
    EXPECT_EQ(shell.messageText(), "");
}

TEST_F(GameClientTest, MasterSwitchAndGameIdFollowTheOpenedPage) {
    GameClient& shell = env.build();
    struct Step {
        std::function<void()> open;
        bool buttons;
        int gameId;
        const char* page;
    };
    // The steps run in order on one shell, each starting from the page the step before left open.
    // Repeated entries check that opening the current page again gives the same state as opening
    // it the first time.
    const Step steps[] = {
        {[&] { shell.initGame(20); }, true, 20, "Title20"},
        {[&] { shell.initGame(20); }, true, 20, "Title20"}, // the same page again
        {[&] { shell.initCardsBonus(); }, false, 0, "CardsBonus"},
        {[&] { shell.initGame(69); }, true, 69, "Title69"},
        {[&] { shell.initGambleBonus(50, 1, 69); }, false, 0, "GambleBonus"},
        {[&] { shell.initGame(2); }, true, 2, "Title2"},
        {[&] { shell.initGameSelector(); }, false, 0, "GameSelectorMc"},
        {[&] { shell.initGameSelector(); }, false, 0, "GameSelectorMc"},
        {[&] { shell.initCardsBonus(); }, false, 0, "CardsBonus"},
        {[&] { shell.initCardsBonus(); }, false, 0, "CardsBonus"},
    };
    for (const Step& s : steps) {
        s.open();
        EXPECT_EQ(shell.inputInterface().buttonsEnabled(), s.buttons) << s.page;
        EXPECT_EQ(shell.terminal().gameId, s.gameId) << s.page;
        EXPECT_EQ(shell.pageLoader().current()->pageName(), s.page);
        EXPECT_EQ(shell.pageFrame()->numChildren(), 1u) << s.page; // one page shown at a time
    }
    // The one gamble step hands on its win, source page and source game unchanged, even though the
    // terminal's own game id has become 0 by then.
    ASSERT_EQ(env.gambleCalls.size(), 1u);
    EXPECT_EQ(env.gambleCalls[0].win, 50);
    EXPECT_EQ(env.gambleCalls[0].fromPage, 1);
    EXPECT_EQ(env.gambleCalls[0].fromGame, 69);
    // An id that is not a title opens nothing and leaves the page as it is.
    shell.initGame(3);
    EXPECT_EQ(shell.pageLoader().current()->pageName(), "CardsBonus");
}

TEST_F(GameClientTest, UnloadingClearsEverythingThePageLeftRunning) {
    GameClient& shell = env.build();
    shell.initGame(2);
    InputInterface& input = shell.inputInterface();
    SoundManager::initBackgroundSound("SoundWait");
    // These preconditions prove that the title page left a block and a running timer behind;
    // without them the checks for emptiness below could pass with nothing to clear.
    ASSERT_TRUE(input.isCtrlBlocked());
    loop.advance(100);
    const int firesBefore = env.titleLog.timerFires;
    ASSERT_GT(firesBefore, 0);

    // A page that installs nothing shows what the host reset.
    PageFactory::setCardsMaker([&](GameClient& h) -> PagePtr {
        return std::make_shared<test::RecordingPage>(h, "Bare", env.cardsLog, false);
    });
    shell.initCardsBonus();
    EXPECT_TRUE(shell.intervalsHolder().intervalNames().empty());
    EXPECT_TRUE(shell.intervalsHolder().timeoutNames().empty());
    for (bool on : input.ctrlBtnsEnabled()) EXPECT_FALSE(on);
    EXPECT_TRUE(input.ctrlBlocking().empty());
    EXPECT_TRUE(SoundManager::backgroundKeys().empty());
    // Each of these calls would reach a handler of the old title page if one were still
    // registered, and its counters would then rise above zero.
    shell.showCredits();
    shell.showCurrency();
    shell.showDenomination();
    shell.updateCardsBonus();
    SyncTimer::sharedInstance().onTick();
    // Gives a surviving page timer time to fire, and turns the loop so that the old page can be
    // released.
    loop.advance(1000);
    EXPECT_EQ(env.titleLog.timerFires, firesBefore);
    EXPECT_EQ(env.titleLog.credits + env.titleLog.currency + env.titleLog.denomination + env.titleLog.cards,
              0);
    EXPECT_EQ(env.titleLog.ticks, 0);
    // The old page is gone once the loop has turned.
    EXPECT_EQ(env.titleLog.destroyed, 1);
}

TEST_F(GameClientTest, APageMaySwitchFromInsideItsOwnListener) {
    GameClient& shell = env.build();
    shell.initGame(2);
    Page* first = shell.pageLoader().current();
    // The title's listener leaves for the lobby and then goes on using its page.
    shell.inputInterface().ctrlInputListener = [&, first](int) {
        shell.initGameSelector();
        EXPECT_EQ(first->pageName(), "Title2"); // still alive until the callback returns
    };
    // A freshly opened title starts with its controls blocked. The block is lifted and the buttons
    // are enabled so that the input gets through to the listener.
    shell.inputInterface().clearCtrlBlocking();
    shell.inputInterface().setCtrlBtnsEnabled(std::vector<int>(20, 1));
    shell.inputInterface().ctrlInput(0);
    EXPECT_EQ(shell.pageLoader().current()->pageName(), "GameSelectorMc");
    // Destruction waits for a later turn of the loop, not merely for the listener to return.
    EXPECT_EQ(env.titleLog.destroyed, 0);
    loop.runUntilIdle();
    EXPECT_EQ(env.titleLog.destroyed, 1);
}

TEST_F(GameClientTest, ActivationRestartsTheClockOnceTheShellIsOnScreen) {
    // Queued before the build, because building the shell already asks for the time.
    env.services.http.answer("100000");
    env.build();
    loop.runUntilIdle();
    ASSERT_EQ(SyncTimer::sharedInstance().time(), 100000);
    const std::size_t requests = env.services.http.requests().size();
    env.services.screen.onActivate(); // not on screen yet: ignored
    EXPECT_EQ(SyncTimer::sharedInstance().time(), 100000);
    EXPECT_EQ(env.services.http.requests().size(), requests);
    env.place();
    env.services.screen.onActivate();
    // Activation sets the clock back to 0 and sends one new request. The loop has not run since,
    // so the time is read before any answer is handled.
    EXPECT_EQ(SyncTimer::sharedInstance().time(), 0);
    EXPECT_EQ(env.services.http.requests().size(), requests + 1);
}

} // namespace
