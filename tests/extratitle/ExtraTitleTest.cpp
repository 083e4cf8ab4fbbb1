// A seventh title, Testrel, added the way docs/adding-a-title.md says: its folder
// (tests/extratitle/slots/titles/testrel/) and one entry in each list
// (tests/extratitle/slots/catalog/). Nothing else names it, yet the shell, the lobby, the
// terminal, the page factory, the rigged windows and the simulator all carry it.

#include "ui/ShellTestEnv.h"

#include "RiggedRandomSources.h"
#include "RiggedWindows.h"
#include "slots/SlotPageTestArt.h"

#include "lobby/GameSelectorMc.h"
#include "sim/ExactReturn.h"
#include "sim/SimConfig.h"
#include "sim/Simulator.h"
#include "slots/catalog/TitleRegistry.h"
#include "slots/titles/testrel/TestrelGame.h"
#include "state/TerminalRecord.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace tav;

namespace {

constexpr int kTestrel = TestrelGame::kGameId;

class ExtraTitleTest : public ::testing::Test {
protected:
    ExtraTitleTest() : rigged(Common::defaultSources()) {
        shellEnv.services.s.artDir = art.dir.string(); // before the library is first used
        Common::setSources(&rigged);
        RiggedWindows::install();
    }
    ~ExtraTitleTest() override {
        RiggedWindows::resetForRestart();
        Common::setSources(nullptr);
    }
    void ctrl(int index) {
        shellEnv.shell->inputInterface().ctrlInput(index);
        settle();
    }
    void settle() { shellEnv.services.loop.runUntilIdle(); }
    nlohmann::json pageState() {
        nlohmann::json out;
        shellEnv.shell->pageLoader().current()->writeState(out);
        return out;
    }

    test::SlotPageTestArt art{{.title = "Testrel", .celebration = false}};
    test::ShellTestEnv shellEnv{test::ShellTestEnv::Pages::BuiltIn};
    RiggedRandomSources rigged;
};

TEST_F(ExtraTitleTest, TheRegistryTheShellAndTheTerminalCarryTheSeventhTitle) {
    const std::vector<int> ids(slotGameIds().begin(), slotGameIds().end());
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 9, 12, 20, 69, 77}));
    EXPECT_EQ(slotGameIdsByRating().back(), kTestrel);
    ASSERT_NE(titleMath(kTestrel), nullptr);
    EXPECT_EQ(titleMath(kTestrel)->params().titleWord, "Testrel");
    EXPECT_EQ(slotGameIdOfWord("testrel"), kTestrel);
    EXPECT_TRUE(PageFactory::hasTitle(kTestrel));

    GameClient& shell = shellEnv.build();
    EXPECT_EQ(shell.gamesNum(), 7);
    EXPECT_EQ(shell.gamesIds(), ids);
    const std::vector<GameProperties*> games = shell.terminal().gamesProperties();
    ASSERT_EQ(games.size(), 7u);
    EXPECT_EQ(games.back()->gameId(), kTestrel);
    EXPECT_EQ(titleMath(kTestrel)->getWin(games.back()->slots, 9), 0);
}

TEST_F(ExtraTitleTest, TheLobbyShowsItOnASecondPageAndItsPagePlaysOnItsOwnRecord) {
    GameClient& shell = shellEnv.build("10000#1000000#0,0,0,-1#0#0#-1");
    shellEnv.place();
    settle();
    // Seven titles make two lobby pages: the next page holds Testrel alone, selected.
    ctrl(5);
    EXPECT_EQ(pageState()["currentPage"], 2);
    EXPECT_EQ(pageState()["currentGame"], kTestrel);
    ctrl(7);
    auto* page = dynamic_cast<TestrelGame*>(shell.pageLoader().current());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageName(), "TestrelGame");
    EXPECT_EQ(shell.terminal().gameId, kTestrel);

    // Five of symbol 0 on line 1: 100 a bet per line, into Testrel's record alone.
    GameProperties& rec = *shell.terminal().gameProperties(kTestrel);
    const int bet = rec.betPerLine; // chosen from the credits on entry
    rigged.queuePool({0.999});
    ASSERT_TRUE(RiggedWindows::push(kTestrel, {1, 0, 2, 3, 0, 4, 5, 0, 6, 7, 0, 8, 9, 0, 10}));
    ctrl(7);
    for (int t = 0; t < 20000 && page->gameStatus() != SlotGame::kWinWaits; t += 10)
        shellEnv.services.loop.advance(10);
    ASSERT_EQ(page->gameStatus(), SlotGame::kWinWaits);
    EXPECT_EQ(rec.paid(), 100 * bet);
    EXPECT_EQ(shell.terminal().gameProperties(2)->paid(), 0);
    // A save counts the waiting win: 9 lines staked, the win folded in (denomination 10).
    EXPECT_EQ(TerminalRecord::parse(shellEnv.saves.back()).credits, 10000 - 9 * bet * 10 + 100 * bet * 10);
}

TEST_F(ExtraTitleTest, TheSimulatorPlaysItByNameWithOrvellansExactReturn) {
    EXPECT_EQ(sim::titleIdOf("Testrel"), kTestrel);
    EXPECT_EQ(sim::titleIdOf("77"), kTestrel);
    EXPECT_DOUBLE_EQ(sim::exactReturn(kTestrel, 9).rtp, sim::exactReturn(2, 9).rtp);
    sim::SimConfig c;
    c.gameId = kTestrel;
    c.spins = 20000;
    c.seed = 3;
    c.progress = false;
    const sim::SimStats stats = sim::runSimulation(c).stats;
    EXPECT_EQ(stats.paidSpins, 20000u);
    // The same seed on Orvellan's tables gives the same figures.
    c.gameId = 2;
    EXPECT_EQ(sim::runSimulation(c).stats.totalWin, stats.totalWin);
}

} // namespace
