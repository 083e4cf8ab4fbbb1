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

#include "platform/Notifications.h"

#include "platform/EventLoop.h"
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

class DesktopNotificationService final : public NotificationService {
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
    bool cancelAll() override;
    bool schedule(const NotificationRequest& request) override;
    // False when nothing is scheduled: the file and its copy were lost, or never written.
    bool holdsSchedule() const override { return !schedule_.notifications.empty(); }

    // The process was started from notification id: after initialize() its firing is
    // redeemed and delivered as the "opened from" notice, if it has fallen and is not
    // redeemed yet; otherwise a log line says why and nothing is delivered.
    void setLaunchNotification(int id) { launchId_ = id; }
    // The running game was opened from notification id (a later launch handed over):
    // as a launch, at once (before initialize() it is the launch). Returns whether a
    // firing was redeemed.
    bool openedFrom(int id);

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
    bool save();
    void arm();
    void check();
    void logLine(const std::string& message) const;
    bool fellWhileRunning(const NotificationFiring& f) const;

    NotificationScheduleFile file_;
    EventLoop& loop_;
    const WallClock& clock_;
    Presenter presenter_;
    NotificationHandler onReceived_;
    NotificationHandler onOpened_;
    NotificationSchedule schedule_;
    // Firings at or after this instant fell while this process ran.
    std::int64_t runningSinceMs_ = 0;
    // Firings (id, instant) that a scheduling of this run placed in its own second.
    std::vector<std::pair<int, std::int64_t>> fellNow_;
    std::optional<int> launchId_;
    bool initialized_ = false;
    TimerId timer_ = 0;
    // A notice posted to the loop is dropped when the service has gone meanwhile.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tav
