/*
 * Notes each notification call as text in calls_, failed ones included, and keeps the requests by
 * id in scheduled_. initialize() stores the two handlers, and the deliver methods later call them
 * directly, returning false while there is none.
 */
#include "platform/headless/RecordedNotificationService.h"

namespace tav {

bool RecordedNotificationService::initialize(NotificationHandler onReceived, NotificationHandler onOpened) {
    if (failInitialize) {
        calls_.push_back("initialize failed");
        return false;
    }
    calls_.push_back("initialize");
    onReceived_ = std::move(onReceived);
    onOpened_ = std::move(onOpened);
    initialized_ = true;
    return true;
}

bool RecordedNotificationService::cancelAll() {
    if (failCancel) {
        calls_.push_back("cancelAll failed");
        return false;
    }
    calls_.push_back("cancelAll");
    scheduled_.clear();
    return true;
}

bool RecordedNotificationService::schedule(const NotificationRequest& request) {
    if (failSchedule) {
        calls_.push_back("schedule " + std::to_string(request.id) + " failed");
        return false;
    }
    calls_.push_back("schedule " + std::to_string(request.id));
    // A request with an id already there replaces the old one, yet still counts: id 7 twice leaves
    // one entry and adds 2 to scheduleCount_, which cancelAll() does not reset.
    scheduled_[request.id] = request;
    ++scheduleCount_;
    return true;
}

bool RecordedNotificationService::deliverReceived(const NotificationNotice& notice) {
    if (!onReceived_) return false;
    auto handler = onReceived_; // the handler may reinstall itself
    handler(notice);
    return true;
}

bool RecordedNotificationService::deliverOpened(const NotificationNotice& notice) {
    if (!onOpened_) return false;
    auto handler = onOpened_;
    handler(notice);
    return true;
}

} // namespace tav
