#pragma once
// The property store: name/value texts in the SQLite file "properties.db" in the
// private storage folder, table properties (name TEXT PRIMARY KEY, value TEXT).
//
// Requests return at once; each result arrives later as a PropertiesEvent on the
// game thread, never inside getValue/setValue. The store opens lazily on the
// first request and creates the file and the table when absent. One worker thread
// carries out the statements in request order; the journal is WAL with
// synchronous=FULL, so a write whose WRITE_RESULT has arrived survives a crash or a
// power cut. The worker holds its connection only while statements are queued: once
// the queue is empty it closes it (checkpointing the WAL, which also removes the
// -wal and -shm files), and the next statement opens the file again. The store still
// counts as open in between. So the WAL index is mapped only while a save runs, and
// a -shm file cut short between saves is made anew at the next one instead of
// faulting the process.
//
// Each kind has one pending slot: overlapping requests of a kind keep only the
// latest name (and value). A write completion, and the completion of a read that
// found no row, carry the pending slot's name and value.
//
// Faults (file that cannot be opened or created, a file that is not a database,
// a properties table of another layout, a failing statement, a full disk, a lock
// held elsewhere) produce no completion. Instead the store
//  - writes the reason to the debug log and keeps it in lastFailure() (path and
//    reason), calling onFailure once for each new reason, so the start-up or the
//    running game can show it instead of failing silently; onFaultCleared follows
//    once a statement succeeds again;
//  - never deletes, truncates or rewrites a file it cannot read as its own;
//  - retries every kRetryDelayMs: a failed opening is tried again, and the latest
//    failed read and the latest value of every key whose write failed are run again,
//    so no save is lost once the fault clears. The completion then arrives as usual.
// A connection found broken (not a database, corrupt, I/O error) is closed; the
// store counts as closed and opens anew.
// Where the platform keeps the storage folder through a StorageService (a browser's
// IndexedDB), a folder out of reach is a fault like the others: nothing is opened or
// written while it lasts, and every completed write is handed to the service to keep.
//
// Copies outside the database (StoreCopy):
//  - after every completed write the store's values are kept in properties.kept;
//  - at quit, values whose write is still failing are tried once more, and if that
//    fails too they are kept in properties.unsaved (and the log says so);
//  - at the first opening, properties.unsaved is taken when it is newer than the
//    kept copy; a properties.db that cannot be opened as a database (not a database,
//    corrupt) is moved aside under a dated name, never deleted, when a copy exists to
//    start again from; values properties.db has lost are taken from the kept copy.
//    What was recovered, and from when, is in lastRecovery() and goes to onNotice.
// At every statement the store checks that the file at the path is still the one
// it opened (device and inode); a file moved, deleted or replaced while the game runs
// is followed by writing the store's values to a new database at the path, which is
// logged and goes to onNotice.

#include "app/PropertiesEvent.h"
#include "platform/EventLoop.h"
#include "platform/LifetimeGuard.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class SqliteDatabase;
class SqliteWorker;

struct PropertiesFailure {
    std::string path;   // full path of the database file
    std::string reason; // what failed and why
};

class PropertiesHolder {
public:
    using Listener = std::function<void(const PropertiesEvent&)>;
    // Identifies a listener, so that subscribing twice keeps one subscription and
    // unsubscribing needs no copy of the function. Usually the subscriber's address.
    using ListenerKey = const void*;

    static constexpr const char* kFileName = "properties.db";
    static constexpr std::int64_t kRetryDelayMs = 2000;
    static constexpr int kDefaultBusyTimeoutMs = 1000;
    // Name of a damaged database moved aside: "properties-damaged-20261224-075847.db".
    static constexpr const char* kDamagedPrefix = "properties-damaged-";

    // The store of the current run (app/GameRun.h), created on first use. It ends with
    // the run: queued statements are finished, the worker is joined, the connection
    // closed, subscribers and pending requests forgotten. So the run must end before
    // the loop it used goes away (also at a clean exit).
    static PropertiesHolder& instance();

    ~PropertiesHolder();
    PropertiesHolder(const PropertiesHolder&) = delete;
    PropertiesHolder& operator=(const PropertiesHolder&) = delete;

    void getValue(const std::string& name);
    void setValue(const std::string& name, const std::string& value);

    // Every row of the table, name to value.
    using AllValues = std::map<std::string, std::string>;
    // Reads every row; done receives them later on the game thread, never inside the call.
    // It has one pending slot of its own, apart from getValue's: a later call replaces a
    // callback still waiting. A read that fails is retried like getValue's.
    void getAllValues(std::function<void(const AllValues&)> done);

    // Every listener of a kind receives each notice of that kind, in the order
    // they subscribed. A listener unsubscribed during a delivery is not called.
    void subscribe(PropertiesEvent::Kind kind, ListenerKey key, Listener listener);
    void unsubscribe(PropertiesEvent::Kind kind, ListenerKey key);
    bool isSubscribed(PropertiesEvent::Kind kind, ListenerKey key) const;

    // Open: the table has been ensured on a connection that is still connected.
    bool isOpen() const { return isInit_ && connected_; }
    const std::optional<PropertiesFailure>& lastFailure() const { return lastFailure_; }
    std::function<void(const PropertiesFailure&)> onFailure;
    // A statement succeeded after a failure had been reported.
    std::function<void()> onFaultCleared;
    // Something the player should know about the saved state: a record recovered from
    // a copy, a database made anew at the path.
    std::function<void(const std::string&)> onNotice;
    // A write of this name and value has landed (called beside WRITE_RESULT, which names the
    // latest request: with writes of several keys in flight, this names the one that landed).
    std::function<void(const std::string& name, const std::string& value)> onWritten;
    // What the opening recovered the values from, and from when; empty when nothing was.
    const std::string& lastRecovery() const { return lastRecovery_; }

    // How long a statement waits for a lock held by another process; applies
    // from the next opening.
    void setBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }

private:
    PropertiesHolder();

    enum class Opening { Idle, Running, FailedWaiting };
    struct Subscription {
        std::uint64_t id;
        ListenerKey key;
        Listener listener;
    };
    struct WriteState {
        std::uint64_t seq = 0;
        std::string value;
        bool retry = false;
    };
    struct Session;
    struct Outcome {
        bool ok = false;
        bool lost = false;      // the connection was found broken and has been closed
        bool connected = false; // the file opened as a database
        std::string reason;
        std::vector<std::string> notes;   // for the log
        std::vector<std::string> notices; // for the log and onNotice
        std::string recovery;             // what the opening recovered from
    };
    static Outcome openSession(SqliteDatabase& db, Session& s, std::int64_t nowMs);
    static Outcome ensureOpen(SqliteDatabase& db, Session& s, std::int64_t nowMs);
    static void keepCopy(Session& s, std::int64_t nowMs, Outcome& o);
    void report(const Outcome& outcome);
    void finalAttempt();
    std::int64_t nowMs() const;

    std::string databasePath() const;
    void dispatch(const PropertiesEvent& event);
    void startOpening();
    void onOpened(const Outcome& outcome);
    void readContinuation();
    void writeContinuation();
    void runRead(const std::string& name);
    void runReadAll();
    void onReadAllDone(std::uint64_t seq, const Outcome& outcome, const AllValues& rows);
    void runWrite(const std::string& name, const std::string& value);
    void onReadDone(std::uint64_t seq, const Outcome& outcome, std::optional<PropertiesEventData> row);
    void onWriteDone(const std::string& name, const std::string& value, std::uint64_t seq,
                     const Outcome& outcome);
    void fail(const std::string& reason);
    std::string storageUnavailable() const;
    void storageWritten() const;
    void storageRefused(const std::string& reason);
    void succeeded();
    void connectionLost();
    void scheduleRetry();
    void onRetry();
    void flushRetries();
    EventLoop& loop() const;

    bool isInit_ = false;
    bool connected_ = false;
    Opening opening_ = Opening::Idle;
    std::optional<std::string> tempNameForGettingValue;
    std::optional<std::string> tempNameForSettingValue;
    std::optional<std::string> tempValueForSettingValue;

    std::map<PropertiesEvent::Kind, std::vector<Subscription>> listeners_;
    std::uint64_t nextSubscriptionId_ = 1;

    std::uint64_t nextSeq_ = 1;
    std::uint64_t readSeq_ = 0;
    bool readRetry_ = false;
    std::function<void(const AllValues&)> allValuesDone_;
    std::uint64_t allSeq_ = 0;
    bool allRetry_ = false;
    std::map<std::string, WriteState> writes_;

    TimerId retryTimer_ = 0;
    EventLoop* retryLoop_ = nullptr;
    std::optional<PropertiesFailure> lastFailure_;
    std::string lastRecovery_;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;

    const char readContinuationKey_ = 0;
    const char writeContinuationKey_ = 0;
    const char allContinuationKey_ = 0;
    LifetimeGuard lifetime_;           // completions check it, so none outlives the store
    std::unique_ptr<Session> session_; // touched only by jobs on the worker thread
    std::unique_ptr<SqliteWorker> worker_;
};

} // namespace tav
