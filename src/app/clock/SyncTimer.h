#pragma once
// The server clock: the current time in whole seconds as told by the time server,
// counted on by one second per tick between synchronisations. 0 means "not
// synchronised". The one clock is reached through sharedInstance() and lives
// until the end of the run.
//
// Synchronisation is one GET of services().timeServerUrl. The body must be a plain
// whole number of seconds (white space around it allowed, nothing else) that fits a
// signed 32-bit integer, is not before services().earliestServerTime and is not
// more than a year ahead of both the last synchronised time (counted on) and the
// device's clock; anything else is a failure.
// After a success the next request follows in longSyncTimeoutDelay; after a failure
// in shortSyncTimeoutDelay while not synchronised, else in longSyncTimeoutDelay.
// An activation resets the clock to 0 and asks again at once; a request still
// under way at that moment is abandoned (its answer is ignored), so only one next
// request is ever pending.

#include "platform/EventLoop.h"
#include "platform/LifetimeGuard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

struct HttpResponse;

class SyncTimer {
    // Only the class can make one, so only sharedInstance() reaches the real constructor.
    class Key {
        explicit Key() = default;
        friend class SyncTimer;
    };

public:
    static constexpr unsigned shortSyncTimeoutDelay = 20000;
    static constexpr unsigned longSyncTimeoutDelay = 300000;
    static constexpr std::int64_t kTickMs = 1000;

    // The clock of the current run (app/GameRun.h), created on first use: the tick starts
    // and the first request goes out. It ends with the run: its timers stop and its
    // request is abandoned.
    static SyncTimer& sharedInstance();

    // Creating a clock in any other way is refused: logs the reason and throws
    // std::logic_error("Incorrect singletone SyncTimer initializing").
    SyncTimer();
    explicit SyncTimer(Key);
    ~SyncTimer();
    SyncTimer(const SyncTimer&) = delete;
    SyncTimer& operator=(const SyncTimer&) = delete;

    double time() const { return time_; }
    // The current page's once-a-second callback, called only while synchronised.
    // An empty function counts as one that does nothing.
    std::function<void()> onTick;
    // Whether the clock is offline: its last request failed (the time server cannot be
    // reached, or answered something that is not a plausible time) while it had no time
    // yet, so it retries every shortSyncTimeoutDelay. A success ends it.
    bool offline() const { return offline_; }
    // The current page's callback for a change of offline(), reset by the page host
    // like onTick. An empty function counts as one that does nothing.
    std::function<void()> onOfflineChange;

    // To be called on every activation of the application.
    void onActivate();

    // Reads a time server body: decimal digits with optional white space around
    // them, or nothing when the body is anything else (a sign, a fraction, an
    // exponent, other text) or the number does not fit a signed 32-bit integer.
    static std::optional<std::int32_t> parseTime(std::string_view body);

private:
    void tick();
    void synchronise();
    void onAnswer(const HttpResponse& response);
    void onFailure(const std::string& text);
    void scheduleNext(unsigned delayMs);
    void setOffline(bool offline);
    // The latest answer taken as plausible now, in server seconds.
    std::int64_t latestPlausible() const;

    double time_ = 0;
    bool offline_ = false;
    std::int64_t lastSynced_ = 0;     // the last answer taken (kept across activations)
    std::int64_t lastSyncedAtMs_ = 0; // the loop's time when it came
    EventLoop* loop_ = nullptr;
    TimerId tickTimer_ = 0;
    TimerId syncTimer_ = 0;
    std::uint64_t request_ = 0; // the request whose answer is awaited; earlier ones are abandoned
    LifetimeGuard lifetime_;
};

} // namespace tav
