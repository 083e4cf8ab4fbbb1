#include "platform/desktop/DesktopNotificationService.h"

#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Services.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace tav {

namespace {

// The full path of an executable named name on PATH, or "".
std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::string candidate = dir;
        candidate += '/';
        candidate += name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

} // namespace

DesktopNotificationService::DesktopNotificationService(std::string storageDir, EventLoop& loop,
                                                       const WallClock& clock, Presenter presenter)
    : file_(std::move(storageDir)), loop_(loop), clock_(clock), presenter_(std::move(presenter)) {
    runningSinceMs_ = clock_.unixMs();
    load();
}

DesktopNotificationService::~DesktopNotificationService() {
    if (timer_) loop_.cancel(timer_);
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
    NotificationScheduleFile::Loaded loaded = file_.load();
    for (const std::string& problem : loaded.problems) logLine(problem);
    if (loaded.restored)
        logLine("schedule restored from its last good copy " + file_.backupPath());
    else if (!loaded.found && !loaded.problems.empty())
        logLine("no schedule kept: the game schedules again");
    schedule_ = std::move(loaded.schedule);
    // What fell while the game was not running is recorded as pending now.
    if (schedule_.settle(runningSinceMs_)) save();
    for (const NotificationFiring& f : schedule_.due(runningSinceMs_)) {
        logLine("notification " + std::to_string(f.id) + " fell at " + std::to_string(f.atUnixMs) +
                " while the game was closed: it waits to be opened");
    }
}

bool DesktopNotificationService::save() {
    std::string error;
    if (file_.save(schedule_, error)) return true;
    logLine(error);
    return false;
}

bool DesktopNotificationService::initialize(NotificationHandler onReceived, NotificationHandler onOpened) {
    onReceived_ = std::move(onReceived);
    onOpened_ = std::move(onOpened);
    initialized_ = true;
    if (launchId_) {
        const int id = *launchId_;
        launchId_.reset();
        openedFrom(id);
    }
    arm();
    return true;
}

bool DesktopNotificationService::openedFrom(int id) {
    if (!initialized_) {
        launchId_ = id;
        return false;
    }
    const std::int64_t now = clock_.unixMs();
    const NotificationFiring* before = schedule_.firing(id);
    const bool known = before || schedule_.notification(id);
    std::optional<NotificationFiring> firing =
        schedule_.redeem(id, now, NotificationSchedule::kRedeemedOpened);
    if (!firing) {
        const NotificationFiring* f = schedule_.firing(id);
        std::string why = !known             ? "no such notification"
                          : f && f->redeemed ? "its last firing was redeemed already"
                                             : "it has not fired yet";
        logLine("opened from notification " + std::to_string(id) + ": no bonus, " + why);
        return false;
    }
    save();
    logLine("opened from notification " + std::to_string(id) + ": its firing at " +
            std::to_string(firing->atUnixMs) + " redeemed");
    std::weak_ptr<bool> alive = alive_;
    loop_.post([this, alive, n = NotificationNotice{id, firing->extra}] {
        if (!alive.expired() && onOpened_) onOpened_(n);
    });
    return true;
}

bool DesktopNotificationService::cancelAll() {
    schedule_.cancelAll(clock_.unixMs());
    arm();
    return save();
}

bool DesktopNotificationService::schedule(const NotificationRequest& request) {
    const std::int64_t now = clock_.unixMs();
    if (!schedule_.schedule(request, now)) return false;
    // A first firing in the second of scheduling falls now, in the running game.
    const ScheduledNotification* n = schedule_.notification(request.id);
    if (n && n->firstFireUnixMs <= now) fellNow_.emplace_back(request.id, n->firstFireUnixMs);
    arm();
    return save();
}

bool DesktopNotificationService::fellWhileRunning(const NotificationFiring& f) const {
    if (f.atUnixMs >= runningSinceMs_) return true;
    return std::find(fellNow_.begin(), fellNow_.end(), std::make_pair(f.id, f.atUnixMs)) != fellNow_.end();
}

void DesktopNotificationService::arm() {
    if (timer_) loop_.cancel(timer_);
    timer_ = 0;
    if (!initialized_) return;
    const std::int64_t now = clock_.unixMs();
    std::optional<std::int64_t> next = schedule_.nextFiringOfAny(now);
    for (const NotificationFiring& f : schedule_.due(now)) {
        if (fellWhileRunning(f)) next = now; // not delivered yet
    }
    if (!next) return;
    const std::int64_t delay = std::clamp<std::int64_t>(*next - now, 0, kRecheckMs);
    timer_ = loop_.setTimeout(delay, [this] {
        timer_ = 0;
        check();
    });
}

void DesktopNotificationService::check() {
    const std::int64_t now = clock_.unixMs();
    bool changed = schedule_.settle(now);
    std::vector<NotificationNotice> due;
    for (const NotificationFiring& f : schedule_.due(now)) {
        if (!fellWhileRunning(f)) continue; // fell while the game was closed: waits to be opened
        if (!schedule_.redeem(f.id, now, NotificationSchedule::kRedeemedReceived)) continue;
        changed = true;
        if (presenter_) presenter_(f.title, f.text);
        due.push_back(NotificationNotice{f.id, f.extra});
    }
    if (changed) save();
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
    argv.reserve(args.size() + 1);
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
