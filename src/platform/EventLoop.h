#pragma once
// The one game thread's event loop: posted tasks and timers in one queue,
// ordered by due time and then by posting order. Everything the game does runs
// inside a callback of this loop; other threads come back through postFromAnyThread.

#include <cstdint>
#include <functional>

namespace tav {

using TimerId = std::uint64_t;
using Task = std::function<void()>;

class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Monotonic milliseconds since the loop was created.
    virtual std::int64_t nowMs() const = 0;

    // Runs the task later on the game thread, after what is already due now.
    virtual void post(Task task) = 0;
    // Thread-safe: the task runs on the game thread as soon as the loop gets to it.
    virtual void postFromAnyThread(Task task) = 0;

    // One-shot and repeating timers. The id is never 0; cancelling an id that
    // has fired or never existed does nothing, and is safe inside any callback.
    virtual TimerId setTimeout(std::int64_t delayMs, Task task) = 0;
    virtual TimerId setInterval(std::int64_t intervalMs, Task task) = 0;
    virtual void cancel(TimerId id) = 0;

    // Work in flight on another thread whose completion will be posted back.
    // A virtual-clock loop waits for it to finish before it moves time forward,
    // so that a completion lands at the virtual time of its request.
    virtual void beginExternalWork() = 0;
    virtual void endExternalWork() = 0;
};

// Keeps a piece of external work announced for its lifetime.
class ExternalWork {
public:
    explicit ExternalWork(EventLoop& loop) : loop_(&loop) { loop_->beginExternalWork(); }
    ExternalWork(const ExternalWork&) = delete;
    ExternalWork& operator=(const ExternalWork&) = delete;
    ExternalWork(ExternalWork&& o) noexcept : loop_(o.loop_) { o.loop_ = nullptr; }
    ~ExternalWork() {
        if (loop_) loop_->endExternalWork();
    }

private:
    EventLoop* loop_;
};

} // namespace tav
