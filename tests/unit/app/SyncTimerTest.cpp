/*
 * Runs the server clock on a virtual loop with scripted HTTP answers and a captured log. The first
 * clock() call creates the shared instance and sends a request at once, so a test scripts the
 * server before that call and then advances the loop to bring on answers, one-second ticks and
 * retries. The checks look at the clock's time, the log and the loop times of the requests. Two
 * delays recur: 20 s to the next request after a failure while unsynchronised, and 300 s
 * otherwise.
 */
#include "app/clock/SyncTimer.h"
#include "StoreTestServices.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tav;

namespace {

class SyncTimerTest : public ::testing::Test {
protected:
    // Creates the instance on the first call of a run and returns the same one after that. After
    // restartRun() it makes a new clock that starts at 0.
    SyncTimer& clock() { return SyncTimer::sharedInstance(); }
    std::vector<std::int64_t> requestTimes() const {
        std::vector<std::int64_t> t;
        for (const auto& r : env.http.requests()) t.push_back(r.atMs);
        return t;
    }
    using Times = std::vector<std::int64_t>;

    test::StoreTestServices env;
};

TEST_F(SyncTimerTest, AnswerSetsTheTimeAndTicksCountAndCallBack) {
    env.http.answer("1700000000\r\n");
    int ticks = 0;
    clock().onTick = [&] { ++ticks; };
    ASSERT_EQ(env.http.requests().size(), 1u);
    EXPECT_EQ(env.http.requests()[0].url, "http://time.test/");
    EXPECT_EQ(clock().time(), 0);
    // Delivers the answer without reaching the first tick, so the time is the server's number
    // unchanged and the callback has not run. The 2000 ms below then bring two ticks, giving
    // 1700000002.
    env.loop.runUntilIdle();
    EXPECT_EQ(clock().time(), 1700000000);
    EXPECT_EQ(ticks, 0);
    env.loop.advance(2000);
    EXPECT_EQ(clock().time(), 1700000002);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(&clock(), &SyncTimer::sharedInstance());
}

TEST_F(SyncTimerTest, ReadsOnlyAPlainWholeNumber) {
    // An empty optional means unreadable and is kept apart from a readable 0. Leading zeros stay
    // decimal (0017 gives 17), and the limit is a signed 32-bit integer, so 2147483648 is refused
    // rather than wrapped. The last body is built with an explicit length of 3 so that its zero
    // character is part of the text.
    const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
        {"42", 42},
        {"1700000000\r\n", 1700000000},
        {"  \t\n42 \n", 42},
        {"0", 0},
        {"0017", 17},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
        // A fraction, an exponent, a sign or trailing text is not a time: "1.7e9" is not 1.
        {"1.7e9", std::nullopt},
        {"12.9", std::nullopt},
        {"1700000000.5\n", std::nullopt},
        {"42abc", std::nullopt},
        {"42 43", std::nullopt},
        {"+7", std::nullopt},
        {"-5\n", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc123", std::nullopt},
        {"<html>503</html>", std::nullopt},
        {std::string("17\0", 3), std::nullopt},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(SyncTimer::parseTime(body), expected) << '"' << body << '"';
}

TEST_F(SyncTimerTest, ImplausibleTimesTakeTheFailurePath) {
    // The device clock of the test services reads 2024-01-01 (1704067200).
    env.services.earliestServerTime = kEarliestServerTime;
    // 31536000 s, with no leap day. Added to the device clock's 1704067200 it puts the limit at
    // 1735603200, so the fourth case's first answer, 1735606800, is an hour too late.
    constexpr std::int64_t kYear = 365LL * 24 * 3600;
    struct Case {
        std::string first;  // answered at creation
        std::string second; // answered at the re-synchronisation 300 s later
        double timeAfter;   // the clock's time just after the second answer
        std::string logged; // a fragment of the failure line, empty for none
    } cases[] = {
        {"1.7e9", "1700000000", 1700000000, "Incorrect time format: 1.7e9"},
        {"1577836799", "1577836800", 1577836800, "Time before 1577836800: 1577836799"},
        {"0", "1700000000", 1700000000, "Time before 1577836800: 0"},
        // Ahead of the device clock by more than a year.
        {std::to_string(1704067200 + kYear + 3600), "1700000000", 1700000000, "Time more than a year ahead"},
        // Synchronised far ahead of the device clock, a further year is still taken
        // counted from the last answer; a jump beyond it is refused and counting goes on.
        {"1730000000", std::to_string(1730000000 + 300 + kYear), 1730000000.0 + 300 + kYear, ""},
        {"1730000000", std::to_string(1730000000 + 300 + kYear + 1), 1730000000 + 300,
         "Time more than a year ahead (after " + std::to_string(1730000000 + 300 + kYear) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " then " + c.second);
        env.restartRun(); // a clock of the case's own
        env.log.clear();
        // The queued answer serves the first request; the standing one set after it serves the
        // requests that follow.
        env.http.queueAnswer(c.first);
        env.http.answer(c.second);
        clock();
        env.loop.runUntilIdle();
        // Only the last two cases start with an accepted answer: one logs nothing, the other's
        // message holds "after" with the limit 1761536300. In the rest the first answer is the
        // refused one, and the time must still be 0.
        const bool firstTaken = c.logged.empty() || c.logged.find("after") != std::string::npos;
        EXPECT_EQ(clock().time() != 0, firstTaken);
        // Refused while unsynchronised: asked again after 20 s; else after 300 s.
        env.loop.advance(firstTaken ? 300000 : 20000);
        EXPECT_EQ(clock().time(), c.timeAfter);
        if (c.logged.empty())
            EXPECT_FALSE(env.log.contains("Error while connecting time server"));
        else
            EXPECT_TRUE(env.log.contains("Error while connecting time server: " + c.logged)) << c.logged;
    }
}

TEST_F(SyncTimerTest, BadBodyIsLoggedAndRetriedSoonerWhileNotSynchronised) {
    struct Case {
        std::string body;
        bool synchronisedBefore;
        std::int64_t retryAfter;
    };
    const std::vector<Case> cases = {
        {"abc", false, 20000},   {"", false, 20000},    {"3000000000", false, 20000},
        {"1.7e9", false, 20000}, {"abc", true, 300000}, {"", true, 300000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body + (c.synchronisedBefore ? " (synchronised)" : ""));
        env.restartRun();
        env.http.clearRequests();
        env.log.clear();
        const std::int64_t start = env.loop.nowMs();
        if (c.synchronisedBefore) env.http.queueAnswer("1000");
        env.http.answer(c.body);
        clock();
        std::int64_t failedAt = start;
        // A synchronised clock takes 1000 at the start and meets the bad body at its next request,
        // 300 s later, by which time it has counted to 1300.
        if (c.synchronisedBefore) {
            env.loop.advance(300000);
            failedAt = start + 300000;
        }
        env.loop.runUntilIdle();
        EXPECT_EQ(env.logCount("Error while connecting time server: Incorrect time format: " + c.body), 1u);
        EXPECT_EQ(clock().time(), c.synchronisedBefore ? 1000 + 300 : 0)
            << "a failure leaves the time as it was";
        env.loop.advance(c.retryAfter - 1);
        const std::size_t before = env.http.requests().size();
        env.loop.advance(1);
        ASSERT_EQ(env.http.requests().size(), before + 1);
        EXPECT_EQ(env.http.requests().back().atMs, failedAt + c.retryAfter);
    }
}

TEST_F(SyncTimerTest, ZeroIsASuccessThatLeavesTheClockUnsynchronised) {
    env.http.answer("0\n");
    int ticks = 0;
    clock().onTick = [&] { ++ticks; };
    // Stops 1 ms short of the 300 s request. A 20 s retry would have fired 14 times by now, so the
    // single request shows that 0 was handled as a success although no counting began.
    env.loop.advance(299999);
    EXPECT_EQ(clock().time(), 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(requestTimes(), Times{0});
    EXPECT_FALSE(env.log.contains("Error while connecting time server"));
    env.loop.advance(1);
    EXPECT_EQ(requestTimes(), (Times{0, 300000}));
}

TEST_F(SyncTimerTest, UnreachableServerIsAskedEvery20sUntilASuccessThenEvery5Minutes) {
    env.http.fail("Couldn't connect to server", 7);
    clock();
    env.loop.advance(40000);
    EXPECT_EQ(requestTimes(), (Times{0, 20000, 40000}));
    EXPECT_EQ(env.logCount("Error while connecting time server: Couldn't connect to server"), 3u);

    env.http.answer("500");
    env.loop.advance(20000); // the request at 60000 succeeds
    EXPECT_EQ(clock().time(), 500);

    env.http.fail("HTTP status 503", 503);
    // Once synchronised, a failure no longer shortens the wait: the next request comes at 660000,
    // not 380000, and the time goes on from 500 to 800 and 1100.
    env.loop.advance(300000); // the request at 360000 fails: the clock keeps counting
    EXPECT_EQ(clock().time(), 800);
    EXPECT_EQ(env.logCount("Error while connecting time server: HTTP status 503"), 1u);
    env.loop.advance(300000);
    EXPECT_EQ(requestTimes(), (Times{0, 20000, 40000, 60000, 360000, 660000}));
    EXPECT_EQ(clock().time(), 1100);
}

TEST_F(SyncTimerTest, ARequestThatCannotStartIsAFailureToo) {
    struct Refusing final : HttpClient {
        void get(const std::string&, std::function<void(const HttpResponse&)>) override {
            throw std::runtime_error("no network interface");
        }
    } refusing;
    env.services.http = &refusing;
    clock();
    EXPECT_TRUE(env.log.contains("Error while connecting time server: no network interface"));
    // The retry uses the client that the services hold by then, so it reaches the scripted server.
    // The swap back also matters because refusing is destroyed before env.
    env.services.http = &env.http;
    env.http.answer("77");
    env.loop.advance(19999);
    EXPECT_TRUE(env.http.requests().empty());
    env.loop.advance(1);
    EXPECT_EQ(clock().time(), 77);
}

TEST_F(SyncTimerTest, ActivationResetsAndAsksAgainAbandoningARequestUnderWay) {
    // With answers taking 2500 ms, the request sent by the first activation at 6000 is still out
    // when the second one at 7000 sends its own.
    env.http.setDelayMs(2500);
    env.http.queueAnswer("1000");
    env.http.queueAnswer("111"); // answered at 8500, after the activation at 7000: abandoned
    env.http.queueAnswer("222");
    int ticks = 0;
    clock().onTick = [&] { ++ticks; };
    env.loop.advance(6000); // answer at 2500, ticks at 3000 to 6000
    EXPECT_EQ(clock().time(), 1004);
    EXPECT_EQ(ticks, 4);

    // A second activation while the first one's request is still out.
    clock().onActivate();
    env.loop.advance(1000);
    clock().onActivate();
    EXPECT_EQ(clock().time(), 0) << "zero at once, as a page built now must see it";
    env.loop.advance(2499); // the abandoned answer has arrived and been ignored
    EXPECT_EQ(clock().time(), 0);
    EXPECT_EQ(ticks, 4) << "no callback while not synchronised";
    env.loop.advance(1); // the answer to the second activation's request
    EXPECT_EQ(clock().time(), 222);

    // Runs to 319500, past 302500, 308500 and 309500, the times at which the first, the abandoned
    // and the last answer would each have asked again.
    env.loop.advance(310000);
    // Only one next request: 300000 after the answer at 9500; none from the abandoned
    // answer nor from the first success's schedule (302500).
    EXPECT_EQ(requestTimes(), (Times{0, 6000, 7000, 309500}));
}

TEST_F(SyncTimerTest, AFailingPageCallbackDoesNotStopTheCount) {
    env.http.answer("10");
    // The exception is caught and logged on each tick and the callback stays set, hence three log
    // lines and a time of 13 after 3 s.
    clock().onTick = [] { throw std::runtime_error("page fell over"); };
    env.loop.advance(3000);
    EXPECT_EQ(clock().time(), 13);
    EXPECT_EQ(env.logCount("page fell over"), 3u);
    clock().onTick = nullptr; // an empty callback is one that does nothing
    env.loop.advance(1000);
    EXPECT_EQ(clock().time(), 14);
}

TEST_F(SyncTimerTest, CreationOtherThanThroughSharedInstanceIsRefused) {
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "with the clock running" : "before the clock");
        if (exists) clock();
        env.log.clear();
        try {
            SyncTimer second;
            FAIL() << "a second clock was created";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Incorrect singletone SyncTimer initializing");
        }
        EXPECT_TRUE(env.log.contains("Incorrect singletone SyncTimer initializing. Use sharedInstance."));
    }
}

TEST_F(SyncTimerTest, RestartForgetsTheOldClockAndItsTimers) {
    env.http.answer("50");
    int oldTicks = 0;
    clock().onTick = [&] { ++oldTicks; };
    env.loop.advance(1000);
    env.restartRun();
    // Goes past the old clock's next request, due 300 s after its answer. Nothing is sent, as the
    // restart dropped its timers and no new clock exists until clock() is called again.
    env.loop.advance(400000);
    EXPECT_EQ(oldTicks, 1);
    EXPECT_EQ(requestTimes(), Times{0});
    EXPECT_EQ(clock().time(), 0);
    env.loop.runUntilIdle();
    EXPECT_EQ(clock().time(), 50);
}

} // namespace
