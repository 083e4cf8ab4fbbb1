#pragma once
// What the desktop's and the browser's notification services share: a schedule the
// service keeps itself (NotificationSchedule), scheduling and cancelling on it, and the
// redemption of a firing the game was opened from. Each service keeps the schedule in
// its own place (save), fires it on its own timers (arm) and names itself in the log
// (logLine); the rules of scheduling and redeeming are these, once.

#include "platform/EventLoop.h"
#include "platform/NotificationSchedule.h"
#include "platform/Notifications.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace tav {

class WallClock;

class KeptNotificationService : public NotificationService {
public:
    ~KeptNotificationService() override;
    KeptNotificationService(const KeptNotificationService&) = delete;
    KeptNotificationService& operator=(const KeptNotificationService&) = delete;
    KeptNotificationService(KeptNotificationService&&) = delete;
    KeptNotificationService& operator=(KeptNotificationService&&) = delete;

    bool cancelAll() override;
    bool schedule(const NotificationRequest& request) override;
    // False when nothing is scheduled: the kept schedule was lost, or never written.
    bool holdsSchedule() const override { return !schedule_.notifications.empty(); }

    // The game was started from notification id: after initialize() its firing is
    // redeemed and delivered as the "opened from" notice, if it has fallen and is not
    // redeemed yet; otherwise a log line says why and nothing is delivered.
    void setLaunchNotification(int id) { launchId_ = id; }
    // The running game was opened from notification id: as a launch, at once (before
    // initialize() it is the launch). Returns whether a firing was redeemed (once; an
    // unknown, unfired or redeemed one gives nothing).
    bool openedFrom(int id);

protected:
    KeptNotificationService(EventLoop& loop, const WallClock& clock);

    // Takes the handlers and redeems the launch's notification, if one was named.
    void takeHandlers(NotificationHandler onReceived, NotificationHandler onOpened);
    // Whether f fell while this run was going (at or after its start, or placed in its
    // own second by a scheduling of this run), rather than while the game was closed.
    bool fellWhileRunning(const NotificationFiring& f) const;

    // Keeps the schedule; false (and logged) when it could not be kept.
    virtual bool save() = 0;
    // Sets the timer for the next check after the schedule changed.
    virtual void arm() = 0;
    virtual void logLine(const std::string& message) const = 0;

    EventLoop& loop_;
    const WallClock& clock_;
    NotificationHandler onReceived_;
    NotificationHandler onOpened_;
    NotificationSchedule schedule_;
    // Firings at or after this instant fell while this run went on.
    std::int64_t runningSinceMs_ = 0;
    bool initialized_ = false;
    TimerId timer_ = 0;
    // A notice posted to the loop is dropped when the service has gone meanwhile.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

private:
    // Firings (id, instant) that a scheduling of this run placed in its own second.
    std::set<std::pair<int, std::int64_t>> fellNow_;
    std::optional<int> launchId_;
};

} // namespace tav
