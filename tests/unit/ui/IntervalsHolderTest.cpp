/*
 * Exercises named one-shot and repeating timers on a test loop whose clock moves only when told
 * to. The two kinds keep separate names, so one name can hold a timer of each. Most checks compare
 * the order and times of the recorded callbacks; the rest ask the holder which names are left.
 */
#include "ui/IntervalsHolder.h"

#include "UiTestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tav;

namespace {

struct IntervalsHolderTest : ::testing::Test {
    test::UiTestServices env;
    IntervalsHolder holder;
    std::vector<std::string> fired;
    // The time is read when the timer fires, not when it is armed, so "tick@40" means a call at 40
    // ms.
    IntervalsHolder::Callback note(std::string what) {
        return [this, what] { fired.push_back(what + "@" + std::to_string(env.loop.nowMs())); };
    }
};

TEST_F(IntervalsHolderTest, SameNameReplacesTheTimerOfThatKindOnly) {
    holder.addTimeout("ShowCard", 100, note("first"));
    holder.addTimeout("ShowCard", 50, note("second"));
    holder.addInterval("ShowCard", 40, note("tick"));
    env.loop.advance(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"tick@40", "second@50", "tick@80"}));

    fired.clear();
    // The clock stands at 100, so the new interval fires at 130 and 160; the old one would have
    // come at 120.
    holder.addInterval("ShowCard", 30, note("fast")); // replaces the 40 ms interval
    env.loop.advance(60);
    EXPECT_EQ(fired, (std::vector<std::string>{"fast@130", "fast@160"}));
}

TEST_F(IntervalsHolderTest, RemoveStopsOnlyItsKindAndUnknownNamesAreIgnored) {
    holder.addInterval("Take", 40, note("interval"));
    holder.addTimeout("Take", 100, note("timeout"));
    // The one-shot timer of the same name must survive this and fire at 100.
    holder.removeInterval("Take");
    holder.removeInterval("never-used");
    holder.removeTimeout("never-used");
    env.loop.advance(200);
    EXPECT_EQ(fired, (std::vector<std::string>{"timeout@100"}));
    // Removing a one-shot timer long after it fired does nothing.
    holder.removeTimeout("Take");
    EXPECT_FALSE(holder.hasTimeout("Take"));
}

TEST_F(IntervalsHolderTest, CallbacksMayRemoveOrReplaceTheirOwnTimer) {
    int ticks = 0;
    holder.addInterval("Count", 40, [&] {
        if (++ticks == 3) holder.removeInterval("Count");
    });
    // A one-shot timer that re-arms itself under its own name.
    int rounds = 0;
    // A named std::function, because the callback passes itself on. It is captured by reference
    // and has to outlive the advance below.
    std::function<void()> again = [&] {
        if (++rounds < 3) holder.addTimeout("Again", 10, again);
    };
    holder.addTimeout("Again", 10, again);
    // A one-shot timer that removes itself inside its callback.
    holder.addTimeout("Self", 5, [&] { holder.removeTimeout("Self"); });
    env.loop.advance(1000);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(rounds, 3);
    // Names of timers that fired or removed themselves must be gone too, including "Again", which
    // was re-armed twice from its own callback.
    EXPECT_FALSE(holder.hasInterval("Count"));
    EXPECT_TRUE(holder.timeoutNames().empty());
}

TEST_F(IntervalsHolderTest, ClearAllStopsEverythingIncludingFromInsideACallback) {
    holder.addInterval("A", 10, note("a"));
    // At 25 ms this cancels the interval due at 30, the timer "C" due at 30, and its own entry
    // while it is running.
    holder.addTimeout("B", 25, [&] {
        fired.push_back("b");
        holder.clearAll();
    });
    holder.addTimeout("C", 30, note("c"));
    env.loop.advance(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@10", "a@20", "b"}));
    EXPECT_TRUE(holder.intervalNames().empty());
    EXPECT_TRUE(holder.timeoutNames().empty());
    // The timers must be gone from the loop itself, not just forgotten by the holder.
    EXPECT_EQ(env.loop.pendingCount(), 0u);
}

} // namespace
