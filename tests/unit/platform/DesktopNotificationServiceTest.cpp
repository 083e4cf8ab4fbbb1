/*
 * Drives the notification service through virtual time, with its schedule kept in a file in the
 * fixture's storage directory. The fixture owns storage, loop and clock, so destroying a service
 * and building another with make() acts as a restart of the game. Firings that fall while an
 * initialised service runs end up in shown and received; those that fell while none ran wait in
 * the file until a launch or openedFrom() redeems them into opened.
 */
#include "platform/desktop/DesktopNotificationService.h"

#include "HeadlessServices.h"

#include "WeeklyRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tav::test {
namespace {

struct Shown {
    std::string title, text;
};

class DesktopNotificationsTest : public ::testing::Test {
protected:
    HeadlessServices env{{.withStorageDir = true}};
    std::vector<Shown> shown;
    std::vector<NotificationNotice> received, opened;

    std::unique_ptr<DesktopNotificationService> make() {
        return std::make_unique<DesktopNotificationService>(
            env.storage->str(), env.loop, env.wallClock, [this](const std::string& t, const std::string& x) {
                shown.push_back({t, x});
            });
    }
    // Kept apart from make() because some tests read the loaded entries, or set the launch
    // notification, before the handlers are attached.
    void init(DesktopNotificationService& s) {
        s.initialize([this](const NotificationNotice& n) { received.push_back(n); },
                     [this](const NotificationNotice& n) { opened.push_back(n); });
    }
};

TEST(DesktopNotificationTime, NextFiring) {
    // The result is the earliest of first, first + repeat and so on that is not before now: 1250
    // gives 1300, while exactly 1100 stays 1100. With repeat 0 the single firing is returned even
    // when it is past.
    struct Case {
        std::int64_t first, repeat, now, expected;
    } cases[] = {
        {1000, 100, 500, 1000},  {1000, 100, 1000, 1000}, {1000, 100, 1001, 1100},
        {1000, 100, 1100, 1100}, {1000, 100, 1250, 1300}, {1000, 0, 5000, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopNotificationService::nextFiring(c.first, c.repeat, c.now), c.expected) << c.now;
    }
}

TEST_F(DesktopNotificationsTest, FiresAtItsTimeThenWeeklyWithItsExtraData) {
    auto service = make();
    init(*service);
    ASSERT_TRUE(service->schedule(weeklyRequest(1101, 3600, 1000)));
    // One millisecond short of 3600 s, so the next step shows that the firing falls neither early
    // nor late.
    env.loop.advance(3600 * 1000 - 1);
    EXPECT_TRUE(received.empty());
    env.loop.advance(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, 1101);
    EXPECT_EQ(received[0].extra, (nlohmann::json{{"chips", 1000}}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Bonus is ready!");
    EXPECT_EQ(shown[0].text, "Click to get bonus");

    env.loop.advance(604800LL * 1000 - 1);
    EXPECT_EQ(received.size(), 1u);
    env.loop.advance(1);
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(DesktopNotificationsTest, ScheduleOutlastsTheProcessAndCancelClearsIt) {
    {
        auto service = make();
        init(*service);
        service->schedule(weeklyRequest(1101, 7200, 1000));
        service->schedule(weeklyRequest(1102, 3600, 2000));
        service->schedule(weeklyRequest(1102, 1800, 2000)); // same id replaces
    }
    env.loop.advance(1000 * 1000);
    auto again = make();
    ASSERT_EQ(again->entries().size(), 2u);
    init(*again);
    // 1000 s + 800 s reaches only the replacing request: the replaced one would have been due at
    // 3600 s, and 1101 is due at 7200 s.
    env.loop.advance(800 * 1000); // 1800 s after scheduling
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, 1102);

    again->cancelAll();
    env.loop.advance(604800LL * 2000);
    EXPECT_EQ(received.size(), 1u);
    // A fresh service reads the file, so this shows that the cancellation was saved as well.
    EXPECT_TRUE(make()->entries().empty());
}

TEST_F(DesktopNotificationsTest, UnreadableFileWithoutAGoodCopyIsReplaced) {
    const auto dir = env.storage->path();
    for (const char* content :
         {"not json at all", "{\"notifications\": 5}", "{\"notifications\": [{\"id\": \"x\"}]}",
          "{\"version\": 2, \"notifications\": []}",
          "{\"version\": 9, \"notifications\": [], \"firings\": []}"}) {
        // The previous round's schedule() may have left a good copy, which would be restored in
        // place of the bad content.
        std::filesystem::remove(dir / "notifications.json.bak");
        { std::ofstream(dir / DesktopNotificationService::kFileName) << content; }
        auto service = make();
        EXPECT_TRUE(service->entries().empty()) << content;
        EXPECT_FALSE(service->holdsSchedule()) << content;
        init(*service);
        ASSERT_TRUE(service->schedule(weeklyRequest(1101, 60, 1000)));
        EXPECT_EQ(make()->entries().size(), 1u) << content;
    }
}

TEST_F(DesktopNotificationsTest, LostOrDamagedFileIsRestoredFromItsLastGoodCopy) {
    const auto dir = env.storage->path();
    {
        auto service = make();
        init(*service);
        service->schedule(weeklyRequest(1101, 3600, 1000));
        service->schedule(weeklyRequest(1102, 7200, 2000));
    }
    env.loop.advance(3600 * 1000); // 1101 fires while nothing runs
    for (const char* damage : {"delete", "truncate", "garbage"}) {
        const std::string d = damage;
        if (d == "delete") std::filesystem::remove(dir / "notifications.json");
        if (d == "truncate") std::filesystem::resize_file(dir / "notifications.json", 10);
        if (d == "garbage") std::ofstream(dir / "notifications.json") << "{]";
        // Construction alone restores and rewrites the file, so the next round again has a whole
        // file to damage; resize_file would throw on a missing one.
        auto service = make();
        EXPECT_TRUE(service->holdsSchedule()) << d;
        ASSERT_EQ(service->entries().size(), 2u) << d;
        // The firing that fell is still there, and the file is whole again.
        ASSERT_EQ(service->schedule().due(env.wallClock.unixMs()).size(), 1u) << d;
        EXPECT_EQ(make()->entries().size(), 2u) << d;
    }
    // Both gone: nothing is held, and the service says so.
    std::filesystem::remove(dir / "notifications.json");
    std::filesystem::remove(dir / "notifications.json.bak");
    EXPECT_FALSE(make()->holdsSchedule());
}

TEST_F(DesktopNotificationsTest, AFailedWriteLeavesTheOldFile) {
    auto service = make();
    init(*service);
    ASSERT_TRUE(service->schedule(weeklyRequest(1101, 3600, 1000)));
    const auto dir = env.storage->path();
    // The temporary file cannot be made: the schedule on disk is the old one.
    std::filesystem::create_directory(dir / "notifications.json.tmp");
    // A directory with something in it can neither be opened as a file for writing nor be removed
    // by a plain delete.
    std::filesystem::create_directory(dir / "notifications.json.tmp" / "x");
    EXPECT_FALSE(service->schedule(weeklyRequest(1102, 60, 2000)));
    EXPECT_EQ(make()->entries().size(), 1u);
}

TEST_F(DesktopNotificationsTest, LaunchRedeemsAFallenFiringOnceAfterInitialize) {
    make()->schedule(weeklyRequest(1102, 3600, 2000));
    struct Case {
        const char* what;
        int id;
        // Rounds share the file and the clock, so the steps add up: the firing at 3600 s is
        // redeemed in the third round, is gone in the fourth, and one more week brings a new one.
        std::int64_t advanceMs;
        std::size_t notices;
    } cases[] = {
        {"not fired yet", 1102, 0, 0},
        {"unknown id", 1999, 0, 0},
        {"fired while closed", 1102, 3600 * 1000, 1},
        {"redeemed already", 1102, 0, 0},
        {"next week's firing", 1102, 604800LL * 1000, 1},
    };
    for (const Case& c : cases) {
        opened.clear();
        // Moved before make(), so that the firing falls while no service exists.
        env.loop.advance(c.advanceMs);
        auto service = make();
        service->setLaunchNotification(c.id);
        init(*service);
        EXPECT_TRUE(opened.empty()); // never inside initialize()
        env.loop.runUntilIdle();
        ASSERT_EQ(opened.size(), c.notices) << c.what;
        if (c.notices) {
            EXPECT_EQ(opened[0].id, 1102);
            EXPECT_EQ(opened[0].extra, (nlohmann::json{{"chips", 2000}}));
        }
    }
    EXPECT_TRUE(received.empty()); // a firing that fell while closed is never "received"
}

TEST_F(DesktopNotificationsTest, APendingFiringIsRedeemedByOpeningTheRunningGame) {
    make()->schedule(weeklyRequest(1101, 60, 1000));
    env.loop.advance(120 * 1000);
    auto service = make();
    init(*service);
    // Time alone must not deliver or show the old firing; it waits until it is opened.
    env.loop.advance(10 * 60 * 1000);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(service->openedFrom(1101));
    EXPECT_FALSE(service->openedFrom(1101));
    // openedFrom() gives its verdict at once, but the notice is looked for only after the loop has
    // run.
    env.loop.runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].extra, (nlohmann::json{{"chips", 1000}}));
}

TEST_F(DesktopNotificationsTest, CancellingKeepsAFiringThatFell) {
    auto service = make();
    init(*service);
    service->schedule(weeklyRequest(1101, 60, 1000));
    service.reset();
    env.loop.advance(120 * 1000); // fell while closed
    service = make();
    init(*service);
    // Scheduled anew (as after another notification's receipt): its firing stays redeemable.
    service->cancelAll();
    // The new request is 604680 s away, so the openedFrom() below can only succeed through the
    // firing that fell at 60 s.
    service->schedule(weeklyRequest(1101, 604800 - 120, 1000));
    EXPECT_TRUE(service->openedFrom(1101));
    env.loop.runUntilIdle();
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
} // namespace tav::test
