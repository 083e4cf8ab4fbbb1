// tavrenne-killtest: kills the headless game at random instants and checks that
// nothing is lost. It runs tavrenne-scenario on one real data folder, feeds it a
// stream of saving changes, SIGKILLs it at a seeded random instant, starts it
// again, and checks after every kill:
//  - the record in properties.db is well formed (six fields, each by its rule);
//  - it equals the record of the last save whose completion the driver printed
//    before the kill ("save N RECORD"), or the one after it, which was in flight,
//    or lies between the two by the money rules (two saves made together print
//    as one, since a write completion carries the latest request);
//  - the kept copy beside it (properties.kept) is whole and holds that record or,
//    when the kill fell between a write and its copy, a well-formed earlier one;
//  - so credits + bank are what the game's money rules give from that last save,
//    no credit made or lost by the kill; and the restarted game reads exactly that
//    record back (its credits and bank).
// Workloads: "orvellan" opens Orvellan and plays autoplay (a bonus notification now
// and then keeps the credits up); "rooms" plays the cards bonus on bronze tickets,
// takes some of its wins into the gamble room, and goes All-In from the lobby now
// and then; "series" wins a free-games series in each of the six titles in turn and plays it,
// and checks after each restart that the title opened again has no series. For these, what the
// run was about to save comes from a replay of the
// same seeded script on a copy of the folder as it was before the run, since the
// headless game is deterministic. "notify" sends bonus
// notifications of random amounts and plain saves; the records they give follow
// from the money rules (chips x 10 to the credits alone). Some kills fall inside
// the start-up, before the game is up.
//
//   tavrenne-killtest --kills 200 --seed 1 --data /tmp/killtest [--workload orvellan|rooms|series|notify]
#include "ToolFiles.h"
#include "app/StoreCopy.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kBank = 20000;
constexpr int kDenomination = 10;
constexpr std::int64_t kSeriesBank = 200000;

std::string recordOf(std::int64_t credits) {
    return std::to_string(credits) + "#" + std::to_string(kBank) + "#0,0,0,-1#0#0#-1";
}

// Six fields: integer, decimal, four integers joined by ",", two flags, integer >= -1.
bool wellFormed(const std::string& r) {
    static const std::regex form(
        R"(^-?[0-9]+#-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?#[0-9]+,[0-9]+,[0-9]+,-?[0-9]+#[01]#[01]#(-1|[0-9]+)$)");
    return std::regex_match(r, form);
}

// The saved record, read straight from the file after the process is gone.
std::optional<std::string> storedRecord(const fs::path& db, std::string& error) {
    if (!fs::exists(db)) return std::nullopt;
    sqlite3* c = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = "cannot open " + db.string() + ": " + sqlite3_errmsg(c);
        sqlite3_close(c);
        return std::nullopt;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c, "SELECT value FROM properties WHERE name = 'terminal_data'", -1, &s, nullptr) ==
        SQLITE_OK) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && sqlite3_column_text(s, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        else if (rc != SQLITE_DONE)
            error = std::string("cannot read the record: ") + sqlite3_errmsg(c);
    }
    sqlite3_finalize(s);
    sqlite3_close(c);
    return value;
}

// Writes the record straight into the file, as the harness's own change between two runs.
bool writeRecord(const fs::path& db, const std::string& record, std::string& error) {
    sqlite3* c = nullptr;
    bool ok = sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(c, "INSERT OR REPLACE INTO properties (name, value) VALUES ('terminal_data', ?1)",
                            -1, &s, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_bind_text(s, 1, record.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    ok = ok && sqlite3_step(s) == SQLITE_DONE;
    if (!ok)
        error =
            "cannot write the record into " + db.string() + ": " + (c ? sqlite3_errmsg(c) : "no connection");
    sqlite3_finalize(s);
    sqlite3_close(c);
    return ok;
}

// The driver as a child process with its standard input and output piped.
class Driver {
public:
    Driver(const std::string& bin, const fs::path& scratch, std::vector<std::string> args = {}) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0); // its own group: the kill reaches whatever it starts
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const std::string err = (scratch.parent_path() / "driver.err").string();
            const int devnull = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(devnull, 2);
            ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]), ::close(devnull);
            if (args.empty()) args = {"--scratch", scratch.string()};
            std::vector<char*> argv{const_cast<char*>(bin.c_str())};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(bin.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
        ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
        ::signal(SIGPIPE, SIG_IGN);
    }
    ~Driver() {
        kill();
        closeInput();
        ::close(out_);
    }
    void send(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t w = ::write(in_, text.data() + done, text.size() - done);
            if (w <= 0) return; // the driver is gone
            done += static_cast<std::size_t>(w);
        }
    }
    // The end of the script: the driver finishes what it has and exits.
    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    // Reads what has arrived, waiting at most ms; false once the output has ended.
    bool pump(int ms) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        char buf[65536];
        for (;;) {
            const ssize_t r = ::read(out_, buf, sizeof buf);
            if (r > 0) {
                pending_.append(buf, static_cast<std::size_t>(r));
                continue;
            }
            if (r == 0) return false;
            return true; // EAGAIN
        }
    }
    // Complete lines received so far (a line cut by the kill stays out).
    std::vector<std::string> takeLines() {
        std::vector<std::string> lines;
        std::size_t at;
        while ((at = pending_.find('\n')) != std::string::npos) {
            lines.push_back(pending_.substr(0, at));
            pending_.erase(0, at + 1);
        }
        return lines;
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    // How the process ended once its output has ended (waiting at most two seconds).
    std::string howItEnded() {
        if (pid_ <= 0) return "it was killed";
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                if (WIFEXITED(status)) return "it exited with code " + std::to_string(WEXITSTATUS(status));
                if (WIFSIGNALED(status)) return "it died of signal " + std::to_string(WTERMSIG(status));
                return "it ended";
            }
            ::poll(nullptr, 0, 10);
        }
        return "it is still running";
    }
    // Everything that reached the pipe before the kill (waiting at most two seconds).
    void drain() {
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (pump(10) && Clock::now() < until) {
        }
    }

private:
    pid_t pid_ = 0;
    int in_ = -1, out_ = -1;
    std::string pending_;
};

// The records in the driver's "save N RECORD" lines, in order.
std::vector<std::string> savesIn(const std::vector<std::string>& lines) {
    std::vector<std::string> saves;
    for (const std::string& line : lines)
        if (line.rfind("save ", 0) == 0) saves.push_back(line.substr(line.find(' ', 5) + 1));
    return saves;
}

std::int64_t creditsOf(const std::string& r) {
    return std::stoll(r.substr(0, r.find('#')));
}
double bankOf(const std::string& r) {
    const auto first = r.find('#');
    return std::stod(r.substr(first + 1, r.find('#', first + 1) - first - 1));
}

// Whether x can lie between the saves l and n by the money rules, as the first of
// two saves made together that the driver printed as one (a write completion
// carries the latest request): a paid spin (credits less the stake s, the bank
// up by its share of s, at most s), then its win folded in as collected (w from
// the bank to the credits, w >= 0), which leaves credits + bank as they were.
bool stakeThenWin(const std::string& l, const std::string& x, const std::string& n) {
    const double stake = static_cast<double>(creditsOf(l) - creditsOf(x));
    const double share = bankOf(x) - bankOf(l);
    const double win = static_cast<double>(creditsOf(n) - creditsOf(x));
    return stake > 0 && share > 0 && share <= stake && win >= 0 && bankOf(x) - bankOf(n) == win;
}

// Copies the database files (with the journal a killed process left) into to.
void copyStore(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to);
    for (const char* name :
         {"properties.db", "properties.db-wal", "properties.db-shm", "properties.kept", "properties.unsaved"})
        if (fs::exists(from / name)) fs::copy_file(from / name, to / name);
}

// The rooms workload, from the lobby: a bronze ticket of the cards bonus on a random card,
// its win collected or taken into the gamble room for a few picks; back in the lobby, now
// and then an All-In with a pick or two. Each command names the page it is meant for, so a
// lost pick that has already left the room does not send its collect to the lobby.
template <class Uniform> std::string roomsScript(Uniform& uniform) {
    static constexpr int kCardControls[16] = {3, 13, 11, 1, 4, 14, 19, 9, 5, 15, 18, 8, 6, 16, 17, 7};
    static constexpr int kPickControls[6] = {2, 6, 0, 1, 9, 8}; // red, black, then the four suits
    auto on = [](const char* page, int control) {
        return std::string("on-page ") + page + " ctrl " + std::to_string(control) + "\n";
    };
    auto pick = [&] { return on("GambleBonus", kPickControls[uniform(0, 5)]) + "advance 1100\n"; };
    std::string body = "tickets 200 0 0\n";
    for (int i = 0; i < 60; ++i) {
        body += on("GameSelectorMc", 1) + on("CardsBonus", 4) + "advance 2200\n";
        body += on("CardsBonus", kCardControls[uniform(0, 15)]) + "advance 2600\n";
        if (uniform(0, 1) == 0) {
            body += on("CardsBonus", 7) + "advance 6000\n";
        } else {
            body += on("CardsBonus", 8) + "advance 100\n";
            for (int p = uniform(1, 3); p > 0; --p) body += pick();
            body += on("GambleBonus", 7) + "advance 8000\n";
        }
        body += on("CardsBonus", 0) + "advance 100\n";
        if (uniform(0, 3) == 0) {
            body += on("GameSelectorMc", 4) + "advance 6000\n" + pick();
            if (uniform(0, 1) == 0) body += pick();
            body += on("GambleBonus", 7) + "advance 8000\n";
        }
        if (uniform(0, 4) == 0) body += "notify " + std::to_string(uniform(50, 150)) + "\n";
    }
    return body;
}

// The series workload: a free-games series in each title in turn. The title is opened (its state
// printed, to check that no series of the killed run came back), a window that wins free games is
// rigged and spun, and the start control is pressed every second, which starts the series when
// the title asks for a button and collects what it leaves; five more series follow. A state
// line after every second tells where the kill fell.
struct SeriesTrigger {
    const char* title;
    const char* rigRand;
    const char* window;
};
constexpr SeriesTrigger kSeriesTriggers[] = {
    {"Orvellan", "pool 0.999", "2 12 1 2 3 12 4 5 6 12 7 8 9 1 2 3"},
    {"Dravik", "pool 0.999", "4 12 1 2 3 12 4 5 6 12 7 8 9 1 2 3"},
    {"Pelloro", "pool 0.999", "9 12 1 2 3 12 4 5 6 12 7 8 9 1 2 3"},
    {"Skarnel", "direct 0.999", "12 9 0 1 2 9 3 4 5 9 6 7 0 1 2 3"},
    {"Velvanta", "pool 0.999", "20 10 0 1 2 3 10 4 10 5 6 7 0 1 2 3"},
    {"Hollorin", "pool 0.999", "69 12 1 2 3 12 4 5 6 12 7 8 9 1 2 3"},
};

std::string seriesScript(const SeriesTrigger& t) {
    const std::string page = std::string(t.title) + "Game";
    std::string body = std::string("open-title ") + t.title + "\nstate\n";
    for (int series = 0; series < 6; ++series) {
        body += std::string("rig-rand ") + t.rigRand + "\nrig-window " + t.window + "\non-page " + page +
                " ctrl 7\n";
        for (int second = 0; second < 60; ++second)
            body += "advance 1000\non-page " + page + " ctrl 7\nstate\n";
    }
    return body;
}

// Whether a state line shows a free-games series won or under way.
bool inSeries(const nlohmann::json& state) {
    auto positive = [&](const char* key) {
        return state.contains(key) && state[key].is_number() && state[key].get<double>() > 0;
    };
    return positive("freeGames") || positive("freeGame");
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Kills the headless game at random instants and checks the saved record after each restart"};
    int kills = 200;
    std::uint64_t seed = 1;
    std::string dataArg = "killtest-data";
    std::string driverBin = TAVRENNE_SCENARIO_BIN;
    std::string workload = "auto";
    double maxSeconds = 900;
    int maxDelayMs = 150;
    cli.add_option("--kills", kills, "how many kills (default 200)");
    cli.add_option("--seed", seed, "seed of the kill instants and the changes (default 1)");
    cli.add_option("--data", dataArg,
                   "the working folder: absent, empty or made by an earlier run (then emptied)");
    cli.add_option("--scenario", driverBin, "the tavrenne-scenario program");
    cli.add_option(
        "--workload", workload,
        "orvellan (autoplay on Orvellan with bonus notifications), rooms (cards bonus, gamble room "
        "and All-In), series (free-games series in the six titles in turn), notify (bonus "
        "notifications and plain saves) or auto (orvellan when the driver can open a title)");
    cli.add_option("--max-seconds", maxSeconds, "the run's time bound (default 900)");
    auto* maxDelay =
        cli.add_option("--max-delay-ms", maxDelayMs,
                       "latest kill instant after the game is up (default 150; 400 for series, whose series "
                       "begin some seconds of play after the start)");
    CLI11_PARSE(cli, argc, argv);
    if (workload == "series" && maxDelay->count() == 0) maxDelayMs = 400;

    if (const std::string error = tav::tools::prepareOwnFolder(dataArg, "tavrenne-killtest");
        !error.empty()) {
        std::cerr << error << "\n";
        return 2;
    }
    const fs::path work = fs::absolute(dataArg);
    std::error_code ec;
    const fs::path data = work / "data";
    fs::create_directories(data);
    const fs::path db = data / "properties.db";
    if (workload == "auto") {
        Driver probe(driverBin, work / "scratch", {"--commands"});
        std::vector<std::string> lines;
        while (probe.pump(100))
            for (auto& l : probe.takeLines()) lines.push_back(std::move(l));
        workload = "notify";
        for (const auto& l : lines)
            if (l.rfind("open-title", 0) == 0) workload = "orvellan";
    }
    if (workload != "orvellan" && workload != "rooms" && workload != "series" && workload != "notify") {
        std::fprintf(stderr, "unknown workload \"%s\" (orvellan, rooms, series, notify or auto)\n",
                     workload.c_str());
        return 2;
    }
    // The scripted workloads: what a run was about to save comes from its replay.
    const bool replayed = workload != "notify";

    std::mt19937_64 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    const auto began = Clock::now();
    // The records the file may hold now: the last completed save, and the one in flight.
    std::vector<std::optional<std::string>> allowed = {std::nullopt};
    int done = 0, startupKills = 0, failures = 0;
    long savesSeen = 0, savesInFlight = 0, inBetween = 0, keptBehind = 0;
    // Series workload: kills that fell while a series was won or under way, by title.
    int seriesKills = 0, topUps = 0;
    std::vector<int> seriesKillsByTitle(std::size(kSeriesTriggers), 0);
    // Whether the kept copy held a record at the last check: a run killed before its start-up brought
    // the copy up to date (or before its first save) leaves it as it was.
    bool keptHadRecord = false;
    auto fail = [&](int kill, const std::string& what) {
        std::fprintf(stderr, "kill %d: %s\n", kill, what.c_str());
        ++failures;
    };

    for (int k = 1; k <= kills; ++k) {
        if (std::chrono::duration<double>(Clock::now() - began).count() > maxSeconds) {
            std::fprintf(stderr, "time bound of %.0f s reached after %d kills\n", maxSeconds, done);
            break;
        }
        // 1. What the killed run left in the file.
        std::string error;
        std::optional<std::string> stored = storedRecord(db, error);
        if (!error.empty()) fail(k, error);
        if (stored && !wellFormed(*stored)) fail(k, "malformed record \"" + *stored + "\"");
        bool matched = false;
        for (std::size_t i = 0; i < allowed.size(); ++i) {
            if (allowed[i] != stored) continue;
            matched = true;
            if (i > 0) ++savesInFlight;
        }
        if (!matched && stored && allowed.size() == 2 && allowed[0] && allowed[1] && wellFormed(*stored) &&
            stakeThenWin(*allowed[0], *stored, *allowed[1])) {
            matched = true;
            ++savesInFlight;
            ++inBetween;
        }
        if (!matched)
            fail(k, "the file holds \"" + stored.value_or("(none)") + "\", expected \"" +
                        allowed.front().value_or("(none)") + "\"" +
                        (allowed.size() > 1 ? " or \"" + allowed.back().value_or("(none)") + "\"" : ""));
        if (stored) {
            std::string why;
            const auto kept = tav::StoreCopy::readFile((data / tav::StoreCopy::kKeptFileName).string(), why);
            const auto it = kept ? kept->values.find("terminal_data") : decltype(kept->values.end()){};
            if (!kept) {
                fail(k, "the kept copy is not usable: " + why);
            } else if (it == kept->values.end()) {
                // Behind the first save of all: the copy was made before there was a record, and
                // no run since has lived long enough to bring it up to date.
                if (allowed.front() && keptHadRecord) {
                    fail(k, "the kept copy holds no record");
                } else {
                    ++keptBehind;
                }
            } else if (it->second != *stored) {
                // The kill fell between a write and its copy: the copy holds the write before,
                // which need not have printed (a completion prints the latest request).
                if (wellFormed(it->second)) {
                    ++keptBehind;
                } else {
                    fail(k, "the kept copy holds \"" + it->second + "\", the file \"" + *stored + "\"");
                }
            }
            keptHadRecord = kept.has_value() && it != kept->values.end();
        }
        // The series workload needs a bank that can pay a series (the outcome control refuses one
        // it cannot): when play has run it down, the harness puts a full one into the file before
        // the next start, and that record is what the restarted game must read.
        if (workload == "series" && stored && wellFormed(*stored) &&
            (bankOf(*stored) < kSeriesBank / 10 || creditsOf(*stored) < 2000)) {
            const std::string full = "50000#" + std::to_string(kSeriesBank) + "#0,0,0,-1#0#0#-1";
            if (writeRecord(db, full, error)) {
                stored = full;
                ++topUps;
            } else {
                fail(k, error);
            }
        }
        allowed = {stored};
        const std::int64_t credits = stored ? creditsOf(*stored) : 10000;
        const double bank = stored ? bankOf(*stored) : kBank;

        // 2. The script of this run: the same one serves the killed run and its replay.
        std::vector<std::string> expected; // notify workload: the record after each command
        std::string body;
        if (workload == "orvellan") {
            // Autoplay on Orvellan; a bonus now and then keeps it going.
            body = "open-title Orvellan\nctrl 17\n";
            for (int i = 0; i < 300; ++i)
                body += "notify " + std::to_string(uniform(50, 150)) + "\nadvance " +
                        std::to_string(uniform(2000, 12000)) + "\n";
        } else if (workload == "rooms") {
            body = roomsScript(uniform);
        } else if (workload == "series") {
            body =
                seriesScript(kSeriesTriggers[static_cast<std::size_t>(k - 1) % std::size(kSeriesTriggers)]);
        } else {
            std::int64_t c = credits;
            for (int i = 0; i < 4000; ++i) {
                if (uniform(0, 9) == 0) {
                    body += "terminal-save\n";
                } else {
                    const int chips = uniform(1, 100);
                    body += "notify " + std::to_string(chips) + "\n";
                    c += static_cast<std::int64_t>(chips) * kDenomination;
                }
                expected.push_back(recordOf(c));
            }
        }
        auto header = [&](const fs::path& dir) {
            return "data-dir " + dir.string() + "\nprint-saves on\nseed " + std::to_string(k) +
                   "\nstart\nstate\n";
        };
        if (replayed) copyStore(data, work / "before");

        // 3. Start the game on the folder.
        Driver driver(driverBin, work / "scratch");
        driver.send(header(data));
        const bool duringStartup = uniform(0, 99) < 15;
        const int delayMs = uniform(0, maxDelayMs);
        if (duringStartup) {
            driver.pump(delayMs % 40);
            driver.kill();
            driver.drain();
            ++startupKills;
            ++done;
            continue; // nothing was changed: the file must hold what it held
        }
        // Wait for the game to be up and check that it read the record back.
        std::optional<nlohmann::json> state;
        const auto waitFrom = Clock::now();
        while (!state && std::chrono::duration<double>(Clock::now() - waitFrom).count() < 20) {
            if (!driver.pump(50)) break;
            for (const std::string& line : driver.takeLines())
                if (!line.empty() && line[0] == '{') state = nlohmann::json::parse(line, nullptr, false);
        }
        if (!state || state->is_discarded() || !state->contains("credits")) {
            const std::string how = driver.howItEnded();
            std::ifstream err(work / "driver.err");
            std::stringstream text;
            text << err.rdbuf();
            fail(k, "the restarted game did not come up (" + how + "): " + text.str());
            break;
        }
        const nlohmann::json expectedSaved = stored ? nlohmann::json(*stored) : nlohmann::json(nullptr);
        if ((*state)["savedRecord"] != expectedSaved) fail(k, "the game sees another record in its store");
        if ((*state)["credits"] != credits || !(*state)["maxWin"].is_number() ||
            (*state)["maxWin"].get<double>() != bank)
            fail(k, "the game read credits " + (*state)["credits"].dump() + ", bank " +
                        (*state)["maxWin"].dump() + " from \"" + stored.value_or("(none)") + "\"");

        // 4. The changes, and the kill at a seeded instant; then every save printed before it.
        driver.send(body);
        const auto killAt = Clock::now() + std::chrono::milliseconds(delayMs);
        std::vector<std::string> lines;
        while (Clock::now() < killAt) {
            driver.pump(1);
            for (auto& l : driver.takeLines()) lines.push_back(std::move(l));
        }
        driver.kill();
        driver.drain();
        for (auto& l : driver.takeLines()) lines.push_back(std::move(l));
        if (workload == "series") {
            // The first state line is the title just opened: a series the killed run had won or
            // was playing must not have come back. The last one tells where the kill fell.
            std::vector<nlohmann::json> states;
            for (const std::string& line : lines)
                if (!line.empty() && line[0] == '{')
                    if (auto j = nlohmann::json::parse(line, nullptr, false); !j.is_discarded())
                        states.push_back(j);
            if (!states.empty() && inSeries(states.front()))
                fail(k, "the title opened after the restart resumes a series: " + states.front().dump());
            if (states.size() > 1 && inSeries(states.back())) {
                ++seriesKills;
                ++seriesKillsByTitle[static_cast<std::size_t>(k - 1) % std::size(kSeriesTriggers)];
            }
        }
        const std::vector<std::string> printed = savesIn(lines);
        savesSeen += static_cast<long>(printed.size());
        for (const std::string& r : printed)
            if (!wellFormed(r) || creditsOf(r) < 0 || bankOf(r) < 0) fail(k, "the game saved \"" + r + "\"");

        // 5. What the run was about to save: from the model, or from a replay of the same
        //    script on a copy of the folder as it was (the game is deterministic).
        if (replayed) {
            const fs::path replayData = work / "replay";
            copyStore(work / "before", replayData);
            Driver replay(driverBin, work / "scratch-replay");
            replay.send(header(replayData) + body);
            replay.closeInput();
            std::vector<std::string> rlines;
            const auto until = Clock::now() + std::chrono::seconds(60);
            while (savesIn(rlines).size() <= printed.size() && Clock::now() < until) {
                if (!replay.pump(20)) break;
                for (auto& l : replay.takeLines()) rlines.push_back(std::move(l));
            }
            replay.kill();
            expected = savesIn(rlines);
        }
        std::size_t same = 0;
        while (same < printed.size() && same < expected.size() && printed[same] == expected[same]) ++same;
        if (same < printed.size())
            fail(k, "save " + std::to_string(same + 1) + " printed \"" + printed[same] + "\", expected \"" +
                        (same < expected.size() ? expected[same] : "nothing") + "\"");
        allowed = {printed.empty() ? stored : std::optional<std::string>(printed.back())};
        if (printed.size() < expected.size()) allowed.push_back(expected[printed.size()]);
        ++done;
    }
    // The last kill's file, checked as a restart would.
    std::string error;
    const auto stored = storedRecord(db, error);
    bool matched = false;
    for (const auto& a : allowed) matched = matched || a == stored;
    if (!matched && stored && allowed.size() == 2 && allowed[0] && allowed[1] &&
        stakeThenWin(*allowed[0], *stored, *allowed[1]))
        matched = true;
    if (!matched || !error.empty() || (stored && !wellFormed(*stored)))
        fail(done, "the final file does not match");

    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    if (workload == "series") {
        std::printf("records topped up between runs: %d; kills during a series: %d (", topUps, seriesKills);
        for (std::size_t i = 0; i < std::size(kSeriesTriggers); ++i)
            std::printf("%s%s %d", i ? ", " : "", kSeriesTriggers[i].title, seriesKillsByTitle[i]);
        std::printf(")\n");
    }
    std::printf(
        "workload %s: kills: %d (%d during start-up), completed saves seen: %ld, kills that landed on a "
        "write in flight: %ld (%ld between two saves printed as one), kept copy one save behind: %ld, final "
        "record: %s, %.1f s, failures: %d\n",
        workload.c_str(), done, startupKills, savesSeen, savesInFlight, inBetween, keptBehind,
        stored.value_or("(none)").c_str(), seconds, failures);
    return failures == 0 && done == kills ? 0 : 1;
}
