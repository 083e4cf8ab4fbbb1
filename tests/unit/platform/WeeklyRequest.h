#pragma once
// The weekly bonus notification as the game asks for it, for the notification tests.

#include "platform/Notifications.h"

#include <cstdint>

namespace tav::test {

// Notification id every week from firstIn seconds on, carrying chips credits.
inline NotificationRequest weeklyRequest(int id, std::int64_t firstIn, int chips) {
    NotificationRequest r;
    r.id = id;
    r.firstFireInSeconds = firstIn;
    r.repeatSeconds = 604800;
    r.title = "Bonus is ready!";
    r.text = "Click to get bonus";
    r.action = "OK";
    r.extra = {{"chips", chips}};
    r.sound = "empty.wav";
    r.option = 1;
    return r;
}

} // namespace tav::test
