// The player's settings: read field by field from what was saved (a bad field keeps its
// default, a damaged key gives the defaults), applied to the audio service by kind, and
// the rows of choices the settings panel is made of.
#include "SoundTestEnv.h"
#include "TestSupport.h"

#include "state/SavedValues.h"
#include "ui/ChoiceRows.h"
#include "ui/GameSettings.h"
#include "ui/SoundManager.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(PlayerSettings, EachFieldIsReadOnItsOwnAndABadOneKeepsItsDefault) {
    const PlayerSettings defaults;
    struct Case {
        const char* json;
        PlayerSettings expected;
    };
    // Builds an expected value from the defaults with only the named fields changed, so a row also
    // demands that the other fields are left alone.
    auto with = [](auto change) {
        PlayerSettings s;
        change(s);
        return s;
    };
    // A refused value can be out of range (11, -1), of the wrong type ("5" for a number, 1 for a
    // flag) or a plain number that the field does not accept (7 spins, 45 minutes). None of them
    // is converted or moved to the nearest valid value.
    const Case cases[] = {
        {R"({})", defaults},
        {R"({"musicVolume":3,"effectsVolume":0,"muted":true})", with([](PlayerSettings& s) {
             s.musicVolume = 3;
             s.effectsVolume = 0;
             s.muted = true;
         })},
        {R"({"musicVolume":11,"effectsVolume":-1})", defaults},
        {R"({"musicVolume":"5","muted":1})", defaults},
        {R"({"autoplaySpins":25,"stopOnLoss":500,"stopOnWin":1000,"stopOnFreeGames":true})",
         with([](PlayerSettings& s) {
             s.autoplaySpins = 25;
             s.stopOnLoss = 500;
             s.stopOnWin = 1000;
             s.stopOnFreeGames = true;
         })},
        {R"({"autoplaySpins":7,"stopOnLoss":99,"realityCheckMinutes":45})", defaults},
        {R"({"realityCheckMinutes":0,"reducedMotion":true})", with([](PlayerSettings& s) {
             // Zero is a valid choice here and must not be mistaken for a missing field.
             s.realityCheckMinutes = 0;
             s.reducedMotion = true;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(PlayerSettings::fromJson(nlohmann::json::parse(c.json)), c.expected);
        EXPECT_EQ(PlayerSettings::fromJson(c.expected.toJson()), c.expected) << "what is saved reads back";
    }
    EXPECT_FALSE(defaults.autoplayLimited()) << "autoplay runs on unless the player limits it";
}

TEST(GameSettings, ADamagedKeyGivesTheDefaultsAndASetOneIsSavedAndHeard) {
    test::TempDir storage("tavrenne-settings"); // outlives the run, which finishes its writes
    test::SoundTestEnv env;
    env.s.storageDir = storage.str(); // the store opens on the first write, in here
    // The JSON breaks off before the value of musicVolume, so nothing in it can be used, not even
    // field by field.
    SavedValues::instance().setValue(PlayerSettings::kKey, R"({"version":1,"musicVolume":)");
    {
        // The scope ends the first settings object before another one is built from the saved
        // values.
        GameSettings settings;
        EXPECT_EQ(settings.values(), PlayerSettings{});
        EXPECT_TRUE(env.log.contains("the saved \"settings\" is damaged"));

        PlayerSettings quiet;
        quiet.musicVolume = 2;
        quiet.effectsVolume = 7;
        int told = 0;
        // The address of told serves as the subscriber's key, and the same address ends the
        // subscription below.
        settings.subscribe(&told, [&] { ++told; });
        settings.set(quiet);
        settings.set(quiet); // the same again changes nothing
        EXPECT_EQ(told, 1);
        // Levels run in tenths: 2 becomes a volume of 0.2 and 7 becomes 0.7.
        EXPECT_DOUBLE_EQ(env.audio.kindVolume(SoundKind::Music), 0.2);
        EXPECT_DOUBLE_EQ(env.audio.kindVolume(SoundKind::Effect), 0.7);

        // A page's looping background is music, a one-shot an effect.
        SoundManager::initBackgroundSound("SoundWait");
        SoundManager::initSimpleSound("SoundBet");
        // The playback ids are fetched so that each sound's kind and heard volume can be checked
        // on the audio service itself.
        const PlaybackId music =
            SoundManager::backgroundSound(SoundManager::backgroundSoundIndex())->channel();
        const PlaybackId effect = SoundManager::simpleSound(SoundManager::simpleKeys().front())->channel();
        EXPECT_EQ(env.audio.playbackKind(music), SoundKind::Music);
        EXPECT_EQ(env.audio.playbackKind(effect), SoundKind::Effect);
        EXPECT_DOUBLE_EQ(env.audio.heardVolume(music), 0.2);
        EXPECT_DOUBLE_EQ(env.audio.heardVolume(effect), 0.7);
        // Muting silences what is already playing, and it must be saved as well, as the check at
        // the end of the test shows.
        settings.toggleMute();
        EXPECT_TRUE(env.audio.muted());
        EXPECT_DOUBLE_EQ(env.audio.heardVolume(music), 0);
        // told is destroyed before settings, since it was declared later, so the callback that
        // refers to it is taken off first.
        settings.unsubscribe(&told);
        SoundManager::removeAllSounds();
    }
    // The level comes from set and the mute from toggleMute, so both ways of changing a setting
    // must have saved it.
    GameSettings again; // as the next shell reads it
    EXPECT_EQ(again.values().musicVolume, 2);
    EXPECT_TRUE(again.values().muted);
}

TEST(ChoiceRows, TapsAndArrowsChooseWithinTheRowAndTellOnlyChanges) {
    test::SoundTestEnv env;
    ChoiceRows rows(500, 30, 150);
    std::vector<int> level, option;
    // Without option names this is a level row from 1 to 10, starting at 10, and its callback gets
    // the level. The row below has named options, and its callback gets the index of the option.
    rows.add({"VOLUME", {}, 10, 10, [&](int c) { level.push_back(c); }});
    rows.add({"SPINS", {"NO LIMIT", "10", "25"}, 0, 0, [&](int c) { option.push_back(c); }});

    rows.keyPressed(KeyPress::named(KeyPress::Key::Right)); // already at the top
    rows.keyPressed(KeyPress::named(KeyPress::Key::Left));
    EXPECT_EQ(level, std::vector<int>{9});
    // Cell indexes start at 0 and levels at 1, so level 9 lights cell 8 and leaves cell 9 dark.
    EXPECT_TRUE(rows.lit(0, 8));
    EXPECT_FALSE(rows.lit(0, 9));
    // The plus raises 9 to 10, while a tap on a level cell jumps straight to that level.
    rows.cell(0, 11)->fireTap(); // the plus
    rows.cell(0, 2)->fireTap();  // level 3
    EXPECT_EQ(level, (std::vector<int>{9, 10, 3}));
    EXPECT_TRUE(rows.lit(0, 2));
    EXPECT_FALSE(rows.lit(0, 3));

    rows.keyPressed(KeyPress::named(KeyPress::Key::Down));
    EXPECT_EQ(rows.focus(), 1);
    rows.keyPressed(KeyPress::named(KeyPress::Key::Down)); // the last row keeps the focus
    EXPECT_EQ(rows.focus(), 1);
    // The first option is already chosen, so Left does nothing. The tap chooses index 2, the last
    // one, so the Right after it does nothing either, and the callback hears a single change.
    rows.keyPressed(KeyPress::named(KeyPress::Key::Left));
    rows.cell(1, 2)->fireTap();
    rows.keyPressed(KeyPress::named(KeyPress::Key::Right));
    EXPECT_EQ(option, std::vector<int>{2});
    EXPECT_TRUE(rows.lit(1, 2));
    EXPECT_FALSE(rows.lit(1, 0));
    rows.setChosen(1, 0); // shown, not told
    EXPECT_TRUE(rows.lit(1, 0));
    EXPECT_EQ(option, std::vector<int>{2});
    // A key the rows have no use for is reported as not taken.
    EXPECT_FALSE(rows.keyPressed(KeyPress::letter('x')));
}

} // namespace
} // namespace tav
