#pragma once
// One worker thread that owns one SQLite connection and runs jobs on it, one at
// a time, in the order they were submitted. A job returns the completion task,
// which is posted to the game loop; the work is announced to the loop from
// submission until that completion has been posted. A job that throws is
// reported on the game loop's debug log; it posts no completion.

#include "app/SqliteDatabase.h"
#include "platform/EventLoop.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tav {

class SqliteWorker {
public:
    using Job = std::function<Task(SqliteDatabase&)>;

    SqliteWorker();
    // Runs what is still queued, posts its completions, then joins the thread.
    ~SqliteWorker();
    SqliteWorker(const SqliteWorker&) = delete;
    SqliteWorker& operator=(const SqliteWorker&) = delete;

    void submit(EventLoop& loop, Job job);
    // Runs on the worker thread after a job that leaves the queue empty, before that
    // job's completion is posted. Set it before the first submit.
    void setOnIdle(std::function<void(SqliteDatabase&)> onIdle);

private:
    struct Entry {
        EventLoop* loop;
        Job job;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Entry> queue_;
    bool stopping_ = false;
    std::function<void(SqliteDatabase&)> onIdle_;
    SqliteDatabase db_; // touched only by the worker thread
    std::thread thread_;
};

} // namespace tav
