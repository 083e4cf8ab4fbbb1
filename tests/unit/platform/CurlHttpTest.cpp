/*
 * Exercises CurlHttpClient over real loopback sockets while the game loop runs on virtual time.
 * One test spawns a separate time server process and lets the shared SyncTimer fetch from it; the
 * others talk to an in-process httplib server with one kind of answer per path. A request starts
 * with get(), and its callback is expected only while the loop runs, so the tests call
 * runUntilIdle() before they look at results.
 */
#include "app/GameRun.h"
#include "app/clock/SyncTimer.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/headless/VirtualLoop.h"
#include "platform/net/CurlHttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

extern char** environ;

using namespace tav;

namespace {

// A loopback port that was free a moment ago.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Runs one request on a virtual loop; the loop waits for the transfer before it returns.
std::optional<HttpResponse> fetch(HttpClient& http, VirtualLoop& loop, const std::string& url) {
    std::optional<HttpResponse> got;
    // The callback writes to a local by reference, which holds only because the loop is run to
    // idle before this function returns. An empty result means the callback never ran.
    http.get(url, [&](const HttpResponse& r) { got = r; });
    EXPECT_FALSE(got.has_value()) << "never completed inside get()";
    loop.runUntilIdle();
    return got;
}

// The real tavrenne-timeserver on a free loopback port, stopped at the end.
class TimeServerProcess {
public:
    explicit TimeServerProcess(long long offset) : port_(freePort()) {
        // Named strings keep the c_str() pointers in argv valid until the spawn call has returned.
        const std::string portText = std::to_string(port_), offsetText = std::to_string(offset);
        const char* argv[] = {TAVRENNE_TIMESERVER_BIN, "--port", portText.c_str(), "--offset",
                              offsetText.c_str(),      nullptr};
        // posix_spawn reports failure by its return value and may leave pid_ unspecified, so it is
        // set back to 0, which the other methods read as no process.
        if (posix_spawn(&pid_, TAVRENNE_TIMESERVER_BIN, nullptr, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            pid_ = 0;
    }
    ~TimeServerProcess() {
        // kill() with pid 0 would signal the test's own process group, so a failed spawn has to be
        // skipped here.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    // Polls until the server answers, for at most about five seconds.
    bool waitUntilAnswering() const {
        if (pid_ <= 0) return false;
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(0, 200000);
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (auto res = client.Get("/"); res && res->status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int port_;
    pid_t pid_ = 0;
};

TEST(CurlHttp, ServerClockSynchronisesWithTheRealTimeServer) {
    constexpr long long offset = 123456;
    TimeServerProcess server(offset);
    ASSERT_TRUE(server.waitUntilAnswering()) << "tavrenne-timeserver did not start";

    VirtualLoop loop;
    MemoryLogSink log;
    CurlHttpClient http(loop);
    Services s;
    s.loop = &loop;
    s.log = &log;
    s.http = &http;
    s.timeServerUrl = server.url();
    GameRun run(s);

    // Reading the system clock on both sides of the request brackets the server's answer in whole
    // seconds. With before = 1000 and after = 1001, the clock must lie between 124456 and 124457.
    const auto before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The first use creates the timer and sends its request, so the GameRun above must already
    // have installed the services.
    SyncTimer::sharedInstance();
    loop.runUntilIdle();
    const auto after =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const double t = SyncTimer::sharedInstance().time();
    EXPECT_GE(t, static_cast<double>(before + offset));
    EXPECT_LE(t, static_cast<double>(after + offset));
    EXPECT_FALSE(log.contains("Error while connecting time server"));
    loop.advance(2000);
    EXPECT_GE(SyncTimer::sharedInstance().time(), t + 2);
}

// A local server with the answers a time server should not give.
class OddServer {
public:
    OddServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("1700000000\n", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100 * 1024, '7'), "text/plain");
        });
        server_.Get("/redirect",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // The body is a valid time on purpose: only the status can make this answer fail.
        server_.Get("/unavailable", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("1700000000", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            slowArrived_ = true;
            cv_.notify_all();
            // The wait gives up the mutex, so release() and waitForSlowRequest() can take it
            // meanwhile. The limit lets the handler end even if nobody releases it.
            cv_.wait_for(lock, std::chrono::seconds(5), [&] { return released_; });
            res.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The listening thread is a real one: poll for it, for at most about five seconds (a server
        // that never comes up fails the test's requests, which name the cause).
        for (int attempt = 0; attempt < 5000 && !server_.is_running(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~OddServer() {
        // A handler parked in "/slow" would hold up the shutdown until its wait runs out, so it is
        // let go before the server is stopped and the thread joined.
        release();
        server_.stop();
        thread_.join();
    }
    void release() {
        std::lock_guard lock(mutex_);
        // The flag stays set, so a later call, such as the destructor's, changes nothing, and a
        // handler that arrives afterwards does not wait.
        released_ = true;
        cv_.notify_all();
    }
    // Waits (at most five seconds) until the "/slow" request has reached the server.
    bool waitForSlowRequest() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return slowArrived_; });
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards released_ and slowArrived_, which handler threads and the test thread share. Both
    // conditions use cv_, so a notifier wakes all waiters and each rechecks its own flag.
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    bool slowArrived_ = false;
};

TEST(CurlHttp, AnswersAndFailures) {
    OddServer server;
    VirtualLoop loop;
    CurlHttpClient http(loop);
    struct Case {
        std::string url;
        bool ok;
        // The HTTP status if the server answered with a failing one, otherwise libcurl's result
        // code, such as 7 for a failed connection. Not compared for a success.
        long code;
        // The whole body for a success, a part of the error text for a failure; an empty fragment
        // matches any text.
        std::string bodyOrErrorFragment;
    };
    const std::vector<Case> cases = {
        {server.url("/ok"), true, 0, "1700000000\n"},
        {server.url("/missing"), false, 404, "HTTP status 404"},
        {server.url("/unavailable"), false, 503, "HTTP status 503"},
        {server.url("/redirect"), false, 302, "HTTP status 302"}, // not followed
        {server.url("/big"), false, 23, "larger than 65536 bytes"},
        {"http://127.0.0.1:" + std::to_string(freePort()) + "/", false, 7, ""},
        {"ftp://127.0.0.1/", false, 1, ""}, // only http and https
        {"not a url at all", false, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = fetch(http, loop, c.url);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->ok, c.ok) << r->error;
        if (c.ok) {
            EXPECT_EQ(r->status, 200);
            EXPECT_EQ(r->body, c.bodyOrErrorFragment);
        } else {
            EXPECT_EQ(r->errorCode, c.code) << r->error;
            EXPECT_FALSE(r->error.empty());
            EXPECT_NE(r->error.find(c.bodyOrErrorFragment), std::string::npos) << r->error;
        }
    }
}

TEST(CurlHttp, DestroyingTheClientAbortsATransferUnderWayWithoutCompletingIt) {
    OddServer server;
    VirtualLoop loop;
    bool completed = false;
    {
        // The inner scope destroys the client while the server still holds "/slow"; completed
        // lives outside it so that a late callback would be seen.
        CurlHttpClient http(loop);
        http.get(server.url("/slow"), [&](const HttpResponse&) { completed = true; });
        http.get(server.url("/ok"), [&](const HttpResponse&) { completed = true; });
        ASSERT_TRUE(server.waitForSlowRequest()); // the first transfer is under way
    }
    server.release();
    loop.runUntilIdle(); // returns only when the client has ended its announced work
    EXPECT_FALSE(completed);
}

} // namespace
