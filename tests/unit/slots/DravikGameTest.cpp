// Dravik's pay table: the pays for the current bet, and no doubled values, even on a
// page that holds texts for them. On the slot page test art, its pictures named for Dravik.
#include "../ui/ShellTestEnv.h"
#include "SlotPageTestArt.h"

#include "slots/titles/dravik/DravikGame.h"
#include "ui/SoundManager.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

TEST(DravikGameTest, PayTableShowsThePaysForTheBetAndNoDoubledValues) {
    SlotPageTestArt art({.title = "Dravik", .celebration = false});
    ShellTestEnv env(ShellTestEnv::Pages::BuiltIn);
    env.services.s.artDir = art.dir.string();                     // before the library is first used
    GameClient& shell = env.build("4000#100000#0,0,0,-1#0#0#-1"); // bet 2 on 9 lines
    env.place();
    shell.initGame(DravikGame::kGameId);
    env.services.loop.runUntilIdle();
    auto* game = dynamic_cast<DravikGame*>(shell.pageLoader().current());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->record().betPerLine, 2);
    shell.inputInterface().ctrlInput(1);
    env.services.loop.advance(13 * 20);
    ASSERT_NE(game->infoPageTop(), nullptr);
    Picture& pay = *game->infoPageTop();
    ASSERT_EQ(pay.symbol(), "DravikPayTable");
    ASSERT_NE(pay.find("slot_0_5_double_txt"), nullptr); // the page holds the text
    const std::pair<const char*, const char*> cases[] = {
        {"slot_0_5_txt", "200"},      {"slot_0_1_txt", "0"},       {"slot_11_5_txt", "18000"},
        {"slot_12_3_txt", "90"},      {"slot_0_5_double_txt", ""}, {"slot_11_5_double_txt", ""},
        {"slot_12_3_double_txt", ""},
    };
    for (const auto& [name, text] : cases) {
        Picture* t = pay.find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->text(), text) << name;
    }
}

} // namespace
} // namespace tav::test
