#pragma once
// An event loop on a virtual clock. Time moves only through advance(); inside a
// callback it stands still. Before moving time forward the loop waits for every
// announced piece of external work (store, HTTP) to post its completion, so the
// same script gives the same result on any machine.

#include "platform/EventLoop.h"
#include "platform/TimerQueue.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace tav {

class VirtualLoop final : public EventLoop {
public:
    std::int64_t nowMs() const override { return now_; }
    void post(Task task) override;
    void postFromAnyThread(Task task) override;
    TimerId setTimeout(std::int64_t delayMs, Task task) override;
    TimerId setInterval(std::int64_t intervalMs, Task task) override;
    void cancel(TimerId id) override;
    void beginExternalWork() override;
    void endExternalWork() override;

    // Runs everything that falls due within the next ms milliseconds, in due
    // order, then leaves the clock at now + ms.
    void advance(std::int64_t ms);
    // Runs what is due now (including completions of external work), without
    // moving time.
    void runUntilIdle();

    std::size_t pendingCount() const { return queue_.size(); }
    // Milliseconds until the next entry is due, or -1 when nothing is queued.
    std::int64_t nextDelay() const;

private:
    void settleExternal();

    std::int64_t now_ = 0;
    TimerQueue queue_;
    std::mutex mutex_;
    std::condition_variable cv_;
    int external_ = 0;
    std::vector<Task> incoming_;
};

} // namespace tav
