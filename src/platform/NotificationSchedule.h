#pragma once
// The saved notification schedule of the desktop: the repeating notifications
// the game has scheduled, the firings that have fallen, and whether each firing
// has been redeemed (its bonus given). Plain data and plain operations on it, no
// timers and no clock: every operation is told the time. The file format is
// described in docs/notifications.md.
//
// Firings: notification n fires at n.firstFireUnixMs + k * repeat (k >= 0). The
// schedule keeps one firing record per notification id, the latest that has
// fallen; an older one that was never redeemed lapses when a newer one of the
// same id falls (one notification of an id is on show at a time, as on a
// device). A firing is redeemed at most once.
//
// Cancelling and rescheduling first record what has fallen until then, so a
// firing that fell and was not redeemed stays redeemable after its
// notification was scheduled anew.

#include "platform/Notifications.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tav {

struct ScheduledNotification {
    // As handed to the service; firstFireInSeconds is as it was asked.
    NotificationRequest request;
    // The first firing, on a whole second: the second of scheduling + firstFireInSeconds.
    std::int64_t firstFireUnixMs = 0;
};

struct NotificationFiring {
    int id = 0;
    std::int64_t atUnixMs = 0; // the instant it fell
    // What the notification shows and carries, as scheduled when it fell.
    std::string title;
    std::string text;
    std::string action;
    nlohmann::json extra = nlohmann::json::object();
    bool redeemed = false;
    std::string redeemedBy;            // kRedeemedReceived or kRedeemedOpened, empty while not redeemed
    std::int64_t redeemedAtUnixMs = 0; // 0 while not redeemed
};

class NotificationSchedule {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kRedeemedReceived = "received"; // a notice to the running game
    static constexpr const char* kRedeemedOpened = "opened";     // the game opened from it

    std::vector<ScheduledNotification> notifications;
    std::vector<NotificationFiring> firings; // at most one per id

    // The latest firing of n at or before tMs, or nothing when none has fallen by then.
    static std::optional<std::int64_t> latestFiring(const ScheduledNotification& n, std::int64_t tMs);
    // The first firing of n strictly after tMs, or nothing (a one-off already fallen).
    static std::optional<std::int64_t> nextFiring(const ScheduledNotification& n, std::int64_t tMs);

    // Records the latest firing of every notification that has fallen by tMs, unless it
    // is recorded already. Returns whether anything changed.
    bool settle(std::int64_t tMs);
    // The firings that have fallen by tMs and are not redeemed, oldest first (the
    // schedule itself is left as it is).
    std::vector<NotificationFiring> due(std::int64_t tMs) const;
    // Redeems the firing of id that has fallen by tMs and is not redeemed yet, and
    // returns it; nothing when there is none (no such notification, not fallen yet,
    // or redeemed already).
    std::optional<NotificationFiring> redeem(int id, std::int64_t tMs, const std::string& by);

    // Schedules request at nowMs, replacing a notification with the same id (what
    // fell before is recorded first). A first firing in the past is refused.
    bool schedule(const NotificationRequest& request, std::int64_t nowMs);
    // Cancels every notification; the firings that fell by nowMs are kept.
    void cancelAll(std::int64_t nowMs);

    // The earliest firing of any notification strictly after tMs.
    std::optional<std::int64_t> nextFiringOfAny(std::int64_t tMs) const;
    const NotificationFiring* firing(int id) const;
    const ScheduledNotification* notification(int id) const;

    nlohmann::json toJson() const;
    // Reads a document of version 1 (notifications only) or 2. Throws on anything
    // that is not such a document; a notification with times no scheduling could
    // have written is dropped (its id is added to dropped, when given).
    static NotificationSchedule fromJson(const nlohmann::json& doc, std::vector<int>* dropped = nullptr);

    // The whole file at path, parsed; nothing when it is missing or unreadable
    // (error says which).
    static std::optional<NotificationSchedule> readFile(const std::string& path, std::string& error);
    // Writes the file whole: a temporary file beside it, flushed to the disk, renamed
    // over it, and the folder flushed. On failure the old file is untouched.
    bool writeFile(const std::string& path, std::string& error) const;
};

// The schedule in a data folder: notifications.json and its last good copy,
// notifications.json.bak.
class NotificationScheduleFile {
public:
    static constexpr const char* kFileName = "notifications.json";
    static constexpr const char* kBackupSuffix = ".bak";

    explicit NotificationScheduleFile(std::string dataDir);

    std::string path() const;
    std::string backupPath() const;

    struct Loaded {
        NotificationSchedule schedule;
        bool found = false;                // a readable file or copy was there
        bool restored = false;             // the file was missing or damaged and the copy was read
        std::vector<std::string> problems; // one line for each file that could not be read
    };
    // Reads the file, else its last good copy; a restored copy is written back as the file.
    Loaded load() const;
    // Writes the file, then the copy, each whole.
    bool save(const NotificationSchedule& schedule, std::string& error) const;

private:
    std::string dataDir_;
};

} // namespace tav
