/*
 * Keeps named text values in an SQLite table, running the statements on a worker and handing the
 * results back to the event loop. With the store open, a request goes straight to runRead,
 * runReadAll or runWrite. Otherwise it leaves its data in members, subscribes a continuation to
 * INIT_SUCCESS and starts the opening. A request's job returns a closure that checks the lifetime
 * token before it touches the store. The Session belongs to the jobs and the other state to the
 * loop's side. Failures mark what to repeat, and a single retry timer leads back through onRetry.
 */
#include "app/PropertiesHolder.h"

#include "app/SqliteDatabase.h"
#include "app/SqliteStatement.h"
#include "app/SqliteWorker.h"
#include "app/StoreCopy.h"
#include "platform/Clock.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"
#include "platform/Storage.h"
#include "state/Log.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <future>

namespace tav {

namespace {

// SQLite reports a column's type as it was spelled in CREATE TABLE, so "text" and "TEXT" must both
// pass.
bool equalsNoCase(const std::string& a, const char* b) {
    const std::string_view bv(b);
    return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
               // tolower is undefined for negative arguments other than EOF, and a plain char
               // above 127 may be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The outcome of a failed statement; a broken connection is closed here, on the worker.
template <typename Outcome>
Outcome failure(SqliteDatabase& db, const std::string& what, const std::string& error, int code) {
    // The error text and code come in as arguments because they must be taken from the statement
    // or connection before it is closed here.
    Outcome o;
    o.reason = what + ": " + error;
    if (SqliteDatabase::isConnectionFault(code)) {
        // A lost outcome makes the completion call connectionLost, so that the store goes through
        // an opening again. Other faults leave the connection in use.
        o.lost = true;
        db.close();
    }
    return o;
}

// Checks that an existing properties table has exactly the layout the store writes.
std::string layoutProblem(SqliteDatabase& db) {
    // table_info gives one row per column: field 1 is the name, field 2 the declared type and
    // field 5 the column's place in the primary key, counted from 1, or 0 outside it.
    SqliteStatement info(db, "PRAGMA table_info(properties)");
    if (!info.ok()) return info.error();
    int columns = 0;
    bool nameOk = false, valueOk = false;
    for (;;) {
        auto step = info.step();
        if (step == SqliteStatement::Step::Error) return info.error();
        if (step == SqliteStatement::Step::Done) break;
        ++columns;
        const std::string column = info.columnText(1).value_or("");
        const std::string type = info.columnText(2).value_or("");
        const long long pk = info.columnInt(5);
        if (column == "name") nameOk = equalsNoCase(type, "TEXT") && pk == 1;
        if (column == "value") valueOk = equalsNoCase(type, "TEXT") && pk == 0;
    }
    // The count catches extra columns: a table (name TEXT PRIMARY KEY, value TEXT, note TEXT) sets
    // both flags but gives 3 columns and is refused.
    if (columns != 2 || !nameOk || !valueOk)
        return "the table properties has another layout than (name TEXT PRIMARY KEY, value TEXT)";
    return {};
}

// Renames the database and its journal files to one dated name beside them; returns the new name.
bool moveAside(const std::string& path, std::int64_t nowMs, std::string& movedTo, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path db(path);
    const fs::path dir = db.parent_path();
    const std::string stamp = StoreCopy::stampForFileName(nowMs);
    fs::path target;
    std::error_code ec;
    // Looks for a free name: the plain stamp first, then the stamp with "-2", "-3" and so on. A
    // leftover "-wal" file also makes a name taken, since SQLite would match it to the database
    // moved there.
    for (int n = 1;; ++n) {
        target = dir / (std::string(PropertiesHolder::kDamagedPrefix) + stamp +
                        (n > 1 ? "-" + std::to_string(n) : "") + ".db");
        if (!fs::exists(target, ec) && !fs::exists(target.string() + "-wal", ec)) break;
    }
    fs::rename(db, target, ec);
    if (ec) {
        error = "cannot move " + path + " aside: " + ec.message();
        return false;
    }
    // SQLite finds journal files by the database's name, so they must move along. Left behind,
    // they would lie beside the new database made at the old path. A failure here does not undo
    // the move, as the database itself has already gone.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path from(path + suffix);
        if (fs::exists(from, ec)) fs::rename(from, target.string() + suffix, ec);
    }
    movedTo = target.filename().string();
    return true;
}

// The low byte of an extended SQLite code is its primary code. For example SQLITE_CORRUPT_VTAB is
// 267, and 267 & 0xff gives 11, which is SQLITE_CORRUPT.
bool isDamage(int code) {
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}

// Opens path for the store: the connection, its busy time-out, and a read of the
// schema, which reads the file's header, so a file that is not a database is found
// here, before anything could be written to it.
bool connect(SqliteDatabase& db, const std::string& path, int busyMs, bool check, std::string& error,
             int& code) {
    if (!db.open(path, error)) {
        // isDamage does not count this code, so openSession leaves a file that merely cannot be
        // opened where it is.
        code = SQLITE_CANTOPEN;
        return false;
    }
    db.setBusyTimeout(busyMs);
    SqliteStatement probe(db, "SELECT count(*) FROM sqlite_master");
    if (!probe.ok() || probe.step() == SqliteStatement::Step::Error) {
        error = probe.error();
        code = probe.errorCode();
        db.close();
        return false;
    }
    // quick_check answers with the single row "ok" for a sound file and with descriptions of
    // problems otherwise. The first row is enough to decide, and no row at all counts as damage
    // too.
    if (check) {
        SqliteStatement quick(db, "PRAGMA quick_check");
        const auto step = quick.ok() ? quick.step() : SqliteStatement::Step::Error;
        if (step == SqliteStatement::Step::Error) {
            error = quick.error();
            code = quick.errorCode();
            db.close();
            return false;
        }
        const std::string verdict =
            step == SqliteStatement::Step::Row ? quick.columnText(0).value_or("") : "";
        if (verdict != "ok") {
            error = "database disk image is malformed (" + verdict + ")";
            code = SQLITE_CORRUPT;
            db.close();
            return false;
        }
    }
    return true;
}

// Rows are added as they are read, so after a false return the map may hold a part of the table
// and must not be used. A row without a name is skipped, and a missing value is read as empty
// text.
bool readRows(SqliteDatabase& db, std::map<std::string, std::string>& rows, std::string& error, int& code) {
    SqliteStatement all(db, "SELECT name, value FROM properties");
    if (!all.ok()) {
        error = all.error();
        code = all.errorCode();
        return false;
    }
    for (;;) {
        const auto step = all.step();
        if (step == SqliteStatement::Step::Done) return true;
        if (step == SqliteStatement::Step::Error) {
            error = all.error();
            code = all.errorCode();
            return false;
        }
        if (auto name = all.columnText(0)) rows[*name] = all.columnText(1).value_or("");
    }
}

// Writes all rows in one transaction, so the file holds either all of them or none. BEGIN
// IMMEDIATE takes the write lock at the start, so a lock held by another connection shows up
// before the first insert and not halfway through.
bool writeRows(SqliteDatabase& db, const std::map<std::string, std::string>& rows, std::string& error,
               int& code) {
    if (!db.exec("BEGIN IMMEDIATE", error)) {
        code = db.lastErrorCode();
        return false;
    }
    for (const auto& [name, value] : rows) {
        SqliteStatement insert(db, "INSERT OR REPLACE INTO properties (name, value) VALUES (?1, ?2)");
        if (!insert.ok() || !insert.bindText(1, name) || !insert.bindText(2, value) ||
            insert.step() != SqliteStatement::Step::Done) {
            error = insert.error();
            code = insert.errorCode();
            // The rollback gets a string of its own, so that its message cannot replace the error
            // that caused it.
            std::string ignored;
            db.exec("ROLLBACK", ignored);
            return false;
        }
    }
    if (!db.exec("COMMIT", error)) {
        code = db.lastErrorCode();
        std::string ignored;
        db.exec("ROLLBACK", ignored);
        return false;
    }
    return true;
}

} // namespace

// What the worker knows of the file; only jobs on the worker thread touch it.
struct PropertiesHolder::Session {
    std::string path; // properties.db
    std::string keptPath, unsavedPath;
    int busyMs = kDefaultBusyTimeoutMs;
    // Device and inode number of the file as of the last opening that succeeded. If the path leads
    // to other numbers, the file was moved or replaced, even though its name is the same.
    bool haveIdentity = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;                        // values hold what the file held at an opening
    std::map<std::string, std::string> values; // the latest committed value of every key
    // The content of the kept copy, read at an opening or set by keepCopy after the file was
    // written. Comparing against it saves rewriting an unchanged copy.
    std::optional<StoreCopy> kept;
    bool copiesRead = false;
};

PropertiesHolder& PropertiesHolder::instance() {
    return RunSlot<PropertiesHolder>::require("the property store").get([] {
        return new PropertiesHolder();
    });
}

PropertiesHolder::PropertiesHolder()
    : session_(std::make_unique<Session>()), worker_(std::make_unique<SqliteWorker>()) {
    // The connection is held only while statements are queued (see the header).
    worker_->setOnIdle([](SqliteDatabase& db) { db.close(); });
}

// The order matters. The final attempt still needs the worker and the session. Revoking the
// lifetime then turns completions that are still waiting into no-ops. The worker goes before the
// members are destroyed, because its jobs hold a plain pointer to the session.
PropertiesHolder::~PropertiesHolder() {
    if (retryTimer_ && retryLoop_) retryLoop_->cancel(retryTimer_);
    finalAttempt();
    lifetime_.revoke();
    worker_.reset(); // finishes what is queued; the completions find the store gone
}

std::int64_t PropertiesHolder::nowMs() const {
    // Without a clock the time is 0, so a copy stamped with it ranks as older than one with a real
    // time.
    return hasServices() && services().wallClock ? services().wallClock->unixMs() : 0;
}

// At quit: the values whose write has not completed are tried once more; what still
// fails is kept whole in properties.unsaved, which the next start takes up.
void PropertiesHolder::finalAttempt() {
    // writes_ also holds writes that are still queued or whose completion has not reached the
    // loop, so an entry here does not mean that a write has failed.
    if (writes_.empty() || !hasServices() || !services().loop) return;
    std::map<std::string, std::string> pending;
    for (const auto& [name, w] : writes_) pending[name] = w.value;
    const std::string path = databasePath();
    const std::int64_t now = nowMs();
    const int busyMs = busyTimeoutMs_;
    Session* s = session_.get();
    // The job refers to this local promise, which is sound because result.get() below blocks until
    // the job has answered. Every path through the job must therefore set the value exactly once:
    // a path that did not would leave the quit waiting.
    std::promise<std::string> said;
    auto result = said.get_future();
    worker_->submit(loop(), [s, pending, path, now, busyMs, &said](SqliteDatabase& db) -> Task {
        if (s->path.empty()) {
            s->path = path;
            s->busyMs = busyMs;
        }
        std::map<std::string, std::string> failed;
        std::string reason;
        // Each value gets its own transaction, so one that fails does not take the others back
        // with it.
        for (const auto& [name, value] : pending) {
            auto it = s->values.find(name);
            // With a="1" and b="2" pending, where a was committed but its completion was not
            // delivered, a is skipped here and just b is written.
            if (s->known && it != s->values.end() && it->second == value) continue; // it did land
            Outcome o = ensureOpen(db, *s, now);
            int code = 0;
            if (o.ok && writeRows(db, {{name, value}}, o.reason, code)) {
                s->values[name] = value;
                keepCopy(*s, now, o);
                continue;
            }
            failed[name] = value;
            reason = o.reason;
        }
        db.close();
        if (failed.empty()) {
            said.set_value("PropertiesHolder->" + path + ": the last values were written at quit");
            return nullptr;
        }
        StoreCopy copy;
        copy.savedMs = now;
        // The copy starts from the committed values and lays the failed ones over them. If the
        // file was never read, it holds the failed values alone, and the next start leaves the
        // database's other keys as they are.
        copy.values = s->values;
        for (const auto& [name, value] : failed) copy.values[name] = value;
        const std::string unsaved =
            (std::filesystem::path(path).parent_path() / StoreCopy::kUnsavedFileName).string();
        std::string error;
        if (StoreCopy::writeFileAtomically(unsaved, copy.encode(), error)) {
            said.set_value("PropertiesHolder->" + path + " could not be written at quit (" + reason +
                           "); the latest values are kept in " + unsaved + " for the next start");
        } else {
            said.set_value("PropertiesHolder->" + path + " could not be written at quit (" + reason +
                           "), nor " + unsaved + ": " + error + "; the latest values are lost");
        }
        return nullptr;
    });
    // Waits for the worker, so the thread that ends the store stands still until the last values
    // are written or given up.
    Log::write(result.get());
}

EventLoop& PropertiesHolder::loop() const {
    return *services().loop;
}

std::string PropertiesHolder::databasePath() const {
    const std::string& dir = services().storageDir;
    std::filesystem::path p =
        dir.empty() ? std::filesystem::path(kFileName) : std::filesystem::path(dir) / kFileName;
    std::error_code ec;
    // The path is made absolute because it is also shown in the log and in failure reports. If
    // that cannot be done, the relative path is used.
    auto absolute = std::filesystem::absolute(p, ec);
    return (ec ? p : absolute).string();
}

// ---- subscriptions ----

void PropertiesHolder::subscribe(PropertiesEvent::Kind kind, ListenerKey key, Listener listener) {
    // A key has at most one listener per kind. Subscribing again replaces the function but keeps
    // its id and its place in the order, so several requests made during one opening lead to one
    // continuation.
    auto& list = listeners_[kind];
    for (auto& s : list)
        if (s.key == key) {
            s.listener = std::move(listener);
            return;
        }
    list.push_back(Subscription{nextSubscriptionId_++, key, std::move(listener)});
}

void PropertiesHolder::unsubscribe(PropertiesEvent::Kind kind, ListenerKey key) {
    auto it = listeners_.find(kind);
    if (it == listeners_.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Subscription& s) { return s.key == key; }),
               list.end());
}

bool PropertiesHolder::isSubscribed(PropertiesEvent::Kind kind, ListenerKey key) const {
    auto it = listeners_.find(kind);
    if (it == listeners_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const Subscription& s) { return s.key == key; });
}

void PropertiesHolder::dispatch(const PropertiesEvent& event) {
    // The ids are collected first and each is looked up again before its call, because a listener
    // may change the list and so invalidate iterators. A listener removed meanwhile is skipped,
    // and one added meanwhile waits for the next event.
    std::vector<std::uint64_t> ids;
    for (const auto& s : listeners_[event.kind]) ids.push_back(s.id);
    const LifetimeGuard::Token alive = lifetime_.token();
    for (auto id : ids) {
        // A listener may destroy the store, so the token is asked before listeners_ is touched
        // again.
        if (!alive.alive()) return;
        auto& list = listeners_[event.kind];
        auto it = std::find_if(list.begin(), list.end(), [&](const Subscription& s) { return s.id == id; });
        if (it == list.end() || !it->listener) continue;
        Listener listener = it->listener; // the listener may unsubscribe itself while it runs
        listener(event);
    }
}

// ---- requests ----

void PropertiesHolder::getValue(const std::string& name) {
    // One slot holds the name: of two reads requested while the store opens, the later one runs.
    tempNameForGettingValue = name;
    if (isOpen()) {
        runRead(name);
        return;
    }
    subscribe(PropertiesEvent::INIT_SUCCESS, &readContinuationKey_,
              [this](const PropertiesEvent&) { readContinuation(); });
    startOpening();
}

void PropertiesHolder::setValue(const std::string& name, const std::string& value) {
    tempNameForSettingValue = name;
    tempValueForSettingValue = value;
    if (isOpen()) {
        runWrite(name, value);
        return;
    }
    // Every key keeps its latest value while the store opens: the pending slot's
    // write runs first, the latest writes of other keys follow, so none is lost.
    auto& w = writes_[name];
    // retry marks the entry for flushRetries. After setValue("a", "1") and setValue("b", "2")
    // during an opening, writeContinuation writes b from the slot and flushRetries then writes a.
    // A second value for a would simply replace the first in its entry.
    w.seq = nextSeq_++;
    w.value = value;
    w.retry = true;
    subscribe(PropertiesEvent::INIT_SUCCESS, &writeContinuationKey_,
              [this](const PropertiesEvent&) { writeContinuation(); });
    startOpening();
}

void PropertiesHolder::getAllValues(std::function<void(const AllValues&)> done) {
    // There is room for one callback, so a new request replaces one that has not been answered
    // yet.
    allValuesDone_ = std::move(done);
    if (isOpen()) {
        runReadAll();
        return;
    }
    subscribe(PropertiesEvent::INIT_SUCCESS, &allContinuationKey_, [this](const PropertiesEvent&) {
        unsubscribe(PropertiesEvent::INIT_SUCCESS, &allContinuationKey_);
        if (allValuesDone_) runReadAll();
    });
    startOpening();
}

void PropertiesHolder::readContinuation() {
    unsubscribe(PropertiesEvent::INIT_SUCCESS, &readContinuationKey_);
    if (tempNameForGettingValue) runRead(*tempNameForGettingValue);
}

void PropertiesHolder::writeContinuation() {
    unsubscribe(PropertiesEvent::INIT_SUCCESS, &writeContinuationKey_);
    // runWrite clears the entry's retry mark, which keeps flushRetries from writing the same value
    // a second time right after.
    if (tempNameForSettingValue) runWrite(*tempNameForSettingValue, tempValueForSettingValue.value_or(""));
}

// ---- opening ----

// Why the storage folder cannot be used now (a browser's storage out of reach), or "".
std::string PropertiesHolder::storageUnavailable() const {
    return hasServices() && services().storage ? services().storage->unavailableReason() : std::string();
}

// The folder's keeper is told of every change to the files, so that it writes them back.
void PropertiesHolder::storageWritten() const {
    if (hasServices() && services().storage) services().storage->written();
}

// A statement that cannot run because the storage is out of reach: a failure like a failing
// statement, reported from the loop (never inside a request) and retried.
void PropertiesHolder::storageRefused(const std::string& reason) {
    loop().post(lifetime_.wrap([this, reason] {
        // The failure is recorded before the timer is set, in the same order as in the completions
        // of the statements.
        fail(reason);
        scheduleRetry();
    }));
}

void PropertiesHolder::startOpening() {
    if (opening_ != Opening::Idle) return; // under way, or waiting for its retry
    if (const std::string reason = storageUnavailable(); !reason.empty()) {
        // Set before the refusal is posted, so that requests arriving in between do not start an
        // opening of their own. onRetry sets it back to Idle.
        opening_ = Opening::FailedWaiting;
        storageRefused(reason);
        return;
    }
    opening_ = Opening::Running;
    const std::string path = databasePath();
    Log::write(path);
    const int busyMs = busyTimeoutMs_;
    const std::int64_t now = nowMs();
    // The job and its closure run later, when the store may have ended. The token is therefore
    // captured by value and asked before this is used.
    const LifetimeGuard::Token alive = lifetime_.token();
    Session* session = session_.get();
    worker_->submit(loop(), [this, alive, session, path, busyMs, now](SqliteDatabase& db) -> Task {
        session->path = path;
        session->busyMs = busyMs;
        // An earlier job may have left its connection open, and openSession expects to start
        // without one.
        db.close();
        Outcome o = openSession(db, *session, now);
        return [this, alive, o] {
            if (alive.alive()) onOpened(o);
        };
    });
}

// On the worker: opens the file, checks it, and brings it and the store's values
// together (see the header). The connection stays open for the statements queued.
PropertiesHolder::Outcome PropertiesHolder::openSession(SqliteDatabase& db, Session& s, std::int64_t now) {
    namespace fs = std::filesystem;
    Outcome o;
    std::error_code ec;
    const fs::path dir = fs::path(s.path).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    s.keptPath = (dir / StoreCopy::kKeptFileName).string();
    s.unsavedPath = (dir / StoreCopy::kUnsavedFileName).string();
    std::optional<StoreCopy> unsaved;
    // Later openings rely on s.kept in memory, which keepCopy renews with each copy it writes.
    if (!s.copiesRead) {
        std::string why;
        s.kept = StoreCopy::readFile(s.keptPath, why);
        if (!s.kept && why != "absent") o.notes.push_back(s.keptPath + " is not used: " + why);
        unsaved = StoreCopy::readFile(s.unsavedPath, why);
        if (!unsaved && why != "absent") o.notes.push_back(s.unsavedPath + " is not used: " + why);
    }
    // A damaged file is moved aside only if the values can be had from elsewhere: from memory, the
    // kept copy or the unsaved file. Otherwise it stays in place and the opening fails, since a
    // new empty database would hide the loss.
    const bool canStartAgain = (s.known && !s.values.empty()) || s.kept || unsaved;

    std::string error;
    int code = 0;
    std::string movedTo;
    // The full check runs until an opening has succeeded once. After that the values are in
    // memory, and the reopening that follows each idle close is spared the cost of reading the
    // whole file.
    if (!connect(db, s.path, s.busyMs, !s.known, error, code)) {
        if (!isDamage(code) || !canStartAgain) {
            o.reason = "cannot open the database: " + error;
            o.lost = true;
            return o;
        }
        std::string moveError;
        if (!moveAside(s.path, now, movedTo, moveError)) {
            o.reason = "cannot open the database: " + error + "; " + moveError;
            o.lost = true;
            return o;
        }
        o.notices.push_back(s.path + " could not be opened (" + error + "); it was moved aside as " +
                            movedTo + " and a new database is made");
        if (!connect(db, s.path, s.busyMs, false, error, code)) {
            o.reason = "cannot open the database: " + error;
            o.lost = true;
            return o;
        }
    }
    o.connected = true;
    s.copiesRead = true;

    // An existing table is only checked, never changed: a file of another layout
    // stays exactly as it was. WAL is switched on once the layout is known good.
    std::map<std::string, std::string> rows;
    // The steps run in this order and stop at the first failure. The journal mode is stored in the
    // file, but synchronous belongs to the connection and has to be set at each opening. FULL
    // syncs the WAL at every commit, so a completed write outlasts a power cut.
    if (!db.exec("CREATE TABLE IF NOT EXISTS properties (name TEXT PRIMARY KEY, value TEXT)", error)) {
        o = failure<Outcome>(db, "cannot create the table properties", error, db.lastErrorCode());
    } else if (auto problem = layoutProblem(db); !problem.empty()) {
        o.reason = problem;
    } else if (!db.exec("PRAGMA journal_mode=WAL", error) || !db.exec("PRAGMA synchronous=FULL", error)) {
        o = failure<Outcome>(db, "cannot set up the journal", error, db.lastErrorCode());
    } else if (!readRows(db, rows, error, code)) {
        o = failure<Outcome>(db, "cannot read the table properties", error, code);
    } else {
        o.ok = true;
    }
    // Set again because failure() returns a fresh Outcome, which would otherwise forget that the
    // connection had been made.
    o.connected = true;
    if (!o.ok) {
        db.close(); // an opening that did not finish leaves no connection behind
        // Even an ordinary statement error counts as lost during an opening. The connection is
        // closed, so the store must not go on as if it were open.
        o.lost = true;
        return o;
    }

    struct stat st {};
    // Asked after the table is in place, when a newly made file is sure to have its inode. A file
    // moved aside also changes the identity, but that was already announced, so the notice below
    // is left out for it.
    const bool haveStat = ::stat(s.path.c_str(), &st) == 0;
    const bool replaced = s.haveIdentity && haveStat && (st.st_dev != s.device || st.st_ino != s.inode);
    if (replaced && movedTo.empty())
        o.notices.push_back(s.path + " is not the file the store had open (moved, deleted or replaced); the "
                                     "store's values are written to it");

    // What to write so that the file holds the latest values.
    std::map<std::string, std::string> toWrite;
    if (!s.known) {
        // The unsaved file wins over the database, as it holds values that could not be written
        // there, but only if it is newer than the kept copy. With times 2000 and 1500 it is taken;
        // with equal times the kept copy is preferred.
        const bool takeUnsaved = unsaved && (!s.kept || unsaved->savedMs > s.kept->savedMs);
        if (takeUnsaved) {
            for (const auto& [name, value] : unsaved->values)
                if (auto it = rows.find(name); it == rows.end() || it->second != value) toWrite[name] = value;
            o.recovery = "Recovered the record of " + StoreCopy::formatTime(unsaved->savedMs) + " from " +
                         StoreCopy::kUnsavedFileName + ", kept at quit while " + PropertiesHolder::kFileName +
                         " could not be written";
        } else if (s.kept) {
            // The kept copy just fills gaps. With a="1" in the database and a="0", b="2" in the
            // copy, b is written and a stays "1", with a note in the log.
            for (const auto& [name, value] : s.kept->values) {
                auto it = rows.find(name);
                if (it == rows.end()) {
                    toWrite[name] = value;
                } else if (it->second != value) {
                    o.notes.push_back("the kept copy holds another \"" + name + "\" than " + s.path +
                                      "; the database's is used");
                }
            }
            if (!toWrite.empty())
                o.recovery =
                    "Recovered the record saved at " + StoreCopy::formatTime(s.kept->savedMs) + " from " +
                    StoreCopy::kKeptFileName +
                    (movedTo.empty() ? std::string(": ") + PropertiesHolder::kFileName + " had lost it"
                                     : "; the damaged " + std::string(PropertiesHolder::kFileName) +
                                           " was moved aside as " + movedTo);
        }
        if (unsaved && !takeUnsaved)
            o.notes.push_back(s.unsavedPath + " is older than the kept copy and is not used");
    } else {
        // In the same file a differing value stands, since another program may have written it,
        // and just the missing keys are restored. In a replaced or new file the store's values
        // win. With a="1", b="2" in memory and a="5" in the file, the first case writes b and the
        // second writes both.
        for (const auto& [name, value] : s.values) {
            auto it = rows.find(name);
            if (it == rows.end() || ((replaced || !movedTo.empty()) && it->second != value))
                toWrite[name] = value;
        }
        if (!toWrite.empty() && !replaced && movedTo.empty())
            o.notices.push_back(s.path + " had lost values; the store's latest values are written to it");
    }
    if (!toWrite.empty()) {
        if (!writeRows(db, toWrite, error, code)) {
            Outcome f = failure<Outcome>(db, "cannot write the recovered values", error, code);
            // The new Outcome takes over the messages gathered so far, so that a move or
            // replacement is still reported although the opening failed.
            f.connected = true;
            f.notes = o.notes;
            f.notices = o.notices;
            db.close();
            f.lost = true;
            return f;
        }
        for (const auto& [name, value] : toWrite) rows[name] = value;
    }
    // Compared before rows is moved into the session on the next line, which leaves it without
    // usable content.
    const bool keptCurrent = s.kept && s.kept->values == rows;
    s.values = std::move(rows);
    s.known = true;
    if (haveStat) {
        s.haveIdentity = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
    }
    if (unsaved) {
        // Its values are in the database now (or it was older than the kept copy).
        fs::path used = fs::path(s.unsavedPath);
        // The new name keeps the next start from taking these values for waiting ones again, while
        // the file itself stays at hand. An error is ignored.
        fs::rename(used, used.string() + ".used", ec);
    }
    // No copy is written if the kept one already matches, or if the store has no values yet.
    if (!keptCurrent && !s.values.empty())
        keepCopy(s, unsaved && !o.recovery.empty() ? unsaved->savedMs : now, o);
    return o;
}

// On the worker, before a statement: the connection, opened again when the worker
// closed it while idle or when the file at the path is not the one it has open.
PropertiesHolder::Outcome PropertiesHolder::ensureOpen(SqliteDatabase& db, Session& s, std::int64_t now) {
    // If the file is moved while open, SQLite goes on writing to the moved file. Comparing the
    // path's identity with the session's before each statement notices this, and the reopening
    // then brings the store's values into the file now at the path.
    if (db.isOpen()) {
        struct stat st {};
        const bool same = ::stat(s.path.c_str(), &st) == 0 && s.haveIdentity && st.st_dev == s.device &&
                          st.st_ino == s.inode;
        if (same) {
            Outcome o;
            o.ok = true;
            return o;
        }
        db.close();
    }
    return openSession(db, s, now);
}

// On the worker, after a completed write: the values go to the kept copy as well.
void PropertiesHolder::keepCopy(Session& s, std::int64_t now, Outcome& o) {
    // The copy holds every value and not just the one written last, so it can restore the whole
    // table alone.
    StoreCopy copy;
    copy.savedMs = now;
    copy.values = s.values;
    std::string error;
    if (StoreCopy::writeFileAtomically(s.keptPath, copy.encode(), error)) {
        // s.kept changes only after the file was written, so it does not claim more than the disk
        // holds. A failure is just a note: the database has the value, and the write still counts
        // as done.
        s.kept = std::move(copy);
    } else {
        o.notes.push_back("cannot keep a copy of the values: " + error);
    }
}

void PropertiesHolder::report(const Outcome& outcome) {
    for (const std::string& note : outcome.notes) Log::write("PropertiesHolder->" + note);
    for (const std::string& note : outcome.notices) {
        Log::write("PropertiesHolder->" + note);
        if (onNotice) {
            // The callback is copied before the call, so it may replace or clear onNotice while it
            // runs.
            auto callback = onNotice;
            callback(note);
        }
    }
    if (!outcome.recovery.empty()) {
        lastRecovery_ = outcome.recovery;
        Log::write("PropertiesHolder->" + outcome.recovery);
        if (onNotice) {
            auto callback = onNotice;
            callback(outcome.recovery);
        }
    }
}

void PropertiesHolder::onOpened(const Outcome& outcome) {
    if (outcome.connected) Log::write("Database is opened");
    report(outcome);
    if (!outcome.ok) {
        // FailedWaiting blocks further openings until the timer fires. Requests made meanwhile are
        // remembered in their slots and in writes_.
        opening_ = Opening::FailedWaiting;
        connected_ = false;
        fail(outcome.reason);
        scheduleRetry();
        return;
    }
    // The state is complete before anyone is told, so a listener that makes a new request finds
    // the store open.
    connected_ = true;
    opening_ = Opening::Idle;
    isInit_ = true;
    storageWritten(); // a file or table made, a copy taken up
    succeeded();
    dispatch(PropertiesEvent(PropertiesEvent::INIT_SUCCESS));
    // The continuations have run their slots by now, and this adds the other writes and the reads
    // marked for retry. The test is repeated because callbacks and listeners ran in between.
    if (isOpen()) flushRetries();
}

void PropertiesHolder::succeeded() {
    if (!lastFailure_) return;
    // Cleared before the callback, and by that also re-armed: the next failure is reported even if
    // its reason is the same as before.
    lastFailure_.reset();
    if (onFaultCleared) {
        auto callback = onFaultCleared;
        callback();
    }
}

void PropertiesHolder::connectionLost() {
    // opening_ is left alone. It is Idle after a successful opening, so the next request or the
    // retry can start a new one.
    isInit_ = false;
    connected_ = false;
}

// ---- statements ----

void PropertiesHolder::runRead(const std::string& name) {
    const std::uint64_t seq = nextSeq_++;
    // Remembers the latest read, so that an older one failing later does not ask for a retry.
    readSeq_ = seq;
    readRetry_ = false;
    if (const std::string reason = storageUnavailable(); !reason.empty()) {
        readRetry_ = true;
        storageRefused(reason);
        return;
    }
    const LifetimeGuard::Token alive = lifetime_.token();
    Session* session = session_.get();
    const std::int64_t now = nowMs();
    worker_->submit(loop(), [this, alive, session, now, name, seq](SqliteDatabase& db) -> Task {
        std::optional<PropertiesEventData> row;
        Outcome o = ensureOpen(db, *session, now);
        if (!o.ok) {
            return [this, alive, seq, o, row] {
                if (alive.alive()) onReadDone(seq, o, row);
            };
        }
        // ensureOpen returned ok, which must not pass for the result of the select. The Outcome
        // starts afresh and keeps just the messages of a reopening.
        Outcome carried = std::move(o);
        o = Outcome{};
        o.notes = std::move(carried.notes);
        o.notices = std::move(carried.notices);
        SqliteStatement select(db, "SELECT name, value FROM properties WHERE name = ?1 LIMIT 1");
        if (!select.ok() || !select.bindText(1, name)) {
            o = failure<Outcome>(db, "cannot read \"" + name + "\"", select.error(), select.errorCode());
        } else {
            switch (select.step()) {
            case SqliteStatement::Step::Row:
                row = PropertiesEventData{select.columnText(0).value_or(name), select.columnText(1)};
                o.ok = true;
                break;
            case SqliteStatement::Step::Done:
                // No row is a success: row stays empty, and the listener gets an event without a
                // value.
                o.ok = true;
                break;
            case SqliteStatement::Step::Error:
                o = failure<Outcome>(db, "cannot read \"" + name + "\"", select.error(), select.errorCode());
                break;
            }
        }
        return [this, alive, seq, o, row] {
            if (alive.alive()) onReadDone(seq, o, row);
        };
    });
}

void PropertiesHolder::runReadAll() {
    const std::uint64_t seq = nextSeq_++;
    allSeq_ = seq;
    allRetry_ = false;
    const LifetimeGuard::Token alive = lifetime_.token();
    Session* session = session_.get();
    const std::int64_t now = nowMs();
    worker_->submit(loop(), [this, alive, session, now, seq](SqliteDatabase& db) -> Task {
        AllValues rows;
        // A failed ensureOpen falls through to the closure below with no rows, and onReadAllDone
        // sees the failure in the outcome.
        Outcome o = ensureOpen(db, *session, now);
        if (o.ok) {
            Outcome carried = std::move(o);
            o = Outcome{};
            o.notes = std::move(carried.notes);
            o.notices = std::move(carried.notices);
            std::string error;
            int code = 0;
            if (readRows(db, rows, error, code)) {
                o.ok = true;
            } else {
                auto f = failure<Outcome>(db, "cannot read the values", error, code);
                f.notes = std::move(o.notes);
                f.notices = std::move(o.notices);
                o = std::move(f);
                // Rows read before the error are dropped, so a partial table does not travel with
                // the failure.
                rows.clear();
            }
        }
        return [this, alive, seq, o, rows = std::move(rows)] {
            if (alive.alive()) onReadAllDone(seq, o, rows);
        };
    });
}

void PropertiesHolder::runWrite(const std::string& name, const std::string& value) {
    const std::uint64_t seq = nextSeq_++;
    // The entry stays in writes_ until the completion removes it, so the value is at hand for a
    // retry and for the final attempt at quit. retry is false while the write is under way, which
    // keeps flushRetries from queuing it twice.
    auto& w = writes_[name];
    w.seq = seq;
    w.value = value;
    w.retry = false;
    if (const std::string reason = storageUnavailable(); !reason.empty()) {
        w.retry = true;
        storageRefused(reason);
        return;
    }
    const LifetimeGuard::Token alive = lifetime_.token();
    Session* session = session_.get();
    const std::int64_t now = nowMs();
    // The value is captured by copy, so a later setValue for the same key cannot change what this
    // job writes.
    worker_->submit(loop(), [this, alive, session, now, name, value, seq](SqliteDatabase& db) -> Task {
        Outcome o = ensureOpen(db, *session, now);
        if (o.ok) {
            Outcome carried = std::move(o);
            o = Outcome{};
            o.notes = std::move(carried.notes);
            o.notices = std::move(carried.notices);
            SqliteStatement insert(db, "INSERT OR REPLACE INTO properties (name, value) VALUES (?1, ?2)");
            if (!insert.ok() || !insert.bindText(1, name) || !insert.bindText(2, value) ||
                insert.step() != SqliteStatement::Step::Done) {
                auto f =
                    failure<Outcome>(db, "cannot write \"" + name + "\"", insert.error(), insert.errorCode());
                f.notes = std::move(o.notes);
                f.notices = std::move(o.notices);
                o = std::move(f);
            } else {
                o.ok = true;
                // Updated once the insert has completed, because openSession writes these values
                // back into a file that has lost them. It must also come before keepCopy, which
                // copies the map.
                session->values[name] = value;
                keepCopy(*session, now, o);
            }
        }
        return [this, alive, name, value, seq, o] {
            if (alive.alive()) onWriteDone(name, value, seq, o);
        };
    });
}

void PropertiesHolder::onReadDone(std::uint64_t seq, const Outcome& outcome,
                                  std::optional<PropertiesEventData> row) {
    report(outcome);
    // A failed read sends no READ_RESULT. If it is still the latest one, it is marked to be asked
    // again.
    if (!outcome.ok) {
        if (outcome.lost) connectionLost();
        if (seq == readSeq_) readRetry_ = true;
        fail(outcome.reason);
        scheduleRetry();
        return;
    }
    succeeded();
    if (!row) row = PropertiesEventData{tempNameForGettingValue.value_or(""), std::nullopt};
    dispatch(PropertiesEvent(PropertiesEvent::READ_RESULT, std::move(*row)));
}

void PropertiesHolder::onReadAllDone(std::uint64_t seq, const Outcome& outcome, const AllValues& rows) {
    report(outcome);
    if (!outcome.ok) {
        if (outcome.lost) connectionLost();
        if (seq == allSeq_) allRetry_ = true;
        fail(outcome.reason);
        scheduleRetry();
        return;
    }
    succeeded();
    if (seq != allSeq_ || !allValuesDone_) return; // a later request answers for itself
    // The callback is taken out of its slot before the call, so it may itself ask for all values
    // again.
    auto done = std::move(allValuesDone_);
    allValuesDone_ = nullptr;
    done(rows);
}

void PropertiesHolder::onWriteDone(const std::string& name, const std::string& value, std::uint64_t seq,
                                   const Outcome& outcome) {
    auto it = writes_.find(name);
    // With a="1" queued as number 5 and a="2" as number 6, the completion of 5 is not the latest
    // and leaves the entry with "2" in place. The completion of 6 removes it.
    const bool latest = it != writes_.end() && it->second.seq == seq;
    report(outcome);
    if (!outcome.ok) {
        if (outcome.lost) connectionLost();
        if (latest) it->second.retry = true; // a later write of the key, still queued, reports for itself
        fail(outcome.reason);
        scheduleRetry();
        return;
    }
    storageWritten();
    succeeded();
    if (latest) writes_.erase(it);
    if (onWritten) {
        // onWritten names the write that has just finished, while the event below names the latest
        // request. After quick writes of a and then b, the completion of a gives onWritten a but
        // the event b.
        auto callback = onWritten;
        callback(name, value);
    }
    dispatch(
        PropertiesEvent(PropertiesEvent::WRITE_RESULT,
                        PropertiesEventData{tempNameForSettingValue.value_or(""), tempValueForSettingValue}));
}

// ---- faults and retries ----

void PropertiesHolder::fail(const std::string& reason) {
    const std::string path = databasePath();
    // Retries that fail for the same reason stay silent, so a lasting fault is logged and
    // announced once. Another reason or path is reported anew.
    if (lastFailure_ && lastFailure_->reason == reason && lastFailure_->path == path) return; // said already
    lastFailure_ = PropertiesFailure{path, reason};
    Log::write("PropertiesHolder->" + path + ": " + reason);
    if (onFailure) {
        auto callback = onFailure;
        callback(*lastFailure_);
    }
}

void PropertiesHolder::scheduleRetry() {
    // One timer serves all failures, since onRetry goes through everything that is marked.
    if (retryTimer_) return;
    // The loop is remembered so that the destructor cancels the timer where it was set, without
    // asking the services again.
    retryLoop_ = &loop();
    retryTimer_ = retryLoop_->setTimeout(kRetryDelayMs, lifetime_.wrap([this] {
        // Cleared first, because a running timer number would make scheduleRetry return at once if
        // this attempt fails too.
        retryTimer_ = 0;
        onRetry();
    }));
}

void PropertiesHolder::onRetry() {
    if (!isOpen()) {
        // startOpening acts from Idle alone, so the waiting state ends here. An opening that is
        // already running is left to finish.
        if (opening_ == Opening::FailedWaiting) opening_ = Opening::Idle;
        // A store that lost its connection reopens; the writes and the read waiting for
        // a retry run as soon as it is open again.
        if (opening_ == Opening::Idle) startOpening();
        return;
    }
    flushRetries();
}

void PropertiesHolder::flushRetries() {
    if (readRetry_ && tempNameForGettingValue) runRead(*tempNameForGettingValue);
    readRetry_ = false;
    if (allRetry_ && allValuesDone_) runReadAll();
    allRetry_ = false;
    // The marked writes are copied out first, because runWrite changes the entries of writes_.
    // Unmarked entries are still under way and are left out. Each repeated write gets a new number
    // and becomes the latest for its key.
    std::vector<std::pair<std::string, std::string>> again;
    for (const auto& [name, w] : writes_)
        if (w.retry) again.emplace_back(name, w.value);
    for (const auto& [name, value] : again) runWrite(name, value);
}

} // namespace tav
