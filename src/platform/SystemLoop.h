#pragma once
// A real-time event loop on the steady clock for programs without a window
// (the headless game run and tools). The SDL front end has its own loop that
// also waits on window events; both share TimerQueue.

#include "platform/EventLoop.h"
#include "platform/TimerQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tav {

class SystemLoop : public EventLoop {
public:
    SystemLoop();
    std::int64_t nowMs() const override;
    void post(Task task) override;
    void postFromAnyThread(Task task) override;
    TimerId setTimeout(std::int64_t delayMs, Task task) override;
    TimerId setInterval(std::int64_t intervalMs, Task task) override;
    void cancel(TimerId id) override;
    void beginExternalWork() override {}
    void endExternalWork() override {}

    // Runs until quit() is called (from the game thread or any other).
    void run();
    // Runs for at most ms milliseconds of real time, or until quit().
    void runFor(std::int64_t ms);
    void quit();

protected:
    // Runs what is due and what other threads posted; returns the wait until
    // the next due entry (or maxWait).
    std::int64_t pump(std::int64_t maxWaitMs);
    void waitForWork(std::int64_t ms);

private:
    std::chrono::steady_clock::time_point start_;
    TimerQueue queue_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Task> incoming_;
    std::atomic<bool> quit_{false};
};

} // namespace tav
