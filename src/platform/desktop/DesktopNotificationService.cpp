/*
 * Keeps the notification schedule on disk, shows and delivers what falls while the game runs, and
 * leaves the rest pending. The constructor loads the file; initialize() takes the handlers and
 * arms a single-shot timer. Each check() then redeems what fell, saves, arms the next timer and
 * tells the handler last.
 */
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
        // An empty element of PATH stands for the current directory, which is left out of the
        // search.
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
    : KeptNotificationService(loop, clock), file_(std::move(storageDir)), presenter_(std::move(presenter)) {
    load();
}

DesktopNotificationService::~DesktopNotificationService() = default;

std::int64_t DesktopNotificationService::nextFiring(std::int64_t firstMs, std::int64_t repeatMs,
                                                    std::int64_t nowMs) {
    if (repeatMs <= 0 || nowMs <= firstMs) return firstMs;
    // Rounds up to whole periods: first 1000, repeat 500 and now 1600 give (600 + 499) / 500 = 2,
    // so 2000; a now of exactly 1500 gives 1500 itself.
    const std::int64_t periods = (nowMs - firstMs + repeatMs - 1) / repeatMs;
    return firstMs + periods * repeatMs;
}

void DesktopNotificationService::logLine(const std::string& message) const {
    // services() aborts when none are installed, so hasServices() has to be asked first.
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
    // These are only logged here; check() passes over them too, so they stay unredeemed.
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
    takeHandlers(std::move(onReceived), std::move(onOpened));
    arm();
    return true;
}

void DesktopNotificationService::arm() {
    // Cancelling the old timer first keeps at most one waiting, however often the schedule
    // changes; 0 means none.
    if (timer_) loop_.cancel(timer_);
    timer_ = 0;
    if (!initialized_) return;
    const std::int64_t now = clock_.unixMs();
    std::optional<std::int64_t> next = schedule_.nextFiringOfAny(now);
    for (const NotificationFiring& f : schedule_.due(now)) {
        if (fellWhileRunning(f)) next = now; // not delivered yet
    }
    if (!next) return;
    // A firing ten minutes away still gives a wait of 60000 ms, so a change of the wall clock is
    // noticed within that time; one already past gives 0.
    const std::int64_t delay = std::clamp<std::int64_t>(*next - now, 0, kRecheckMs);
    timer_ = loop_.setTimeout(delay, [this] {
        // This timer is spent, so its id is cleared before arm() could try to cancel it.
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
        // A firing that cannot be redeemed is neither shown nor delivered, which keeps a repeated
        // check from showing it twice.
        if (!schedule_.redeem(f.id, now, NotificationSchedule::kRedeemedReceived)) continue;
        changed = true;
        if (presenter_) presenter_(f.title, f.text);
        due.push_back(NotificationNotice{f.id, f.extra});
    }
    if (changed) save();
    arm();
    // The handler runs after the save and the new timer, from a list of copies, so it may change
    // the schedule without disturbing the loop above.
    for (const NotificationNotice& notice : due) {
        if (onReceived_) onReceived_(notice);
    }
}

void DesktopNotificationService::notifySend(const std::string& title, const std::string& text) {
    // PATH is searched once per process; the result, even an empty one, is kept for later calls.
    static const std::string program = findOnPath("notify-send");
    if (program.empty()) return;
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are made.
    std::vector<std::string> args{program, "--app-name=Tavrenne", "--", title, text};
    // The pointers lead into the strings of args, which must stay unchanged until the exec. The
    // "--" among them ends the options, so a title that begins with a dash is still taken as text.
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
            // The program's streams go to /dev/null so that its output does not mix with the
            // game's.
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
    // Waits for the first child alone, which exits right after its own fork, so the game does not
    // wait for the program. A wait broken by a signal is taken up again.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace tav
