/*
 * Pins down the order and timing rules of VirtualLoop, whose clock moves only when a test advances
 * it. Callbacks run in due order inside advance(), may cancel timers, and see the time they were
 * due. Work on another thread holds the clock until it is reported finished.
 */
#include "platform/headless/VirtualLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace tav;

TEST(VirtualLoop, RunsTimersInDueOrderWithTiesInPostingOrder) {
    VirtualLoop loop;
    std::vector<std::string> order;
    loop.setTimeout(30, [&] { order.push_back("c30"); });
    loop.setTimeout(10, [&] { order.push_back("a10"); });
    loop.setTimeout(10, [&] { order.push_back("b10"); });
    loop.post([&] { order.push_back("now"); });
    loop.advance(29);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a10", "b10"}));
    EXPECT_EQ(loop.nowMs(), 29);
    loop.advance(1);
    EXPECT_EQ(order.back(), "c30");
}

TEST(VirtualLoop, TimeStandsStillInsideACallbackAndRepeatsRearmFromDueTime) {
    VirtualLoop loop;
    std::vector<std::int64_t> fired;
    TimerId id = 0;
    id = loop.setInterval(40, [&] {
        fired.push_back(loop.nowMs());
        if (fired.size() == 3) loop.cancel(id); // cancelling itself is safe
    });
    loop.advance(1000);
    // Each repeat counts from the previous due time, and none follows the third although advance()
    // goes on to 1000.
    EXPECT_EQ(fired, (std::vector<std::int64_t>{40, 80, 120}));
}

TEST(VirtualLoop, CancelledTimerNeverFiresAndUnknownIdsAreIgnored) {
    VirtualLoop loop;
    int a = 0, b = 0;
    TimerId ta = loop.setTimeout(10, [&] { ++a; });
    loop.setTimeout(5, [&] {
        loop.cancel(ta);
        ++b;
    });
    loop.cancel(999);
    loop.advance(20);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(VirtualLoop, WaitsForExternalWorkBeforeMovingTime) {
    VirtualLoop loop;
    std::int64_t completedAt = -1;
    loop.setTimeout(0, [&] {
        // Announced before the thread starts, so the loop cannot move time on before the thread
        // has posted its result.
        loop.beginExternalWork();
        std::thread([&] {
            loop.postFromAnyThread([&] { completedAt = loop.nowMs(); });
            loop.endExternalWork();
        }).detach();
    });
    loop.advance(500);
    // The result arrives at 0 although advance() was asked for 500 ms.
    EXPECT_EQ(completedAt, 0);
}
