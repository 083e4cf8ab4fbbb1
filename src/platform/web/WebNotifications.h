#pragma once
// The weekly notifications in the browser. The schedule, its firings and their
// redemption follow the desktop's rules (NotificationSchedule; docs/notifications.md)
// and are kept by the page (localStorage: written at once, no file system flush to
// wait for). A browser has no scheduled notifications, so the page keeps a timer
// for the next firing: it runs while the game's loop is held (a hidden tab runs no
// animation frames), shows a firing that falls through the service worker, and
// the notice reaches the game on its loop when it runs again.
//
// A firing is redeemed when its notice is handed to the game, never before: a tab
// closed between the notification and the game's next round leaves it pending,
// and a click on the notification redeems it by opening the game (the
// "opened from" notice), once. A firing that fell while no page was open is
// pending: the next start shows it as a notification, which opens the game when
// clicked; a plain start gives no bonus, as on the desktop.
//
// The page is reached through WebNotificationPage (web/pwa.js in the browser), so
// the rules run and are tested on the desktop too.

#include "platform/KeptNotificationService.h"
#include "platform/NotificationSchedule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace tav {

class WallClock;

// What the page does for the notification service.
class WebNotificationPage {
public:
    virtual ~WebNotificationPage() = default;
    // The kept schedule (NotificationSchedule's JSON), or "" when none is kept.
    virtual std::string loadSchedule() = 0;
    virtual bool saveSchedule(const std::string& json) = 0;
    // Shows a firing as a notification (title, text, action; its id, instant and
    // extra data come back with a click). False when it cannot be shown.
    virtual bool show(const NotificationFiring& firing) = 0;
    // Calls WebNotifications::wake() at unixMs (replacing an earlier request), on a
    // timer of the page that also runs while the game's loop is held; -1: none.
    virtual void wakeAt(std::int64_t unixMs) = 0;
};

class WebNotifications final : public KeptNotificationService {
public:
    // The longest wait of the loop's own timer before the due times are checked again.
    static constexpr std::int64_t kRecheckMs = 60000;

    WebNotifications(WebNotificationPage& page, EventLoop& loop, const WallClock& clock);
    ~WebNotifications() override;
    WebNotifications(const WebNotifications&) = delete;
    WebNotifications& operator=(const WebNotifications&) = delete;
    WebNotifications(WebNotifications&&) = delete;
    WebNotifications& operator=(WebNotifications&&) = delete;

    bool initialize(NotificationHandler onReceived, NotificationHandler onOpened) override;
    // The page's address names a notification as the launch's (setLaunchNotification());
    // a click on one focuses the running game (openedFrom()).

    // The page's timer: shows what has fallen and posts its notices to the loop.
    void wake();

    const NotificationSchedule& scheduleKept() const { return schedule_; }

private:
    void load();
    bool save() override;
    void arm() override;
    void logLine(const std::string& message) const override;
    void deliverReceived(const NotificationFiring& f);

    WebNotificationPage& page_;
    // Firings shown by this page, each once; their notices may still wait for the loop.
    std::set<std::pair<int, std::int64_t>> shown_;
};

} // namespace tav
