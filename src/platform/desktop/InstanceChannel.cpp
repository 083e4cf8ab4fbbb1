/*
 * Carries one request from a second process to the running one over a Unix stream socket. open()
 * binds the socket, start() runs serve() on a thread of its own, and serveOne() reads a line,
 * posts the parsed request to the event loop and answers. handOver() is the other end: it
 * connects, with retries, sends the line and waits for the answer. stop() wakes the thread through
 * a pipe and joins it before the socket is closed.
 */
#include "platform/desktop/InstanceChannel.h"
#include "platform/JsonFile.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

namespace tav {

namespace {

constexpr int kReadTimeoutMs = 2000;
// Longer than kReadTimeoutMs, as clients are served one at a time and a silent one ahead can hold
// the server for 2000 ms.
constexpr int kAnswerTimeoutMs = 5000;
constexpr int kRetryStepMs = 50;

// The socket's address. A folder too deep for sun_path is reached through
// /proc/self/fd and a descriptor of the folder, which stays open while the address is used.
class SocketAddress {
public:
    SocketAddress(const std::string& dataDir, std::string& error) {
        std::string path = (std::filesystem::path(dataDir) / InstanceChannel::kFileName).string();
        // sun_path has 108 bytes on Linux, the closing zero included: a path of 107 characters
        // fits, one of 108 goes through the descriptor. With a slash and the 13 characters of the
        // file name, that starts at a folder of 94 characters.
        if (path.size() >= sizeof addr_.sun_path) {
            dirFd_ = ::open(dataDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (dirFd_ < 0) {
                error = "cannot open the data folder " + dataDir + ": " + std::strerror(errno);
                return;
            }
            path = "/proc/self/fd/" + std::to_string(dirFd_) + "/" + InstanceChannel::kFileName;
        }
        addr_.sun_family = AF_UNIX;
        std::memcpy(addr_.sun_path, path.c_str(), path.size() + 1);
        ok_ = true;
    }
    ~SocketAddress() {
        if (dirFd_ >= 0) ::close(dirFd_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;
    bool ok() const { return ok_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
    socklen_t size() const { return sizeof addr_; }
    const char* path() const { return addr_.sun_path; }

private:
    sockaddr_un addr_{};
    int dirFd_ = -1;
    bool ok_ = false;
};

// Waits up to ms for fd to be readable (or writable); false on a timeout or an error.
bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        // A hang-up or a socket error also counts as ready; the recv() that follows then reports
        // it.
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Reads up to a newline, at most max bytes, each wait bounded by ms.
std::optional<std::string> readLine(int fd, std::size_t max, int ms) {
    std::string line;
    char buf[512];
    while (line.size() <= max) {
        if (!waitFor(fd, POLLIN, ms)) return std::nullopt;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        line.append(buf, static_cast<std::size_t>(n));
        const auto nl = line.find('\n');
        if (nl != std::string::npos) {
            // The line may come in several pieces, so the search runs over all that has been
            // gathered. Bytes behind the newline are dropped: a connection carries one line each
            // way.
            line.resize(nl);
            return line;
        }
    }
    return std::nullopt; // longer than any request
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE, which ends
        // the process by default. A short send goes on from done.
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// dump() without an indent puts no line break into the text, so the added newline is the only one
// and marks the end for readLine(). Id 7 gives {"fromNotification":7}, no id gives {}.
std::string InstanceRequest::toLine() const {
    nlohmann::json j = nlohmann::json::object();
    if (fromNotification) j["fromNotification"] = *fromNotification;
    return j.dump() + "\n";
}

std::optional<InstanceRequest> InstanceRequest::fromLine(const std::string& line) {
    nlohmann::json j;
    try {
        j = parseJsonText(line, JsonLimits{.maxBytes = 4096, .maxDepth = 4});
    } catch (const JsonFileError&) {
        return std::nullopt;
    }
    if (!j.is_object()) return std::nullopt;
    InstanceRequest r;
    // A missing key is a valid request without an id; a key with a wrong type or range refuses the
    // whole line.
    if (j.contains("fromNotification")) {
        const nlohmann::json& v = j["fromNotification"];
        if (!v.is_number_integer()) return std::nullopt;
        const auto id = v.get<std::int64_t>();
        // 3000000000 fits the 64-bit value but not an int, whose largest value is 2147483647, so
        // it is refused instead of being cut to another id.
        if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) return std::nullopt;
        r.fromNotification = static_cast<int>(id);
    }
    return r;
}

InstanceChannel::InstanceChannel(int listenFd, int wakeRead, int wakeWrite, std::string path)
    : listenFd_(listenFd), wakeRead_(wakeRead), wakeWrite_(wakeWrite), path_(std::move(path)) {}

std::unique_ptr<InstanceChannel> InstanceChannel::open(const std::string& dataDir, std::string& error) {
    SocketAddress addr(dataDir, error);
    if (!addr.ok()) return nullptr;
    // Kept apart from addr.path(), which may run through a descriptor that closes with addr;
    // stop() still needs a path that works then.
    const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
    // The folder's lock is ours: whatever is at the path is a leftover of a game that ended.
    if (::unlink(addr.path()) != 0 && errno != ENOENT) {
        error = "cannot remove the old " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("no socket: ") + std::strerror(errno);
        return nullptr;
    }
    // Only this user may connect: the socket is made with no rights for others.
    const mode_t old = ::umask(077);
    // The umask belongs to the whole process, so it is put back right after bind(). The error of
    // bind() is saved first, for the message below.
    const int bound = ::bind(fd, addr.get(), addr.size());
    const int bindErr = errno;
    ::umask(old);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        error = "cannot listen on " + path + ": " + std::strerror(bound != 0 ? bindErr : errno);
        ::close(fd);
        return nullptr;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        ::close(fd);
        ::unlink(addr.path());
        return nullptr;
    }
    return std::unique_ptr<InstanceChannel>(new InstanceChannel(fd, wake[0], wake[1], path));
}

InstanceChannel::~InstanceChannel() {
    stop();
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void InstanceChannel::start(EventLoop& loop, Handler handler) {
    // A second start(), or one after stop(), does nothing. The loop and the handler are stored
    // before the thread exists, so serveOne() finds them set.
    if (thread_.joinable() || listenFd_ < 0) return;
    loop_ = &loop;
    handler_ = std::move(handler);
    thread_ = std::thread([this] { serve(); });
}

void InstanceChannel::stop() {
    if (thread_.joinable()) {
        // Nobody reads the byte, so the pipe stays readable and serve() sees it at its next poll,
        // even when it is busy with a client now.
        const char byte = 1;
        while (::write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    // Closed only after the join, so serve() never polls a closed or reused descriptor. The -1
    // lets the destructor call stop() again without effect.
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

void InstanceChannel::serve() {
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the listener, so that stop() goes ahead of clients still waiting in the
        // queue.
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        serveOne(client);
        ::close(client);
    }
}

void InstanceChannel::serveOne(int client) {
    ucred peer{};
    socklen_t len = sizeof peer;
    // The kernel supplies the peer's uid, not the client. Another user's connection is closed
    // before a byte of it is read, and without an answer.
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::geteuid()) return;
    const auto line = readLine(client, kMaxRequestBytes, kReadTimeoutMs);
    if (!line) return;
    const auto request = InstanceRequest::fromLine(*line);
    if (!request) {
        writeAll(client, "bad request\n");
        return;
    }
    // The task carries its own copy of the request, as the local one ends with this call. The "ok"
    // below therefore says that the request was posted, not that the handler has finished.
    loop_->postFromAnyThread([this, r = *request] {
        if (handler_) handler_(r);
    });
    writeAll(client, "ok\n");
}

bool InstanceChannel::handOver(const std::string& dataDir, const InstanceRequest& request, int waitMs,
                               std::string& error) {
    // Lives through all the retries, because a long path needs its folder descriptor open at each
    // connect().
    SocketAddress addr(dataDir, error);
    if (!addr.ok()) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = std::string("no socket: ") + std::strerror(errno);
            return false;
        }
        if (::connect(fd, addr.get(), addr.size()) == 0) {
            const bool sent = writeAll(fd, request.toLine());
            const auto answer = sent ? readLine(fd, 64, kAnswerTimeoutMs) : std::nullopt;
            ::close(fd);
            if (answer && *answer == "ok") return true;
            error = "the running game did not take the request";
            return false;
        }
        const int err = errno;
        ::close(fd);
        // No file yet, or a file nobody listens on, can pass while the holder starts; other errors
        // end the wait at once. The deadline is checked after an attempt, so waitMs 0 still tries
        // once, and 120 tries at about 0, 50, 100 and 150 ms.
        const bool notYet = err == ENOENT || err == ECONNREFUSED;
        if (!notYet || std::chrono::steady_clock::now() >= deadline) {
            error = "the running game does not listen on " +
                    (std::filesystem::path(dataDir) / kFileName).string() + " (" + std::strerror(err) + ")";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryStepMs));
    }
}

} // namespace tav
