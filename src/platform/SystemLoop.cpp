/*
 * Runs timers and posted tasks in due order on the thread that calls run() or runFor(), and sleeps
 * between them. Tasks from other threads wait in incoming_ under the mutex until pump() moves them
 * into queue_, which has no lock and so belongs to the loop's thread.
 */
#include "platform/SystemLoop.h"

namespace tav {

SystemLoop::SystemLoop() : start_(std::chrono::steady_clock::now()) {}

std::int64_t SystemLoop::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void SystemLoop::post(Task task) {
    queue_.add(nowMs(), 0, std::move(task));
}

void SystemLoop::postFromAnyThread(Task task) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(task));
    cv_.notify_all();
}

TimerId SystemLoop::setTimeout(std::int64_t delayMs, Task task) {
    return queue_.add(nowMs() + (delayMs < 0 ? 0 : delayMs), 0, std::move(task));
}

TimerId SystemLoop::setInterval(std::int64_t intervalMs, Task task) {
    // An interval of 0 would make the queue treat the timer as a single shot.
    if (intervalMs < 1) intervalMs = 1;
    return queue_.add(nowMs() + intervalMs, intervalMs, std::move(task));
}

void SystemLoop::cancel(TimerId id) {
    queue_.cancel(id);
}

std::int64_t SystemLoop::pump(std::int64_t maxWaitMs) {
    std::vector<Task> arrived;
    {
        std::lock_guard lock(mutex_);
        arrived.swap(incoming_);
    }
    const std::int64_t now = nowMs();
    for (auto& t : arrived) queue_.add(now, 0, std::move(t));
    // Run only what was due when this pump began, so a busy timer cannot starve input.
    int budget = 10000;
    // The budget ends a pump whose tasks keep posting more within the same millisecond.
    while (budget-- > 0 && !quit_ && queue_.runOne(now)) {
    }
    auto due = queue_.nextDue();
    if (!due) return maxWaitMs;
    std::int64_t wait = *due - nowMs();
    if (wait < 0) wait = 0;
    return wait < maxWaitMs ? wait : maxWaitMs;
}

void SystemLoop::waitForWork(std::int64_t ms) {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a task posted since pump() ends the wait at
    // once.
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !incoming_.empty() || quit_.load(); });
}

void SystemLoop::run() {
    while (!quit_) waitForWork(pump(1000));
}

void SystemLoop::runFor(std::int64_t ms) {
    const std::int64_t end = nowMs() + ms;
    while (!quit_) {
        std::int64_t left = end - nowMs();
        if (left <= 0) break;
        std::int64_t wait = pump(left);
        if (wait > 0) waitForWork(wait);
    }
}

void SystemLoop::quit() {
    quit_ = true;
    // Taking the lock keeps the notice from falling between a waiter's test of quit_ and its
    // sleep.
    std::lock_guard lock(mutex_);
    cv_.notify_all();
}

} // namespace tav
