// tavrenne-notifier: posts the weekly bonus notifications while the game is
// closed. It reads the schedule that the game keeps in its data folder
// (notifications.json, docs/notifications.md), posts every firing that is due
// (fallen, not redeemed) and that it has not posted before through the desktop's
// notification service, and remembers what it posted in notifier.json, its own
// file in the folder. The "Open" action of a notification starts the game opened
// from it (tavrenne --from-notification ID), which redeems the firing once.
//
// It runs from a systemd user timer at the weekly instants and at login, so a
// firing missed while the computer was off is posted at the next login, once.
// While the game runs (the folder's lock is held) it posts nothing: the game
// shows its notifications itself. Without a notification service it posts
// nothing and remembers nothing, so the next run tries again.
#include "platform/NotificationSchedule.h"
#include "platform/desktop/FreedesktopNotifier.h"
#include "platform/desktop/InstanceLock.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPostedFile = "notifier.json";

using FiringKey = std::pair<int, std::int64_t>; // notification id, instant of the firing

// The game's data folder as SDL names it: $XDG_DATA_HOME/Tavrenne/Tavrenne, else
// ~/.local/share/Tavrenne/Tavrenne.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "Tavrenne" / "Tavrenne").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "Tavrenne" / "Tavrenne").string();
}

std::set<FiringKey> readPosted(const fs::path& path) {
    std::set<FiringKey> posted;
    std::ifstream in(path, std::ios::binary);
    if (!in) return posted;
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("posted") || !doc["posted"].is_array()) return posted;
    for (const auto& item : doc["posted"]) {
        if (item.is_object() && item.value("id", nlohmann::json()).is_number_integer() &&
            item.value("atUnixMs", nlohmann::json()).is_number_integer())
            posted.insert({item["id"].get<int>(), item["atUnixMs"].get<std::int64_t>()});
    }
    return posted;
}

// Written whole: a temporary file flushed to the disk, then renamed over the old one.
bool writePosted(const fs::path& path, const std::set<FiringKey>& posted, std::string& error) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, at] : posted) list.push_back({{"id", id}, {"atUnixMs", at}});
    const std::string text = nlohmann::json{{"version", 1}, {"posted", list}}.dump(2) + "\n";
    const std::string temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temp;
        return false;
    }
    const bool ok =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path.string();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Starts the game on its own, outside this process: it outlives the notifier.
long launchGame(const std::string& game, const std::vector<std::string>& args) {
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            std::vector<std::string> argv{game};
            argv.insert(argv.end(), args.begin(), args.end());
            std::vector<char*> raw;
            for (auto& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        const long pid = grandchild;
        (void)!::write(pipefd[1], &pid, sizeof pid);
        ::_exit(0);
    }
    ::close(pipefd[1]);
    long pid = -1;
    if (::read(pipefd[0], &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid)) pid = -1;
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return pid;
}

std::int64_t nowUnixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Posts Tavrenne's weekly bonus notifications while the game is closed", "tavrenne-notifier"};
    app.set_version_flag("--version", std::string("tavrenne-notifier ") + TAVRENNE_VERSION);
    std::string dataDir = defaultDataDir();
    std::string game = (fs::path(argv[0]).parent_path() / "tavrenne").string();
    double waitSeconds = 86400;
    std::vector<std::string> gameArgs;
    app.add_option("--data-dir", dataDir, "The game's data folder")->capture_default_str();
    app.add_option("--game", game, "The game program that the Open action starts")->capture_default_str();
    app.add_option("--wait", waitSeconds,
                   "How long to wait, in seconds, for an action on the posted notifications")
        ->capture_default_str();
    app.add_option("game-args", gameArgs, "Further arguments for the game (after --)");
    CLI11_PARSE(app, argc, argv);

    if (!fs::is_directory(dataDir)) {
        std::printf("tavrenne-notifier: no data folder %s yet: nothing to post\n", dataDir.c_str());
        return 0;
    }
    tav::InstanceLock lock = tav::InstanceLock::acquire(dataDir);
    if (lock.state() == tav::InstanceLock::State::Busy) {
        std::printf("tavrenne-notifier: %s: it shows its notifications itself\n", lock.message().c_str());
        return 0;
    }
    if (!lock.held()) {
        std::fprintf(stderr, "tavrenne-notifier: %s\n", lock.message().c_str());
        return 1;
    }

    // Read only: the schedule's files are the game's.
    const tav::NotificationScheduleFile file(dataDir);
    std::string error;
    auto schedule = tav::NotificationSchedule::readFile(file.path(), error);
    if (!schedule) schedule = tav::NotificationSchedule::readFile(file.backupPath(), error);
    if (!schedule) {
        std::printf("tavrenne-notifier: no schedule in %s yet: nothing to post\n", dataDir.c_str());
        return 0;
    }
    const std::int64_t now = nowUnixMs();
    const std::vector<tav::NotificationFiring> due = schedule->due(now);
    const fs::path postedPath = fs::path(dataDir) / kPostedFile;
    std::set<FiringKey> posted = readPosted(postedPath);
    std::vector<tav::NotificationFiring> toPost;
    std::set<FiringKey> still; // what is remembered: the due firings already posted
    for (const tav::NotificationFiring& f : due) {
        const FiringKey key{f.id, f.atUnixMs};
        if (posted.count(key))
            still.insert(key);
        else
            toPost.push_back(f);
    }
    if (toPost.empty()) {
        if (still != posted) writePosted(postedPath, still, error);
        std::printf("tavrenne-notifier: nothing due that was not posted\n");
        return 0;
    }

    auto notifier = tav::FreedesktopNotifier::connect(error);
    if (!notifier) {
        // Nothing is remembered as posted: the next run posts it.
        std::printf("tavrenne-notifier: %s: %zu notification(s) not posted\n", error.c_str(), toPost.size());
        return 0;
    }
    std::map<std::uint32_t, int> shown; // service id -> notification id
    for (const tav::NotificationFiring& f : toPost) {
        tav::DesktopNotification n;
        n.title = f.title;
        n.text = f.text;
        const auto id = notifier->post(n, error);
        if (!id) {
            std::fprintf(stderr, "tavrenne-notifier: %s\n", error.c_str());
            continue;
        }
        shown[*id] = f.id;
        still.insert({f.id, f.atUnixMs});
        std::printf("tavrenne-notifier: posted notification %d (fell at %lld ms)\n", f.id,
                    static_cast<long long>(f.atUnixMs));
    }
    if (!writePosted(postedPath, still, error))
        std::fprintf(stderr, "tavrenne-notifier: %s\n", error.c_str());
    // The game may start now (from the action, or from the menu): the folder is its.
    lock.release();
    if (shown.empty()) return 1;

    notifier->setOnAction([&](std::uint32_t id, const std::string& key) {
        const auto it = shown.find(id);
        if (it == shown.end()) return;
        if (key != tav::FreedesktopNotifier::kOpenAction && key != tav::FreedesktopNotifier::kDefaultAction)
            return;
        std::vector<std::string> args{"--data-dir", dataDir, "--from-notification",
                                      std::to_string(it->second)};
        args.insert(args.end(), gameArgs.begin(), gameArgs.end());
        const long pid = launchGame(game, args);
        if (pid > 0)
            std::printf("tavrenne-notifier: opened the game (process %ld) from notification %d\n", pid,
                        it->second);
        else
            std::fprintf(stderr, "tavrenne-notifier: cannot start %s\n", game.c_str());
        std::fflush(stdout);
        notifier->close(id);
        shown.erase(it);
        if (shown.empty()) notifier->stop();
    });
    notifier->setOnClosed([&](std::uint32_t id) {
        shown.erase(id);
        if (shown.empty()) notifier->stop();
    });
    std::fflush(stdout);
    notifier->run(static_cast<std::int64_t>(waitSeconds * 1000));
    return 0;
}
