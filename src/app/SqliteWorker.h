#pragma once
// One worker thread that owns one SQLite connection and runs jobs on it, one at
// a time, in the order they were submitted. A job returns the completion task,
// which is posted to the game loop; the work is announced to the loop from
// submission until that completion has been posted.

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
    SqliteDatabase db_; // touched only by the worker thread
    std::thread thread_;
};

} // namespace tav
