/*
 * Runs queued tasks against a clock that changes only in advance(). Tasks from other threads wait
 * in a list under the mutex until settleExternal() moves them into the timer queue. The queue
 * itself is used without a lock, so it belongs to the loop's thread.
 */
#include "platform/headless/VirtualLoop.h"

namespace tav {

void VirtualLoop::post(Task task) {
    queue_.add(now_, 0, std::move(task));
}

void VirtualLoop::postFromAnyThread(Task task) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(task));
    cv_.notify_all();
}

TimerId VirtualLoop::setTimeout(std::int64_t delayMs, Task task) {
    return queue_.add(now_ + (delayMs < 0 ? 0 : delayMs), 0, std::move(task));
}

TimerId VirtualLoop::setInterval(std::int64_t intervalMs, Task task) {
    // A period of 0 marks the one-shot entries, so an interval needs at least 1.
    if (intervalMs < 1) intervalMs = 1;
    return queue_.add(now_ + intervalMs, intervalMs, std::move(task));
}

void VirtualLoop::cancel(TimerId id) {
    queue_.cancel(id);
}

void VirtualLoop::beginExternalWork() {
    std::lock_guard lock(mutex_);
    ++external_;
}

void VirtualLoop::endExternalWork() {
    std::lock_guard lock(mutex_);
    --external_;
    cv_.notify_all();
}

void VirtualLoop::settleExternal() {
    std::vector<Task> arrived;
    {
        std::unique_lock lock(mutex_);
        // Blocks until each beginExternalWork() has had its endExternalWork().
        cv_.wait(lock, [&] { return external_ == 0; });
        arrived.swap(incoming_);
    }
    for (auto& t : arrived) queue_.add(now_, 0, std::move(t));
}

void VirtualLoop::runUntilIdle() {
    for (;;) {
        settleExternal();
        if (!queue_.runOne(now_)) {
            std::lock_guard lock(mutex_);
            if (incoming_.empty() && external_ == 0) return;
        }
    }
}

void VirtualLoop::advance(std::int64_t ms) {
    // From 0 with one-shot entries due at 30 and 80, advance(50) runs the first with the clock at
    // 30, then stops at 50.
    const std::int64_t target = now_ + (ms < 0 ? 0 : ms);
    for (;;) {
        runUntilIdle();
        auto due = queue_.nextDue();
        if (!due || *due > target) break;
        now_ = *due;
    }
    now_ = target;
    runUntilIdle();
}

std::int64_t VirtualLoop::nextDelay() const {
    auto due = queue_.nextDue();
    return due ? *due - now_ : -1;
}

} // namespace tav
