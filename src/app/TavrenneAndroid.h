#pragma once
// The application's main class: created once when the application starts, it
// settles the landscape screen size, shows the splash, has the two weekly bonus
// notifications scheduled on the first run, reads the terminal record from the
// property store, builds the shell from it and puts the shell on screen. It owns
// the save callback that writes every terminal record back to the store, and it
// receives the local notifications.
//
// Start-up: steps 1-4 run inside the constructor; the rest is driven by the
// store's completions, one request at a time:
//   reading marker -> [writing marker] -> reading record -> started.
// The saved values (state/SavedValues.h) are read from the start on, beside the marker;
// should they be later than the record, the start waits for them before the shell.
// A notification that arrives before the shell is on screen is held (a later one
// replaces it) and handed on once the shell is there.

#include "app/AppShell.h"
#include "app/ClientPreloader.h"
#include "app/PropertiesEvent.h"
#include "app/StoreBanner.h"
#include "platform/LifetimeGuard.h"
#include "platform/Notifications.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tav {

class TavrenneAndroid {
public:
    enum Mode { DEBUG_DESKTOP_MODE = 0, DEBUG_DEVICE_MODE = 1, RELEASE_MODE = 2 };
    static constexpr Mode MODE = RELEASE_MODE;

    static constexpr const char* NOTIFICATIONS_DATA_PROPERTY = "notifications_data";
    static constexpr const char* TERMINAL_DATA_PROPERTY = "terminal_data";
    static constexpr double CARD_BONUS_DELAY = 14400;
    // How long a notice about the saved state stands on the banner over the page, and
    // how long the splash stays to show what the store recovered the record from.
    static constexpr std::int64_t kStoreNoticeMs = 6000;
    static constexpr std::int64_t kRecoveryOnSplashMs = 3000;
    static constexpr const char* kNotSavingText = "Progress is not being saved";

    static constexpr int WEDNESDAY_NOTIFICATION_ID = 1101;
    static constexpr int WEDNESDAY_NOTIFICATION_BONUS = 1000;
    static constexpr int WEDNESDAY_NOTIFICATION_UTF_TIME_HOUR = 10;
    static constexpr int WEDNESDAY_NOTIFICATION_UTF_TIME_MINUTE = 0;
    static constexpr int WEDNESDAY_NOTIFICATION_WEEKDAY = 2;
    static constexpr int FRIDAY_NOTIFICATION_ID = 1102;
    static constexpr int FRIDAY_NOTIFICATION_BONUS = 2000;
    static constexpr int FRIDAY_NOTIFICATION_UTF_TIME_HOUR = 12;
    static constexpr int FRIDAY_NOTIFICATION_UTF_TIME_MINUTE = 0;
    static constexpr int FRIDAY_NOTIFICATION_WEEKDAY = 4;

    static constexpr std::int64_t NOTIFICATION_REPEAT_SECONDS = 604800;
    static constexpr const char* NOTIFICATION_TITLE = "Bonus is ready!";
    static constexpr const char* NOTIFICATION_TEXT = "Click to get bonus";
    static constexpr const char* NOTIFICATION_ACTION = "OK";
    static constexpr const char* NOTIFICATION_SOUND = "empty.wav";
    static constexpr int NOTIFICATION_OPTION = 1;

    // What the shell is built from at the end of the start-up.
    struct ShellArgs {
        int displayWidth = 0;
        int displayHeight = 0;
        std::optional<std::string> terminalData;
        std::function<void(const std::string&)> saveData;
        double bonusInterval = 0;
    };
    using ShellFactory = std::function<std::unique_ptr<AppShell>(ShellArgs)>;

    enum class Step { ReadingMarker, WritingMarker, ReadingRecord, WaitingForValues, Started };

    explicit TavrenneAndroid(ShellFactory shellFactory);
    ~TavrenneAndroid();
    TavrenneAndroid(const TavrenneAndroid&) = delete;
    TavrenneAndroid& operator=(const TavrenneAndroid&) = delete;

    // Landscape size from the platform's full-screen size: the larger side is the width.
    static std::pair<int, int> screenSize(int fullScreenWidth, int fullScreenHeight);
    // Seconds from time (Unix seconds) until the next weekDay (Monday 0) at
    // hours:minutes UTC; 0 at that very second, always below a week.
    static std::int64_t getNotificationTime(std::int64_t time, int weekDay, int hours, int minutes = 0);

    // The extra data notification id is scheduled with ({"chips": its bonus}), or
    // null for an id the application does not schedule.
    static nlohmann::json notificationExtra(int id) {
        if (id == WEDNESDAY_NOTIFICATION_ID) return nlohmann::json{{"chips", WEDNESDAY_NOTIFICATION_BONUS}};
        if (id == FRIDAY_NOTIFICATION_ID) return nlohmann::json{{"chips", FRIDAY_NOTIFICATION_BONUS}};
        return nullptr;
    }

    // Schedules both weekly notifications anew; a failing service ends it quietly. After the
    // receipt of notification afterReceiptOf, a first firing of that one 0 s ahead (received in
    // its own firing second) is the firing just delivered: it is scheduled a week ahead instead.
    void registerNotifications(std::optional<int> afterReceiptOf = std::nullopt);
    // The receipt handler of both notices.
    void onNotification(const NotificationNotice& notice);
    // The save callback: writes the whole terminal record under "terminal_data".
    void saveTerminalData(const std::string& data);

    // Writes to the debug log in the debug modes only.
    static void log(const std::string& message);

    bool isStarted() const { return isStarted_; }
    Step step() const { return step_; }
    const std::optional<std::string>& terminalData() const { return terminalData_; }
    AppShell* gameClient() const { return gameClient_.get(); }
    ClientPreloader* clientPreloader() const { return clientPreloader_.get(); }
    // The banner over the page, once the shell is on screen (nullptr before).
    const StoreBanner* storeBanner() const { return banner_.get(); }
    bool startedByNotification() const { return startedByNotification_; }
    const std::optional<NotificationNotice>& startedWithNotificationEvent() const {
        return startedWithNotificationEvent_;
    }

private:
    static std::pair<int, int> currentScreenSize();
    void requestMarker();
    void onMarkerRead(const PropertiesEvent& event);
    void onMarkerWritten(const PropertiesEvent& event);
    void requestRecord();
    void onRecordRead(const PropertiesEvent& event);
    void proceedToShell();
    void buildShell();
    void clearStoreStatus();
    void onStoreFailure(const std::string& path, const std::string& reason);
    void onStoreFaultCleared();
    void onStoreNotice(const std::string& text);
    void showNotice(const std::string& text);
    void updateBanner();
    void flushSave();

    ShellFactory shellFactory_;
    std::unique_ptr<ClientPreloader> clientPreloader_;
    std::unique_ptr<AppShell> gameClient_;
    std::optional<std::string> terminalData_;
    bool isStarted_ = false;
    bool startedByNotification_ = false;
    std::optional<NotificationNotice> startedWithNotificationEvent_;
    Step step_ = Step::ReadingMarker;

    // Listener keys with the store: one for the start-up steps, one for saves.
    const char startupKey_ = 0;
    const char saveKey_ = 0;

    // Saves asked for in one turn of the loop go to the store as one write of the last record,
    // so that the record on disk never holds half of a money movement (a stake without the win
    // it decided). The flush runs at the end of the turn, or at once when there is no loop.
    std::optional<std::string> pendingSave_;
    bool saveFlushPosted_ = false;
    bool closing_ = false;
    LifetimeGuard lifetime_; // revoked first thing at destruction

    // The saved state as the player sees it: a fault stands until a save succeeds; a
    // notice for kStoreNoticeMs. Before the shell is up both go to the splash.
    std::unique_ptr<StoreBanner> banner_;
    std::string faultText_;
    std::string noticeText_;
    std::string startupNotice_;
    std::uint64_t noticeTimer_ = 0;
};

} // namespace tav
