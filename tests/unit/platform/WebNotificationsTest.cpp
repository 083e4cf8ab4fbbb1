// The browser's notification service on the virtual clock, with a page of its own
// that keeps the schedule as text, records what it shows and the timer it is asked
// for: firings shown and delivered, the page's timer while the game's loop is held,
// a click before the loop runs again, firings that fell while no page was open,
// and the schedule as the desktop's service keeps it.
#include "platform/web/WebNotifications.h"

#include "HeadlessServices.h"
#include "platform/desktop/DesktopNotificationService.h"

#include "WeeklyRequest.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// The game's weekly request, on its day and hour as the game asks for it.
NotificationRequest weekly(int id, std::int64_t firstIn, int chips) {
    NotificationRequest r = weeklyRequest(id, firstIn, chips);
    r.weekday = id == 1101 ? 2 : 4;
    r.utcHour = id == 1101 ? 10 : 12;
    return r;
}

class FakePage final : public WebNotificationPage {
public:
    std::string kept;
    bool keeps = true;
    std::vector<NotificationFiring> shown;
    std::int64_t wake = -1;

    std::string loadSchedule() override { return kept; }
    bool saveSchedule(const std::string& json) override {
        if (keeps) kept = json;
        return keeps;
    }
    bool show(const NotificationFiring& firing) override {
        shown.push_back(firing);
        return true;
    }
    void wakeAt(std::int64_t unixMs) override { wake = unixMs; }
};

class WebNotificationsTest : public ::testing::Test {
protected:
    HeadlessServices env{{.withStorageDir = true}}; // the folder: the desktop's service to compare with
    FakePage page;
    std::vector<NotificationNotice> received, opened;

    std::unique_ptr<WebNotifications> make() {
        return std::make_unique<WebNotifications>(page, env.loop, env.wallClock);
    }
    void init(WebNotifications& s) {
        s.initialize([this](const NotificationNotice& n) { received.push_back(n); },
                     [this](const NotificationNotice& n) { opened.push_back(n); });
    }
    // The wall clock jumps while the loop stands still (a hidden tab runs no frames).
    void wallClockJumps(std::int64_t ms) { env.wallClock.setStart(env.wallClock.unixMs() + ms); }
    NotificationSchedule kept() const {
        return NotificationSchedule::fromJson(nlohmann::json::parse(page.kept));
    }
};

TEST_F(WebNotificationsTest, AFiringIsShownByThePageAndDeliveredOnTheLoopWeekly) {
    auto service = make();
    init(*service);
    const std::int64_t start = env.wallClock.unixMs();
    ASSERT_TRUE(service->schedule(weekly(1101, 3600, 1000)));
    const std::int64_t first = start / 1000 * 1000 + 3600 * 1000;
    EXPECT_EQ(page.wake, first) << "the page's timer is set for the firing";

    env.loop.advance(first - env.wallClock.unixMs() - 1);
    EXPECT_TRUE(page.shown.empty());
    env.loop.advance(1);
    ASSERT_EQ(page.shown.size(), 1u);
    EXPECT_EQ(page.shown[0].id, 1101);
    EXPECT_EQ(page.shown[0].atUnixMs, first);
    EXPECT_EQ(page.shown[0].title, "Bonus is ready!");
    EXPECT_EQ(page.shown[0].text, "Click to get bonus");
    EXPECT_EQ(page.shown[0].action, "OK");
    EXPECT_EQ(page.shown[0].extra, (nlohmann::json{{"chips", 1000}}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].extra, (nlohmann::json{{"chips", 1000}}));
    EXPECT_EQ(page.wake, first + 604800LL * 1000);
    ASSERT_NE(kept().firing(1101), nullptr);
    EXPECT_EQ(kept().firing(1101)->redeemedBy, NotificationSchedule::kRedeemedReceived);

    env.loop.advance(604800LL * 1000);
    EXPECT_EQ(page.shown.size(), 2u);
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(opened.empty());
    // Nothing fired twice: a week later the next one, not a repeat of this one.
    EXPECT_NE(page.shown[0].atUnixMs, page.shown[1].atUnixMs);
}

TEST_F(WebNotificationsTest, WhileTheLoopIsHeldThePageShowsAndTheBonusComesOnce) {
    struct Case {
        const char* what;
        bool clicked;
        std::size_t received, opened;
    } cases[] = {
        {"the game comes back by itself", false, 1, 0},
        {"a click on the notification brings it back", true, 0, 1},
    };
    for (const Case& c : cases) {
        page = FakePage{};
        received.clear();
        opened.clear();
        auto service = make();
        init(*service);
        service->schedule(weekly(1102, 600, 2000));
        wallClockJumps(601 * 1000);
        service->wake(); // the page's timer: the loop does not run
        ASSERT_EQ(page.shown.size(), 1u) << c.what;
        EXPECT_TRUE(received.empty()) << c.what << ": delivered on the loop only";
        ASSERT_TRUE(kept().firing(1102)) << c.what;
        EXPECT_FALSE(kept().firing(1102)->redeemed) << c.what << ": a closed tab keeps it redeemable";
        service->wake();
        EXPECT_EQ(page.shown.size(), 1u) << c.what << ": shown once";
        if (c.clicked) {
            EXPECT_TRUE(service->openedFrom(1102)) << c.what;
        }
        env.loop.advance(0);
        EXPECT_EQ(received.size(), c.received) << c.what;
        EXPECT_EQ(opened.size(), c.opened) << c.what;
        EXPECT_FALSE(service->openedFrom(1102)) << c.what << ": redeemed already";
        env.loop.advance(0);
        EXPECT_EQ(received.size() + opened.size(), 1u) << c.what;
        EXPECT_TRUE(kept().firing(1102)->redeemed) << c.what;
    }
}

TEST_F(WebNotificationsTest, AFiringThatFellWithNoPageOpenIsShownAtTheStartAndRedeemedByOpening) {
    {
        auto service = make();
        init(*service);
        service->schedule(weekly(1101, 60, 1000));
        service->schedule(weekly(1102, 120, 2000));
    }
    EXPECT_EQ(page.wake, -1) << "a page that goes takes its timer along";
    wallClockJumps(3600 * 1000);

    // A plain start: shown, no bonus.
    auto plain = make();
    EXPECT_TRUE(plain->holdsSchedule());
    init(*plain);
    env.loop.advance(10);
    EXPECT_EQ(page.shown.size(), 2u);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(opened.empty());
    init(*plain);
    EXPECT_EQ(page.shown.size(), 2u) << "shown once by a page";

    // The click on one of them opens the game (the page's address names it).
    plain.reset();
    auto launched = make();
    launched->setLaunchNotification(1102);
    init(*launched);
    env.loop.advance(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, 1102);
    EXPECT_EQ(opened[0].extra, (nlohmann::json{{"chips", 2000}}));
    EXPECT_EQ(page.shown.size(), 3u) << "1101 again, 1102 no more: it is redeemed";
    EXPECT_EQ(page.shown.back().id, 1101);
    for (int id : {1102, 1103}) EXPECT_FALSE(launched->openedFrom(id)) << id;
    EXPECT_TRUE(launched->openedFrom(1101));
    env.loop.advance(0);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(received.empty());
}

TEST_F(WebNotificationsTest, AnUnreadableKeptScheduleIsScheduledAnew) {
    for (const char* text :
         {"not json at all", "{\"notifications\": 5}", "{\"version\": 9, \"notifications\": []}",
          "{\"version\": 2, \"notifications\": [{\"id\": \"x\"}]}"}) {
        page.kept = text;
        env.log.clear();
        auto service = make();
        EXPECT_FALSE(service->holdsSchedule()) << text;
        EXPECT_TRUE(env.log.contains("unreadable")) << text;
        init(*service);
        EXPECT_TRUE(service->schedule(weekly(1101, 60, 1000))) << text;
        EXPECT_EQ(kept().notifications.size(), 1u) << text;
    }
    // A page that cannot keep it: scheduling reports it, and the log says so.
    page.keeps = false;
    env.log.clear();
    auto service = make();
    init(*service);
    EXPECT_FALSE(service->schedule(weekly(1102, 60, 2000)));
    EXPECT_TRUE(env.log.contains("could not be kept"));
}

TEST_F(WebNotificationsTest, CancellingStopsThePagesTimerAndKeepsWhatFell) {
    auto service = make();
    init(*service);
    service->schedule(weekly(1101, 60, 1000));
    wallClockJumps(61 * 1000);
    service->cancelAll();
    EXPECT_EQ(page.wake, env.wallClock.unixMs()) << "the firing that fell is still to be shown";
    env.loop.advance(0);
    EXPECT_EQ(page.shown.size(), 1u);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(page.wake, -1);
    env.loop.advance(604800LL * 1000);
    EXPECT_EQ(page.shown.size(), 1u);
}

TEST_F(WebNotificationsTest, TheScheduleIsKeptAsTheDesktopKeepsIt) {
    DesktopNotificationService desktop(env.storage->str(), env.loop, env.wallClock,
                                       [](const std::string&, const std::string&) {});
    auto web = make();
    desktop.initialize([](const NotificationNotice&) {}, [](const NotificationNotice&) {});
    init(*web);
    for (const NotificationRequest& r : {weekly(1101, 208800, 1000), weekly(1102, 381600, 2000)}) {
        ASSERT_TRUE(desktop.schedule(r));
        ASSERT_TRUE(web->schedule(r));
    }
    EXPECT_EQ(web->scheduleKept().toJson(), desktop.schedule().toJson());
    EXPECT_EQ(nlohmann::json::parse(page.kept), desktop.schedule().toJson());
}

} // namespace
} // namespace tav::test
