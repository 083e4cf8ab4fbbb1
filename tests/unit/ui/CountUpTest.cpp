/*
 * Checks how a win amount is counted up tick by tick, with which sound, and when it ends. The
 * static step and threshold functions are tested on bare numbers first; the other tests start a
 * count on a named interval and move the test loop's clock by hand. A tick shows the units counted
 * so far and then moves one step, and the tick that finds nothing left ends the count. The
 * fixture's two lists record these calls, so a test compares whole sequences and exact times.
 */
#include "ui/CountUp.h"

#include "SoundTestEnv.h"
#include "ui/IntervalsHolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tav;

namespace {

// Members are destroyed in reverse order, so the count goes before the holder with its timer, and
// both go before the loop and audio they run on.
struct CountUpTest : ::testing::Test {
    test::SoundTestEnv env;
    IntervalsHolder timers;
    CountUp count;
    std::vector<long long> shown; // units counted before each moving tick
    std::vector<std::int64_t> doneAt;

    // Both callbacks write to the fixture, so each test reads its results from shown and doneAt.
    // Those lists are not cleared here; a test that starts twice clears them itself when it needs
    // to.
    void start(long long amount, int volume = CountUp::kTakeVolume) {
        count.start(
            timers, "TakeWin", amount,
            [this, amount](long long a, long long counted) {
                EXPECT_EQ(a, amount);
                shown.push_back(counted);
            },
            [this] { doneAt.push_back(env.loop.nowMs()); }, volume);
    }
    std::vector<std::string> playing() const { return env.audio.playingNames(); }
};

TEST(CountUpStep, CeilOfTheRestOverTheVolumeNeverMoreThanTheRest) {
    struct Case {
        long long rest;
        int volume;
        long long step;
    };
    // 5000 / 9 = 555.6 gives 556, and the 4444 left give 494. An exact 18 / 9 stays 2 while 19 / 9
    // goes up to 3. A rest of zero or less moves nothing, a volume below 1 takes the whole rest,
    // and the last row needs more than 32 bits.
    const Case cases[] = {{5000, 9, 556}, {4444, 9, 494},
                          {100, 9, 12},   {10, 9, 2},
                          {9, 9, 1},      {1, 9, 1},
                          {0, 9, 0},      {-3, 9, 0},
                          {7, 1, 7},      {7, 0, 7},
                          {7, -2, 7},     {18, 9, 2},
                          {19, 9, 3},     {3'000'000'000LL, 9, 333'333'334LL}};
    for (const Case& c : cases)
        EXPECT_EQ(CountUp::step(c.rest, c.volume), c.step) << c.rest << " / " << c.volume;
}

TEST(CountUpStep, FastFromNinetyPercentOfTheAmount) {
    EXPECT_FALSE(CountUp::reachesFast(100, 89));
    EXPECT_TRUE(CountUp::reachesFast(100, 90));
    EXPECT_FALSE(CountUp::reachesFast(5000, 4499));
    EXPECT_TRUE(CountUp::reachesFast(5000, 4500));
    EXPECT_TRUE(CountUp::reachesFast(0, 0)); // nothing to count is all counted
    // 0.9 x 7 = 6.3: the switch needs 7 counted, not a rounded 6.
    EXPECT_FALSE(CountUp::reachesFast(7, 6));
    EXPECT_TRUE(CountUp::reachesFast(7, 7));
}

// For 10 the first step is ceil(10 / 9) = 2, and from the 8 left on each step is 1. That makes
// nine moving ticks, and the tenth ends the count.
TEST_F(CountUpTest, EachTickMovesOneStepAndTheTickAfterTheLastEndsTheCount) {
    // amount: the counted units shown before each of its moving ticks.
    const std::pair<long long, std::vector<long long>> cases[] = {
        {1, {0}},
        {10, {0, 2, 3, 4, 5, 6, 7, 8, 9}},
        {100, {0,  12, 22, 31, 39, 46, 52, 58, 63, 68, 72, 76, 79,
               82, 84, 86, 88, 90, 92, 93, 94, 95, 96, 97, 98, 99}},
    };
    for (const auto& [amount, expected] : cases) {
        shown.clear();
        doneAt.clear();
        // The clock runs on from one case to the next, so end times are measured from here.
        const std::int64_t t0 = env.loop.nowMs();
        start(amount);
        const auto ticks = static_cast<std::int64_t>(expected.size());
        // Just the moving ticks: the whole amount is counted now, but the count and its timer must
        // still be alive.
        env.loop.advance(CountUp::kTickMs * ticks);
        EXPECT_EQ(shown, expected) << amount;
        EXPECT_EQ(count.counted(), amount);
        EXPECT_TRUE(doneAt.empty()) << amount << ": ended on the tick that counted the last unit";
        EXPECT_TRUE(count.running());
        EXPECT_TRUE(timers.hasInterval("TakeWin"));
        // Only the first of these three ticks is needed for the end; the other two would expose a
        // timer that was not removed.
        env.loop.advance(CountUp::kTickMs * 3);
        EXPECT_EQ(doneAt, std::vector<std::int64_t>{t0 + CountUp::kTickMs * (ticks + 1)}) << amount;
        EXPECT_EQ(shown.size(), expected.size()) << amount << ": ticked on after its end";
        EXPECT_FALSE(count.running());
        EXPECT_FALSE(timers.hasInterval("TakeWin"));
    }
}

TEST_F(CountUpTest, SlowSoundUntilNinetyPercentAreCountedThenTheFastOne) {
    // Gives the start a background sound to replace.
    SoundManager::initBackgroundSound("SoundWait");
    start(100);
    EXPECT_EQ(playing(), std::vector<std::string>{"SoundTakeSlow"}); // the room's sound is gone
    env.loop.advance(CountUp::kTickMs * 16);                         // 88 counted
    EXPECT_EQ(count.counted(), 88);
    EXPECT_TRUE(count.slow());
    EXPECT_EQ(playing(), std::vector<std::string>{"SoundTakeSlow"});
    env.loop.advance(CountUp::kTickMs); // 90 counted: the fast sound from this tick on
    EXPECT_EQ(count.counted(), 90);
    EXPECT_FALSE(count.slow());
    EXPECT_EQ(playing(), std::vector<std::string>{"SoundTakeFast"});
    // From 90 it takes nine more moves to reach 100 and one tick to end, which makes ten.
    env.loop.advance(CountUp::kTickMs * 10); // to the end: the fast sound starts once and stays
    EXPECT_EQ(doneAt.size(), 1u);
    EXPECT_EQ(playing(), std::vector<std::string>{"SoundTakeFast"});
    // The list of playing sounds looks the same if a sound is started again on each tick, so the
    // starts are counted in the event log.
    int fastStarts = 0;
    for (const std::string& e : env.events())
        fastStarts += e.find("start SoundTakeFast") != std::string::npos;
    EXPECT_EQ(fastStarts, 1);
}

// With an amount of 0 the fast threshold is met at once, yet the sound stays slow because the
// count ends without a moving tick.
TEST_F(CountUpTest, NothingToCountEndsOnTheFirstTickUnderTheSlowSound) {
    start(0);
    EXPECT_TRUE(count.running());
    env.loop.advance(CountUp::kTickMs - 1);
    EXPECT_TRUE(doneAt.empty());
    env.loop.advance(1);
    EXPECT_EQ(doneAt, std::vector<std::int64_t>{CountUp::kTickMs});
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(count.slow());
    EXPECT_EQ(playing(), std::vector<std::string>{"SoundTakeSlow"});
}

// step(250, 1) is 250: the first tick moves everything and passes the threshold, which brings the
// fast sound, and the second tick ends the count.
TEST_F(CountUpTest, AVolumeOfOneMovesTheWholeAmountInOneTick) {
    start(250, 1);
    env.loop.advance(CountUp::kTickMs * 2);
    EXPECT_EQ(shown, std::vector<long long>{0});
    EXPECT_EQ(doneAt.size(), 1u);
    EXPECT_EQ(playing(), std::vector<std::string>{"SoundTakeFast"});
}

TEST_F(CountUpTest, ARestartReplacesTheRunningCount) {
    start(100);
    env.loop.advance(CountUp::kTickMs * 3 + 20);
    shown.clear();
    start(10); // between two ticks of the first count
    // Counting 10 takes nine moves and an ending tick, so twelve ticks are enough. A leftover
    // timer of the first count would add its own entries to shown.
    env.loop.advance(CountUp::kTickMs * 12);
    EXPECT_EQ(shown, (std::vector<long long>{0, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(doneAt.size(), 1u); // only the second count ended
    EXPECT_EQ(count.amount(), 10);
}

TEST_F(CountUpTest, ATimerLeftBehindByADestroyedCountDoesNothing) {
    auto own = std::make_unique<CountUp>();
    int shows = 0;
    // The callback captures only locals of this test, so a late tick would be seen as an extra
    // show. The timer must notice by itself that its count is gone.
    own->start(
        timers, "TakeWin", 100, [&](long long, long long) { ++shows; }, [] {});
    env.loop.advance(CountUp::kTickMs);
    own.reset(); // the page went; its named timer is still in the holder
    env.loop.advance(CountUp::kTickMs * 5);
    EXPECT_EQ(shows, 1);
}

TEST_F(CountUpTest, TheEndMayStartTheNextCount) {
    int ends = 0;
    count.start(
        timers, "TakeWin", 3, [](long long, long long) {},
        [&] {
            // This runs inside the ending tick of the first count and reuses its timer name. The
            // ending count must not remove the new timer afterwards, or doneAt would stay empty.
            if (++ends == 1) start(1);
        });
    env.loop.advance(CountUp::kTickMs * 10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(doneAt.size(), 1u);
    EXPECT_EQ(shown, std::vector<long long>{0});
    EXPECT_FALSE(timers.hasInterval("TakeWin"));
}

} // namespace
