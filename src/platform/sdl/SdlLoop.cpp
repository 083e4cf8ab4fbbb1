#include "platform/sdl/SdlLoop.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace tav {

namespace {
// Most SDL events handled in one round, so a flood of motion events cannot starve the timers.
constexpr int kMaxEventsPerRound = 256;
// Most queue entries run in one round, so a task that keeps posting cannot starve input.
constexpr int kMaxTasksPerRound = 10000;
// Longest sleep of run() when nothing is queued.
constexpr std::int64_t kIdleWaitMs = 1000;
} // namespace

SdlLoop::SdlLoop(MonotonicClock clock) : clock_(std::move(clock)) {
    if (!clock_) {
        const auto start = std::chrono::steady_clock::now();
        clock_ = [start] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         start)
                .count();
        };
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == std::numeric_limits<Uint32>::max()) wakeEvent_ = SDL_USEREVENT;
}

SdlLoop::~SdlLoop() {
    // Drop our wake-ups still queued so a later loop does not see them.
    SDL_FlushEvent(wakeEvent_);
}

void SdlLoop::post(Task task) {
    queue_.add(nowMs(), 0, std::move(task));
}

void SdlLoop::postFromAnyThread(Task task) {
    bool needWake = false;
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(task));
        needWake = !wakePending_;
        wakePending_ = true;
    }
    if (needWake) wake();
}

TimerId SdlLoop::setTimeout(std::int64_t delayMs, Task task) {
    return queue_.add(nowMs() + (delayMs < 0 ? 0 : delayMs), 0, std::move(task));
}

TimerId SdlLoop::setInterval(std::int64_t intervalMs, Task task) {
    if (intervalMs < 1) intervalMs = 1;
    return queue_.add(nowMs() + intervalMs, intervalMs, std::move(task));
}

void SdlLoop::cancel(TimerId id) {
    queue_.cancel(id);
}

std::int64_t SdlLoop::nextDelay() const {
    auto due = queue_.nextDue();
    if (!due) return -1;
    std::int64_t d = *due - nowMs();
    return d < 0 ? 0 : d;
}

void SdlLoop::wake() {
    SDL_Event ev{};
    ev.type = wakeEvent_;
    // Fails only when SDL's queue is full, and then the loop is awake anyway.
    SDL_PushEvent(&ev);
}

void SdlLoop::quit() {
    quit_ = true;
    wake();
}

void SdlLoop::takeIncoming() {
    std::vector<Task> arrived;
    {
        std::lock_guard lock(mutex_);
        arrived.swap(incoming_);
        wakePending_ = false;
    }
    if (arrived.empty()) return;
    const std::int64_t now = nowMs();
    for (auto& t : arrived) queue_.add(now, 0, std::move(t));
}

void SdlLoop::runDue() {
    // Only what is due at the start of the round runs now.
    const std::int64_t now = nowMs();
    int budget = kMaxTasksPerRound;
    while (budget-- > 0 && !quit_ && queue_.runOne(now)) {
    }
}

void SdlLoop::dispatch(const SDL_Event& ev) {
    if (ev.type == wakeEvent_) return; // its work is taken in at the next round
    if (handler_) {
        handler_(ev);
    } else if (ev.type == SDL_QUIT) {
        quit_ = true;
    }
}

void SdlLoop::runOnce(std::int64_t maxWaitMs) {
    const std::int64_t started = nowMs();
    takeIncoming();
    runDue();
    if (beforeWait_ && !quit_) beforeWait_();
    std::int64_t busy = nowMs() - started;
    lastBusyMs_ = busy;
    if (quit_) return;

    std::int64_t wait = maxWaitMs < 0 ? 0 : maxWaitMs;
    {
        std::lock_guard lock(mutex_);
        if (!incoming_.empty()) wait = 0;
    }
    const std::int64_t delay = nextDelay();
    if (delay >= 0 && delay < wait) wait = delay;
    if (wakeBy_ >= 0) {
        wait = std::min(wait, std::max<std::int64_t>(0, wakeBy_ - nowMs()));
        wakeBy_ = -1;
    }
    if (wait > std::numeric_limits<int>::max()) wait = std::numeric_limits<int>::max();

    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, static_cast<int>(wait)) == 0) return;
    const std::int64_t woken = nowMs();
    dispatch(ev);
    for (int n = 1; n < kMaxEventsPerRound && !quit_ && SDL_PollEvent(&ev); ++n) dispatch(ev);
    busy += nowMs() - woken;
    lastBusyMs_ = busy;
}

void SdlLoop::run() {
    while (!quit_) runOnce(kIdleWaitMs);
}

} // namespace tav
