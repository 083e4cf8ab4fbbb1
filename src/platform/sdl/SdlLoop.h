#pragma once
// The window's event loop. Timers and posted tasks share the TimerQueue of the
// other loops; between them the loop sleeps in SDL_WaitEventTimeout until the
// next timer falls due or an SDL event (window, mouse, touch, keyboard, or the
// wake-up pushed by postFromAnyThread) arrives. SDL events are handed to the
// event handler on the game thread. No SDL timers are used.
//
// The SDL events subsystem must be initialised before the loop is created.

#include "platform/EventLoop.h"
#include "platform/TimerQueue.h"

#include <SDL.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace tav {

class SdlLoop final : public EventLoop {
public:
    // Monotonic milliseconds; the default counts on the steady clock from the
    // loop's creation. Tests hand in a clock of their own.
    using MonotonicClock = std::function<std::int64_t()>;
    using EventHandler = std::function<void(const SDL_Event&)>;

    explicit SdlLoop(MonotonicClock clock = {});
    ~SdlLoop() override;
    SdlLoop(const SdlLoop&) = delete;
    SdlLoop& operator=(const SdlLoop&) = delete;

    std::int64_t nowMs() const override { return clock_(); }
    void post(Task task) override;
    void postFromAnyThread(Task task) override;
    TimerId setTimeout(std::int64_t delayMs, Task task) override;
    TimerId setInterval(std::int64_t intervalMs, Task task) override;
    void cancel(TimerId id) override;
    void beginExternalWork() override {}
    void endExternalWork() override {}

    // Receives every SDL event except the loop's own wake-ups. Without a
    // handler, SDL_QUIT ends the loop.
    void setEventHandler(EventHandler handler) { handler_ = std::move(handler); }
    // Runs every round after the due timers and before the loop sleeps: the
    // place to present a frame that those timers produced.
    void setBeforeWait(Task hook) { beforeWait_ = std::move(hook); }

    // The coming wait ends by atMs (the loop's time) at the latest: a front end that draws on the
    // display's refresh asks for its next one. Holds for one wait only.
    void wakeBy(std::int64_t atMs) {
        if (wakeBy_ < 0 || atMs < wakeBy_) wakeBy_ = atMs;
    }

    // Runs until quit().
    void run();
    // One round: takes in what other threads posted, runs the tasks and timers
    // due now, runs the before-wait hook, then waits at most maxWaitMs for the next due timer or an SDL
    // event and handles every SDL event that is waiting.
    void runOnce(std::int64_t maxWaitMs);
    // Thread-safe; wakes the loop. run() returns after the current callback.
    void quit();
    bool quitRequested() const { return quit_.load(); }

    std::size_t pendingCount() const { return queue_.size(); }
    // Milliseconds until the next entry is due (0 when overdue), or -1 when nothing is queued.
    std::int64_t nextDelay() const;

    // Milliseconds the last round spent working (its tasks, timers, the before-wait hook and the
    // events it handled), the wait left out: how long that round kept the loop from answering.
    std::int64_t lastBusyMs() const { return lastBusyMs_; }

    // The SDL event type of the loop's wake-ups.
    Uint32 wakeEventType() const { return wakeEvent_; }

private:
    void takeIncoming();
    void runDue();
    void dispatch(const SDL_Event& ev);
    void wake();

    MonotonicClock clock_;
    TimerQueue queue_;
    EventHandler handler_;
    Task beforeWait_;
    Uint32 wakeEvent_ = 0;

    std::mutex mutex_;
    std::vector<Task> incoming_;
    bool wakePending_ = false; // guarded by mutex_: one wake-up event in SDL's queue at a time
    std::atomic<bool> quit_{false};
    std::int64_t lastBusyMs_ = 0;
    std::int64_t wakeBy_ = -1;
};

} // namespace tav
