#pragma once
// The page's side of the weekly notifications in the browser: web/pwa.js
// (TavrenneNotifications) keeps the schedule in localStorage, shows a firing
// through the service worker's registration, runs the timer that wakes the
// service while the game's loop is held, and passes on a click that focused the
// game. One service is attached at a time; the page calls it back through the
// exported entry points below.

#include "platform/web/WebNotifications.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tav {

class BrowserNotificationPage final : public WebNotificationPage {
public:
    std::string loadSchedule() override;
    bool saveSchedule(const std::string& json) override;
    bool show(const NotificationFiring& firing) override;
    void wakeAt(std::int64_t unixMs) override;

    // The notification the page was opened from (its address names it), once.
    static std::optional<int> launchNotification();
    // The service the page's calls go to (nullptr: none); clicks that came before
    // are handed to it now.
    static void attach(WebNotifications* service);
};

} // namespace tav

extern "C" {
// The page's timer for the next firing.
void tavrenne_notifications_wake();
// A click on notification id focused the running game.
void tavrenne_notification_opened(int id);
}
