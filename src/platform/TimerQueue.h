#pragma once
// The ordered queue of tasks and timers shared by the virtual and the real loops.

#include "platform/EventLoop.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace tav {

class TimerQueue {
public:
    // Adds an entry due at dueMs; interval > 0 makes it repeat.
    TimerId add(std::int64_t dueMs, std::int64_t intervalMs, Task task);
    void cancel(TimerId id);

    // Due time of the earliest entry, if any.
    std::optional<std::int64_t> nextDue() const;

    // Runs the earliest entry if it is due at or before nowMs. A repeating
    // entry is re-armed at its due time + interval, or now + interval when it
    // ran late, before its task runs. Returns false when nothing was due.
    bool runOne(std::int64_t nowMs);

    std::size_t size() const { return byId_.size(); }
    bool empty() const { return byId_.empty(); }

private:
    struct Key {
        std::int64_t due;
        std::uint64_t seq;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    struct Entry {
        TimerId id;
        std::int64_t interval;
        std::shared_ptr<Task> task;
    };
    std::map<Key, Entry> queue_;
    std::unordered_map<TimerId, Key> byId_;
    std::uint64_t nextSeq_ = 1;
    TimerId nextId_ = 1;
};

} // namespace tav
