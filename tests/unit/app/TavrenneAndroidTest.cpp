/*
 * Tests the app's start-up and its weekly bonus notifications with a recording notification
 * service, a test screen and a real store file. Two static helpers are checked alone first; the
 * other tests go through StartupTestEnv, where start() puts up the splash and settle() lets the
 * store answer and the shell be built. Whatever the start-up reads, such as stored values, the
 * screen size or a failure flag, therefore has to be set before start(). The "1101" under
 * notifications_data is a marker: once it is stored, later starts schedule nothing by themselves.
 */
#include "StartupTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tav::test {
namespace {

using App = TavrenneAndroid;

// 2024-01-01 00:00:00 UTC, a Monday: the test wall clock's start.
constexpr std::int64_t kMondaySeconds = 1704067200;
constexpr std::int64_t kWednesdaySeconds = kMondaySeconds + 2 * 86400;

// getNotificationTime gives the seconds from a time to the next weekly slot, with weekdays counted
// from Monday as 0. The result is 0 on the slot itself and 604799 one second later, so it stays
// below a week. Negative times must not give a negative result: -1 is a Wednesday 23:59:59, and
// the next Wednesday 10:00 is 554401 s away.
TEST(TavrenneAndroidTime, NextWeeklySlot) {
    struct Case {
        std::int64_t time;
        int weekDay, hours, minutes;
        std::int64_t expected;
    } cases[] = {
        {kWednesdaySeconds + 10 * 3600 - 1, 2, 10, 0, 1},          // one second before
        {kWednesdaySeconds + 10 * 3600, 2, 10, 0, 0},              // the second itself
        {kWednesdaySeconds + 10 * 3600 + 1, 2, 10, 0, 604800 - 1}, // just after
        {0, 4, 12, 0, 36 * 3600},                                  // epoch (Thursday) to Friday 12:00
        {0, 2, 10, 0, 6 * 86400 + 10 * 3600},                      // epoch to Wednesday 10:00
        {kMondaySeconds, 2, 10, 0, 2 * 86400 + 10 * 3600},
        {kMondaySeconds, 4, 12, 0, 4 * 86400 + 12 * 3600},
        {kMondaySeconds + 86400 - 1, 0, 0, 0, 6 * 86400 + 1},         // Monday 23:59:59 to next Monday
        {kMondaySeconds, 6, 23, 59, 6 * 86400 + 23 * 3600 + 59 * 60}, // minutes count
        {-1, 2, 10, 0, 6 * 86400 + 10 * 3600 + 1},                    // Wednesday 1969-12-31 23:59:59
    };
    for (const Case& c : cases) {
        const std::int64_t r = App::getNotificationTime(c.time, c.weekDay, c.hours, c.minutes);
        EXPECT_EQ(r, c.expected) << "time " << c.time << " weekday " << c.weekDay;
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 604800);
    }
}

TEST(TavrenneAndroidScreen, LargerSideIsTheWidth) {
    struct Case {
        int w, h, ew, eh;
    } cases[] = {
        {1280, 720, 1280, 720}, {720, 1280, 1280, 720}, {800, 800, 800, 800}, {2400, 1080, 2400, 1080}};
    // The sides are swapped only if the height is larger, so 720x1280 becomes 1280x720 and equal
    // sides stay as they are.
    for (const Case& c : cases) {
        EXPECT_EQ(App::screenSize(c.w, c.h), std::make_pair(c.ew, c.eh)) << c.w << "x" << c.h;
    }
}

TEST(TavrenneAndroidStartup, FirstRunSchedulesWritesMarkerAndBuildsShell) {
    StartupTestEnv t;
    t.start();
    // The splash is up and the shell does not exist until the store has answered.
    ASSERT_NE(t.app->clientPreloader(), nullptr);
    EXPECT_EQ(t.app->clientPreloader()->picture()->parent(), &Stage::instance().root());
    EXPECT_FALSE(t.app->isStarted());
    EXPECT_EQ(t.shell, nullptr);
    EXPECT_TRUE(t.screen.anchored());

    t.settle();
    ASSERT_TRUE(t.app->isStarted());
    ASSERT_NE(t.shell, nullptr);
    EXPECT_EQ(t.app->clientPreloader(), nullptr);
    EXPECT_EQ(t.shell->view->parent(), &Stage::instance().root());

    // cancelAll has to come before the two schedule calls, or it would remove the notifications
    // just set.
    EXPECT_EQ(t.notifications.calls(),
              (std::vector<std::string>{"initialize", "cancelAll", "schedule 1101", "schedule 1102"}));
    // The wall clock starts on Monday 00:00 UTC, so Wednesday 10:00 is 2 * 86400 + 36000 = 208800
    // s away and Friday 12:00 is 388800 s away.
    struct Expected {
        int id;
        std::int64_t first;
        int weekday, hour, chips;
    } expected[] = {{1101, 2 * 86400 + 10 * 3600, 2, 10, 1000}, {1102, 4 * 86400 + 12 * 3600, 4, 12, 2000}};
    for (const Expected& e : expected) {
        const NotificationRequest& r = t.notifications.scheduled().at(e.id);
        EXPECT_EQ(r.firstFireInSeconds, e.first);
        EXPECT_EQ(r.repeatSeconds, 604800);
        EXPECT_EQ(r.weekday, e.weekday);
        EXPECT_EQ(r.utcHour, e.hour);
        EXPECT_EQ(r.utcMinute, 0);
        EXPECT_EQ(r.title, "Bonus is ready!");
        EXPECT_EQ(r.text, "Click to get bonus");
        EXPECT_EQ(r.action, "OK");
        EXPECT_EQ(r.extra, (nlohmann::json{{"chips", e.chips}}));
        EXPECT_EQ(r.sound, "empty.wav");
        EXPECT_EQ(r.option, 1);
    }

    EXPECT_EQ(t.storedValue("notifications_data"), "1101");
    // Without a stored record the shell gets an empty optional, not an empty string.
    EXPECT_FALSE(t.app->terminalData().has_value());
    EXPECT_FALSE(t.shell->args.terminalData.has_value());
    EXPECT_EQ(t.shell->args.displayWidth, 1280);
    EXPECT_EQ(t.shell->args.displayHeight, 720);
    EXPECT_EQ(t.shell->args.bonusInterval, 14400);
}

TEST(TavrenneAndroidStartup, MarkerDecidesWhetherToSchedule) {
    // A marker without a value means the key is absent, which differs from a stored empty text.
    // Only an exact "1101" holds scheduling back; with a trailing space it does not count.
    struct Case {
        std::optional<std::string> marker;
        bool schedules;
    } cases[] = {{std::nullopt, true}, {"1101", false}, {"1", true}, {"", true}, {"1101 ", true}};
    for (const Case& c : cases) {
        StartupTestEnv t;
        if (c.marker) t.storeValue("notifications_data", *c.marker);
        t.start();
        t.settle();
        ASSERT_TRUE(t.app->isStarted()) << c.marker.value_or("(absent)");
        EXPECT_EQ(t.notifications.scheduleCount(), c.schedules ? 2 : 0) << c.marker.value_or("(absent)");
        EXPECT_EQ(t.storedValue("notifications_data"), "1101");
    }
}

TEST(TavrenneAndroidStartup, RecordIsHandedToTheShellAndSavesGoToTheStore) {
    StartupTestEnv t;
    const std::string record = "5000#20000.5#1,2,3,14400#0#1#4";
    t.storeValue("terminal_data", record);
    t.start();
    t.settle();
    ASSERT_NE(t.shell, nullptr);
    EXPECT_EQ(t.app->terminalData(), record);
    EXPECT_EQ(t.shell->args.terminalData, record);

    // Saves in one turn (a stake, then the win it decided) reach the file as one write of the
    // last record, so a process killed in between never finds the first alone on disk.
    int writes = 0;
    // The address of writes serves as the subscriber's key and the handler refers to that local,
    // so it has to be unsubscribed below before the test ends.
    PropertiesHolder::instance().subscribe(PropertiesEvent::WRITE_RESULT, &writes,
                                           [&](const PropertiesEvent&) { ++writes; });
    t.shell->args.saveData("1#2#0,0,0,-1#0#0#-1");
    t.shell->args.saveData("3#4#0,0,0,-1#0#0#-1");
    t.settle();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(t.storedValue("terminal_data"), "3#4#0,0,0,-1#0#0#-1");
    EXPECT_EQ(t.storedValue("terminal_data"), "3#4#0,0,0,-1#0#0#-1");

    // A save still waiting for the end of its turn is written when the application ends.
    t.shell->args.saveData("5#6#0,0,0,-1#0#0#-1");
    // The application goes away before the loop has turned, so the waiting record has to be handed
    // to the store during destruction; settle() then lets that write finish.
    t.app.reset();
    t.settle();
    PropertiesHolder::instance().unsubscribe(PropertiesEvent::WRITE_RESULT, &writes);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(t.storedValue("terminal_data"), "5#6#0,0,0,-1#0#0#-1");
}

TEST(TavrenneAndroidStartup, PortraitDeviceGetsLandscapeShell) {
    StartupTestEnv t;
    t.screen.setSize(768, 1024);
    t.start();
    t.settle();
    ASSERT_NE(t.shell, nullptr);
    EXPECT_EQ(t.shell->args.displayWidth, 1024);
    EXPECT_EQ(t.shell->args.displayHeight, 768);
}

TEST(TavrenneAndroidStartup, FailingNotificationServiceDoesNotStopTheStart) {
    struct Case {
        bool failInit, failCancel, failSchedule;
        std::vector<std::string> calls;
    } cases[] = {
        {true, false, false, {"initialize failed", "cancelAll", "schedule 1101", "schedule 1102"}},
        {false, true, false, {"initialize", "cancelAll failed"}},
        {false, false, true, {"initialize", "cancelAll", "schedule 1101 failed"}},
    };
    // A failed initialize is passed over and the rest still runs, whereas a failed cancelAll or
    // first schedule ends the round, so 1102 is not tried. The start goes on and the marker is
    // written in all three cases.
    for (const Case& c : cases) {
        StartupTestEnv t;
        t.notifications.failInitialize = c.failInit;
        t.notifications.failCancel = c.failCancel;
        t.notifications.failSchedule = c.failSchedule;
        t.start();
        t.settle();
        EXPECT_TRUE(t.app->isStarted());
        EXPECT_EQ(t.notifications.calls(), c.calls);
        EXPECT_EQ(t.storedValue("notifications_data"), "1101");
    }
}

TEST(TavrenneAndroidNotifications, NoticeBeforeStartIsHeldAndTheLatestWins) {
    StartupTestEnv t;
    t.start();
    // Both notices arrive before settle(), while there is no shell to take the chips. The second
    // replaces the first, so the shell later gets a single bonus of 2000, not 3000 or two bonuses.
    ASSERT_TRUE(t.notifications.deliverOpened({1101, {{"chips", 1000}}}));
    ASSERT_TRUE(t.notifications.deliverReceived({1102, {{"chips", 2000}}}));
    EXPECT_TRUE(t.app->startedByNotification());
    ASSERT_TRUE(t.app->startedWithNotificationEvent().has_value());
    EXPECT_EQ(t.app->startedWithNotificationEvent()->id, 1102);

    t.settle();
    ASSERT_NE(t.shell, nullptr);
    EXPECT_EQ(t.shell->bonuses, std::vector<double>{2000});
    EXPECT_FALSE(t.app->startedByNotification());
    // Each notice reschedules, the first run schedules, and the hand-over reschedules.
    EXPECT_EQ(t.notifications.scheduleCount(), 2 * 4);
    // Each round uses the same two ids, so eight calls leave two entries.
    EXPECT_EQ(t.notifications.scheduled().size(), 2u);
}

TEST(TavrenneAndroidNotifications, NoticeWhileRunningAddsOnlyPositiveChips) {
    // The chips value counts only as a JSON number above zero, integer or floating point. The text
    // "1000" is not converted, and a missing key or an array adds nothing.
    struct Case {
        nlohmann::json extra;
        std::vector<double> bonuses;
    } cases[] = {
        {{{"chips", 1000}}, {1000}},
        {{{"chips", 2000.0}}, {2000}},
        {{{"chips", 0}}, {}},
        {{{"chips", -5}}, {}},
        {{{"chips", "1000"}}, {}},
        {nlohmann::json::object(), {}},
        {nlohmann::json::array({1000}), {}},
    };
    for (const Case& c : cases) {
        StartupTestEnv t;
        // With the marker stored the start-up schedules nothing, so the count starts at 0 and the
        // 2 found later come from the notice alone.
        t.storeValue("notifications_data", "1101");
        t.start();
        t.settle();
        ASSERT_NE(t.shell, nullptr);
        ASSERT_EQ(t.notifications.scheduleCount(), 0);
        t.notifications.deliverReceived({1101, c.extra});
        EXPECT_EQ(t.shell->bonuses, c.bonuses) << c.extra.dump();
        EXPECT_EQ(t.notifications.scheduleCount(), 2) << c.extra.dump(); // rescheduled in every case
    }
}

TEST(TavrenneAndroidStore, FailureIsShownOnTheSplashAndTheStartWaits) {
    StartupTestEnv t;
    // A storage folder below a plain file cannot be created.
    const std::string blocker = t.env.storage->str() + "/file";
    { std::ofstream(blocker) << "x"; }
    t.env.services.storageDir = blocker + "/data";
    t.start();
    // However long the folder stays blocked here, the splash must remain, with a status that names
    // the path at fault.
    t.env.loop.advance(5000);
    EXPECT_FALSE(t.app->isStarted());
    ASSERT_NE(t.app->clientPreloader(), nullptr);
    EXPECT_NE(t.app->clientPreloader()->status().find(blocker), std::string::npos)
        << t.app->clientPreloader()->status();
    // The fault clears: the retry opens the store and the start-up goes on.
    std::filesystem::remove(blocker);
    // Two delays are enough to include a retry, wherever in the retry cycle the 5000 ms ended.
    t.env.loop.advance(PropertiesHolder::kRetryDelayMs * 2);
    EXPECT_TRUE(t.app->isStarted());
}

} // namespace
} // namespace tav::test
