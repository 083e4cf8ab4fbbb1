#pragma once
// Local notifications on a desktop. The schedule, the firings that have fallen
// and their redemption are kept in the data folder (NotificationSchedule, file
// format in docs/notifications.md), so they outlast the process; the file is
// written whole and a last good copy beside it restores a lost or damaged one.
//
// While the game runs, a firing is shown by the presenter (the game's is the
// desktop's notification service, FreedesktopNotifier; the default runs
// `notify-send` when it is installed) and delivered as the "received while running" notice, which redeems
// it. A firing that fell while the game was not running is pending: it is not
// delivered by a plain start but redeemed when the game is opened from it
// (`tavrenne --from-notification ID` at a launch, or openedFrom() on a
// running game), once. A firing missed while the loop stood still (suspend) is
// delivered once at the next check, never as a burst.

#include "platform/KeptNotificationService.h"
#include "platform/NotificationSchedule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tav {

class WallClock;

class DesktopNotificationService final : public KeptNotificationService {
public:
    static constexpr const char* kFileName = NotificationScheduleFile::kFileName;
    // The longest wait before the due times are checked against the wall clock again.
    static constexpr std::int64_t kRecheckMs = 60000;

    // Shows one notification to the user (title, text).
    using Presenter = std::function<void(const std::string&, const std::string&)>;
    using Entry = ScheduledNotification;

    DesktopNotificationService(std::string storageDir, EventLoop& loop, const WallClock& clock,
                               Presenter presenter = &DesktopNotificationService::notifySend);
    ~DesktopNotificationService() override;
    DesktopNotificationService(const DesktopNotificationService&) = delete;
    DesktopNotificationService& operator=(const DesktopNotificationService&) = delete;

    bool initialize(NotificationHandler onReceived, NotificationHandler onOpened) override;
    // `--from-notification ID` names the launch's notification (setLaunchNotification());
    // a later launch hands its notification over to the running game (openedFrom()).
    using KeptNotificationService::schedule;

    const std::vector<Entry>& entries() const { return schedule_.notifications; }
    const NotificationSchedule& schedule() const { return schedule_; }
    std::string filePath() const { return file_.path(); }

    // The first firing first + k * repeat (k >= 0) at or after nowMs; with a
    // repeat of 0 or less, first itself (which may lie in the past).
    static std::int64_t nextFiring(std::int64_t firstMs, std::int64_t repeatMs, std::int64_t nowMs);

    // Runs notify-send with a fixed argument list (no shell) when it is on PATH.
    static void notifySend(const std::string& title, const std::string& text);

private:
    void load();
    bool save() override;
    void arm() override;
    void check();
    void logLine(const std::string& message) const override;

    NotificationScheduleFile file_;
    Presenter presenter_;
};

} // namespace tav
