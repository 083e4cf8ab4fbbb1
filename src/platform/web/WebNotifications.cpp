#include "platform/web/WebNotifications.h"

#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Services.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace tav {

WebNotifications::WebNotifications(WebNotificationPage& page, EventLoop& loop, const WallClock& clock)
    : KeptNotificationService(loop, clock), page_(page) {
    load();
}

WebNotifications::~WebNotifications() {
    page_.wakeAt(-1);
}

void WebNotifications::logLine(const std::string& message) const {
    if (hasServices() && services().log) services().log->write("WebNotifications-> " + message);
}

void WebNotifications::load() {
    const std::string text = page_.loadSchedule();
    if (!text.empty()) {
        try {
            std::vector<int> dropped;
            schedule_ = NotificationSchedule::fromJson(nlohmann::json::parse(text), &dropped);
            for (int id : dropped)
                logLine("notification " + std::to_string(id) + " dropped: its times are unusable");
        } catch (const std::exception& e) {
            logLine(std::string("the kept schedule is unreadable (") + e.what() +
                    "): the game schedules again");
            schedule_ = NotificationSchedule{};
        }
    }
    // What fell while no page was open is recorded as pending now.
    if (schedule_.settle(runningSinceMs_)) save();
    for (const NotificationFiring& f : schedule_.due(runningSinceMs_)) {
        logLine("notification " + std::to_string(f.id) + " fell at " + std::to_string(f.atUnixMs) +
                " while no page was open: it waits to be opened");
    }
}

bool WebNotifications::save() {
    if (page_.saveSchedule(schedule_.toJson().dump())) return true;
    logLine("the schedule could not be kept by the page");
    return false;
}

bool WebNotifications::initialize(NotificationHandler onReceived, NotificationHandler onOpened) {
    takeHandlers(std::move(onReceived), std::move(onOpened));
    // What fell while no page was open is shown now, as the desktop's notifier shows it
    // at the next login: a click on it opens the game from it.
    for (const NotificationFiring& f : schedule_.due(clock_.unixMs())) {
        if (fellWhileRunning(f) || !shown_.emplace(f.id, f.atUnixMs).second) continue;
        page_.show(f);
    }
    arm();
    return true;
}

void WebNotifications::arm() {
    if (timer_) loop_.cancel(timer_);
    timer_ = 0;
    if (!initialized_) {
        page_.wakeAt(-1);
        return;
    }
    const std::int64_t now = clock_.unixMs();
    std::optional<std::int64_t> next = schedule_.nextFiringOfAny(now);
    for (const NotificationFiring& f : schedule_.due(now)) {
        if (fellWhileRunning(f) && shown_.count({f.id, f.atUnixMs}) == 0) next = now; // not shown yet
    }
    if (!next) {
        page_.wakeAt(-1);
        return;
    }
    page_.wakeAt(*next);
    const std::int64_t delay = std::clamp<std::int64_t>(*next - now, 0, kRecheckMs);
    timer_ = loop_.setTimeout(delay, [this] {
        timer_ = 0;
        wake();
    });
}

void WebNotifications::wake() {
    const std::int64_t now = clock_.unixMs();
    const bool changed = schedule_.settle(now);
    for (const NotificationFiring& f : schedule_.due(now)) {
        if (!fellWhileRunning(f)) continue; // fell while no page was open: shown at the start
        if (!shown_.emplace(f.id, f.atUnixMs).second) continue;
        page_.show(f);
        std::weak_ptr<bool> alive = alive_;
        loop_.post([this, alive, f] {
            if (!alive.expired()) deliverReceived(f);
        });
    }
    if (changed) save();
    arm();
}

void WebNotifications::deliverReceived(const NotificationFiring& f) {
    // Redeemed only now, on the game's loop: a click that opened the game in between
    // has redeemed it already, and then this notice gives nothing.
    const NotificationFiring* current = schedule_.firing(f.id);
    if (!current || current->atUnixMs != f.atUnixMs || current->redeemed) return;
    std::optional<NotificationFiring> firing =
        schedule_.redeem(f.id, clock_.unixMs(), NotificationSchedule::kRedeemedReceived);
    if (!firing) return;
    save();
    if (onReceived_) onReceived_(NotificationNotice{f.id, firing->extra});
}

} // namespace tav
