// The server clock against a time server that misbehaves on purpose: a local
// loopback server that never answers, trickles its answer byte by byte, sends a
// gigabyte, redirects, closes in the middle of the body or sends headers without
// end. Every request ends by the client's time-out or body cap, the clock takes
// its failure path (log line, time left at 0, the next request 20000 ms later),
// and the game loop keeps running while the transfer is under way.
#include "app/GameRun.h"
#include "app/clock/SyncTimer.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/SystemLoop.h"
#include "platform/headless/VirtualLoop.h"
#include "platform/net/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace tav;

namespace {

enum class Abuse { Silent, Trickle, Gigabyte, Redirect, CloseMidBody, EndlessHeaders };

// One listening socket on loopback; each connection gets the same abuse. The
// server thread waits with poll and a short period, so stopping it is prompt.
class HostileServer {
public:
    explicit HostileServer(Abuse abuse) : abuse_(abuse) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(listen_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~HostileServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int connections() const { return connections_; }
    std::uint64_t bytesSent() const { return bytesSent_; }

private:
    // Waits until fd is ready for events, or the server stops; false when stopping.
    bool wait(int fd, short events, int periodMs = 10) {
        while (!stop_) {
            pollfd p{fd, events, 0};
            const int r = ::poll(&p, 1, periodMs);
            if (r > 0) return true;
            if (r < 0) return false;
        }
        return false;
    }
    // Sends all of data unless the peer has gone; false when it has.
    bool send(int fd, const char* data, std::size_t n) {
        while (n > 0) {
            if (!wait(fd, POLLOUT)) return false;
            const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
            if (w <= 0) return false;
            bytesSent_ += static_cast<std::uint64_t>(w);
            data += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }
    bool send(int fd, const std::string& s) { return send(fd, s.data(), s.size()); }
    // Blocks until the client closes its end (or the server stops).
    void holdUntilClosed(int fd) {
        char buf[256];
        while (wait(fd, POLLIN))
            if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
    // Reads the request up to its blank line.
    bool readRequest(int fd) {
        std::string got;
        char buf[1024];
        while (got.find("\r\n\r\n") == std::string::npos) {
            if (!wait(fd, POLLIN)) return false;
            const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
            if (r <= 0) return false;
            got.append(buf, static_cast<std::size_t>(r));
        }
        return true;
    }

    void serve() {
        while (wait(listen_, POLLIN)) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            ++connections_;
            if (readRequest(fd)) answer(fd);
            ::close(fd);
        }
    }

    void answer(int fd) {
        switch (abuse_) {
        case Abuse::Silent:
            holdUntilClosed(fd);
            break;
        case Abuse::Trickle: {
            // A valid answer, one byte every 50 ms: far slower than the client waits.
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1700000000";
            for (char c : reply) {
                if (!send(fd, &c, 1)) return;
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0) { // the client went away (or spoke): stop trickling
                    char b;
                    if (::recv(fd, &b, 1, MSG_PEEK) <= 0) return;
                }
                if (stop_) return;
            }
            holdUntilClosed(fd);
            break;
        }
        case Abuse::Gigabyte: {
            // Streamed from one small buffer, never allocated whole.
            static const std::string chunk(64 * 1024, '7');
            const std::uint64_t total = 1ULL << 30;
            if (!send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n")) return;
            for (std::uint64_t sent = 0; sent < total; sent += chunk.size())
                if (!send(fd, chunk)) return;
            break;
        }
        case Abuse::Redirect:
            send(fd, "HTTP/1.1 302 Found\r\nLocation: " + url() + "\r\nContent-Length: 10\r\n\r\n1700000000");
            holdUntilClosed(fd);
            break;
        case Abuse::CloseMidBody:
            // The start of a number, then the connection drops: "17000" must not become the time.
            send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n17000");
            break;
        case Abuse::EndlessHeaders: {
            if (!send(fd, "HTTP/1.1 200 OK\r\n")) return;
            const std::string header = "X-Filler: " + std::string(1000, 'a') + "\r\n";
            while (send(fd, header)) {
            }
            break;
        }
        }
    }

    Abuse abuse_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<std::uint64_t> bytesSent_{0};
};

// Short limits, so that each abuse ends within a fraction of a second.
CurlHttpClient::Options shortLimits() {
    CurlHttpClient::Options o;
    o.connectTimeoutMs = 1000;
    o.totalTimeoutMs = 400;
    o.maxBodyBytes = 64 * 1024;
    return o;
}

struct ClockServices {
    MemoryLogSink log;
    Services services;
    std::optional<GameRun> run; // installs the services
    ClockServices(EventLoop& loop, HttpClient& http, const std::string& url) {
        services.loop = &loop;
        services.log = &log;
        services.http = &http;
        services.timeServerUrl = url;
        run.emplace(services);
    }
    std::size_t failures() const {
        auto lines = log.lines();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Error while connecting time server: ") != std::string::npos;
        }));
    }
};

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

TEST(HostileTimeServer, EveryAbuseEndsOnTheClocksFailurePathAndIsRetried) {
    struct Case {
        const char* name;
        Abuse abuse;
        const char* errorFragment; // in the logged failure text
    };
    const std::vector<Case> cases = {
        {"never answers", Abuse::Silent, "timed out"},
        {"answers byte by byte", Abuse::Trickle, "timed out"},
        {"a gigabyte", Abuse::Gigabyte, "larger than 65536 bytes"},
        {"redirects", Abuse::Redirect, "HTTP status 302"},
        {"closes mid-body", Abuse::CloseMidBody, "transfer closed"},
        {"endless headers", Abuse::EndlessHeaders, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(c.abuse);
        VirtualLoop loop;
        CurlHttpClient http(loop, shortLimits());
        ClockServices env(loop, http, server.url());

        const auto started = std::chrono::steady_clock::now();
        SyncTimer& clock = SyncTimer::sharedInstance();
        loop.runUntilIdle(); // returns once the transfer has ended, however it ended
        const double seconds = secondsSince(started);
        EXPECT_LT(seconds, 5.0) << "the request must end by its time-out or cap";
        RecordProperty(std::string("seconds_") + c.name, std::to_string(seconds));

        EXPECT_EQ(server.connections(), 1);
        EXPECT_EQ(env.failures(), 1u);
        const std::string line = env.log.lines().empty() ? "" : env.log.lines().back();
        EXPECT_NE(line.find(std::string("Error while connecting time server: ")), std::string::npos) << line;
        EXPECT_NE(line.find(c.errorFragment), std::string::npos) << line;
        std::printf("%s: %.3f s, %s\n", c.name, seconds, line.c_str());
        EXPECT_EQ(clock.time(), 0) << "nothing of a failed answer is taken as the time";
        if (c.abuse == Abuse::Gigabyte) {
            EXPECT_LT(server.bytesSent(), 64ULL << 20) << "the client stops reading at its cap";
            std::printf("a gigabyte: the server got %llu bytes out before the client hung up\n",
                        static_cast<unsigned long long>(server.bytesSent()));
        }

        // Unsynchronised: the next request goes out 20000 ms later, not before.
        loop.advance(SyncTimer::shortSyncTimeoutDelay - 1);
        EXPECT_EQ(server.connections(), 1);
        loop.advance(1);
        EXPECT_EQ(server.connections(), 2);
        EXPECT_EQ(env.failures(), 2u);
        EXPECT_EQ(clock.time(), 0);
    }
}

TEST(HostileTimeServer, TheLoopKeepsRunningWhileATransferHangs) {
    HostileServer server(Abuse::Silent);
    SystemLoop loop;
    CurlHttpClient::Options limits = shortLimits();
    limits.totalTimeoutMs = 600;
    CurlHttpClient http(loop, limits);
    ClockServices env(loop, http, server.url());

    // A frame task at 60 frames a second, as the window's loop would run it.
    int frames = 0;
    std::int64_t last = loop.nowMs(), longestGap = 0;
    const TimerId frame = loop.setInterval(16, [&] {
        ++frames;
        longestGap = std::max(longestGap, loop.nowMs() - last);
        last = loop.nowMs();
    });
    const std::int64_t begin = loop.nowMs();
    SyncTimer::sharedInstance();
    while (env.failures() == 0 && loop.nowMs() - begin < 5000) loop.runFor(20);
    const std::int64_t transferMs = loop.nowMs() - begin;
    loop.cancel(frame);

    ASSERT_EQ(env.failures(), 1u) << "the hanging request ended by its time-out";
    EXPECT_GE(transferMs, limits.totalTimeoutMs - 50);
    // The transfer runs off the game thread: frames go on all through it.
    // (Loose bounds, for a loaded machine: a loop blocked by the transfer would show
    // one gap as long as the whole time-out.)
    EXPECT_GE(frames, static_cast<int>(transferMs / 16 / 4)) << transferMs << " ms";
    EXPECT_LT(longestGap, limits.totalTimeoutMs / 2) << "the loop stalled";
    RecordProperty("transfer_ms", std::to_string(transferMs));
    RecordProperty("frames", std::to_string(frames));
    RecordProperty("longest_gap_ms", std::to_string(longestGap));
    std::printf("transfer %lld ms: %d frames, longest gap %lld ms\n", static_cast<long long>(transferMs),
                frames, static_cast<long long>(longestGap));
}

} // namespace
