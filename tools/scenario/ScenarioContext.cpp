/*
 * Runs the application on a virtual platform and gives scripts access to its state and its store.
 * makePlatform builds the loop, clock, audio and HTTP client and publishes them through one
 * services_ object; start then locks the data directory, runs the setup hooks and builds the app,
 * and endRun takes it down. A restart does all of these in turn and carries over the clock and the
 * time server's answer. The state is one JSON object filled by the registered builders, which
 * findPath and matches then search and compare. storeGet and storeSet open the database on a
 * connection of their own, apart from the app's.
 */
#include "scenario/ScenarioContext.h"

#include "scenario/ScenarioCommands.h"

#include "app/GameClient.h"
#include "platform/net/CurlHttpClient.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>

namespace tav::scenario {

namespace {

// 2024-01-01 00:00:00 UTC, a Monday.
constexpr std::int64_t kDefaultStartUnixMs = 1704067200000;

// Closes the connection on every way out, thrown errors included. SQLite can hand back a handle
// even when opening fails, and that one needs closing too.
struct Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close(db);
    }
};

} // namespace

// The reference points into words, so it must not outlive the Args.
const std::string& Args::word(std::size_t i, const char* what) const {
    if (i >= words.size()) throw ScriptError(command + ": missing " + what);
    return words[i];
}

std::int64_t Args::integer(std::size_t i, const char* what) const {
    const std::string& w = word(i, what);
    try {
        std::size_t used = 0;
        const long long v = std::stoll(w, &used);
        // stoll stops at the first character it cannot use: "12x" gives 12 with 2 of 3 characters
        // used. The empty error is caught just below, so trailing text, no digits and overflow all
        // end in the same message.
        if (used != w.size()) throw ScriptError("");
        return v;
    } catch (...) {
        throw ScriptError(command + ": " + what + " must be a whole number, not \"" + w + "\"");
    }
}

// Both limits are allowed values. words[i] in the message exists for certain, since integer has
// already read it.
std::int64_t Args::duration(std::size_t i, const char* what) const {
    const std::int64_t ms = integer(i, what);
    if (ms < 0 || ms > kMaxDurationMs)
        throw ScriptError(command + ": " + what + " must be from 0 to " + std::to_string(kMaxDurationMs) +
                          " (a year of virtual time), not " + words[i]);
    return ms;
}

// Sets up the platform but no application, so the clock, the time server and the notices can be
// arranged before start.
Context::Context(std::filesystem::path scratchDir, std::ostream& o, std::ostream& e)
    : scratch(std::move(scratchDir)), dataDir(scratch / "data"), artDir(TAVRENNE_DEFAULT_ART_DIR), out(o),
      err(e) {
    makePlatform(kDefaultStartUnixMs);
}

Context::~Context() {
    shutdown();
}

// Called once at construction and again at each restart, after endRun has removed the application
// that used the old objects.
void Context::makePlatform(std::int64_t startUnixMs) {
    // The time server is outside the device: a restart finds it answering as before.
    std::optional<HttpResponse> standing;
    std::int64_t delayMs = 0;
    // scripted_ points into the client owned by http_, so its answer and delay must be copied out
    // before that client is destroyed.
    if (scripted_) {
        standing = scripted_->standingAnswer();
        delayMs = scripted_->delayMs();
    }
    // Users of the old loop go first.
    http_.reset();
    scripted_ = nullptr;
    audio_.reset();
    wall_.reset();
    // This assignment destroys the old loop, which is why the client, audio and clock that were
    // built on it are reset above.
    loop_ = std::make_unique<VirtualLoop>();
    wall_ = std::make_unique<LoopWallClock>(*loop_, startUnixMs);
    audio_ = std::make_unique<SilentAudio>(loop_.get());
    // An empty URL is the sign for the scripted server, so the choice made before a restart holds
    // after it.
    if (timeServerUrl.empty()) {
        useScriptedTimeServer();
        if (standing) {
            scripted_->setStandingAnswer(std::move(*standing));
            scripted_->setDelayMs(delayMs);
        }
    } else {
        useRealTimeServer(timeServerUrl);
    }
    // The loop, clock and audio are new objects, so their pointers must be set again; http and its
    // URL were set by the call above.
    services_.loop = loop_.get();
    services_.wallClock = wall_.get();
    services_.random = &random_;
    services_.log = &log_;
    services_.audio = audio_.get();
    services_.notifications = &notifications_;
    services_.screen = &screen_;
    services_.earliestServerTime = kEarliestServerTime;
    installServices(&services_);
    run_ = std::make_unique<GameRun>();
}

void Context::setWallClock(std::int64_t unixMs) {
    wall_->setStart(unixMs);
}

void Context::useScriptedTimeServer() {
    timeServerUrl.clear();
    // The plain pointer is taken before the move, because http_ knows the client just by its base
    // type and the scripted settings need the full one.
    auto scripted = std::make_unique<ScriptedHttpClient>(*loop_);
    scripted_ = scripted.get();
    http_ = std::move(scripted);
    services_.http = http_.get();
    services_.timeServerUrl = kDefaultTimeServerUrl;
}

void Context::useRealTimeServer(const std::string& url) {
    // makePlatform passes timeServerUrl itself as url, so this may assign the string to itself,
    // which std::string allows.
    timeServerUrl = url;
    // Cleared before the next line destroys the client it may point to.
    scripted_ = nullptr;
    http_ = std::make_unique<CurlHttpClient>(*loop_);
    services_.http = http_.get();
    services_.timeServerUrl = url;
}

// The order matters: the lock comes before anything opens the store, the setup hooks before the
// shell is built, and the started hooks before settle.
void Context::start() {
    if (app) throw ScriptError("start: the application is already running");
    std::filesystem::create_directories(dataDir);
    lock_ = InstanceLock::acquire(dataDir.string());
    if (!lock_.held()) throw ScriptError("start: " + lock_.message());
    services_.storageDir = dataDir.string();
    services_.artDir = artDir;
    // Seeded at every start, so a restarted run draws the same sequence again unless seed was
    // changed.
    random_.seed(seed);
    // Hooks such as the one that puts rigged random sources in place must act before the shell
    // exists, so that its first draws already go through them.
    for (const Hook& hook : Registry::instance().setupHooks()) hook(*this);

    // The app owns the shell. gameClient is a borrowed pointer, set when the factory runs and
    // cleared in endRun.
    app = std::make_unique<TavrenneAndroid>([this](TavrenneAndroid::ShellArgs a) {
        auto shell = std::make_unique<GameClient>(a.displayWidth, a.displayHeight, std::move(a.terminalData),
                                                  std::move(a.saveData), a.bonusInterval);
        gameClient = shell.get();
        return shell;
    });
    // Runs before the first settle of the new run, while the splash is still up; the queued
    // screenshots depend on that.
    for (const Hook& hook : Registry::instance().startedHooks()) hook(*this);
    std::vector<QueuedNotice> queued;
    // Emptied before delivery, so a notice is handed over once and one queued meanwhile does not
    // disturb the loop.
    queued.swap(queuedNotices);
    for (const QueuedNotice& q : queued) {
        if (q.opened) {
            notifications_.deliverOpened(q.notice);
        } else {
            notifications_.deliverReceived(q.notice);
        }
    }
    settle();
}

void Context::endRun() {
    if (app) settle(); // let completions in flight land before the objects go
    app.reset();
    // The shell went with the app, so the teardown hooks run with no shell to reach.
    gameClient = nullptr;
    for (const Hook& hook : Registry::instance().teardownHooks()) hook(*this);
    // Comes after the hooks, which can still read their area's data.
    areaData.clear();
    run_.reset();    // the store finishes its writes, the clock and the stage stop
    lock_.release(); // after the store has finished its writes with the run
}

void Context::restart() {
    // Read before makePlatform replaces the clock. A run that moved five seconds on is followed by
    // one that begins at that later time.
    const std::int64_t now = wall_->unixMs();
    endRun();
    makePlatform(now);
    start();
}

void Context::shutdown() {
    if (!loop_) return;
    endRun();
    http_.reset();
    scripted_ = nullptr;
    audio_.reset();
    // The published pointer leads to a member of this object and has to be withdrawn before the
    // object goes.
    installServices(nullptr);
}

GameClient& Context::shell(const Args& a) const {
    if (!gameClient) throw ScriptError(a.command + ": the shell is not built yet");
    return *gameClient;
}

void Context::fail(const std::string& message) {
    // A failed check is counted and reported but does not throw, unlike ScriptError.
    ++failures;
    err << "line " << line << ": " << message << std::endl;
}

nlohmann::json Context::state() {
    nlohmann::json s = nlohmann::json::object();
    // The builders share one object, so of two that write the same key the later one wins.
    for (const StateBuilder& build : Registry::instance().stateBuilders()) build(*this, s);
    return s;
}

std::filesystem::path Context::databasePath() const {
    return dataDir / "properties.db";
}

// Gives nothing when the file, the table or the row is missing. A row whose value is NULL gives an
// empty text instead.
std::optional<std::string> Context::storeGet(const std::string& key) {
    if (!std::filesystem::exists(databasePath())) return std::nullopt;
    Db d;
    if (sqlite3_open_v2(databasePath().c_str(), &d.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw ScriptError("cannot open " + databasePath().string());
    // Waits up to two seconds for a lock held by another connection, such as the running app's,
    // before giving up.
    sqlite3_busy_timeout(d.db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d.db, "SELECT value FROM properties WHERE name = ?1", -1, &st, nullptr) !=
        SQLITE_OK)
        return std::nullopt; // no table yet
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> value;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The length comes from SQLite, so a value with zero bytes inside is not cut short.
        value =
            text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 0))) : std::string();
    }
    sqlite3_finalize(st);
    return value;
}

void Context::storeSet(const std::string& key, const std::string& value) {
    // Directory, file and table are made when missing, so a value can be stored before the first
    // start.
    std::filesystem::create_directories(dataDir);
    Db d;
    if (sqlite3_open_v2(databasePath().c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        throw ScriptError("cannot open " + databasePath().string());
    sqlite3_busy_timeout(d.db, 2000);
    char* error = nullptr;
    if (sqlite3_exec(d.db, "CREATE TABLE IF NOT EXISTS properties (name TEXT PRIMARY KEY, value TEXT)",
                     nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied first, because the next line frees SQLite's buffer.
        std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        throw ScriptError("store-set: " + reason);
    }
    sqlite3_stmt* st = nullptr;
    // name is the primary key, so an existing row of that name is replaced and not doubled.
    sqlite3_prepare_v2(d.db, "INSERT OR REPLACE INTO properties (name, value) VALUES (?1, ?2)", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw ScriptError(std::string("store-set: ") + sqlite3_errmsg(d.db));
}

Registry& Registry::instance() {
    // Filled on first use through the local object. A call to instance() from inside
    // registerCommands would enter this initialisation again, which C++ does not allow.
    static Registry registry = [] {
        Registry filled;
        registerCommands(filled);
        return filled;
    }();
    return registry;
}

void Registry::addCommand(const std::string& name, std::string usage, std::string help, Command run) {
    // A second command with the same name replaces the first.
    commands_[name] = CommandInfo{std::move(usage), std::move(help), std::move(run)};
}

const Registry::CommandInfo* Registry::command(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

// Walks one part at a time: "lines.2" takes the key "lines" and then element 2 of that array. Null
// means the path leads nowhere, which differs from a value that is JSON null.
const nlohmann::json* findPath(const nlohmann::json& root, const std::string& path) {
    const nlohmann::json* node = &root;
    std::size_t start = 0;
    // The comparison includes the end, so a path that ends in a dot still looks up a last, empty
    // part.
    while (start <= path.size()) {
        const std::size_t dot = path.find('.', start);
        const std::string part =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (node->is_object()) {
            auto it = node->find(part);
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array()) {
            std::size_t used = 0;
            unsigned long index = 0;
            try {
                index = std::stoul(part, &used);
            } catch (...) {
                return nullptr;
            }
            // "1x" is refused because one of its two characters is left over, and "-1" because
            // stoul wraps it to a huge number beyond the array.
            if (used != part.size() || index >= node->size()) return nullptr;
            node = &(*node)[index];
        } else {
            return nullptr;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

bool matches(const nlohmann::json* actual, const std::string& expected) {
    // The bare word is reserved for a missing value, so a text that reads "absent" does not match
    // it.
    if (expected == "absent") return actual == nullptr;
    if (!actual) return false;
    // Texts are compared as written before any parsing, so 5 matches both the text "5" and,
    // further down, the number 5.
    if (actual->is_string() && actual->get<std::string>() == expected) return true;
    nlohmann::json want = nlohmann::json::parse(expected, nullptr, false);
    // An unquoted word is not JSON; if it was not equal to the text above, it is a mismatch and
    // not an error.
    if (want.is_discarded()) return false;
    // Compared as doubles, so an expected 2 matches an actual 2.0. There is no tolerance for
    // rounding.
    if (actual->is_number() && want.is_number()) return actual->get<double>() == want.get<double>();
    return *actual == want;
}

} // namespace tav::scenario
