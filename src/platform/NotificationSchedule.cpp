/*
 * Works out when notifications fire from a first instant and a repeat, keeps the latest firing of
 * each id, and stores both as JSON. settle() is the hub: schedule(), cancelAll() and redeem() run
 * it on the live lists before their own change, and due() runs it on a copy. Changes stay in
 * memory until they are written, by writeFile() or through NotificationScheduleFile::save(). On
 * the way back fromJson() throws on a bad document, and readFile() turns the exception into an
 * error string, so that load() can go on to the backup.
 */
#include "platform/NotificationSchedule.h"
#include "platform/JsonFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace tav {

namespace {

// Division rounded down, where C++ rounds toward zero: -1500 / 1000 is -1 with remainder -500, so
// the result is -2. Times before the epoch thus fall in the right second. b must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A whole number of type T from j[key] (fallback when absent and one is given).
// A fraction is cut; a value outside T's range, or no number at all, makes the
// document unreadable, rather than being converted (which is undefined for a double).
template <typename T>
T integer(const nlohmann::json& j, const char* key, std::optional<T> fallback = std::nullopt) {
    // The fallback covers an absent key only: a null or a string under the key still ends in the
    // throw below.
    if (fallback && !j.contains(key)) return *fallback;
    const nlohmann::json& v = j.at(key);
    // Unsigned is tested first because is_number_integer() is true for unsigned values too, and
    // one above the int64 maximum would turn negative when read as int64.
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
        // For int, 2147483647.9 has been cut to 2147483647 and passes, while 2147483648.0 equals
        // -lo and fails. NaN fails the comparison and reaches the throw.
        if (d >= lo && d < -lo) return static_cast<T>(d);
    }
    throw std::out_of_range(std::string(key) + " is not a whole number in range");
}

std::string text(const nlohmann::json& j, const char* key) {
    if (!j.contains(key)) return {};
    return j.at(key).get<std::string>();
}

// Within a million years of the epoch, repeating at most once a millennium: times that
// no scheduling writes would overflow the firing arithmetic.
constexpr std::int64_t kMaxAbsUnixMs = 1000000LL * 366 * 86400 * 1000;
// In milliseconds this is about 3.2e13, and the time limit above about 3.2e16, both far below the
// int64 maximum of about 9.2e18.
constexpr std::int64_t kMaxRepeatSeconds = 1000LL * 366 * 86400;

bool plausibleTime(std::int64_t unixMs) {
    return unixMs >= -kMaxAbsUnixMs && unixMs <= kMaxAbsUnixMs;
}

// A negative repeat passes: the firing arithmetic treats a repeat of 0 or less as a one-off.
bool plausible(const ScheduledNotification& n) {
    return plausibleTime(n.firstFireUnixMs) && n.request.repeatSeconds >= -kMaxRepeatSeconds &&
           n.request.repeatSeconds <= kMaxRepeatSeconds;
}

// The keys must match those in notificationFromJson(), where most have a default, so a key renamed
// on one side would lose its value without an error.
nlohmann::json notificationJson(const ScheduledNotification& n) {
    const NotificationRequest& r = n.request;
    return nlohmann::json{{"id", r.id},
                          {"firstFireUnixMs", n.firstFireUnixMs},
                          {"firstFireInSeconds", r.firstFireInSeconds},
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

ScheduledNotification notificationFromJson(const nlohmann::json& j) {
    ScheduledNotification n;
    NotificationRequest& r = n.request;
    r.id = integer<int>(j, "id");
    n.firstFireUnixMs = integer<std::int64_t>(j, "firstFireUnixMs");
    r.firstFireInSeconds = integer<std::int64_t>(j, "firstFireInSeconds", 0);
    r.repeatSeconds = integer<std::int64_t>(j, "repeatSeconds");
    r.weekday = integer<int>(j, "weekday", 0);
    r.utcHour = integer<int>(j, "utcHour", 0);
    r.utcMinute = integer<int>(j, "utcMinute", 0);
    r.title = text(j, "title");
    r.text = text(j, "text");
    r.action = text(j, "action");
    r.extra = j.contains("extra") ? j.at("extra") : nlohmann::json::object();
    r.sound = text(j, "sound");
    r.option = integer<int>(j, "option", 0);
    return n;
}

nlohmann::json firingJson(const NotificationFiring& f) {
    nlohmann::json j{
        {"id", f.id},         {"atUnixMs", f.atUnixMs}, {"title", f.title},      {"text", f.text},
        {"action", f.action}, {"extra", f.extra},       {"redeemed", f.redeemed}};
    // Left out of an unredeemed record; firingFromJson() then keeps the defaults of both fields.
    if (f.redeemed) {
        j["redeemedBy"] = f.redeemedBy;
        j["redeemedAtUnixMs"] = f.redeemedAtUnixMs;
    }
    return j;
}

NotificationFiring firingFromJson(const nlohmann::json& j) {
    NotificationFiring f;
    f.id = integer<int>(j, "id");
    f.atUnixMs = integer<std::int64_t>(j, "atUnixMs");
    // One implausible firing rejects the whole document, whereas fromJson() drops an implausible
    // notification and goes on.
    if (!plausibleTime(f.atUnixMs)) throw std::out_of_range("atUnixMs is out of range");
    f.title = text(j, "title");
    f.text = text(j, "text");
    f.action = text(j, "action");
    f.extra = j.contains("extra") ? j.at("extra") : nlohmann::json::object();
    // Required, with no fallback: taking a missing flag as false would make a redeemed firing
    // redeemable again.
    f.redeemed = j.at("redeemed").get<bool>();
    if (f.redeemed) {
        f.redeemedBy = text(j, "redeemedBy");
        f.redeemedAtUnixMs = integer<std::int64_t>(j, "redeemedAtUnixMs", 0);
    }
    return f;
}

// Loops because write() may take only part of the data, and repeats a call that a signal
// interrupted. On failure errno is left for errnoText().
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

std::optional<std::int64_t> NotificationSchedule::latestFiring(const ScheduledNotification& n,
                                                               std::int64_t tMs) {
    if (tMs < n.firstFireUnixMs) return std::nullopt;
    const std::int64_t repeatMs = n.request.repeatSeconds * 1000;
    // A one-off has a single firing; returning here also keeps 0 from becoming the divisor below.
    if (repeatMs <= 0) return n.firstFireUnixMs;
    // Whole repeats since the first firing: first 10000, repeat 5 s and tMs 22000 give 12000 /
    // 5000 = 2, so 20000. A tMs of exactly 20000 gives 20000 as well.
    return n.firstFireUnixMs + floorDiv(tMs - n.firstFireUnixMs, repeatMs) * repeatMs;
}

std::optional<std::int64_t> NotificationSchedule::nextFiring(const ScheduledNotification& n,
                                                             std::int64_t tMs) {
    if (tMs < n.firstFireUnixMs) return n.firstFireUnixMs;
    const std::int64_t repeatMs = n.request.repeatSeconds * 1000;
    if (repeatMs <= 0) return std::nullopt;
    // The value is present, since tMs is not before the first firing here. With first 10000 and
    // repeat 5 s, a tMs of 20000 gives 25000, strictly later.
    return *latestFiring(n, tMs) + repeatMs;
}

// Catches up in one step: of several firings missed since the last call, the latest alone is
// recorded. Records whose notification is gone are not touched, which keeps them redeemable after
// a cancel.
bool NotificationSchedule::settle(std::int64_t tMs) {
    bool changed = false;
    for (const ScheduledNotification& n : notifications) {
        const std::optional<std::int64_t> at = latestFiring(n, tMs);
        if (!at) continue;
        auto it = std::find_if(firings.begin(), firings.end(),
                               [&](const NotificationFiring& f) { return f.id == n.request.id; });
        // An equal instant keeps its record and so its redeemed mark; replacing it would let the
        // same firing be redeemed twice. A later record also stays when tMs has gone back.
        if (it != firings.end() && it->atUnixMs >= *at) continue; // recorded already
        NotificationFiring f;
        f.id = n.request.id;
        f.atUnixMs = *at;
        f.title = n.request.title;
        f.text = n.request.text;
        f.action = n.request.action;
        f.extra = n.request.extra;
        // The new record starts unredeemed and takes the place of the older one, which keeps one
        // record per id.
        if (it != firings.end()) {
            *it = std::move(f);
        } else {
            firings.push_back(std::move(f));
        }
        changed = true;
    }
    return changed;
}

std::vector<NotificationFiring> NotificationSchedule::due(std::int64_t tMs) const {
    NotificationSchedule settled = *this;
    settled.settle(tMs);
    std::vector<NotificationFiring> result;
    for (const NotificationFiring& f : settled.firings) {
        // A record can lie after tMs if an earlier call was given a later time, hence the second
        // test.
        if (!f.redeemed && f.atUnixMs <= tMs) result.push_back(f);
    }
    // Stable, so firings of the same instant keep their order in the list.
    std::stable_sort(
        result.begin(), result.end(),
        [](const NotificationFiring& a, const NotificationFiring& b) { return a.atUnixMs < b.atUnixMs; });
    return result;
}

std::optional<NotificationFiring> NotificationSchedule::redeem(int id, std::int64_t tMs,
                                                               const std::string& by) {
    // Brings in a firing that fell since the last call. This may change the records even when
    // nothing is redeemed and the result is empty.
    settle(tMs);
    auto it =
        std::find_if(firings.begin(), firings.end(), [&](const NotificationFiring& f) { return f.id == id; });
    if (it == firings.end() || it->redeemed || it->atUnixMs > tMs) return std::nullopt;
    // Marked, not removed: the record is what keeps settle() from adding the same instant again.
    it->redeemed = true;
    it->redeemedBy = by;
    it->redeemedAtUnixMs = tMs;
    return *it;
}

bool NotificationSchedule::schedule(const NotificationRequest& request, std::int64_t nowMs) {
    // Refused before settling, so false means nothing changed. Zero is accepted and gives a firing
    // at the start of the current second, which has already fallen.
    if (request.firstFireInSeconds < 0) return false;
    // Has to precede the replacement, because settle() takes instants and texts from the
    // notification as it stands.
    settle(nowMs);
    // For example, nowMs 12345 with 60 seconds gives 12000 + 60000 = 72000, and so does nowMs
    // 12999.
    ScheduledNotification n;
    n.request = request;
    // The weekly instants are whole seconds: the first firing is counted from the second
    // of scheduling, so a firing of the same second is the same firing.
    n.firstFireUnixMs = floorDiv(nowMs, 1000) * 1000 + request.firstFireInSeconds * 1000;
    auto it = std::find_if(notifications.begin(), notifications.end(),
                           [&](const ScheduledNotification& x) { return x.request.id == request.id; });
    if (it != notifications.end()) {
        *it = std::move(n);
    } else {
        notifications.push_back(std::move(n));
    }
    return true;
}

void NotificationSchedule::cancelAll(std::int64_t nowMs) {
    // Settling walks the notifications, so it must come before they are cleared.
    settle(nowMs);
    notifications.clear();
}

std::optional<std::int64_t> NotificationSchedule::nextFiringOfAny(std::int64_t tMs) const {
    // Stays empty when there are no notifications, or just one-offs that have fallen.
    std::optional<std::int64_t> best;
    for (const ScheduledNotification& n : notifications) {
        const std::optional<std::int64_t> next = nextFiring(n, tMs);
        if (next && (!best || *next < *best)) best = next;
    }
    return best;
}

// The pointer leads into the vector, so it can go stale once settle() adds a record, also by way
// of schedule(), redeem() or cancelAll().
const NotificationFiring* NotificationSchedule::firing(int id) const {
    for (const NotificationFiring& f : firings)
        if (f.id == id) return &f;
    return nullptr;
}

// Valid until schedule() adds an entry or cancelAll() clears the list.
const ScheduledNotification* NotificationSchedule::notification(int id) const {
    for (const ScheduledNotification& n : notifications)
        if (n.request.id == id) return &n;
    return nullptr;
}

// Writes the current version whatever was read, so a version 1 document becomes version 2 when
// saved.
nlohmann::json NotificationSchedule::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const ScheduledNotification& n : notifications) list.push_back(notificationJson(n));
    nlohmann::json fired = nlohmann::json::array();
    for (const NotificationFiring& f : firings) fired.push_back(firingJson(f));
    return nlohmann::json{{"version", kVersion}, {"notifications", list}, {"firings", fired}};
}

NotificationSchedule NotificationSchedule::fromJson(const nlohmann::json& doc, std::vector<int>* dropped) {
    NotificationSchedule s;
    const int version = integer<int>(doc, "version", 1);
    if (version < 1 || version > kVersion)
        throw std::out_of_range("unknown version " + std::to_string(version));
    for (const nlohmann::json& item : doc.at("notifications")) {
        ScheduledNotification n = notificationFromJson(item);
        // Tested before the search for duplicates, so a dropped entry cannot displace a valid one
        // of the same id.
        if (!plausible(n)) {
            if (dropped) dropped->push_back(n.request.id);
            continue;
        }
        auto same =
            std::find_if(s.notifications.begin(), s.notifications.end(),
                         [&](const ScheduledNotification& x) { return x.request.id == n.request.id; });
        // For a repeated id the last entry in the document wins.
        if (same != s.notifications.end()) {
            *same = std::move(n);
        } else {
            s.notifications.push_back(std::move(n));
        }
    }
    // Version 1 leaves the firings empty, so the next settle() records the latest fallen firing of
    // each notification as unredeemed.
    if (version >= 2) {
        for (const nlohmann::json& item : doc.at("firings")) {
            NotificationFiring f = firingFromJson(item);
            auto same = std::find_if(s.firings.begin(), s.firings.end(),
                                     [&](const NotificationFiring& x) { return x.id == f.id; });
            if (same == s.firings.end()) {
                s.firings.push_back(std::move(f));
            } else if (f.atUnixMs > same->atUnixMs ||
                       (f.atUnixMs == same->atUnixMs && f.redeemed && !same->redeemed)) {
                *same = std::move(f); // the later one, and a redemption is never undone
            }
        }
    }
    return s;
}

std::optional<NotificationSchedule> NotificationSchedule::readFile(const std::string& path,
                                                                   std::string& error) {
    // Opened just to tell a missing file from a damaged one; readJsonFile() does the reading.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + " is missing";
        return std::nullopt;
    }
    in.close();
    try {
        // A schedule is a few entries: a megabyte or nesting past a few levels is damage.
        return fromJson(readJsonFile(path, JsonLimits{.maxBytes = 1u << 20, .maxDepth = 16}));
    } catch (const std::exception& ex) {
        error = path + " is unreadable: " + ex.what();
        return std::nullopt;
    }
}

bool NotificationSchedule::writeFile(const std::string& path, std::string& error) const {
    const std::string data = toJson().dump(2) + "\n";
    const std::filesystem::path target(path);
    std::error_code ec;
    // A failure is not reported here: without the folder, open() below fails and gives the error.
    std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errnoText("cannot write " + temp);
        return false;
    }
    // The data must be on the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    // Built before close() and unlink(), which may overwrite errno.
    if (!written) error = errnoText("cannot write " + temp);
    // A failed close counts as a failed write, but does not replace the message of an earlier
    // failure.
    if (::close(fd) != 0 && written) {
        error = errnoText("cannot write " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    // rename() swaps the file in one step, so a reader finds the old content or the new, not a
    // mixture.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errnoText("cannot replace " + path);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // Best effort: the new file is already in place, so a failure here does not change the result.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

NotificationScheduleFile::NotificationScheduleFile(std::string dataDir) : dataDir_(std::move(dataDir)) {}

std::string NotificationScheduleFile::path() const {
    return (std::filesystem::path(dataDir_) / kFileName).string();
}

std::string NotificationScheduleFile::backupPath() const {
    return path() + kBackupSuffix;
}

NotificationScheduleFile::Loaded NotificationScheduleFile::load() const {
    Loaded result;
    std::string error;
    if (auto s = NotificationSchedule::readFile(path(), error)) {
        result.schedule = std::move(*s);
        result.found = true;
        return result;
    }
    // A missing file alone is no problem, as on a first start; the result is then not found, with
    // no problems listed.
    const bool mainMissing = !std::filesystem::exists(path());
    if (!mainMissing) result.problems.push_back(error);
    error.clear();
    if (auto s = NotificationSchedule::readFile(backupPath(), error)) {
        result.schedule = std::move(*s);
        result.found = true;
        result.restored = true;
        std::string writeError;
        // Writes the main file only and leaves the good copy alone. If this fails, the restored
        // schedule is still returned, with the error among the problems.
        if (!result.schedule.writeFile(path(), writeError)) result.problems.push_back(writeError);
        return result;
    }
    // A missing copy is reported only beside a damaged main file, since then a saved schedule has
    // been lost.
    if (std::filesystem::exists(backupPath()))
        result.problems.push_back(error);
    else if (!mainMissing)
        result.problems.push_back(backupPath() + " is missing");
    return result;
}

bool NotificationScheduleFile::save(const NotificationSchedule& schedule, std::string& error) const {
    // Returning here keeps the old copy when the main file could not be written. If just the copy
    // fails, the result is false although the main file is new.
    if (!schedule.writeFile(path(), error)) return false;
    // The copy follows the file: at every moment one of the two is whole.
    return schedule.writeFile(backupPath(), error);
}

} // namespace tav
