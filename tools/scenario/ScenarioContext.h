#pragma once
// The scenario driver's world: the headless platform of one run (virtual-clock
// loop, wall clock that moves with it, seeded generator, memory log, scripted or
// real time server, recorded notifications, headless screen, silent audio), the
// data folder with the real SQLite store, and the application itself.
//
// Areas extend the driver without touching this file: each adds commands, keys
// of the `state` object and set-up/tear-down hooks to the Registry from a file
// tools/scenario/ScenarioCommands<Area>.cpp, registered in ScenarioCommands.cpp
// (see docs/scenarios.md).

#include "app/GameRun.h"
#include "app/TavrenneAndroid.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/desktop/InstanceLock.h"
#include "platform/headless/HeadlessScreen.h"
#include "platform/headless/RecordedNotificationService.h"
#include "platform/headless/ScriptedHttpClient.h"
#include "platform/headless/SilentAudio.h"
#include "platform/headless/VirtualLoop.h"

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tav {
class GameClient;
}

namespace tav::scenario {

// A command used wrongly (bad arguments, wrong moment): ends the script with exit code 2.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Args {
    std::string command;
    std::vector<std::string> words; // the arguments split at white space
    std::string rest;               // everything after the command name, as written
    int line = 0;

    // The word at i, or a ScriptError naming the usage.
    const std::string& word(std::size_t i, const char* what) const;
    std::int64_t integer(std::size_t i, const char* what) const;
    // A span of virtual time in milliseconds: a whole number from 0 to kMaxDurationMs.
    std::int64_t duration(std::size_t i, const char* what) const;
};

// The longest span one command may move the virtual clock on: a year.
inline constexpr std::int64_t kMaxDurationMs = 365LL * 24 * 3600 * 1000;

class Context {
public:
    Context(std::filesystem::path scratch, std::ostream& out, std::ostream& err);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // --- the platform of the current run (remade at every restart, like a new process)
    VirtualLoop& loop() { return *loop_; }
    LoopWallClock& wallClock() { return *wall_; }
    MemoryLogSink& log() { return log_; }
    SystemRandom& random() { return random_; }
    RecordedNotificationService& notifications() { return notifications_; }
    HeadlessScreen& screen() { return screen_; }
    SilentAudio& audio() { return *audio_; }
    // The scripted time server (nullptr while a real one is used).
    ScriptedHttpClient* scriptedHttp() { return scripted_; }
    Services& services() { return services_; }

    // --- configuration, applied at the next start
    std::uint64_t seed = 1;
    std::filesystem::path scratch;
    std::filesystem::path dataDir; // holds properties.db
    std::string timeServerUrl;     // empty: the scripted server
    std::string artDir;
    // The desktop notification service (schedule in the data folder) instead of the recorded
    // one, and the notification the next start is opened from (ScenarioCommandsDesktopNotifications).
    bool desktopNotifications = false;
    std::optional<int> launchFromNotification;
    void setWallClock(std::int64_t unixMs);
    // Rebuilds the HTTP client for the current time-server settings.
    void useScriptedTimeServer();
    void useRealTimeServer(const std::string& url);

    // --- the application
    std::unique_ptr<TavrenneAndroid> app;
    GameClient* gameClient = nullptr; // set by the shell factory
    // The shell, or a ScriptError naming the command when it is not built yet.
    GameClient& shell(const Args& a) const;
    bool running() const { return app != nullptr; }
    // Builds the application on the current platform; the notices queued before it
    // are delivered right after the construction, then everything due now runs.
    // The data folder's lock is taken first, as the game takes it: a folder that
    // another process holds (or that cannot be locked) ends the script unstarted.
    void start();
    // Ends the application and the run with everything it holds, then makes a new
    // platform and a new run (the wall clock goes on), as a process ending and
    // starting again.
    void restart();
    void shutdown();
    // Runs what is due now, without moving time.
    void settle() { loop_->runUntilIdle(); }

    // Notices handed to the application right after the next construction.
    struct QueuedNotice {
        bool opened = false;
        NotificationNotice notice;
    };
    std::vector<QueuedNotice> queuedNotices;

    // --- output and results
    std::ostream& out;
    std::ostream& err;
    int line = 0;
    int failures = 0;
    void fail(const std::string& message); // an expectation failed (exit code 1)

    nlohmann::json state();
    std::size_t logPrinted = 0; // debug log lines printed so far by `log`

    // Areas keep their own per-run data here (cleared at every restart).
    std::map<std::string, std::any> areaData;

    // The store file's value of a key, read directly (no application involved).
    std::optional<std::string> storeGet(const std::string& key);
    void storeSet(const std::string& key, const std::string& value);
    std::filesystem::path databasePath() const;

private:
    void makePlatform(std::int64_t startUnixMs);
    void endRun();

    std::unique_ptr<VirtualLoop> loop_;
    std::unique_ptr<LoopWallClock> wall_;
    std::unique_ptr<SilentAudio> audio_;
    std::unique_ptr<HttpClient> http_;
    ScriptedHttpClient* scripted_ = nullptr;
    SystemRandom random_;
    MemoryLogSink log_;
    RecordedNotificationService notifications_;
    HeadlessScreen screen_;
    Services services_;
    InstanceLock lock_;            // held from start until the run ends
    std::unique_ptr<GameRun> run_; // after the platform it uses, which outlives it
};

using Command = std::function<void(Context&, const Args&)>;
using StateBuilder = std::function<void(Context&, nlohmann::json&)>;
using Hook = std::function<void(Context&)>;

class Registry {
public:
    // The registry of every area's commands (registerCommands), filled on first use.
    static Registry& instance();

    struct CommandInfo {
        std::string usage;
        std::string help;
        Command run;
    };
    void addCommand(const std::string& name, std::string usage, std::string help, Command run);
    const CommandInfo* command(const std::string& name) const;
    const std::map<std::string, CommandInfo>& commands() const { return commands_; }

    // Adds keys to the `state` object, in registration order.
    void addState(StateBuilder build) { state_.push_back(std::move(build)); }
    // Before every start, after the platform services are installed.
    void addSetup(Hook hook) { setup_.push_back(std::move(hook)); }
    // Right after the application has been constructed.
    void addStarted(Hook hook) { started_.push_back(std::move(hook)); }
    // At restart and at the end, after the application is gone and before its run
    // ends: drop the area's own per-run data.
    void addTeardown(Hook hook) { teardown_.push_back(std::move(hook)); }

    const std::vector<StateBuilder>& stateBuilders() const { return state_; }
    const std::vector<Hook>& setupHooks() const { return setup_; }
    const std::vector<Hook>& startedHooks() const { return started_; }
    const std::vector<Hook>& teardownHooks() const { return teardown_; }

private:
    std::map<std::string, CommandInfo> commands_;
    std::vector<StateBuilder> state_;
    std::vector<Hook> setup_;
    std::vector<Hook> started_;
    std::vector<Hook> teardown_;
};

// The value at a dotted path ("notifications.1101.extra.chips"; array items by index), or nullptr.
const nlohmann::json* findPath(const nlohmann::json& root, const std::string& path);
// Whether an actual state value matches the text an `expect` line gives.
bool matches(const nlohmann::json* actual, const std::string& expected);

} // namespace tav::scenario
