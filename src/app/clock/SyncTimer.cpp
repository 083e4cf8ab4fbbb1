/*
 * Keeps a count of server seconds going between HTTP answers. Two loop timers drive it: an
 * interval that adds one second to time_, and a one-shot that sends the next request. An awaited
 * request ends in onAnswer or onFailure, and both arm the one-shot again through scheduleNext, so
 * the cycle sustains itself. A time_ of 0 marks the clock as not synchronised: it holds the tick
 * still, selects the retry delay and decides whether a failure turns the clock offline.
 */
#include "app/clock/SyncTimer.h"

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"
#include "state/Log.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace tav {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

SyncTimer& SyncTimer::sharedInstance() {
    return RunSlot<SyncTimer>::require("the server clock").get([] { return new SyncTimer(Key{}); });
}

SyncTimer::SyncTimer() {
    Log::write("Incorrect singletone SyncTimer initializing. Use sharedInstance.");
    throw std::logic_error("Incorrect singletone SyncTimer initializing");
}

SyncTimer::SyncTimer(Key) : loop_(services().loop) {
    tickTimer_ = loop_->setInterval(kTickMs, lifetime_.wrap([this] { tick(); }));
    synchronise();
}

SyncTimer::~SyncTimer() {
    if (loop_) {
        loop_->cancel(tickTimer_);
        loop_->cancel(syncTimer_);
    }
}

void SyncTimer::tick() {
    if (time_ == 0) return;
    time_ += 1;
    if (!onTick) return;
    auto callback = onTick; // the callback may replace itself
    try {
        callback();
    } catch (const std::exception& e) {
        Log::write(e.what());
    } catch (...) {
        Log::write("SyncTimer->onTick: unknown error");
    }
}

// The pending one-shot is cancelled first, or it would fire later and supersede the request sent
// here. lastSynced_ is kept, so latestPlausible can still judge the new answer, and offline_ stays
// as it was until that answer or failure arrives.
void SyncTimer::onActivate() {
    time_ = 0;
    loop_->cancel(syncTimer_);
    syncTimer_ = 0;
    synchronise();
}

void SyncTimer::synchronise() {
    // Each request carries its own number: if request 5 is under way when an activation sends
    // number 6, answer 5 no longer matches and changes neither the time nor the timer.
    const std::uint64_t request = ++request_;
    HttpClient* http = services().http;
    if (!http) {
        onFailure("no HTTP client");
        return;
    }
    try {
        http->get(services().timeServerUrl, lifetime_.wrap([this, request](const HttpResponse& response) {
            if (request != request_) return; // abandoned by an activation
            onAnswer(response);
        }));
    } catch (const std::exception& e) {
        // An exception from get counts as a failed request, so the retry is still armed.
        onFailure(e.what());
    }
}

void SyncTimer::onAnswer(const HttpResponse& response) {
    if (!response.ok) {
        onFailure(response.error);
        return;
    }
    auto value = parseTime(response.body);
    if (!value) {
        onFailure("Incorrect time format: " + response.body);
        return;
    }
    if (*value < services().earliestServerTime) {
        onFailure("Time before " + std::to_string(services().earliestServerTime) + ": " + response.body);
        return;
    }
    if (const std::int64_t latest = latestPlausible(); *value > latest) {
        onFailure("Time more than a year ahead (after " + std::to_string(latest) + "): " + response.body);
        return;
    }
    time_ = *value;
    lastSynced_ = *value;
    lastSyncedAtMs_ = loop_->nowMs();
    scheduleNext(longSyncTimeoutDelay);
    // Comes last, so that the callback finds the new time in place and the next request scheduled.
    setOffline(false);
}

void SyncTimer::onFailure(const std::string& text) {
    Log::write("Error while connecting time server: " + text);
    // A failure while the clock is running leaves it counting on its own and does not report it as
    // offline.
    scheduleNext(time_ == 0 ? shortSyncTimeoutDelay : longSyncTimeoutDelay);
    if (time_ == 0) setOffline(true);
}

void SyncTimer::setOffline(bool offline) {
    // Repeated failures reach the callback once, at the change.
    if (offline_ == offline) return;
    offline_ = offline;
    if (!onOfflineChange) return;
    auto callback = onOfflineChange; // as for onTick: it may replace itself, and a fault is logged
    try {
        callback();
    } catch (const std::exception& e) {
        Log::write(e.what());
    } catch (...) {
        Log::write("SyncTimer->onOfflineChange: unknown error");
    }
}

void SyncTimer::scheduleNext(unsigned delayMs) {
    loop_->cancel(syncTimer_);
    syncTimer_ = loop_->setTimeout(delayMs, lifetime_.wrap([this] {
        syncTimer_ = 0;
        synchronise();
    }));
}

// For example, an answer of 1000000 taken 90500 ms ago gives a base of 1000090, and a year of
// 31536000 s on top puts the limit at 32536090, unless the device's clock is later.
std::int64_t SyncTimer::latestPlausible() const {
    constexpr std::int64_t kYear = 365LL * 24 * 3600;
    std::int64_t base = 0;
    if (lastSynced_ > 0)
        base = lastSynced_ + std::max<std::int64_t>(0, (loop_->nowMs() - lastSyncedAtMs_) / 1000);
    // The device's own clock only widens the window: an answer is refused when it
    // is more than a year ahead of both the counted-on server time and the device.
    if (const WallClock* wall = services().wallClock) base = std::max(base, wall->unixMs() / 1000);
    // With neither an earlier answer nor a device clock to compare with, the 32-bit range is the
    // one limit left.
    if (base == 0) return std::numeric_limits<std::int32_t>::max();
    return std::min<std::int64_t>(base + kYear, std::numeric_limits<std::int32_t>::max());
}

std::optional<std::int32_t> SyncTimer::parseTime(std::string_view body) {
    std::size_t i = 0;
    while (i < body.size() && isSpace(body[i])) ++i;
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (body[i] - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the body is:
        // 2147483647 passes, 2147483648 is refused.
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    // Only white space may follow: "1.7e9" or "12abc" is not a time.
    for (; i < body.size(); ++i)
        if (!isSpace(body[i])) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace tav
