/*
 * Checks how timers, posted tasks and SDL events share one loop, and how that loop ends. Most
 * tests give the loop a clock that reads the fixture's now and step it with runOnce, so due times
 * are exact numbers; the last two take the default clock and block in run. Work from other threads
 * reaches the loop through an event in SDL's queue, so SDL's event system is started before a loop
 * is made.
 */
#include "platform/sdl/SdlLoop.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <thread>
#include <vector>

using namespace tav;

namespace {

// SDL's event queue without any video device.
class SdlLoopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    // The clock of the loops made with it: moved by hand, so rounds never wait for real time.
    std::int64_t now = 0;
};

} // namespace

TEST_F(SdlLoopTest, RunsDueEntriesInDueOrderWithTiesInPostingOrder) {
    SdlLoop loop([this] { return now; });
    std::vector<std::string> order;
    loop.setTimeout(30, [&] { order.push_back("c30"); });
    loop.setTimeout(10, [&] { order.push_back("a10"); });
    loop.setTimeout(10, [&] { order.push_back("b10"); });
    loop.post([&] { order.push_back("now"); });
    loop.postFromAnyThread([&] { order.push_back("other-thread"); });

    loop.runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "other-thread"}));
    EXPECT_EQ(loop.nextDelay(), 10);

    // One jump passes 10 but not 30, so both timers due at 10 run in a single round, in the order
    // they were set, and 30 - 29 = 1 is left to wait.
    now = 29;
    loop.runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "other-thread", "a10", "b10"}));
    EXPECT_EQ(loop.nextDelay(), 1);

    now = 30;
    loop.runOnce(0);
    EXPECT_EQ(order.back(), "c30");
    EXPECT_EQ(loop.pendingCount(), 0u);
    EXPECT_EQ(loop.nextDelay(), -1);
}

TEST_F(SdlLoopTest, RepeatingTimerRearmsWithoutCatchUpAndCancelsItself) {
    SdlLoop loop([this] { return now; });
    std::vector<std::int64_t> fired;
    TimerId id = 0;
    // The callback needs the id that this call returns, so it captures the variable by reference;
    // it first runs inside runOnce, after the assignment.
    id = loop.setInterval(40, [&] {
        fired.push_back(now);
        if (fired.size() == 3) loop.cancel(id);
    });
    // The round at 250 is far past the due time of 120 and fires once, not once for each missed
    // period. That third firing cancels the timer, so 290, when it would be due again, adds
    // nothing.
    const std::int64_t steps[] = {40, 80, 250, 290, 1000}; // 250: late, re-armed from now
    for (std::int64_t t : steps) {
        now = t;
        loop.runOnce(0);
    }
    EXPECT_EQ(fired, (std::vector<std::int64_t>{40, 80, 250}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(SdlLoopTest, CancelledTimerNeverFiresAndUnknownIdsAreIgnored) {
    SdlLoop loop([this] { return now; });
    int a = 0, b = 0;
    TimerId ta = loop.setTimeout(10, [&] { ++a; });
    // Due at 5 and so run ahead of ta, this cancels ta although both are already due in the round
    // at 20.
    loop.setTimeout(5, [&] {
        loop.cancel(ta);
        ++b;
    });
    loop.cancel(12345);
    now = 20;
    loop.runOnce(0);
    loop.runOnce(0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(SdlLoopTest, HandsSdlEventsToTheHandlerInOrderAndHidesItsWakeUps) {
    SdlLoop loop([this] { return now; });
    std::vector<Uint32> seen;
    loop.setEventHandler([&](const SDL_Event& ev) { seen.push_back(ev.type); });
    loop.postFromAnyThread([] {}); // queues a wake-up event
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    SDL_PushEvent(&ev);
    ev.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&ev);
    ev.type = SDL_KEYUP;
    SDL_PushEvent(&ev);
    loop.runOnce(0);
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN, SDL_KEYUP}));
    EXPECT_FALSE(loop.quitRequested());
}

TEST_F(SdlLoopTest, QuitEventEndsTheLoopWhenNoHandlerIsSet) {
    SdlLoop loop([this] { return now; });
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
    loop.run(); // returns only because of the quit event
    EXPECT_TRUE(loop.quitRequested());
}

TEST_F(SdlLoopTest, PostFromAnyThreadLeavesOneWakeUpInSdlsQueue) {
    SdlLoop loop([this] { return now; });
    auto wakeUps = [&] {
        // With a null buffer SDL_PeepEvents counts the matching events and leaves them queued, so
        // looking does not disturb the loop.
        return SDL_PeepEvents(nullptr, 64, SDL_PEEKEVENT, loop.wakeEventType(), loop.wakeEventType());
    };
    EXPECT_EQ(wakeUps(), 0);
    int runs = 0;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) loop.postFromAnyThread([&] { ++runs; });
    });
    poster.join();
    // The sleeping loop's SDL wait ends on this event; more posts before it wakes add none.
    EXPECT_EQ(wakeUps(), 1);
    loop.runOnce(3600 * 1000); // would sleep for an hour without the tasks
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(wakeUps(), 0);
    // The round took the wake-up out, so the next post has to queue a new one, or a sleeping loop
    // would not notice it.
    loop.postFromAnyThread([&] { ++runs; });
    EXPECT_EQ(wakeUps(), 1);
}

TEST_F(SdlLoopTest, TasksPostedFromOtherThreadsRunOnTheLoopThread) {
    SdlLoop loop;
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                loop.postFromAnyThread([&] {
                    // No lock guards ranOn: the tasks write to it one after another on the thread
                    // that is in run. 4 threads with 50 posts each make the 200 that ends the
                    // loop.
                    ranOn.push_back(std::this_thread::get_id());
                    if (ranOn.size() == 200) loop.quit();
                });
        });
    loop.run(); // ends when the last task has run
    for (auto& p : posters) p.join();
    ASSERT_EQ(ranOn.size(), 200u);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(SdlLoopTest, QuitFromAnotherThreadEndsRun) {
    SdlLoop loop;
    std::thread quitter([&] { loop.quit(); });
    loop.run(); // sleeps until the quit's wake-up when it comes after run() began
    quitter.join();
    EXPECT_TRUE(loop.quitRequested());
}
