/*
 * Hands jobs from submitting threads to one thread through a queue guarded by a mutex, and sends
 * each completion back to the loop given with its job. Stopping only ends the thread once the
 * queue is empty.
 */
#include "app/SqliteWorker.h"

#include "state/Log.h"

#include <exception>
#include <string>

namespace tav {

// The thread is the last member, so the mutex, queue and connection exist before run() uses them.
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
    // Announced before queueing; otherwise the worker could finish the job and end the work before
    // it had begun.
    loop.beginExternalWork();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Entry{&loop, std::move(job)});
    }
    cv_.notify_all();
}

void SqliteWorker::setOnIdle(std::function<void(SqliteDatabase&)> onIdle) {
    std::lock_guard lock(mutex_);
    onIdle_ = std::move(onIdle);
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
        std::string thrown;
        try {
            done = entry.job(db_);
        } catch (const std::exception& e) {
            thrown = e.what();
        } catch (...) {
            thrown = "an exception of unknown type";
        }
        if (!thrown.empty()) {
            // Nothing crosses the thread; the job's completion is lost, and the log says so.
            done = [thrown] { Log::write("SqliteWorker->a store job failed and was dropped: " + thrown); };
        }
        std::function<void(SqliteDatabase&)> onIdle;
        {
            std::lock_guard lock(mutex_);
            // Checked again, since jobs may have arrived while this one ran. The hook is copied so
            // that it runs without the lock.
            if (queue_.empty()) onIdle = onIdle_;
        }
        if (onIdle) {
            try {
                onIdle(db_);
            } catch (...) {
                db_.close();
            }
        }
        // Posted before the work is ended, so the loop never sees the work finished with its
        // completion still to come.
        if (done) entry.loop->postFromAnyThread(std::move(done));
        entry.loop->endExternalWork();
    }
    db_.close();
}

} // namespace tav
