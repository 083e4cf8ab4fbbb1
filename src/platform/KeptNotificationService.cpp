/*
 * Schedules, cancels and redeems notifications on one schedule held in memory, saving it after
 * each accepted change. A redeemed firing reaches the opened handler through a task posted to the
 * loop, never inside the call. An opening that comes before the handlers is held as the launch id,
 * and takeHandlers replays it.
 */
#include "platform/KeptNotificationService.h"

#include "platform/Clock.h"

namespace tav {

KeptNotificationService::KeptNotificationService(EventLoop& loop, const WallClock& clock)
    : loop_(loop), clock_(clock), runningSinceMs_(clock.unixMs()) {}

KeptNotificationService::~KeptNotificationService() {
    if (timer_) loop_.cancel(timer_);
}

void KeptNotificationService::takeHandlers(NotificationHandler onReceived, NotificationHandler onOpened) {
    onReceived_ = std::move(onReceived);
    onOpened_ = std::move(onOpened);
    initialized_ = true;
    // initialized_ must be true by now, or openedFrom would merely store the id again.
    if (launchId_) {
        const int id = *launchId_;
        launchId_.reset();
        openedFrom(id);
    }
}

bool KeptNotificationService::openedFrom(int id) {
    if (!initialized_) {
        launchId_ = id;
        return false;
    }
    const std::int64_t now = clock_.unixMs();
    // Taken before redeem, so the log line tells what the schedule held when the opening came.
    const bool known = schedule_.firing(id) || schedule_.notification(id);
    std::optional<NotificationFiring> firing =
        schedule_.redeem(id, now, NotificationSchedule::kRedeemedOpened);
    if (!firing) {
        const NotificationFiring* f = schedule_.firing(id);
        const std::string why = !known             ? "no such notification"
                                : f && f->redeemed ? "its last firing was redeemed already"
                                                   : "it has not fired yet";
        logLine("opened from notification " + std::to_string(id) + ": no bonus, " + why);
        return false;
    }
    save();
    logLine("opened from notification " + std::to_string(id) + ": its firing at " +
            std::to_string(firing->atUnixMs) + " redeemed");
    std::weak_ptr<bool> alive = alive_;
    // alive is tested first because onOpened_ is itself a member of the service; the notice is
    // held by value, as firing is gone by then.
    loop_.post([this, alive, n = NotificationNotice{id, firing->extra}] {
        if (!alive.expired() && onOpened_) onOpened_(n);
    });
    return true;
}

bool KeptNotificationService::cancelAll() {
    schedule_.cancelAll(clock_.unixMs());
    arm();
    return save();
}

bool KeptNotificationService::schedule(const NotificationRequest& request) {
    const std::int64_t now = clock_.unixMs();
    // A refused request leaves the timer and the saved schedule untouched.
    if (!schedule_.schedule(request, now)) return false;
    // A first firing in the second of scheduling falls now, in the running game.
    const ScheduledNotification* n = schedule_.notification(request.id);
    if (n && n->firstFireUnixMs <= now) fellNow_.emplace(request.id, n->firstFireUnixMs);
    arm();
    return save();
}

// In a run begun at 5200, a request made at 5400 with its first firing at 5000 fails the first
// test, and the pair recorded by schedule makes it count. The instant is part of the pair, so an
// older firing of the same id does not.
bool KeptNotificationService::fellWhileRunning(const NotificationFiring& f) const {
    return f.atUnixMs >= runningSinceMs_ || fellNow_.count({f.id, f.atUnixMs}) > 0;
}

} // namespace tav
