/*
 * Drives the sound registry on a virtual clock: a test starts sounds through the static
 * SoundManager calls, advances the loop by exact milliseconds, then reads the key lists, the
 * handlers' calls and the log of the audio service. Looping background sounds and one-shots have
 * separate keys and counters. A one-shot's handler is told how the sound left: a natural end
 * brings a completion event, a sweep brings an empty one, and removal by key runs no handler. Many
 * expected times rest on sound lengths, such as 743 ms for SoundWin1, so changing a length breaks
 * them.
 */
#include "ui/SoundManager.h"

#include "SoundTestEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

using Key = SoundManager::Key;
using Event = std::optional<SoundCompleteEvent>;

class SoundManagerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, and with it a new env; the literal keys below
    // (1, 3, 5) count on the counters starting over.
    test::SoundTestEnv env;

    // Finds a one-shot's key through the registry list, so exactly one may be registered at the
    // call. A wrong count fails the test without ending it; an empty list then yields 0, a key
    // that is not given out.
    static Key onlySimpleKey() {
        auto keys = SoundManager::simpleKeys();
        EXPECT_EQ(keys.size(), 1u);
        return keys.empty() ? 0 : keys.front();
    }
};

TEST_F(SoundManagerTest, OneShotAtItsEndLeavesTheRegistryAndItsHandlerRunsOnce) {
    std::vector<Event> calls;
    SoundManager::initSimpleSound("SoundWin1", 0, [&](const Event& e) { calls.push_back(e); });
    Key k = onlySimpleKey();
    EXPECT_TRUE(SoundManager::simpleSound(k)->isPlaying());

    // SoundWin1 lasts 743 ms: at 742 it must still be registered with its handler waiting, and the
    // next millisecond ends it.
    env.loop.advance(742);
    EXPECT_NE(SoundManager::simpleSound(k), nullptr);
    EXPECT_TRUE(calls.empty());
    env.loop.advance(1);
    EXPECT_EQ(SoundManager::simpleSound(k), nullptr);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].has_value()) << "a natural end passes the completion event";
    EXPECT_EQ(calls[0]->soundName, "SoundWin1");

    // The ended sound has left the registry, so neither a sweep nor more time may run its handler
    // again.
    SoundManager::removeAllSounds();
    env.loop.advance(5000);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SoundManagerTest, KeysOnlyGrowAcrossRemovalsAndOneShotKeysSkipOne) {
    Key b1 = SoundManager::initBackgroundSound("SoundWait");
    Key b2 = SoundManager::initBackgroundSound("SoundReeling");
    SoundManager::initSimpleSound("SoundBet");
    SoundManager::initSimpleSound("SoundBet");
    EXPECT_EQ(b1, 1u);
    EXPECT_EQ(b2, 2u);
    // Each one-shot moves its counter on by two: keys 1 and 3, counter at 4. Background keys move
    // by one, so that counter equals the last key given.
    EXPECT_EQ(SoundManager::simpleKeys(), (std::vector<Key>{1, 3}));
    EXPECT_EQ(SoundManager::backgroundSoundIndex(), 2u);
    EXPECT_EQ(SoundManager::simpleSoundIndex(), 4u);

    // A page change: everything is removed, the counters carry on.
    SoundManager::removeAllSounds();
    EXPECT_TRUE(SoundManager::backgroundKeys().empty());
    EXPECT_TRUE(SoundManager::simpleKeys().empty());
    EXPECT_TRUE(env.audio.playingNames().empty());
    EXPECT_EQ(SoundManager::initBackgroundSound("SoundWait"), 3u);
    SoundManager::initSimpleSound("SoundInfo");
    // The counter stood at 4 before the removal, so the next one-shot gets 5; a key held from
    // before can't name a newer sound.
    EXPECT_EQ(SoundManager::simpleKeys(), (std::vector<Key>{5}));
}

TEST_F(SoundManagerTest, RingHandsOverToItsCombinationSoundAtItsEnd) {
    std::vector<std::string> order;
    SoundManager::initSimpleSound("SoundRing0", 0, [&](const Event& e) {
        order.push_back(e ? "ring ended" : "ring swept");
        SoundManager::initSimpleSound("SoundWin3", 0, [&](const Event&) { order.push_back("win done"); });
    });
    // One advance covers both sounds: the ring ends at 1136, its handler starts SoundWin3 in that
    // same millisecond, and 1136 + 4330 = 5466 is the second end.
    env.loop.advance(1136 + 4330);
    EXPECT_EQ(order, (std::vector<std::string>{"ring ended", "win done"}));
    EXPECT_EQ(env.events(),
              (std::vector<std::string>{"0 start SoundRing0 pos=0 x1", "1136 end SoundRing0 pos=1136 x1",
                                        "1136 start SoundWin3 pos=0 x1", "5466 end SoundWin3 pos=4330 x1"}));
}

TEST_F(SoundManagerTest, RemoveAllSoundsDuringARingStartsTheCombinationSoundWhichKeepsPlaying) {
    std::vector<std::string> order;
    SoundManager::initBackgroundSound("SoundWait");
    SoundManager::initSimpleSound("SoundRing1", 0, [&](const Event& e) {
        order.push_back(e ? "ring ended" : "ring swept");
        SoundManager::initSimpleSound(
            "SoundWin2", 0, [&](const Event& e2) { order.push_back(e2 ? "win ended" : "win swept"); });
    });
    env.loop.advance(500);
    // SoundRing1 is cut off at 500 ms, so its handler gets an empty event, yet it still starts the
    // next sound.
    SoundManager::removeAllSounds();
    EXPECT_EQ(order, (std::vector<std::string>{"ring swept"}));
    ASSERT_EQ(SoundManager::simpleKeys().size(), 1u) << "the sound added during the sweep is not swept";
    EXPECT_EQ(SoundManager::simpleSound(SoundManager::simpleKeys()[0])->sound().name, "SoundWin2");
    EXPECT_TRUE(SoundManager::backgroundKeys().empty());
    EXPECT_EQ(env.audio.playingNames(), (std::vector<std::string>{"SoundWin2"}));

    // SoundWin2 began at the sweep and lasts 1718 ms, so it ends naturally at 2218 and its handler
    // receives an event.
    env.loop.advance(1718);
    EXPECT_EQ(order, (std::vector<std::string>{"ring swept", "win ended"}));
    EXPECT_TRUE(SoundManager::simpleKeys().empty());
}

TEST_F(SoundManagerTest, SweepStaysSafeWhenHandlersRemoveAndAddSounds) {
    std::vector<std::string> ran;
    // The three sounds get keys 1, 3 and 5, so the removal of key 3 below hits SoundWin1; the
    // sound added in this handler gets 7.
    SoundManager::initSimpleSound("SoundWin0", 0, [&](const Event&) {
        ran.push_back("a");
        SoundManager::removeSimpleSound(3); // the next one in the sweep: unregistered, its handler never runs
        SoundManager::initSimpleSound("SoundBet", 0, [&](const Event&) { ran.push_back("added"); });
        SoundManager::removeSimpleSounds(); // a nested sweep from inside a handler
    });
    SoundManager::initSimpleSound("SoundWin1", 0, [&](const Event&) { ran.push_back("b"); });
    SoundManager::initSimpleSound("SoundWin2", 0, [&](const Event&) { ran.push_back("c"); });
    // When the first handler returns, keys 3, 5 and 7 are already gone, so the outer sweep must
    // pass over them and not run "c" a second time.
    SoundManager::removeSimpleSounds();
    // The nested sweep took what was registered when it began: c and the added sound.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c", "added"}));
    EXPECT_TRUE(SoundManager::simpleKeys().empty());
    // Outlasts all these sounds, to show that no end left over from a removed one still runs a
    // handler.
    env.loop.advance(10000);
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(SoundManagerTest, LoopThatRanThroughAllRepetitionsStartsOverAtZeroUnderItsKey) {
    Key k = SoundManager::initBackgroundSound("SoundTakeSlow", 300); // 800 ms a pass
    // The start offset shortens only the first pass: 800 * 1000 - 300 = 799700 ms until the
    // repetitions run out.
    const double total = 800.0 * BackgroundSound::maxLoop - 300;
    env.loop.advance(static_cast<std::int64_t>(total) - 1);
    // One millisecond before the end the log holds just the first start: passes inside a run are
    // not logged.
    EXPECT_EQ(env.audio.log().size(), 1u);
    env.loop.advance(1);
    EXPECT_EQ(env.events(), (std::vector<std::string>{"0 start SoundTakeSlow pos=300 x1000",
                                                      "799700 end SoundTakeSlow pos=800 x1000",
                                                      "799700 start SoundTakeSlow pos=0 x1000"}));
    EXPECT_EQ(SoundManager::backgroundKeys(), (std::vector<Key>{k}));
    EXPECT_TRUE(SoundManager::backgroundSound(k)->isPlaying());
    // The position counts from the restart at 799700, so a stop 100 ms later reads 100.
    env.loop.advance(100);
    SoundManager::stopBackgroundSound(k);
    EXPECT_DOUBLE_EQ(SoundManager::backgroundSound(k)->currentPosition(), 100);
}

TEST_F(SoundManagerTest, StopKeepsThePositionAndPlayResumesOrRestarts) {
    Key k = SoundManager::initBackgroundSound("SoundReeling"); // 1000 ms a pass
    env.loop.advance(1300);
    SoundManager::stopBackgroundSound(k);
    // The pointer is kept across the later stops and plays, which works on the same registered
    // object and does not replace it.
    const BackgroundSound* s = SoundManager::backgroundSound(k);
    EXPECT_FALSE(s->isPlaying());
    // The position is kept within one pass: 1300 ms into a 1000 ms loop gives 300.
    EXPECT_DOUBLE_EQ(s->currentPosition(), 300);
    env.loop.advance(450);
    SoundManager::stopBackgroundSound(k); // a second stop keeps the first saved position
    EXPECT_DOUBLE_EQ(s->currentPosition(), 300);

    // Without a position, play goes on from the saved 300; the 450 silent milliseconds don't
    // count.
    SoundManager::playBackgroundSound(k); // resumes
    EXPECT_TRUE(s->isPlaying());
    env.loop.advance(50);
    // An explicit position overrides the running one: the log shows a stop at 350 (300 + 50), then
    // a start at 0.
    SoundManager::playBackgroundSound(k, 0); // restarts while playing
    EXPECT_EQ(env.events(), (std::vector<std::string>{"0 start SoundReeling pos=0 x1000",
                                                      "1300 stop SoundReeling pos=300 x1000",
                                                      "1750 start SoundReeling pos=300 x1000",
                                                      "1800 stop SoundReeling pos=350 x1000",
                                                      "1800 start SoundReeling pos=0 x1000"}));
}

TEST_F(SoundManagerTest, StoppedOneShotStaysSilentAndRegisteredUntilPlayedOrSwept) {
    std::vector<Event> calls;
    SoundManager::initSimpleSound("SoundWin2", 0, [&](const Event& e) { calls.push_back(e); });
    Key k = onlySimpleKey();
    env.loop.advance(700);
    SoundManager::stopSimpleSounds();
    // Far longer than the 1018 ms that were left: a stopped sound must not reach its end while
    // silent.
    env.loop.advance(5000);
    ASSERT_NE(SoundManager::simpleSound(k), nullptr);
    EXPECT_FALSE(SoundManager::simpleSound(k)->isPlaying());
    EXPECT_TRUE(calls.empty());

    SoundManager::playSimpleSounds(); // resumes from 700: 1018 ms are left
    env.loop.advance(1017);
    EXPECT_TRUE(calls.empty());
    // Stopping and resuming one millisecond before the end must neither lose the handler nor fire
    // it early.
    SoundManager::stopAllSounds();
    SoundManager::playAllSounds(); // from 1717: one more ms
    env.loop.advance(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].has_value());

    // The first sound left the registry at its end, so the helper again finds a single key. Even a
    // stopped one-shot gets its handler call when swept.
    SoundManager::initSimpleSound("SoundWin2", 0, [&](const Event& e) { calls.push_back(e); });
    SoundManager::stopSimpleSound(onlySimpleKey());
    SoundManager::removeSimpleSounds();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].has_value()) << "a sweep passes no event";
    EXPECT_TRUE(SoundManager::simpleKeys().empty());
}

TEST_F(SoundManagerTest, RemoveSimpleSoundSkipsItsHandler) {
    int calls = 0;
    SoundManager::initSimpleSound("SoundWin1", 0, [&](const Event&) { ++calls; });
    SoundManager::removeSimpleSound(onlySimpleKey());
    // The sweep finds no entry, and 2000 ms outlast the sound's 743, so neither path may reach the
    // handler.
    SoundManager::removeAllSounds();
    env.loop.advance(2000);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(env.audio.playingNames().empty());
}

TEST_F(SoundManagerTest, KeysThatWereNeverGivenOutDoNothing) {
    Key k = SoundManager::initBackgroundSound("SoundWait");
    SoundManager::initSimpleSound("SoundWin3");
    const auto before = env.events();
    // Both registries hold only key 1. Key 2 is the next background key and one that one-shots
    // skip; the last is the largest 32-bit value.
    for (Key bad : {Key{0}, Key{2}, Key{77}, Key{4294967295u}}) {
        SoundManager::stopBackgroundSound(bad);
        SoundManager::stopSimpleSound(bad);
        SoundManager::playBackgroundSound(bad);
        SoundManager::playSimpleSound(bad, 0);
        SoundManager::removeBackgroundSound(bad);
        SoundManager::removeSimpleSound(bad);
    }
    EXPECT_EQ(env.events(), before);
    EXPECT_EQ(SoundManager::backgroundKeys(), (std::vector<Key>{k}));
    EXPECT_EQ(SoundManager::simpleKeys(), (std::vector<Key>{1}));
}

TEST_F(SoundManagerTest, UnknownSoundNameIsLoggedAndBehavesAsSilence) {
    std::vector<Event> calls;
    SoundManager::initSimpleSound("SoundNoSuchThing", 0, [&](const Event& e) { calls.push_back(e); });
    EXPECT_TRUE(calls.empty()) << "ends are events, never inside the call";
    // The end of an unknown one-shot is queued on the loop, so its handler runs here, once the
    // call that started it has returned.
    env.loop.runUntilIdle();
    EXPECT_EQ(calls.size(), 1u);
    Key k = SoundManager::initBackgroundSound("SoundNoSuchLoop");
    env.loop.advance(60000);
    // The unknown loop counts as playing although it has no length, and it keeps nothing pending
    // on the loop.
    EXPECT_TRUE(SoundManager::backgroundSound(k)->isPlaying());
    EXPECT_EQ(env.loop.pendingCount(), 0u) << "a loop without length must not restart itself over and over";
    EXPECT_TRUE(env.log.contains("SoundNoSuchThing"));
    EXPECT_TRUE(env.log.contains("SoundNoSuchLoop"));
}

TEST_F(SoundManagerTest, RegistryListingAndRestart) {
    SoundManager::initBackgroundSound("SoundWait");
    SoundManager::initSimpleSound("SoundWin0");
    auto entries = SoundManager::registered();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].looping);
    EXPECT_EQ(entries[0].name, "SoundWait");
    // Loops are listed before one-shots. Both entries have key 1, so a key identifies a sound only
    // together with its looping flag.
    EXPECT_EQ(entries[1].key, 1u);
    EXPECT_EQ(entries[1].name, "SoundWin0");
    EXPECT_TRUE(entries[1].isPlaying);

    env.restartRun();
    EXPECT_TRUE(SoundManager::registered().empty());
    EXPECT_TRUE(env.audio.playingNames().empty());
    // A new run starts the counters over at 1, whereas removeAllSounds lets them carry on.
    EXPECT_EQ(SoundManager::initBackgroundSound("SoundWait"), 1u);
}

TEST_F(SoundManagerTest, WithoutAnAudioServiceSoundsStillEndOnTheLoopsClock) {
    // The window front end installs no audio when no sound device opens: the pages' sound ends,
    // which move the game on, must come at the same times as with a device.
    env.s.audio = nullptr;
    // The service is cleared first, so that the new run begins without one.
    env.restartRun();
    std::vector<Event> calls;
    SoundManager::initSimpleSound("SoundWin1", 0, [&](const Event& e) { calls.push_back(e); });
    Key k = onlySimpleKey();
    EXPECT_NE(&SoundManager::audio(), &env.audio);
    // The fallback must know the sounds too: their lengths set the times of the ends checked
    // below.
    EXPECT_TRUE(SoundManager::audio().hasSound("SoundWin1"));
    env.loop.advance(742);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(SoundManager::simpleSound(k)->isPlaying());
    env.loop.advance(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].has_value());
    EXPECT_TRUE(env.audio.log().empty()) << "the sounds went to the fallback";
}

} // namespace
} // namespace tav
