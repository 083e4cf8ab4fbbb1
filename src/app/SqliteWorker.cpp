#include "app/SqliteWorker.h"

namespace tav {

SqliteWorker::SqliteWorker() : thread_([this] { run(); }) {}

SqliteWorker::~SqliteWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void SqliteWorker::submit(EventLoop& loop, Job job) {
    loop.beginExternalWork();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Entry{&loop, std::move(job)});
    }
    cv_.notify_all();
}

void SqliteWorker::run() {
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) break; // stopping, and everything has been run
            entry = std::move(queue_.front());
            queue_.pop_front();
        }
        Task done;
        try {
            done = entry.job(db_);
        } catch (...) {
            done = nullptr; // a job never throws across the thread; drop a stray exception
        }
        if (done) entry.loop->postFromAnyThread(std::move(done));
        entry.loop->endExternalWork();
    }
    db_.close();
}

} // namespace tav
