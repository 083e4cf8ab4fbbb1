/*
 * Follows weekly notifications from scheduling through falling due, redemption, cancellation and
 * storage. Times are passed in as Unix milliseconds, so each test picks its own moments without a
 * clock. A firing stays due from the moment it falls until it is redeemed or the next one replaces
 * it. The later tests take the schedule through JSON and through a file with a backup copy.
 */
#include "platform/NotificationSchedule.h"

#include "TestSupport.h"

#include "WeeklyRequest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tav::test {
namespace {

// Kept in 64 bits because the multiples used below outgrow a 32-bit int: four weeks are
// 2,419,200,000 ms.
constexpr std::int64_t kWeekMs = 604800LL * 1000;

TEST(NotificationSchedule, FiringsFallOnWholeSecondsFromTheSecondOfScheduling) {
    NotificationSchedule s;
    ASSERT_TRUE(s.schedule(weeklyRequest(1101, 10, 1000), 5'000'700));
    const ScheduledNotification& n = *s.notification(1101);
    // The scheduling time is cut to its whole second before the delay is added: 5,000,700 becomes
    // 5,000,000, plus 10 s.
    EXPECT_EQ(n.firstFireUnixMs, 5'010'000);
    struct Case {
        std::int64_t t;
        std::optional<std::int64_t> latest, next;
    } cases[] = {
        {5'009'999, std::nullopt, 5'010'000},
        {5'010'000, 5'010'000, 5'010'000 + kWeekMs},
        {5'010'000 + kWeekMs - 1, 5'010'000, 5'010'000 + kWeekMs},
        {5'010'000 + 3 * kWeekMs + 5, 5'010'000 + 3 * kWeekMs, 5'010'000 + 4 * kWeekMs},
    };
    // A firing counts as fallen at its exact millisecond, so there latest includes it and next is
    // already a week on. Five ms past the third repeat, latest is that repeat and next the fourth.
    for (const Case& c : cases) {
        EXPECT_EQ(NotificationSchedule::latestFiring(n, c.t), c.latest) << c.t;
        EXPECT_EQ(NotificationSchedule::nextFiring(n, c.t), c.next) << c.t;
    }
    // A negative delay is refused, even for an id that is already scheduled.
    EXPECT_FALSE(s.schedule(weeklyRequest(1101, -1, 1000), 0));
}

TEST(NotificationSchedule, AFiringIsRedeemedOnceAndLapsesWhenTheNextFalls) {
    NotificationSchedule s;
    s.schedule(weeklyRequest(1101, 60, 1000), 0);
    EXPECT_TRUE(s.due(59'999).empty());
    EXPECT_FALSE(s.redeem(1101, 59'999, NotificationSchedule::kRedeemedOpened)); // not fallen yet
    EXPECT_FALSE(s.redeem(1999, 60'000, NotificationSchedule::kRedeemedOpened)); // no such notification
    ASSERT_EQ(s.due(60'000).size(), 1u);
    EXPECT_EQ(s.due(60'000)[0].extra, (nlohmann::json{{"chips", 1000}}));

    // Two weeks pass unredeemed: one firing is due, the latest.
    const std::int64_t later = 60'000 + 2 * kWeekMs + 1;
    ASSERT_EQ(s.due(later).size(), 1u);
    EXPECT_EQ(s.due(later)[0].atUnixMs, 60'000 + 2 * kWeekMs);
    auto r = s.redeem(1101, later, NotificationSchedule::kRedeemedReceived);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->atUnixMs, 60'000 + 2 * kWeekMs);
    // Redemption belongs to the firing and not to the way it was redeemed, so opening it after
    // receiving it gives nothing.
    EXPECT_FALSE(s.redeem(1101, later + 1000, NotificationSchedule::kRedeemedOpened));
    // This is 60,000 ms plus three weeks minus 1 ms, just before the next firing; the check below
    // looks 2 ms later, when that one has fallen.
    EXPECT_TRUE(s.due(later + kWeekMs - 2).empty());
    EXPECT_EQ(s.due(later + kWeekMs).size(), 1u);
}

TEST(NotificationSchedule, SchedulingAgainInTheFiringSecondIsTheSameFiring) {
    NotificationSchedule s;
    s.schedule(weeklyRequest(1101, 0, 1000), 7'000'000); // a first scheduling in the second: due at once
    ASSERT_EQ(s.due(7'000'000).size(), 1u);
    ASSERT_TRUE(s.redeem(1101, 7'000'300, NotificationSchedule::kRedeemedReceived));
    // Rescheduled 0 s ahead within the same second: nothing new falls.
    s.cancelAll(7'000'400);
    // 7,000,400 is cut to 7,000,000, the time of the firing already redeemed, so that firing must
    // be remembered across cancelAll for nothing to be due.
    s.schedule(weeklyRequest(1101, 0, 1000), 7'000'400);
    EXPECT_TRUE(s.due(7'000'999).empty());
    EXPECT_EQ(s.due(7'000'000 + kWeekMs).size(), 1u);
}

TEST(NotificationSchedule, CancelAndRescheduleKeepWhatFell) {
    NotificationSchedule s;
    s.schedule(weeklyRequest(1101, 60, 1000), 0);
    s.schedule(weeklyRequest(1102, 120, 2000), 0);
    s.cancelAll(90'000); // 1101 fell, 1102 not yet
    EXPECT_TRUE(s.notifications.empty());
    // The new first firings lie at 1,090,000 ms, so whatever is due at 100,000 can only come from
    // before the cancellation.
    s.schedule(weeklyRequest(1101, 1000, 1000), 90'000);
    s.schedule(weeklyRequest(1102, 1000, 2000), 90'000);
    const auto due = s.due(100'000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].id, 1101);
    EXPECT_EQ(due[0].atUnixMs, 60'000);
}

TEST(NotificationSchedule, JsonRoundTripAndTheFirstVersion) {
    NotificationSchedule s;
    s.schedule(weeklyRequest(1101, 60, 1000), 0);
    s.schedule(weeklyRequest(1102, 120, 2000), 0);
    s.redeem(1101, 61'000, NotificationSchedule::kRedeemedOpened);
    // Records what has fallen by 200,000 ms; this is how the firing of 1102 at 120,000 gets into
    // the JSON although it was never redeemed.
    s.settle(200'000);
    const NotificationSchedule back = NotificationSchedule::fromJson(s.toJson());
    EXPECT_EQ(back.toJson(), s.toJson());
    ASSERT_NE(back.firing(1101), nullptr);
    EXPECT_TRUE(back.firing(1101)->redeemed);
    EXPECT_EQ(back.firing(1101)->redeemedBy, "opened");
    EXPECT_FALSE(back.firing(1102)->redeemed);

    // A file of the first version: notifications only, nothing redeemed.
    const auto v1 = nlohmann::json::parse(R"({"version": 1, "notifications": [
        {"id": 1101, "firstFireUnixMs": 60000, "repeatSeconds": 604800, "extra": {"chips": 1000}}]})");
    const NotificationSchedule old = NotificationSchedule::fromJson(v1);
    ASSERT_EQ(old.notifications.size(), 1u);
    EXPECT_TRUE(old.firings.empty());
    // Without stored firings, what is due is worked out from the first firing time and the repeat
    // alone.
    EXPECT_EQ(old.due(60'000).size(), 1u);

    // Damage: each makes the document unreadable.
    for (
        const char* bad :
        {R"({"version": 2, "notifications": []})",
         R"({"version": 2, "notifications": [], "firings": [{"id": 1101}]})",
         R"({"version": 2, "notifications": [], "firings": [{"id": 1, "atUnixMs": 1e300, "redeemed": false}]})",
         R"({"version": 3, "notifications": [], "firings": []})"}) {
        // The cases are a missing firings list, a firing without its time, a time too large for 64
        // bits and an unknown version. Just std::exception is expected, so the exact type is left
        // open.
        EXPECT_THROW(NotificationSchedule::fromJson(nlohmann::json::parse(bad)), std::exception) << bad;
    }
}

TEST(NotificationScheduleFile, SavesTheFileAndItsCopyAndRestoresFromTheCopy) {
    TempDir dir;
    NotificationScheduleFile file(dir.str());
    EXPECT_FALSE(file.load().found);
    NotificationSchedule s;
    s.schedule(weeklyRequest(1101, 60, 1000), 0);
    std::string error;
    ASSERT_TRUE(file.save(s, error)) << error;
    // No temporary file may remain beside the schedule after a successful save.
    EXPECT_FALSE(std::filesystem::exists(file.path() + ".tmp"));
    { std::ofstream(file.path()) << "{\"version\": 2, \"notif"; }
    // The file was just cut off in the middle of a key, so this load has to fall back on the copy;
    // it counts as found, with one problem reported.
    const NotificationScheduleFile::Loaded loaded = file.load();
    EXPECT_TRUE(loaded.found);
    EXPECT_TRUE(loaded.restored);
    EXPECT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(loaded.schedule.toJson(), s.toJson());
    // The file itself is whole again.
    EXPECT_FALSE(file.load().restored);
}

} // namespace
} // namespace tav::test
