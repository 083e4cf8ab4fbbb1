// Hollorin's free-games music against the one-shot sounds: a free spin sweeps away the
// one-shot sounds still playing, so a ring hands over to its combination sound at once,
// and the music plays on. On the project's own art.
#include "../ui/ShellTestEnv.h"

#include "RiggedRandomSources.h"
#include "RiggedWindows.h"

#include "slots/titles/hollorin/HollorinGame.h"
#include "state/Common.h"
#include "state/GameProperties.h"
#include "ui/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tav::test {
namespace {

class HollorinGameTest : public ::testing::Test {
protected:
    HollorinGameTest() : rigged(Common::defaultSources()) {
        Common::setSources(&rigged);
        RiggedWindows::install();
    }
    ~HollorinGameTest() override {
        RiggedWindows::resetForRestart();
        Common::setSources(nullptr);
    }
    HollorinGame& game() { return dynamic_cast<HollorinGame&>(*env.shell->pageLoader().current()); }
    void settle() { env.services.loop.runUntilIdle(); }
    static std::vector<std::string> registeredNames() {
        std::vector<std::string> names;
        for (const auto& e : SoundManager::registered()) names.push_back(e.name);
        return names;
    }
    static bool has(const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    ShellTestEnv env{ShellTestEnv::Pages::BuiltIn};
    RiggedRandomSources rigged;
};

TEST_F(HollorinGameTest, AFreeSpinCutsOffOneShotSoundsAndARingHandsOverWhileTheMusicPlaysOn) {
    GameClient& shell = env.build("10000#100000#0,0,0,-1#0#0#-1");
    env.place();
    // A series under way: the page opens waiting for the player.
    GameProperties& rec = *shell.terminal().gameProperties(HollorinGame::kGameId);
    rec.freeGames = 15;
    rec.freeGame = 3;
    shell.initGame(HollorinGame::kGameId);
    settle();
    ASSERT_EQ(game().gameStatus(), SlotGame::kBonusWaits);
    // A ring still sounding, its combination sound to follow, and another one-shot sound.
    SoundManager::initSimpleSound("SoundRing1", 0,
                                  [](const auto&) { SoundManager::initSimpleSound("SoundWin3"); });
    SoundManager::initSimpleSound("SoundStopSpin");

    rigged.queuePool({0.999});
    RiggedWindows::push(HollorinGame::kGameId, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6});
    shell.inputInterface().ctrlInput(7);
    settle();
    EXPECT_EQ(rec.freeGame, 4);
    std::vector<std::string> names = registeredNames();
    EXPECT_TRUE(has(names, "SoundHLRBonusGame"));
    EXPECT_TRUE(has(names, "SoundWin3"));
    EXPECT_FALSE(has(names, "SoundRing1"));
    EXPECT_FALSE(has(names, "SoundStopSpin"));
    EXPECT_FALSE(has(names, "SoundReeling"));

    // The reels stop and the losing spin hands over to the next free spin: the music is the
    // same sound all along.
    const auto musicKey = [] {
        for (const auto& e : SoundManager::registered())
            if (e.name == "SoundHLRBonusGame") return e.key;
        return SoundManager::Key{0};
    };
    const SoundManager::Key key = musicKey();
    ASSERT_NE(key, 0u);
    rigged.queuePool({0.999});
    RiggedWindows::push(HollorinGame::kGameId, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6});
    env.services.loop.advance(1720);
    EXPECT_EQ(rec.freeGame, 5);
    EXPECT_EQ(musicKey(), key);
}

} // namespace
} // namespace tav::test
