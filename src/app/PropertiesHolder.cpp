#include "app/PropertiesHolder.h"

#include "app/SqliteDatabase.h"
#include "app/SqliteStatement.h"
#include "app/SqliteWorker.h"
#include "platform/Services.h"
#include "state/Log.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tav {

namespace {

std::unique_ptr<PropertiesHolder>& slot() {
    static std::unique_ptr<PropertiesHolder> holder;
    return holder;
}

bool equalsNoCase(const std::string& a, const char* b) {
    const std::string_view bv(b);
    return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The outcome of a failed statement; a broken connection is closed here, on the worker.
template <typename Outcome>
Outcome failure(SqliteDatabase& db, const std::string& what, const std::string& error, int code) {
    Outcome o;
    o.reason = what + ": " + error;
    if (SqliteDatabase::isConnectionFault(code)) {
        o.lost = true;
        db.close();
    }
    return o;
}

// Checks that an existing properties table has exactly the layout the store writes.
std::string layoutProblem(SqliteDatabase& db) {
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
    if (columns != 2 || !nameOk || !valueOk)
        return "the table properties has another layout than (name TEXT PRIMARY KEY, value TEXT)";
    return {};
}

} // namespace

PropertiesHolder& PropertiesHolder::instance() {
    auto& holder = slot();
    if (!holder) holder.reset(new PropertiesHolder());
    return *holder;
}

void PropertiesHolder::resetForRestart() {
    slot().reset();
}

PropertiesHolder::PropertiesHolder()
    : alive_(std::make_shared<char>(0)), worker_(std::make_unique<SqliteWorker>()) {}

PropertiesHolder::~PropertiesHolder() {
    if (retryTimer_ && retryLoop_) retryLoop_->cancel(retryTimer_);
    alive_.reset();
    worker_.reset(); // finishes what is queued; the completions find the store gone
}

EventLoop& PropertiesHolder::loop() const {
    return *services().loop;
}

std::string PropertiesHolder::databasePath() const {
    const std::string& dir = services().storageDir;
    std::filesystem::path p =
        dir.empty() ? std::filesystem::path(kFileName) : std::filesystem::path(dir) / kFileName;
    std::error_code ec;
    auto absolute = std::filesystem::absolute(p, ec);
    return (ec ? p : absolute).string();
}

// ---- subscriptions ----

void PropertiesHolder::subscribe(PropertiesEvent::Kind kind, ListenerKey key, Listener listener) {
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
    std::vector<std::uint64_t> ids;
    for (const auto& s : listeners_[event.kind])
        ids.push_back(s.id);
    std::weak_ptr<char> alive = alive_;
    for (auto id : ids) {
        if (alive.expired()) return;
        auto& list = listeners_[event.kind];
        auto it = std::find_if(list.begin(), list.end(), [&](const Subscription& s) { return s.id == id; });
        if (it == list.end() || !it->listener) continue;
        Listener listener = it->listener; // the listener may unsubscribe itself while it runs
        listener(event);
    }
}

// ---- requests ----

void PropertiesHolder::getValue(const std::string& name) {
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
    w.seq = nextSeq_++;
    w.value = value;
    w.retry = true;
    subscribe(PropertiesEvent::INIT_SUCCESS, &writeContinuationKey_,
              [this](const PropertiesEvent&) { writeContinuation(); });
    startOpening();
}

void PropertiesHolder::readContinuation() {
    unsubscribe(PropertiesEvent::INIT_SUCCESS, &readContinuationKey_);
    if (tempNameForGettingValue) runRead(*tempNameForGettingValue);
}

void PropertiesHolder::writeContinuation() {
    unsubscribe(PropertiesEvent::INIT_SUCCESS, &writeContinuationKey_);
    if (tempNameForSettingValue) runWrite(*tempNameForSettingValue, tempValueForSettingValue.value_or(""));
}

// ---- opening ----

void PropertiesHolder::startOpening() {
    if (opening_ != Opening::Idle) return; // under way, or waiting for its retry
    opening_ = Opening::Running;
    const std::string path = databasePath();
    Log::write(path);
    const int busyMs = busyTimeoutMs_;
    std::weak_ptr<char> alive = alive_;
    worker_->submit(loop(), [this, alive, path, busyMs](SqliteDatabase& db) -> Task {
        Outcome o;
        std::error_code ec;
        const auto dir = std::filesystem::path(path).parent_path();
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        std::string error;
        if (!db.open(path, error)) {
            o.reason = "cannot open the database: " + error;
        } else {
            db.setBusyTimeout(busyMs);
            // Reading the schema reads the file's header: a file that is not a
            // database is found here, before anything could be written to it.
            SqliteStatement probe(db, "SELECT count(*) FROM sqlite_master");
            if (!probe.ok() || probe.step() == SqliteStatement::Step::Error) {
                o = failure<Outcome>(db, "cannot open the database", probe.error(), probe.errorCode());
                db.close();
            } else {
                o.ok = true;
            }
        }
        return [this, alive, o] {
            if (!alive.expired()) onConnected(o);
        };
    });
}

void PropertiesHolder::onConnected(const Outcome& outcome) {
    if (!outcome.ok) {
        opening_ = Opening::FailedWaiting;
        connected_ = false;
        fail(outcome.reason);
        scheduleRetry();
        return;
    }
    connected_ = true;
    Log::write("Database is opened");
    std::weak_ptr<char> alive = alive_;
    worker_->submit(loop(), [this, alive](SqliteDatabase& db) -> Task {
        Outcome o;
        std::string error;
        // An existing table is only checked, never changed: a file of another layout
        // stays exactly as it was. WAL is switched on once the layout is known good.
        if (!db.exec("CREATE TABLE IF NOT EXISTS properties (name TEXT PRIMARY KEY, value TEXT)", error)) {
            o = failure<Outcome>(db, "cannot create the table properties", error, db.lastErrorCode());
        } else if (auto problem = layoutProblem(db); !problem.empty()) {
            o.reason = problem;
        } else if (!db.exec("PRAGMA journal_mode=WAL", error) || !db.exec("PRAGMA synchronous=FULL", error)) {
            o = failure<Outcome>(db, "cannot set up the journal", error, db.lastErrorCode());
        } else {
            o.ok = true;
        }
        if (!o.ok) {
            db.close(); // an opening that did not finish leaves no connection behind
            o.lost = true;
        }
        return [this, alive, o] {
            if (!alive.expired()) onTableReady(o);
        };
    });
}

void PropertiesHolder::onTableReady(const Outcome& outcome) {
    if (!outcome.ok) {
        opening_ = Opening::FailedWaiting;
        connected_ = false;
        fail(outcome.reason);
        scheduleRetry();
        return;
    }
    opening_ = Opening::Idle;
    isInit_ = true;
    succeeded();
    dispatch(PropertiesEvent(PropertiesEvent::INIT_SUCCESS));
    if (isOpen()) flushRetries();
}

void PropertiesHolder::connectionLost() {
    isInit_ = false;
    connected_ = false;
}

// ---- statements ----

void PropertiesHolder::runRead(const std::string& name) {
    const std::uint64_t seq = nextSeq_++;
    readSeq_ = seq;
    readRetry_ = false;
    std::weak_ptr<char> alive = alive_;
    worker_->submit(loop(), [this, alive, name, seq](SqliteDatabase& db) -> Task {
        Outcome o;
        std::optional<PropertiesEventData> row;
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
                o.ok = true;
                break;
            case SqliteStatement::Step::Error:
                o = failure<Outcome>(db, "cannot read \"" + name + "\"", select.error(), select.errorCode());
                break;
            }
        }
        return [this, alive, seq, o, row] {
            if (!alive.expired()) onReadDone(seq, o, row);
        };
    });
}

void PropertiesHolder::runWrite(const std::string& name, const std::string& value) {
    const std::uint64_t seq = nextSeq_++;
    auto& w = writes_[name];
    w.seq = seq;
    w.value = value;
    w.retry = false;
    std::weak_ptr<char> alive = alive_;
    worker_->submit(loop(), [this, alive, name, value, seq](SqliteDatabase& db) -> Task {
        Outcome o;
        SqliteStatement insert(db, "INSERT OR REPLACE INTO properties (name, value) VALUES (?1, ?2)");
        if (!insert.ok() || !insert.bindText(1, name) || !insert.bindText(2, value) ||
            insert.step() != SqliteStatement::Step::Done) {
            o = failure<Outcome>(db, "cannot write \"" + name + "\"", insert.error(), insert.errorCode());
        } else {
            o.ok = true;
        }
        return [this, alive, name, seq, o] {
            if (!alive.expired()) onWriteDone(name, seq, o);
        };
    });
}

void PropertiesHolder::onReadDone(std::uint64_t seq, const Outcome& outcome,
                                  std::optional<PropertiesEventData> row) {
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

void PropertiesHolder::onWriteDone(const std::string& name, std::uint64_t seq, const Outcome& outcome) {
    auto it = writes_.find(name);
    const bool latest = it != writes_.end() && it->second.seq == seq;
    if (!outcome.ok) {
        if (outcome.lost) connectionLost();
        if (latest) it->second.retry = true; // a later write of the key, still queued, reports for itself
        fail(outcome.reason);
        scheduleRetry();
        return;
    }
    succeeded();
    if (latest) writes_.erase(it);
    dispatch(
        PropertiesEvent(PropertiesEvent::WRITE_RESULT,
                        PropertiesEventData{tempNameForSettingValue.value_or(""), tempValueForSettingValue}));
}

// ---- faults and retries ----

void PropertiesHolder::fail(const std::string& reason) {
    const std::string path = databasePath();
    if (lastFailure_ && lastFailure_->reason == reason && lastFailure_->path == path) return; // said already
    lastFailure_ = PropertiesFailure{path, reason};
    Log::write("PropertiesHolder->" + path + ": " + reason);
    if (onFailure) {
        auto callback = onFailure;
        callback(*lastFailure_);
    }
}

void PropertiesHolder::scheduleRetry() {
    if (retryTimer_) return;
    std::weak_ptr<char> alive = alive_;
    retryLoop_ = &loop();
    retryTimer_ = retryLoop_->setTimeout(kRetryDelayMs, [this, alive] {
        if (alive.expired()) return;
        retryTimer_ = 0;
        onRetry();
    });
}

void PropertiesHolder::onRetry() {
    if (!isOpen()) {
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
    std::vector<std::pair<std::string, std::string>> again;
    for (const auto& [name, w] : writes_)
        if (w.retry) again.emplace_back(name, w.value);
    for (const auto& [name, value] : again)
        runWrite(name, value);
}

} // namespace tav
