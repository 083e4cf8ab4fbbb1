/*
 * Keeps entries in a map ordered by due time and then by a rising sequence number, so equal due
 * times run in the order they were added. A second map leads from an id to its key for cancel();
 * both must change together.
 */
#include "platform/TimerQueue.h"

#include <memory>

namespace tav {

TimerId TimerQueue::add(std::int64_t dueMs, std::int64_t intervalMs, Task task) {
    TimerId id = nextId_++;
    Key key{dueMs, nextSeq_++};
    queue_.emplace(key, Entry{id, intervalMs, std::make_shared<Task>(std::move(task))});
    byId_.emplace(id, key);
    return id;
}

void TimerQueue::cancel(TimerId id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    queue_.erase(it->second);
    byId_.erase(it);
}

std::optional<std::int64_t> TimerQueue::nextDue() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first.due;
}

bool TimerQueue::runOne(std::int64_t nowMs) {
    if (queue_.empty()) return false;
    auto it = queue_.begin();
    if (it->first.due > nowMs) return false;
    Key key = it->first;
    Entry entry = std::move(it->second);
    queue_.erase(it);
    byId_.erase(entry.id);
    // Keep the task alive while it runs even if it cancels itself.
    std::shared_ptr<Task> task = entry.task;
    if (entry.interval > 0) {
        std::int64_t next = key.due + entry.interval;
        // Due at 100 with interval 50: a run at 130 re-arms for 150, a run at 170 for 220,
        // skipping the missed one.
        if (next <= nowMs) next = nowMs + entry.interval;
        Key nk{next, nextSeq_++};
        queue_.emplace(nk, Entry{entry.id, entry.interval, task});
        byId_.emplace(entry.id, nk);
    }
    (*task)();
    return true;
}

} // namespace tav
