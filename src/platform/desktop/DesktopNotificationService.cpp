#include "platform/desktop/DesktopNotificationService.h"

#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Services.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace tav {

namespace {

constexpr int kFileVersion = 1;

nlohmann::json toJson(const DesktopNotificationService::Entry& e) {
    const NotificationRequest& r = e.request;
    return nlohmann::json{{"id", r.id},
                          {"firstFireUnixMs", e.firstFireUnixMs},
                          {"repeatSeconds", r.repeatSeconds},
                          {"weekday", r.weekday},
                          {"utcHour", r.utcHour},
                          {"utcMinute", r.utcMinute},
                          {"title", r.title},
                          {"text", r.text},
                          {"action", r.action},
                          {"extra", r.extra},
                          {"sound", r.sound},
                          {"option", r.option}};
}

// A whole number of type T from j[key] (fallback when absent and one is given).
// A fraction is cut; a value outside T's range, or no number at all, makes the
// file unreadable, rather than being converted (which is undefined for a double).
template <typename T>
T integer(const nlohmann::json& j, const char* key, std::optional<T> fallback = std::nullopt) {
    if (fallback && !j.contains(key)) return *fallback;
    const nlohmann::json& v = j.at(key);
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= std::numeric_limits<T>::min() && i <= std::numeric_limits<T>::max())
            return static_cast<T>(i);
    } else if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // -min() is max() + 1, a power of two that a double holds exactly.
        const double lo = static_cast<double>(std::numeric_limits<T>::min());
        if (d >= lo && d < -lo) return static_cast<T>(d);
    }
    throw std::out_of_range(std::string(key) + " is not a whole number in range");
}

DesktopNotificationService::Entry fromJson(const nlohmann::json& j) {
    DesktopNotificationService::Entry e;
    NotificationRequest& r = e.request;
    r.id = integer<int>(j, "id");
    e.firstFireUnixMs = integer<std::int64_t>(j, "firstFireUnixMs");
    r.repeatSeconds = integer<std::int64_t>(j, "repeatSeconds");
    r.weekday = integer<int>(j, "weekday", 0);
    r.utcHour = integer<int>(j, "utcHour", 0);
    r.utcMinute = integer<int>(j, "utcMinute", 0);
    r.title = j.value("title", std::string());
    r.text = j.value("text", std::string());
    r.action = j.value("action", std::string());
    r.extra = j.contains("extra") ? j.at("extra") : nlohmann::json::object();
    r.sound = j.value("sound", std::string());
    r.option = integer<int>(j, "option", 0);
    return e;
}

// Within a million years of the epoch, repeating at most once a millennium.
bool plausible(const DesktopNotificationService::Entry& e) {
    constexpr std::int64_t kMaxAbsUnixMs = 1000000LL * 366 * 86400 * 1000;
    constexpr std::int64_t kMaxRepeatSeconds = 1000LL * 366 * 86400;
    return e.firstFireUnixMs >= -kMaxAbsUnixMs && e.firstFireUnixMs <= kMaxAbsUnixMs &&
           e.request.repeatSeconds >= -kMaxRepeatSeconds && e.request.repeatSeconds <= kMaxRepeatSeconds;
}

// The full path of an executable named name on PATH, or "".
std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

} // namespace

DesktopNotificationService::DesktopNotificationService(std::string storageDir, EventLoop& loop,
                                                       const WallClock& clock, Presenter presenter)
    : storageDir_(std::move(storageDir)), loop_(loop), clock_(clock), presenter_(std::move(presenter)) {
    load();
}

DesktopNotificationService::~DesktopNotificationService() {
    if (timer_) loop_.cancel(timer_);
}

std::string DesktopNotificationService::filePath() const {
    return (std::filesystem::path(storageDir_) / kFileName).string();
}

std::int64_t DesktopNotificationService::nextFiring(std::int64_t firstMs, std::int64_t repeatMs,
                                                    std::int64_t nowMs) {
    if (repeatMs <= 0 || nowMs <= firstMs) return firstMs;
    const std::int64_t periods = (nowMs - firstMs + repeatMs - 1) / repeatMs;
    return firstMs + periods * repeatMs;
}

void DesktopNotificationService::logLine(const std::string& message) const {
    if (hasServices() && services().log) services().log->write("DesktopNotificationService-> " + message);
}

void DesktopNotificationService::load() {
    entries_.clear();
    std::ifstream in(filePath(), std::ios::binary);
    if (!in) return; // nothing scheduled yet
    try {
        nlohmann::json doc = nlohmann::json::parse(in);
        const std::int64_t now = clock_.unixMs();
        for (const auto& item : doc.at("notifications")) {
            Entry e = fromJson(item);
            // Times no scheduling could have written (a damaged file) would overflow
            // the firing arithmetic and fire without end: such an entry is dropped.
            if (!plausible(e)) {
                logLine("notification " + std::to_string(e.request.id) + " with impossible times ignored");
                continue;
            }
            e.nextFireUnixMs = nextFiring(e.firstFireUnixMs, e.request.repeatSeconds * 1000, now);
            if (e.request.repeatSeconds <= 0 && e.nextFireUnixMs < now) continue; // a one-off long gone
            entries_.push_back(std::move(e));
        }
    } catch (const std::exception& ex) {
        // An unreadable file is dropped: it is replaced at the next change.
        entries_.clear();
        logLine("unreadable " + filePath() + " ignored: " + ex.what());
    }
}

bool DesktopNotificationService::save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : entries_) list.push_back(toJson(e));
    const nlohmann::json doc{{"version", kFileVersion}, {"notifications", list}};
    std::error_code ec;
    std::filesystem::create_directories(storageDir_, ec);
    const std::string path = filePath();
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        out.flush();
        if (!out) {
            logLine("cannot write " + temp);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        logLine("cannot replace " + path + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool DesktopNotificationService::initialize(NotificationHandler onReceived, NotificationHandler onOpened) {
    onReceived_ = std::move(onReceived);
    onOpened_ = std::move(onOpened);
    initialized_ = true;
    deliverLaunch();
    arm();
    return true;
}

void DesktopNotificationService::openedFrom(int id, std::optional<nlohmann::json> extraIfUnscheduled) {
    setLaunchNotification(id, std::move(extraIfUnscheduled));
    if (initialized_) deliverLaunch();
}

void DesktopNotificationService::deliverLaunch() {
    if (!launchId_) return;
    {
        const int id = *launchId_;
        launchId_.reset();
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const Entry& e) { return e.request.id == id; });
        std::optional<NotificationNotice> notice;
        if (it != entries_.end()) {
            notice = NotificationNotice{id, it->request.extra};
        } else if (launchFallbackExtra_) {
            logLine("opened from notification " + std::to_string(id) + ", which is not kept: its usual data");
            notice = NotificationNotice{id, *launchFallbackExtra_};
        } else {
            logLine("opened from notification " + std::to_string(id) + ", which is not scheduled");
        }
        launchFallbackExtra_.reset();
        if (notice) {
            loop_.post([this, n = *notice] {
                if (onOpened_) onOpened_(n);
            });
        }
    }
}

bool DesktopNotificationService::cancelAll() {
    entries_.clear();
    arm();
    return save();
}

bool DesktopNotificationService::schedule(const NotificationRequest& request) {
    if (request.firstFireInSeconds < 0) return false;
    Entry e;
    e.request = request;
    e.firstFireUnixMs = clock_.unixMs() + request.firstFireInSeconds * 1000;
    e.nextFireUnixMs = e.firstFireUnixMs;
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& x) { return x.request.id == request.id; });
    if (it != entries_.end()) {
        *it = std::move(e);
    } else {
        entries_.push_back(std::move(e));
    }
    arm();
    return save();
}

void DesktopNotificationService::arm() {
    if (timer_) loop_.cancel(timer_);
    timer_ = 0;
    if (!initialized_ || entries_.empty()) return;
    const std::int64_t now = clock_.unixMs();
    std::int64_t earliest = entries_.front().nextFireUnixMs;
    for (const Entry& e : entries_) earliest = std::min(earliest, e.nextFireUnixMs);
    const std::int64_t delay = std::clamp<std::int64_t>(earliest - now, 0, kRecheckMs);
    timer_ = loop_.setTimeout(delay, [this] {
        timer_ = 0;
        check();
    });
}

void DesktopNotificationService::check() {
    const std::int64_t now = clock_.unixMs();
    std::vector<NotificationNotice> due;
    bool removed = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->nextFireUnixMs <= now) {
            due.push_back(NotificationNotice{it->request.id, it->request.extra});
            if (presenter_) presenter_(it->request.title, it->request.text);
            if (it->request.repeatSeconds <= 0) {
                it = entries_.erase(it);
                removed = true;
                continue;
            }
            it->nextFireUnixMs = nextFiring(it->firstFireUnixMs, it->request.repeatSeconds * 1000, now + 1);
        }
        ++it;
    }
    if (removed) save();
    arm();
    for (const NotificationNotice& notice : due) {
        if (onReceived_) onReceived_(notice);
    }
}

void DesktopNotificationService::notifySend(const std::string& title, const std::string& text) {
    static const std::string program = findOnPath("notify-send");
    if (program.empty()) return;
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are made.
    std::vector<std::string> args{program, "--app-name=Tavrenne", "--", title, text};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
        // A grandchild runs the program, so the game never has to reap it.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, STDIN_FILENO);
                ::dup2(devnull, STDOUT_FILENO);
                ::dup2(devnull, STDERR_FILENO);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace tav
