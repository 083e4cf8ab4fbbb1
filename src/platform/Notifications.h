#pragma once
// The device's local-notification service: repeating notifications that the
// application schedules with extra data, and two notices back to the
// application: a notification arrived while it runs, and the application was
// opened (or resumed) from one.
//
// Every call reports failure by its result, so that a caller can ignore it and
// go on. Notices always arrive on the game thread, never inside a call of the
// service.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace tav {

struct NotificationRequest {
    int id = 0;
    // Seconds from now until the first firing; afterwards once every repeatSeconds.
    std::int64_t firstFireInSeconds = 0;
    std::int64_t repeatSeconds = 0;
    // The weekly slot the first firing was computed from (weekday Monday 0, UTC).
    int weekday = 0;
    int utcHour = 0;
    int utcMinute = 0;
    std::string title;
    std::string text;
    std::string action;                              // the label of the notification's action
    nlohmann::json extra = nlohmann::json::object(); // handed back with every notice
    std::string sound;                               // sound file name
    int option = 0;                                  // the service's numeric option
};

// What a notice carries back: the notification's id and its extra data.
struct NotificationNotice {
    int id = 0;
    nlohmann::json extra = nlohmann::json::object();
};

using NotificationHandler = std::function<void(const NotificationNotice&)>;

class NotificationService {
public:
    virtual ~NotificationService() = default;

    // Starts the service and installs the two notice handlers (replacing earlier
    // ones). A launch from a notification is delivered to onOpened after this call.
    virtual bool initialize(NotificationHandler onReceived, NotificationHandler onOpened) = 0;
    // Cancels every notification of the application.
    virtual bool cancelAll() = 0;
    // Schedules one repeating notification, replacing one with the same id.
    virtual bool schedule(const NotificationRequest& request) = 0;
    // Whether the service still holds the application's schedule. A device's service
    // keeps it beyond the application's life; one that keeps it in a file answers
    // false once the file and its copy are lost, so that a start schedules again.
    virtual bool holdsSchedule() const { return true; }
};

} // namespace tav
