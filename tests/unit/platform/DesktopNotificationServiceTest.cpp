#include "platform/desktop/DesktopNotificationService.h"

#include "HeadlessServices.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tav::test {
namespace {

NotificationRequest weekly(int id, std::int64_t firstIn, int chips) {
    NotificationRequest r;
    r.id = id;
    r.firstFireInSeconds = firstIn;
    r.repeatSeconds = 604800;
    r.title = "Bonus is ready!";
    r.text = "Click to get bonus";
    r.action = "OK";
    r.extra = {{"chips", chips}};
    r.sound = "empty.wav";
    r.option = 1;
    return r;
}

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
    void init(DesktopNotificationService& s) {
        s.initialize([this](const NotificationNotice& n) { received.push_back(n); },
                     [this](const NotificationNotice& n) { opened.push_back(n); });
    }
};

TEST(DesktopNotificationTime, NextFiring) {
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
    ASSERT_TRUE(service->schedule(weekly(1101, 3600, 1000)));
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
        service->schedule(weekly(1101, 7200, 1000));
        service->schedule(weekly(1102, 3600, 2000));
        service->schedule(weekly(1102, 1800, 2000)); // same id replaces
    }
    env.loop.advance(1000 * 1000);
    auto again = make();
    ASSERT_EQ(again->entries().size(), 2u);
    init(*again);
    env.loop.advance(800 * 1000); // 1800 s after scheduling
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, 1102);

    again->cancelAll();
    env.loop.advance(604800LL * 2000);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_TRUE(make()->entries().empty());
}

TEST_F(DesktopNotificationsTest, UnreadableFileIsReplaced) {
    for (const char* content :
         {"not json at all", "{\"notifications\": 5}", "{\"notifications\": [{\"id\": \"x\"}]}"}) {
        { std::ofstream(env.storage->path() / DesktopNotificationService::kFileName) << content; }
        auto service = make();
        EXPECT_TRUE(service->entries().empty()) << content;
        init(*service);
        ASSERT_TRUE(service->schedule(weekly(1101, 60, 1000)));
        EXPECT_EQ(make()->entries().size(), 1u) << content;
    }
}

TEST_F(DesktopNotificationsTest, LaunchFromNotificationIsDeliveredAfterInitialize) {
    make()->schedule(weekly(1102, 3600, 2000));
    struct Case {
        int id;
        std::size_t notices;
    } cases[] = {{1102, 1}, {1999, 0}};
    for (const Case& c : cases) {
        opened.clear();
        auto service = make();
        service->setLaunchNotification(c.id);
        init(*service);
        EXPECT_TRUE(opened.empty()); // never inside initialize()
        env.loop.runUntilIdle();
        ASSERT_EQ(opened.size(), c.notices) << c.id;
        if (c.notices) {
            EXPECT_EQ(opened[0].extra, (nlohmann::json{{"chips", 2000}}));
        }
    }
    EXPECT_TRUE(received.empty());
}

TEST_F(DesktopNotificationsTest, LaunchOnAFirstStartCarriesTheUsualDataOnlyWhenNothingIsKept) {
    // Nothing kept yet: the data the application schedules the notification with.
    {
        auto service = make();
        service->setLaunchNotification(1102, nlohmann::json{{"chips", 2000}});
        init(*service);
        env.loop.runUntilIdle();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].id, 1102);
        EXPECT_EQ(opened[0].extra, (nlohmann::json{{"chips", 2000}}));
    }
    // A kept notification brings its own data, whatever the fallback says.
    opened.clear();
    make()->schedule(weekly(1102, 3600, 2500));
    auto service = make();
    service->setLaunchNotification(1102, nlohmann::json{{"chips", 2000}});
    init(*service);
    env.loop.runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].extra, (nlohmann::json{{"chips", 2500}}));
}

} // namespace
} // namespace tav::test
