// The store's worker where there are no threads (the browser build): a job runs at once on the
// game thread, inside submit(), and its completion is posted to the loop, so that a completion
// still never arrives inside a request. A statement on the in-memory file system takes well
// under a millisecond; the connection is closed after every job, as the threaded worker does
// once its queue is empty, so the files are whole between two jobs.
#include "app/SqliteWorker.h"

#include "state/Log.h"

#include <exception>
#include <string>

namespace tav {

SqliteWorker::SqliteWorker() = default;

SqliteWorker::~SqliteWorker() {
    stopping_ = true; // nothing is queued: every job ran inside its submit()
    db_.close();
}

void SqliteWorker::submit(EventLoop& loop, Job job) {
    Task done;
    std::string thrown;
    try {
        done = job(db_);
    } catch (const std::exception& e) {
        thrown = e.what();
    } catch (...) {
        thrown = "an exception of unknown type";
    }
    if (!thrown.empty())
        done = [thrown] { Log::write("SqliteWorker->a store job failed and was dropped: " + thrown); };
    if (onIdle_) {
        try {
            onIdle_(db_);
        } catch (...) {
            db_.close();
        }
    }
    if (done) loop.post(std::move(done));
}

void SqliteWorker::setOnIdle(std::function<void(SqliteDatabase&)> onIdle) {
    onIdle_ = std::move(onIdle);
}

void SqliteWorker::run() {}

} // namespace tav
