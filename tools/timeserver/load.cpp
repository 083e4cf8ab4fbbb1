// tavrenne-timeserver-load: starts tavrenne-timeserver on a free loopback port and,
// while other peers hold idle connections (connected, nothing sent) and slow ones
// (a request trickled a byte at a time), asks it for the time many times over and
// prints how long each answer took and how much memory the server held. Attackers
// reopen every connection the server closes, for the whole run.
//
// Loopback only; the run is bounded by --max-seconds and stops the server itself.
// Exits 0 when every answer came and was a plausible time, 1 otherwise; the
// figures are printed, not judged.
//
//   tavrenne-timeserver-load [--server PATH] [--idle 1000] [--slow 50] [--requests 1000]

#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Main spawns the server as a child process and learns its port from the child's piped output. One
// thread then keeps the idle and slow connections going while the main thread sends timed requests
// one after another. The two threads share only the atomic counters and the stop flag; the peer
// settings are written before the thread starts. Memory figures come from the child's /proc entry,
// so they are read while it still runs. At the end the peers are stopped first, then the server,
// and the figures are printed.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock time, because it is compared with the time the server sends; durations use the steady
// clock, which a clock change cannot bend.
long long unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A TCP socket from source address `from` (another loopback address is another
// client to the server) to 127.0.0.1:port; non-blocking when asked.
int connectFrom(const char* from, int port, bool nonBlocking) {
    // The caller owns the returned descriptor. Every failure gives -1, with the socket already
    // closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) return -1;
    // The source port stays 0, so the kernel picks a free one at bind and many connections can
    // share one source address.
    sockaddr_in src{};
    src.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &src.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in dst{};
    dst.sin_family = AF_INET;
    dst.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
    // A non-blocking connect normally reports EINPROGRESS and completes later, so that counts as
    // success here; a refusal then shows up in the caller's poll.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The kB value of a line of /proc/PID/status ("VmRSS", "VmHWM").
long statusKiB(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    // The key must start the line and be followed by a colon. For "VmRSS:    5120 kB" the number
    // is read from offset 6; atol skips the blanks and stops before "kB", giving 5120.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    // Reached when the process is gone or has no such line; -1 cannot be mistaken for a size.
    return -1;
}

struct Attackers {
    int port = 0;
    int idle = 0;
    int slow = 0;
    int slowIntervalMs = 500;
    std::atomic<bool> stop{false};
    std::atomic<long> opened{0};
    std::atomic<int> openNow{0};

    // Drives every peer from one thread: each pass reopens missing connections, sends the bytes
    // that are due, then waits up to 50 ms for events. That wait also bounds how late a stop is
    // noticed.
    void run() {
        struct Conn {
            int fd = -1;
            bool slow = false;
            std::size_t sent = 0;
            Clock::time_point next;
        };
        // The text has no empty line, so the header block stays unfinished even when sending wraps
        // round to its first byte.
        static const std::string request =
            "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: "
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
        std::vector<Conn> conns(static_cast<std::size_t>(idle + slow));
        // The first `idle` slots are idle and the rest slow: with 1000 and 50, slots 0 to 999 stay
        // silent and 1000 to 1049 send.
        for (std::size_t i = 0; i < conns.size(); ++i) conns[i].slow = static_cast<int>(i) >= idle;
        std::vector<pollfd> fds(conns.size());
        std::vector<char> sink(4096);
        while (!stop) {
            const auto now = Clock::now();
            int open = 0;
            for (std::size_t i = 0; i < conns.size(); ++i) {
                Conn& c = conns[i];
                if (c.fd < 0) {
                    // Idle peers, slow peers and the asking client use three different source
                    // addresses, so the server's per-address cap counts them apart and the peers
                    // cannot use up the asker's share.
                    c.fd = connectFrom(c.slow ? "127.0.0.3" : "127.0.0.2", port, true);
                    c.sent = 0;
                    c.next = now;
                    if (c.fd >= 0) ++opened;
                }
                if (c.fd >= 0) ++open;
                if (c.fd >= 0 && c.slow && now >= c.next) {
                    // One byte of a request that never ends (the pad header repeats).
                    const char b = request[c.sent % request.size()];
                    // The position moves only when the byte was taken. A send that fails, for
                    // instance while the connection is still being made, offers the same byte
                    // again after the next interval.
                    if (::send(c.fd, &b, 1, MSG_NOSIGNAL) == 1) ++c.sent;
                    c.next = now + std::chrono::milliseconds(slowIntervalMs);
                }
                // Slot i of fds always matches slot i of conns. A failed connection leaves -1
                // here, which poll ignores, and it is tried again in the next pass.
                fds[i] = {c.fd, POLLIN, 0};
            }
            // Counts descriptors held in this pass, including connections still being made and
            // ones found closed just below.
            openNow = open;
            ::poll(fds.data(), fds.size(), 50);
            for (std::size_t i = 0; i < conns.size(); ++i) {
                if (conns[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(conns[i].fd, sink.data(), sink.size(), 0);
                // Zero means the server closed its end, and a real error is treated alike.
                // Received data is thrown away and the connection kept; EAGAIN and EINPROGRESS
                // only mean nothing is there yet.
                if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINPROGRESS))) {
                    ::close(conns[i].fd); // closed by the server: open another
                    conns[i].fd = -1;
                }
            }
        }
        for (Conn& c : conns)
            if (c.fd >= 0) ::close(c.fd);
    }
};

// One GET / on a new connection; the body, or empty on failure.
std::string askOnce(int port, int timeoutMs) {
    // This connect blocks, and the timeouts are set after it, so they bound each single wait in
    // send or recv rather than the whole exchange.
    const int fd = connectFrom("127.0.0.1", port, false);
    if (fd < 0) return {};
    // The microsecond part must stay below one million, hence the split: 1500 ms becomes 1 s and
    // 500000 µs.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    const std::string req = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::string got;
    if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(req.size())) {
        char buf[1024];
        // Reads until the server closes, which marks the end of the answer, or until a timeout or
        // error; whatever arrived by then is still examined below.
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
            got.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto body = got.find("\r\n\r\n");
    // Anything but a 200 status with a complete header block counts as a failure. The body starts
    // 4 bytes on, after the empty line.
    if (got.rfind("HTTP/1.1 200", 0) != 0 || body == std::string::npos) return {};
    return got.substr(body + 4);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "Load run of tavrenne-timeserver on loopback: idle and slow peers against one asking client"};
    std::string serverBin = TAVRENNE_TIMESERVER_BIN;
    Attackers attackers;
    attackers.idle = 1000;
    attackers.slow = 50;
    int requests = 1000;
    int settleMs = 2000;
    double maxSeconds = 120;
    cli.add_option("--server", serverBin, "the tavrenne-timeserver program");
    cli.add_option("--idle", attackers.idle, "idle connections held open (default 1000)");
    cli.add_option("--slow", attackers.slow, "slow connections held open (default 50)");
    cli.add_option("--slow-interval-ms", attackers.slowIntervalMs, "time between two bytes of a slow peer");
    cli.add_option("--requests", requests, "answers asked for (default 1000)");
    cli.add_option("--settle-ms", settleMs,
                   "time the peers have to fill the server before the asking starts");
    cli.add_option("--max-seconds", maxSeconds, "the run's time bound (default 120)");
    std::vector<std::string> serverArgs;
    cli.add_option("--server-arg", serverArgs, "an option handed on to the server (repeatable)")
        ->allow_extra_args(false);
    CLI11_PARSE(cli, argc, argv);

    // Enough descriptors for every peer (and the server, which inherits the limit).
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    // With the defaults this is (1000 + 50) * 2 + 256 = 2356. The soft limit can be raised only up
    // to the hard one.
    const rlim_t want = static_cast<rlim_t>(attackers.idle + attackers.slow) * 2 + 256;
    if (lim.rlim_cur < want) {
        lim.rlim_cur = std::min(want, lim.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    std::signal(SIGPIPE, SIG_IGN);

    int out[2];
    // Exit code 2 marks a run that could not be set up, apart from 1 for missing or wrong answers.
    if (::pipe(out) != 0) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {serverBin, "--host", "127.0.0.1", "--port", "0"};
    args.insert(args.end(), serverArgs.begin(), serverArgs.end());
    std::vector<char*> argvServer;
    // These pointers lead into the strings of args, so args must not change until the spawn is
    // done.
    for (auto& a : args) argvServer.push_back(a.data());
    argvServer.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, serverBin.c_str(), &actions, nullptr, argvServer.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", serverBin.c_str());
        return 2;
    }
    ::close(out[1]);
    // Asks politely first, waits up to 50 * 100 ms = 5 s, then kills. Once the child has been
    // reaped, the later waitpid returns -1 rather than 0, so no signal goes to a process id that
    // is no longer the server's.
    const auto stopServer = [&] {
        ::kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 50 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    };

    // "listening on http://127.0.0.1:PORT/"
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    const auto started = Clock::now();
    while (line.find('\n') == std::string::npos && msSince(started) < 10000) {
        // Waiting in 100 ms steps lets the 10 s limit be checked even when the server prints
        // nothing.
        if (::poll(&p, 1, 100) <= 0) continue;
        char c[256];
        const ssize_t n = ::read(out[0], c, sizeof c);
        // The parent closed its own write end, so a server that exits early gives end of file here
        // instead of a full wait.
        if (n <= 0) break;
        line.append(c, static_cast<std::size_t>(n));
    }
    const auto at = line.find("127.0.0.1:");
    const int port = at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 10);
    if (port <= 0) {
        std::fprintf(stderr, "the server did not say it listens: %s\n", line.c_str());
        stopServer();
        return 2;
    }
    std::printf("server pid %d on port %d; %d idle and %d slow peers (byte every %d ms), %d requests\n", pid,
                port, attackers.idle, attackers.slow, attackers.slowIntervalMs, requests);
    // Taken before any peer connects, as the baseline for the later figures.
    const long rssBefore = statusKiB(pid, "VmRSS");

    attackers.port = port;
    std::thread attack([&] { attackers.run(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const int openAtStart = attackers.openNow.load();

    std::vector<double> times;
    int wrong = 0;
    long rssPeak = 0;
    // Counted from the wait for the server's first line, so start-up and settling use up part of
    // it. It is checked between requests, so one already under way may run past it.
    const auto deadline = started + std::chrono::duration<double>(maxSeconds);
    for (int i = 0; i < requests && Clock::now() < deadline; ++i) {
        const auto t = Clock::now();
        const std::string body = askOnce(port, 5000);
        // Failed requests are timed too, so the percentiles include them and the size of times is
        // the number asked.
        times.push_back(msSince(t));
        char* end = nullptr;
        const long long v = std::strtoll(body.c_str(), &end, 10);
        // The body must be a number followed by exactly one line end, at most 5 s from the local
        // clock. A server started with a larger --offset therefore counts as wrong.
        if (body.empty() || std::string(end) != "\n" || std::llabs(v - unixNow()) > 5) ++wrong;
        // Sampled at requests 0, 50, 100 and so on, outside the timed span, so reading /proc adds
        // nothing to an answer time.
        if (i % 50 == 0) rssPeak = std::max(rssPeak, statusKiB(pid, "VmRSS"));
    }
    const int openAtEnd = attackers.openNow.load();
    rssPeak = std::max(rssPeak, statusKiB(pid, "VmRSS"));
    // The kernel's own peak also catches rises between samples. It must be read before the server
    // stops, when its status entry goes away.
    const long hwm = statusKiB(pid, "VmHWM");
    attackers.stop = true;
    // Joined before the server stops; otherwise the peers would keep reconnecting to a closed port
    // and inflate the opened count.
    attack.join();
    stopServer();

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const auto pct = [&](double q) {
        // Picks an element by rank without interpolation: of 1000 times, q = 0.99 takes index 990.
        // The min keeps the index inside the list, and an empty list gives 0.
        return sorted.empty()
                   ? 0.0
                   : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
    };
    const long within = std::count_if(times.begin(), times.end(), [](double ms) { return ms <= 100; });
    std::printf("peer connections open (client side): %d at the start of the asking, %d at its end; %ld "
                "opened in all\n",
                openAtStart, openAtEnd, attackers.opened.load());
    std::printf("answers: %zu of %d asked, %d wrong or missing\n", times.size(), requests, wrong);
    std::printf("answer time ms: median %.2f, p99 %.2f, max %.2f; within 100 ms: %ld of %zu\n", pct(0.5),
                pct(0.99), sorted.empty() ? 0.0 : sorted.back(), within, times.size());
    std::printf("server resident memory KiB: %ld before, %ld highest seen while asked, %ld peak (VmHWM)\n",
                rssBefore, rssPeak, hwm);
    // A run cut short by the time bound fails as well, even if each answer it got was right.
    const bool ok = wrong == 0 && static_cast<int>(times.size()) == requests;
    std::printf("%s\n", ok ? "all answered" : "NOT all answered");
    return ok ? 0 : 1;
}
