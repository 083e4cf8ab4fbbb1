/*
 * Takes the game from the splash to the running shell and then serves it with saves, store
 * messages and notifications. Start-up is a chain of store answers: the marker is read, the
 * notifications are scheduled and the marker written if needed, then the record is read.
 * proceedToShell() builds the shell once the saved values are in too, and step_ tells what the
 * chain is waiting for. The start-up requests share startupKey_, so a handler unsubscribes before
 * the next request subscribes. Until isStarted_ is set, messages go to the splash and a
 * notification is held back.
 */
#include "app/TavrenneAndroid.h"

#include "app/PropertiesHolder.h"
#include "app/StoredValues.h"
#include "display/Stage.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Screen.h"
#include "platform/Services.h"

#include <cmath>

namespace tav {

namespace {

// C++ division rounds towards zero, so -1 / 86400 gives 0; with a remainder and differing signs
// this goes one lower, to -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// For a positive b the result lies from 0 to b - 1, also for a negative a: floorMod(-1, 7) is 6,
// where -1 % 7 is -1.
std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    return a - floorDiv(a, b) * b;
}

// Runs one call of the notification service; a failure or an exception is a false.
template <typename F> bool guarded(F&& call) {
    try {
        return call();
    } catch (...) {
        return false;
    }
}

NotificationService* notificationService() {
    return hasServices() ? services().notifications : nullptr;
}

} // namespace

TavrenneAndroid::TavrenneAndroid(ShellFactory shellFactory) : shellFactory_(std::move(shellFactory)) {
    // 1. Notification service and its two notices; failures are ignored.
    if (NotificationService* service = notificationService()) {
        guarded([&] {
            auto handler = [this](const NotificationNotice& notice) { onNotification(notice); };
            return service->initialize(handler, handler);
        });
    }
    // 2. The application scales its own content.
    if (services().screen) services().screen->anchorTopLeftNoScale();
    // 3. The splash.
    const auto [w, h] = currentScreenSize();
    clientPreloader_ = std::make_unique<ClientPreloader>(w, h);
    Stage::instance().root().addChild(clientPreloader_->picture());
    // A store that cannot be used is shown on the splash while the store retries, and
    // on the banner over the page once the game runs.
    PropertiesHolder& store = PropertiesHolder::instance();
    // Set before the first reads below, so that a fault met by those reads already reaches the
    // splash.
    store.onFailure = [this](const PropertiesFailure& failure) {
        onStoreFailure(failure.path, failure.reason);
    };
    store.onFaultCleared = [this] { onStoreFaultCleared(); };
    store.onNotice = [this](const std::string& text) { onStoreNotice(text); };
    // 4. The saved values beside the record (settings, histories), read before the marker so
    //    that they are in by the time the record is; the shell is built once both are.
    if (StoredValues* saved = StoredValues::current()) {
        saved->load(lifetime_.wrap([this] {
            // The values and the record may arrive in either order. If the record is still on its
            // way, nothing happens here, and proceedToShell() later finds the values loaded.
            if (step_ == Step::WaitingForValues) proceedToShell();
        }));
    }
    // 5. The marker.
    requestMarker();
}

TavrenneAndroid::~TavrenneAndroid() {
    // A save still waiting for the end of the turn is written now, and so is any save the shell
    // makes while it goes.
    closing_ = true;
    // This calls off the flush posted for the end of the turn, which is why flushSave() is called
    // directly after it.
    lifetime_.revoke();
    flushSave();
    PropertiesHolder& store = PropertiesHolder::instance();
    store.unsubscribe(PropertiesEvent::READ_RESULT, &startupKey_);
    store.unsubscribe(PropertiesEvent::WRITE_RESULT, &startupKey_);
    store.unsubscribe(PropertiesEvent::WRITE_RESULT, &saveKey_);
    store.onFailure = nullptr;
    store.onFaultCleared = nullptr;
    store.onNotice = nullptr;
    if (noticeTimer_ && hasServices() && services().loop) services().loop->cancel(noticeTimer_);
    noticeTimer_ = 0;
    if (banner_) banner_->hide();
    if (clientPreloader_) Stage::instance().root().removeChild(clientPreloader_->picture().get());
    if (gameClient_) {
        if (PicturePtr view = gameClient_->picture()) Stage::instance().root().removeChild(view.get());
    }
    gameClient_.reset(); // a save made on the way out is written at once (closing_)
}

// The larger side becomes the width, whichever way the device is held: 1080 by 1920 gives 1920 by
// 1080.
std::pair<int, int> TavrenneAndroid::screenSize(int fullScreenWidth, int fullScreenHeight) {
    if (fullScreenWidth > fullScreenHeight) return {fullScreenWidth, fullScreenHeight};
    return {fullScreenHeight, fullScreenWidth};
}

std::pair<int, int> TavrenneAndroid::currentScreenSize() {
    ScreenService* screen = services().screen;
    if (!screen) return {0, 0};
    return screenSize(screen->fullScreenWidth(), screen->fullScreenHeight());
}

// Gives the seconds from time (Unix seconds) to the next given weekday and UTC time. Day 0 of Unix
// time was a Thursday, and the 11 makes weekDay count from Monday as 0. From time 0 to weekDay 2
// at 18:00, days is 13 mod 7 = 6 and delta is 64800, so the result is 583200.
std::int64_t TavrenneAndroid::getNotificationTime(std::int64_t time, int weekDay, int hours, int minutes) {
    const std::int64_t s = floorMod(time, 86400);
    const std::int64_t d = floorMod(floorDiv(time, 86400), 7);
    const std::int64_t delta =
        static_cast<std::int64_t>(hours) * 3600 + static_cast<std::int64_t>(minutes) * 60 - s;
    const std::int64_t days = floorMod(weekDay - d + 11, 7);
    std::int64_t r = days * 86400 + delta;
    // Negative when the day is today but the hour has passed: at 19:00 an 18:00 slot gives -3600
    // and moves on by one repeat. A result of 0, the firing second itself, is kept.
    if (r < 0) r += NOTIFICATION_REPEAT_SECONDS;
    return r;
}

void TavrenneAndroid::log(const std::string& message) {
    if constexpr (MODE != RELEASE_MODE) {
        if (hasServices() && services().log) services().log->write(message);
    } else {
        (void)message;
    }
}

void TavrenneAndroid::requestMarker() {
    step_ = Step::ReadingMarker;
    PropertiesHolder& store = PropertiesHolder::instance();
    // Subscribed before the read is asked for, so that its answer cannot be missed.
    store.subscribe(PropertiesEvent::READ_RESULT, &startupKey_,
                    [this](const PropertiesEvent& event) { onMarkerRead(event); });
    store.getValue(NOTIFICATIONS_DATA_PROPERTY);
}

void TavrenneAndroid::onMarkerRead(const PropertiesEvent& event) {
    PropertiesHolder& store = PropertiesHolder::instance();
    store.unsubscribe(PropertiesEvent::READ_RESULT, &startupKey_);
    clearStoreStatus();
    const std::string marker = std::to_string(WEDNESDAY_NOTIFICATION_ID);
    if (event.data.value && *event.data.value == marker) {
        // The marker says "scheduled"; a service that keeps the schedule in a file may have
        // lost it since, and then the start schedules again as on a first run.
        NotificationService* service = notificationService();
        // Without a service there is nothing to schedule, so the marker is taken at its word. An
        // exception from holdsSchedule() counts as a lost schedule.
        const bool held = !service || guarded([&] { return service->holdsSchedule(); });
        if (held) {
            log("Notifications are already scheduled");
            requestRecord();
            return;
        }
        // Written to the log directly, since log() writes nothing in release mode.
        if (hasServices() && services().log)
            services().log->write("TavrenneAndroid-> the notification schedule was lost: scheduled again");
    }
    // A failed registration is not reported back, so the marker is written and the start goes on
    // either way.
    registerNotifications();
    step_ = Step::WritingMarker;
    store.subscribe(PropertiesEvent::WRITE_RESULT, &startupKey_,
                    [this](const PropertiesEvent& e) { onMarkerWritten(e); });
    store.setValue(NOTIFICATIONS_DATA_PROPERTY, marker);
}

void TavrenneAndroid::onMarkerWritten(const PropertiesEvent&) {
    PropertiesHolder::instance().unsubscribe(PropertiesEvent::WRITE_RESULT, &startupKey_);
    clearStoreStatus();
    requestRecord();
}

void TavrenneAndroid::requestRecord() {
    step_ = Step::ReadingRecord;
    PropertiesHolder& store = PropertiesHolder::instance();
    store.subscribe(PropertiesEvent::READ_RESULT, &startupKey_,
                    [this](const PropertiesEvent& event) { onRecordRead(event); });
    store.getValue(TERMINAL_DATA_PROPERTY);
}

void TavrenneAndroid::onRecordRead(const PropertiesEvent& event) {
    PropertiesHolder::instance().unsubscribe(PropertiesEvent::READ_RESULT, &startupKey_);
    clearStoreStatus();
    // With no record in the store this stays empty, and the shell receives it like that.
    terminalData_ = event.data.value;
    proceedToShell();
}

// Reached from onRecordRead(), and a second time from the load callback if the values were late.
// The two cannot both go on to build the shell, because the callback acts only while step_ is
// WaitingForValues.
void TavrenneAndroid::proceedToShell() {
    if (StoredValues* saved = StoredValues::current(); saved && !saved->isLoaded()) {
        step_ = Step::WaitingForValues;
        return;
    }
    EventLoop* loop = hasServices() ? services().loop : nullptr;
    if (!startupNotice_.empty() && loop) {
        // The record came from a copy: the splash says so for a moment before the game starts.
        loop->setTimeout(kRecoveryOnSplashMs, lifetime_.wrap([this] { buildShell(); }));
        return;
    }
    buildShell();
}

void TavrenneAndroid::buildShell() {
    const auto [w, h] = currentScreenSize();
    ShellArgs args;
    args.displayWidth = w;
    args.displayHeight = h;
    args.terminalData = terminalData_;
    args.saveData = [this](const std::string& data) { saveTerminalData(data); };
    args.bonusInterval = CARD_BONUS_DELAY;
    // The factory runs while isStarted_ is still false, so a store message that comes during it is
    // treated as one from the start-up.
    gameClient_ = shellFactory_ ? shellFactory_(std::move(args)) : nullptr;

    Picture& root = Stage::instance().root();
    if (clientPreloader_) {
        root.removeChild(clientPreloader_->picture().get());
        clientPreloader_.reset();
    }
    if (gameClient_) {
        if (PicturePtr view = gameClient_->picture()) root.addChild(view);
    }
    // Before this there is no banner and updateBanner() does nothing.
    banner_ = std::make_unique<StoreBanner>(w);
    isStarted_ = true;
    step_ = Step::Started;
    if (!startupNotice_.empty()) showNotice(startupNotice_);
    // isStarted_ must be set by now, or onNotification() would put the notice away again instead
    // of handing it to the client. The held copy is moved out and its flag cleared before the
    // call.
    if (startedByNotification_) {
        startedByNotification_ = false;
        NotificationNotice held = std::move(*startedWithNotificationEvent_);
        startedWithNotificationEvent_.reset();
        onNotification(held);
    }
}

// Called as a store answer arrives: a failure text is then out of date and goes, while a start-up
// notice is put back in its place.
void TavrenneAndroid::clearStoreStatus() {
    if (!clientPreloader_) return;
    if (!startupNotice_.empty()) {
        clientPreloader_->showStatus(startupNotice_);
    } else if (!clientPreloader_->status().empty()) {
        clientPreloader_->showStatus("");
    }
}

void TavrenneAndroid::onStoreFailure(const std::string& path, const std::string& reason) {
    if (!isStarted_) {
        if (clientPreloader_) clientPreloader_->showStatus(path + ": " + reason);
        return;
    }
    faultText_ = std::string(kNotSavingText) + ": " + reason + " (" + path + "). Retrying.";
    updateBanner();
}

void TavrenneAndroid::onStoreFaultCleared() {
    // A fault from before the start was never put in faultText_; its text on the splash goes with
    // the next store answer, through clearStoreStatus().
    if (faultText_.empty()) return;
    faultText_.clear();
    updateBanner();
}

void TavrenneAndroid::onStoreNotice(const std::string& text) {
    if (!isStarted_) {
        // Notices from the start-up are joined, "a" and "b" to "a; b", since they are shown
        // together later. Once the game runs, a new notice replaces the last one.
        startupNotice_ = startupNotice_.empty() ? text : startupNotice_ + "; " + text;
        if (clientPreloader_) clientPreloader_->showStatus(startupNotice_);
        return;
    }
    showNotice(text);
}

void TavrenneAndroid::showNotice(const std::string& text) {
    noticeText_ = text;
    EventLoop* loop = hasServices() ? services().loop : nullptr;
    if (loop) {
        // Without this the older timer would take the new notice down early. Where there is no
        // loop, a notice stays until another replaces it.
        if (noticeTimer_) loop->cancel(noticeTimer_);
        noticeTimer_ = loop->setTimeout(kStoreNoticeMs, lifetime_.wrap([this] {
            noticeTimer_ = 0;
            noticeText_.clear();
            updateBanner();
        }));
    }
    updateBanner();
}

void TavrenneAndroid::updateBanner() {
    if (!banner_) return;
    // A fault goes before a notice. The notice's timer runs on underneath, so the notice comes
    // back after the fault only if its time is not over.
    const std::string& text = !faultText_.empty() ? faultText_ : noticeText_;
    if (text.empty()) {
        banner_->hide();
    } else {
        banner_->show(Stage::instance().root(), text);
    }
}

void TavrenneAndroid::saveTerminalData(const std::string& data) {
    // Several saves in one turn overwrite each other here, and the posted flush writes the last
    // one. While closing, or without a loop, no later turn can be counted on, so the write happens
    // at once.
    pendingSave_ = data;
    EventLoop* loop = hasServices() ? services().loop : nullptr;
    if (closing_ || !loop) {
        flushSave();
        return;
    }
    if (saveFlushPosted_) return;
    saveFlushPosted_ = true;
    loop->post(lifetime_.wrap([this] {
        saveFlushPosted_ = false;
        flushSave();
    }));
}

void TavrenneAndroid::flushSave() {
    if (!pendingSave_) return;
    const std::string data = std::move(*pendingSave_);
    // Cleared before the store is called, so that a save made during that call is kept as a new
    // one.
    pendingSave_.reset();
    PropertiesHolder& store = PropertiesHolder::instance();
    // The callback holds this, and the destructor has its last unsubscribe behind it when the
    // client makes its final saves; a subscription made then would outlive the object.
    if (!closing_) {
        store.subscribe(PropertiesEvent::WRITE_RESULT, &saveKey_, [this](const PropertiesEvent&) {
            PropertiesHolder::instance().unsubscribe(PropertiesEvent::WRITE_RESULT, &saveKey_);
        });
    }
    store.setValue(TERMINAL_DATA_PROPERTY, data);
}

void TavrenneAndroid::registerNotifications(std::optional<int> afterReceiptOf) {
    NotificationService* service = notificationService();
    if (!service || !hasServices() || !services().wallClock) return;
    // Rounded down to whole seconds: 1999 ms gives 1.
    const std::int64_t now = floorDiv(services().wallClock->unixMs(), 1000);
    // The old schedule goes first, so that repeated calls do not pile up requests. If it cannot be
    // cancelled, nothing new is added to it.
    if (!guarded([&] { return service->cancelAll(); })) return;

    struct Slot {
        int id, weekday, hour, minute;
    };
    const Slot slots[] = {
        {WEDNESDAY_NOTIFICATION_ID, WEDNESDAY_NOTIFICATION_WEEKDAY, WEDNESDAY_NOTIFICATION_UTF_TIME_HOUR,
         WEDNESDAY_NOTIFICATION_UTF_TIME_MINUTE},
        {FRIDAY_NOTIFICATION_ID, FRIDAY_NOTIFICATION_WEEKDAY, FRIDAY_NOTIFICATION_UTF_TIME_HOUR,
         FRIDAY_NOTIFICATION_UTF_TIME_MINUTE},
    };
    for (const Slot& slot : slots) {
        NotificationRequest request;
        request.id = slot.id;
        request.firstFireInSeconds = getNotificationTime(now, slot.weekday, slot.hour, slot.minute);
        // Received in its own firing second, that firing has been delivered: its next one is a
        // week later. (A first scheduling in that second keeps 0: it fires at once.)
        if (afterReceiptOf == slot.id && request.firstFireInSeconds == 0)
            request.firstFireInSeconds = NOTIFICATION_REPEAT_SECONDS;
        request.repeatSeconds = NOTIFICATION_REPEAT_SECONDS;
        request.weekday = slot.weekday;
        request.utcHour = slot.hour;
        request.utcMinute = slot.minute;
        request.title = NOTIFICATION_TITLE;
        request.text = NOTIFICATION_TEXT;
        request.action = NOTIFICATION_ACTION;
        request.extra = notificationExtra(slot.id);
        request.sound = NOTIFICATION_SOUND;
        request.option = NOTIFICATION_OPTION;
        // The first failure ends the loop; a slot scheduled before it stays scheduled.
        if (!guarded([&] { return service->schedule(request); })) return;
    }
}

void TavrenneAndroid::onNotification(const NotificationNotice& notice) {
    if (!isStarted_) {
        // One notice is held, so a later one before the start replaces it. buildShell() hands it
        // back to this method once the client exists.
        startedWithNotificationEvent_ = notice;
        startedByNotification_ = true;
    } else if (gameClient_) {
        const nlohmann::json& extra = notice.extra;
        if (extra.is_object()) {
            auto it = extra.find("chips");
            if (it != extra.end() && it->is_number()) {
                const double chips = it->get<double>();
                // Zero, negative, infinite and not-a-number amounts are dropped without a message.
                if (std::isfinite(chips) && chips > 0) gameClient_->showNotificationResult(chips);
            }
        }
    }
    // Done for a held notice too, both on receipt and when it is handed back. The second pass
    // replaces the first, since registerNotifications() cancels before it schedules.
    registerNotifications(notice.id);
}

} // namespace tav
