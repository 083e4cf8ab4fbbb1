// Runs one after the other in one process, as the scenario driver's restarts and
// the test fixtures make them: each run starts from nothing, whatever the one
// before it did, and its objects end while the services they use still exist.
#include "../ui/ShellTestEnv.h"

#include "TestSupport.h"
#include "app/GameRun.h"
#include "app/PropertiesHolder.h"
#include "app/clock/SyncTimer.h"
#include "display/ArtLibrary.h"
#include "display/Stage.h"
#include "state/Common.h"
#include "ui/SoundManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace tav::test {
namespace {

class FixedSources final : public RandomSources {
public:
    double direct() override { return 0.25; }
    double pooled() override { return 0.25; }
};

TEST(GameRun, TheNextRunSeesNothingOfTheOneBefore) {
    TempDir storage("tavrenne-gamerun");
    ShellTestEnv env;
    env.services.s.storageDir = storage.str();
    const char listener = 0;

    {
        // The first run plays: a shell on the stage with a title open, the clock
        // synchronised, a looping sound, the pool drawn from, other sources and
        // makers put in place, a listener on the store and a save still queued.
        env.services.http.answer("1700000000");
        GameClient& shell = env.build();
        env.place();
        shell.initGame(2);
        env.services.loop.advance(3000);
        ASSERT_EQ(env.titlesOpened, std::vector<int>{2});
        ASSERT_GE(SyncTimer::sharedInstance().time(), 1700000000);
        SoundManager::initBackgroundSound("SoundWait");
        ASSERT_FALSE(env.services.audio.playingNames().empty());
        (void)Common::rand(false);
        Common::setBonusInterval(60);
        PageFactory::setTitleMaker(777, [](GameClient&) -> PagePtr { return nullptr; });
        PropertiesHolder::instance().subscribe(PropertiesEvent::WRITE_RESULT, &listener,
                                               [](const PropertiesEvent&) {});
        ASSERT_GT(Stage::instance().frameCount(), 0u);
        ASSERT_TRUE(ArtLibrary::instance().hasSymbol("GameClientPageFrame"));
        env.services.loop.runUntilIdle();
        PropertiesHolder::instance().setValue("kept", "written as the run ended");
        {
            FixedSources fixed; // gone before the run ends: the next run must not reach it
            Common::setSources(&fixed);
            EXPECT_EQ(Common::rand(), 0.25);
        }
        env.shell.reset();
        env.services.loop.runUntilIdle();
    }
    env.services.restartRun();

    // Everything of the first run ended with it, on the services it used.
    EXPECT_EQ(env.services.loop.pendingCount(), 0u) << "no timer of the first run is left";
    EXPECT_TRUE(env.services.audio.playingNames().empty()) << "its sounds were stopped";

    // The second run starts from nothing.
    EXPECT_EQ(Common::bonusInterval(), Common::kDefaultBonusInterval);
    EXPECT_EQ(&Common::sources(), static_cast<RandomSources*>(&Common::defaultSources()));
    EXPECT_EQ(Common::defaultSources().poolRemaining(), 0u);
    EXPECT_EQ(Common::defaultSources().refills(), 0u);
    EXPECT_TRUE(SoundManager::registered().empty());
    EXPECT_EQ(SoundManager::backgroundSoundIndex(), 0u);
    EXPECT_FALSE(PageFactory::hasTitle(777));
    EXPECT_TRUE(PageFactory::hasTitle(2)) << "the built-in makers are back";
    EXPECT_EQ(Stage::instance().root().numChildren(), 0u);
    EXPECT_EQ(Stage::instance().frameCount(), 0u);
    EXPECT_EQ(SyncTimer::sharedInstance().time(), 0);
    PropertiesHolder& store = PropertiesHolder::instance();
    EXPECT_FALSE(store.isSubscribed(PropertiesEvent::WRITE_RESULT, &listener));

    // The first run's last save reached the file before its store ended.
    std::optional<std::string> read;
    store.subscribe(PropertiesEvent::READ_RESULT, &read,
                    [&](const PropertiesEvent& e) { read = e.data.value; });
    store.getValue("kept");
    env.services.loop.advance(10);
    EXPECT_EQ(read, std::optional<std::string>("written as the run ended"));
}

TEST(GameRun, ARunInsideAnotherStandsInForItUntilItEnds) {
    UiTestServices outer;
    Common::setBonusInterval(60);
    SoundManager::initBackgroundSound("SoundWait");
    Stage& outerStage = Stage::instance();
    {
        GameRun inner;
        EXPECT_EQ(Common::bonusInterval(), Common::kDefaultBonusInterval);
        EXPECT_TRUE(SoundManager::registered().empty());
        EXPECT_NE(&Stage::instance(), &outerStage);
        SoundManager::initBackgroundSound("SoundWin0");
    }
    EXPECT_EQ(Common::bonusInterval(), 60);
    EXPECT_EQ(&Stage::instance(), &outerStage);
    ASSERT_EQ(SoundManager::registered().size(), 1u);
    EXPECT_EQ(SoundManager::registered()[0].name, "SoundWait");
    EXPECT_EQ(outer.audio.playingNames(), std::vector<std::string>{"SoundWait"});
}

TEST(GameRun, ARunCanKeepTheArtLibraryOfTheRunItStandsIn) {
    UiTestServices outer;
    ArtLibrary& art = ArtLibrary::instance();
    {
        GameRun own;
        EXPECT_NE(&ArtLibrary::instance(), &art);
    }
    {
        GameRun sharing(GameRun::Art::Enclosing);
        EXPECT_EQ(&ArtLibrary::instance(), &art);
        Common::setBonusInterval(60); // everything else is its own
    }
    EXPECT_EQ(Common::bonusInterval(), Common::kDefaultBonusInterval);
}

TEST(GameRun, ItsObjectsAreNotReachedOutsideOfARun) {
    EXPECT_THROW(ArtLibrary::instance(), std::logic_error);
    EXPECT_THROW(Stage::instance(), std::logic_error);
    EXPECT_THROW(SyncTimer::sharedInstance(), std::logic_error);
    EXPECT_THROW(PropertiesHolder::instance(), std::logic_error);
    EXPECT_THROW(SoundManager::registered(), std::logic_error);
    EXPECT_THROW(PageFactory::hasTitle(2), std::logic_error);
    EXPECT_THROW(Common::bonusInterval(), std::logic_error);
}

} // namespace
} // namespace tav::test
