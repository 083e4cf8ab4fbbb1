#pragma once
// A notification service that records what the application asks of it and lets
// a test or the scenario driver deliver notices. Nothing is shown.

#include "platform/Notifications.h"

#include <map>
#include <string>
#include <vector>

namespace tav {

class RecordedNotificationService final : public NotificationService {
public:
    bool initialize(NotificationHandler onReceived, NotificationHandler onOpened) override;
    bool cancelAll() override;
    bool schedule(const NotificationRequest& request) override;

    // Every call in order: "initialize", "cancelAll", "schedule 1101", ...
    const std::vector<std::string>& calls() const { return calls_; }
    // The notifications scheduled now, by id.
    const std::map<int, NotificationRequest>& scheduled() const { return scheduled_; }
    int scheduleCount() const { return scheduleCount_; }
    bool initialized() const { return initialized_; }
    void clearCalls() { calls_.clear(); }

    // Makes the named operations fail (they are still recorded, with " failed").
    bool failInitialize = false;
    bool failCancel = false;
    bool failSchedule = false;

    // Hand a notice to the application, as the platform would (call it from the
    // game thread). Returns false when no handler is installed.
    bool deliverReceived(const NotificationNotice& notice);
    bool deliverOpened(const NotificationNotice& notice);

private:
    NotificationHandler onReceived_;
    NotificationHandler onOpened_;
    std::map<int, NotificationRequest> scheduled_;
    std::vector<std::string> calls_;
    int scheduleCount_ = 0;
    bool initialized_ = false;
};

} // namespace tav
