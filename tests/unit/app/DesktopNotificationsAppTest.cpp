// The weekly bonuses end to end on the desktop: the start-up and the receipt
// handler over the desktop notification service, its schedule in the data
// folder, across process ends and starts.
#include "StartupTestEnv.h"

#include "platform/desktop/DesktopNotificationService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

namespace tav::test {
namespace {

constexpr std::int64_t kMonday = 1704067200000;                  // 2024-01-01 00:00:00 UTC
constexpr std::int64_t kWednesday10 = kMonday + 208800LL * 1000; // 2024-01-03 10:00:00 UTC
constexpr std::int64_t kWeekMs = 604800LL * 1000;

// One process of the game on a data folder: the desktop service, the application
// and a shell that records the bonuses handed to it. The loop and wall clock go on
// from one process to the next.
class DesktopBonusTest : public ::testing::Test {
protected:
    explicit DesktopBonusTest(std::int64_t startUnixMs = kMonday)
        : env({.withStorageDir = true, .startUnixMs = startUnixMs}) {
        env.services.screen = &screen;
        env.services.artDir = TAVRENNE_DEFAULT_ART_DIR;
    }
    ~DesktopBonusTest() override { stop(); }

    // Starts a process, opened from notification launchId when given.
    void start(std::optional<int> launchId = std::nullopt) {
        service = std::make_unique<DesktopNotificationService>(
            env.storage->str(), env.loop, env.wallClock,
            [this](const std::string&, const std::string&) { ++shown; });
        if (launchId) service->setLaunchNotification(*launchId);
        env.services.notifications = service.get();
        app = std::make_unique<TavrenneAndroid>([this](TavrenneAndroid::ShellArgs args) {
            auto s = std::make_unique<RecordingShell>(std::move(args));
            shell = s.get();
            return s;
        });
        env.loop.advance(10); // the store's completions
        ASSERT_TRUE(app->isStarted());
    }
    // Ends the process: what its shell was handed is added to the run's total.
    void stop() {
        if (shell) bonusesBefore.insert(bonusesBefore.end(), shell->bonuses.begin(), shell->bonuses.end());
        shell = nullptr;
        app.reset();
        env.services.notifications = nullptr;
        service.reset();
        env.restartRun(); // the process's run ends with it
    }
    void restart(std::optional<int> launchId = std::nullopt) {
        stop();
        start(launchId);
    }
    void advanceTo(std::int64_t unixMs) { env.loop.advance(unixMs - env.wallClock.unixMs()); }
    // Every bonus of the run, in chips.
    std::vector<double> bonuses() const {
        std::vector<double> all = bonusesBefore;
        if (shell) all.insert(all.end(), shell->bonuses.begin(), shell->bonuses.end());
        return all;
    }
    double chips() const {
        const std::vector<double> all = bonuses();
        return std::accumulate(all.begin(), all.end(), 0.0);
    }
    // The first firing of notification id as kept by the service, or -1.
    std::int64_t firstFire(int id) const {
        for (const auto& e : service->entries())
            if (e.request.id == id) return e.firstFireUnixMs;
        return -1;
    }
    std::filesystem::path file() const { return env.storage->path() / DesktopNotificationService::kFileName; }
    bool logHas(const std::string& part) const {
        for (const std::string& line : env.log.lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    HeadlessServices env;
    HeadlessScreen screen{1280, 720};
    std::unique_ptr<DesktopNotificationService> service;
    std::unique_ptr<TavrenneAndroid> app;
    RecordingShell* shell = nullptr;
    std::vector<double> bonusesBefore;
    int shown = 0;
};

class DesktopBonusBeforeWednesday : public DesktopBonusTest {
protected:
    DesktopBonusBeforeWednesday() : DesktopBonusTest(kWednesday10 - 2000) {}
};

TEST_F(DesktopBonusBeforeWednesday, ReceivedInItsOwnSecondGivesOneBonusThenNextWeek) {
    start();
    // The firing second and the seconds around it: one bonus, shown once.
    env.loop.advance(4000);
    EXPECT_EQ(bonuses(), std::vector<double>{1000});
    EXPECT_EQ(shown, 1);
    // Rescheduled after the receipt: next Wednesday, not at once.
    EXPECT_EQ(firstFire(1101), kWednesday10 + kWeekMs);
    // The wall clock jumps (as over a suspend) to a minute before: Friday's firing in
    // between is delivered at the next check, once.
    env.wallClock.setStart(kWednesday10 + kWeekMs - 61000);
    env.loop.advance(61000 - 1);
    EXPECT_EQ(chips(), 1000 + 2000);
    env.loop.advance(1);
    EXPECT_EQ(chips(), 1000 + 2000 + 1000);
}

class DesktopBonusInTheFiringSecond : public DesktopBonusTest {
protected:
    DesktopBonusInTheFiringSecond() : DesktopBonusTest(kWednesday10 + 400) {}
};

TEST_F(DesktopBonusInTheFiringSecond, FirstSchedulingInTheSecondFiresAtOnceOnce) {
    start();
    env.loop.advance(3000);
    EXPECT_EQ(bonuses(), std::vector<double>{1000});
}

TEST_F(DesktopBonusTest, OpeningFromANotificationRedeemsAFallenFiringOnce) {
    start(); // Monday: the first start schedules both
    // Three launches from notifications that have not fired yet, and one from an unknown id.
    for (int id : {1101, 1101, 1102, 1999}) restart(id);
    EXPECT_EQ(chips(), 0);
    EXPECT_TRUE(logHas("opened from notification 1101: no bonus"));
    EXPECT_TRUE(logHas("opened from notification 1999: no bonus"));

    // Wednesday's firing falls while the game is closed.
    stop();
    advanceTo(kWednesday10 + 3600 * 1000);
    start(1101);
    EXPECT_EQ(bonuses(), std::vector<double>{1000});
    restart(1101);
    restart(1101);
    EXPECT_EQ(bonuses(), std::vector<double>{1000});
    EXPECT_TRUE(logHas("redeemed already"));
}

TEST_F(DesktopBonusTest, ALostScheduleIsScheduledAgainAtTheNextStartDespiteTheMarker) {
    start();
    ASSERT_TRUE(std::filesystem::exists(file()));
    stop();
    // The file and its copy are gone; the marker "1101" is still in the store.
    std::filesystem::remove(file());
    std::filesystem::remove(file().string() + ".bak");
    start();
    EXPECT_EQ(service->entries().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_TRUE(logHas("schedule was lost"));
    // The bonuses come again.
    env.wallClock.setStart(kWednesday10 - 61000);
    env.loop.advance(61000);
    EXPECT_EQ(bonuses(), std::vector<double>{1000});

    // A damaged file with a good copy: restored, nothing scheduled anew, the firing
    // records kept (Wednesday's stays redeemed).
    stop();
    { std::ofstream(file()) << "{\"version\": 2, \"noti"; }
    start(1101);
    EXPECT_EQ(bonuses(), std::vector<double>{1000});
    EXPECT_EQ(firstFire(1101), kWednesday10 + kWeekMs);
}

// The rescheduling after a receipt, on any service: the notification received in its own
// firing second is next due a week later; everything else keeps the weekday rule.
TEST(RescheduleAfterReceipt, TheReceivedOneInItsOwnSecondIsAWeekAhead) {
    struct Case {
        const char* what;
        std::int64_t atUnixMs;
        std::optional<int> received; // nothing: the first scheduling at start-up
        std::int64_t first1101, first1102;
    } cases[] = {
        {"1101 in its second", kWednesday10 + 500, 1101, 604800, 180000},
        {"1101 at its first ms", kWednesday10, 1101, 604800, 180000},
        {"1102 in 1101's second", kWednesday10 + 500, 1102, 0, 180000},
        {"1101 a second late", kWednesday10 + 1000, 1101, 604799, 179999},
        {"first scheduling in the second", kWednesday10 + 500, std::nullopt, 0, 180000},
    };
    for (const Case& c : cases) {
        StartupTestEnv t;
        t.env.wallClock.setStart(c.atUnixMs);
        t.start();
        t.settle();
        if (c.received) {
            t.env.wallClock.setStart(c.atUnixMs); // the start-up took a few ms
            ASSERT_TRUE(t.notifications.deliverReceived({*c.received, {{"chips", 1}}}));
        }
        EXPECT_EQ(t.notifications.scheduled().at(1101).firstFireInSeconds, c.first1101) << c.what;
        EXPECT_EQ(t.notifications.scheduled().at(1102).firstFireInSeconds, c.first1102) << c.what;
    }
}

} // namespace
} // namespace tav::test
