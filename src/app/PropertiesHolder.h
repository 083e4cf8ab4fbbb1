#pragma once
// The property store: name/value texts in the SQLite file "properties.db" in the
// private storage folder, table properties (name TEXT PRIMARY KEY, value TEXT).
//
// Requests return at once; each result arrives later as a PropertiesEvent on the
// game thread, never inside getValue/setValue. The store opens lazily on the
// first request and creates the file and the table when absent. One connection,
// owned by one worker thread, carries out the statements in request order; the
// journal is WAL with synchronous=FULL, so a write whose WRITE_RESULT has arrived
// survives a crash or a power cut.
//
// Each kind has one pending slot: overlapping requests of a kind keep only the
// latest name (and value). A write completion, and the completion of a read that
// found no row, carry the pending slot's name and value.
//
// Faults (file that cannot be opened or created, a file that is not a database,
// a properties table of another layout, a failing statement, a full disk, a lock
// held elsewhere) produce no completion. Instead the store
//  - writes the reason to the debug log and keeps it in lastFailure() (path and
//    reason), calling onFailure once for each new reason, so the start-up can show
//    it instead of waiting silently;
//  - never deletes, truncates or rewrites the file;
//  - retries every kRetryDelayMs: a failed opening is tried again, and the latest
//    failed read and the latest value of every key whose write failed are run again,
//    so no save is lost once the fault clears. The completion then arrives as usual.
// A connection found broken (not a database, corrupt, I/O error) is closed; the
// store counts as closed and opens anew.

#include "app/PropertiesEvent.h"
#include "platform/EventLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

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

    // The one store, created on first use.
    static PropertiesHolder& instance();
    // Ends the store: queued statements are finished, the worker is joined, the
    // connection closed, subscribers and pending requests forgotten. The next
    // instance() starts afresh. Call it before the loop it used goes away (also
    // at a clean exit).
    static void resetForRestart();

    ~PropertiesHolder();
    PropertiesHolder(const PropertiesHolder&) = delete;
    PropertiesHolder& operator=(const PropertiesHolder&) = delete;

    void getValue(const std::string& name);
    void setValue(const std::string& name, const std::string& value);

    // Every listener of a kind receives each notice of that kind, in the order
    // they subscribed. A listener unsubscribed during a delivery is not called.
    void subscribe(PropertiesEvent::Kind kind, ListenerKey key, Listener listener);
    void unsubscribe(PropertiesEvent::Kind kind, ListenerKey key);
    bool isSubscribed(PropertiesEvent::Kind kind, ListenerKey key) const;

    // Open: the table has been ensured on a connection that is still connected.
    bool isOpen() const { return isInit_ && connected_; }
    const std::optional<PropertiesFailure>& lastFailure() const { return lastFailure_; }
    std::function<void(const PropertiesFailure&)> onFailure;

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
    struct Outcome {
        bool ok = false;
        bool lost = false; // the connection was found broken and has been closed
        std::string reason;
    };

    std::string databasePath() const;
    void dispatch(const PropertiesEvent& event);
    void startOpening();
    void onConnected(const Outcome& outcome);
    void onTableReady(const Outcome& outcome);
    void readContinuation();
    void writeContinuation();
    void runRead(const std::string& name);
    void runWrite(const std::string& name, const std::string& value);
    void onReadDone(std::uint64_t seq, const Outcome& outcome, std::optional<PropertiesEventData> row);
    void onWriteDone(const std::string& name, std::uint64_t seq, const Outcome& outcome);
    void fail(const std::string& reason);
    void succeeded() { lastFailure_.reset(); }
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
    std::map<std::string, WriteState> writes_;

    TimerId retryTimer_ = 0;
    EventLoop* retryLoop_ = nullptr;
    std::optional<PropertiesFailure> lastFailure_;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;

    const char readContinuationKey_ = 0;
    const char writeContinuationKey_ = 0;
    std::shared_ptr<char> alive_; // completions check it, so none outlives the store
    std::unique_ptr<SqliteWorker> worker_;
};

} // namespace tav
