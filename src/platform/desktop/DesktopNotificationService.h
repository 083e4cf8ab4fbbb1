#pragma once
// Local notifications on a desktop: the scheduled notifications are kept as
// JSON in the private storage folder (so they outlast the process), fired at
// their due times while the game runs (timers of the game loop, checked against
// the wall clock), shown through `notify-send` when it is installed, and
// delivered to the application as the "received while running" notice. A start
// from a notification (`tavrenne --from-notification ID`) is delivered as the
// "opened from" notice right after initialize().
//
// A firing that falls while the game is not running is not made up later;
// a firing missed while the loop stood still (suspend) is delivered once at the
// next check, never as a burst.

#include "platform/Notifications.h"

#include "platform/EventLoop.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class WallClock;

class DesktopNotificationService final : public NotificationService {
public:
    static constexpr const char* kFileName = "notifications.json";
    // The longest wait before the due times are checked against the wall clock again.
    static constexpr std::int64_t kRecheckMs = 60000;

    // Shows one notification to the user (title, text).
    using Presenter = std::function<void(const std::string&, const std::string&)>;

    struct Entry {
        NotificationRequest request;
        std::int64_t firstFireUnixMs = 0;
        std::int64_t nextFireUnixMs = 0;
    };

    DesktopNotificationService(std::string storageDir, EventLoop& loop, const WallClock& clock,
                               Presenter presenter = &DesktopNotificationService::notifySend);
    ~DesktopNotificationService() override;
    DesktopNotificationService(const DesktopNotificationService&) = delete;
    DesktopNotificationService& operator=(const DesktopNotificationService&) = delete;

    bool initialize(NotificationHandler onReceived, NotificationHandler onOpened) override;
    bool cancelAll() override;
    bool schedule(const NotificationRequest& request) override;

    // The process was started from notification id; delivered after initialize()
    // with the extra data the notification was scheduled with. When no such
    // notification is kept (a first start), extraIfUnscheduled is delivered
    // instead, if it is given: the data the application schedules it with.
    void setLaunchNotification(int id, std::optional<nlohmann::json> extraIfUnscheduled = std::nullopt) {
        launchId_ = id;
        launchFallbackExtra_ = std::move(extraIfUnscheduled);
    }
    // The running game was opened from notification id (a second start handed it
    // over): delivered as the "opened from" notice, as a launch is.
    void openedFrom(int id, std::optional<nlohmann::json> extraIfUnscheduled = std::nullopt);

    const std::vector<Entry>& entries() const { return entries_; }
    std::string filePath() const;

    // The first firing first + k * repeat (k >= 0) at or after nowMs; with a
    // repeat of 0 or less, first itself (which may lie in the past).
    static std::int64_t nextFiring(std::int64_t firstMs, std::int64_t repeatMs, std::int64_t nowMs);

    // Runs notify-send with a fixed argument list (no shell) when it is on PATH.
    static void notifySend(const std::string& title, const std::string& text);

private:
    void load();
    bool save() const;
    void arm();
    void check();
    void logLine(const std::string& message) const;
    void deliverLaunch();

    std::string storageDir_;
    EventLoop& loop_;
    const WallClock& clock_;
    Presenter presenter_;
    NotificationHandler onReceived_;
    NotificationHandler onOpened_;
    std::vector<Entry> entries_;
    std::optional<int> launchId_;
    std::optional<nlohmann::json> launchFallbackExtra_;
    bool initialized_ = false;
    TimerId timer_ = 0;
};

} // namespace tav
