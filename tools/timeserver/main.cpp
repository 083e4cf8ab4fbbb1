// tavrenne-timeserver: answers GET / with the current Unix time in whole
// seconds as decimal text and a line end.
//
// Built to stay answering while other peers misbehave: each connection has a
// thread of its own (small stack) and one deadline for its whole request and
// answer, a request is at most kMaxRequestBytes (a GET has no body), connections
// are capped in all and per client address, and keep-alive is off (one request a
// connection). "listening" is printed only once the socket listens.

#include <CLI/CLI.hpp>
#include <httplib.h>

#include "TlsStream.h"
#include "WebFiles.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

using tav::timeserver::addressOf;
using tav::timeserver::Clock;
using tav::timeserver::Deadlines;
using tav::timeserver::TlsContext;
using tav::timeserver::TlsStream;
using tav::timeserver::waitFor;

// Request line and headers together; a GET needs a few hundred bytes.
constexpr std::size_t kMaxRequestBytes = 8192;
constexpr std::size_t kThreadStackBytes = 256 * 1024;

std::string peerAddress(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
    else if (addr.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
    return text;
}

// A connection's socket with the connection's deadlines for what is read and
// written, and a cap on the bytes read.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int fd, Deadlines deadlines, std::size_t maxRead)
        : fd_(fd), deadlines_(deadlines), left_(maxRead) {}

    bool is_readable() const override { return pos_ < len_ || waitFor(fd_, POLLIN, deadlines_.request); }
    bool is_writable() const override { return waitFor(fd_, POLLOUT, deadlines_.forWrite()); }

    ssize_t read(char* ptr, std::size_t size) override {
        if (pos_ == len_) {
            if (left_ == 0 || !waitFor(fd_, POLLIN, deadlines_.request)) return -1;
            const ssize_t n = ::recv(fd_, buffer_, std::min(sizeof buffer_, left_), 0);
            if (n <= 0) return n;
            left_ -= static_cast<std::size_t>(n);
            pos_ = 0;
            len_ = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, len_ - pos_);
        std::copy(buffer_ + pos_, buffer_ + pos_ + n, ptr);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }

    // What the socket takes now (never blocking past the deadline).
    ssize_t write(const char* ptr, std::size_t size) override {
        for (;;) {
            if (!waitFor(fd_, POLLOUT, deadlines_.forWrite())) return -1;
            const ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, false, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    int fd_;
    Deadlines deadlines_;
    std::size_t left_;
    char buffer_[2048];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
};

struct Limits {
    std::size_t maxConnections = 4096;
    std::size_t maxPerClient = 1024;
    int requestTimeoutMs = 2000;
    int answerTimeoutMs = 120000;
};

class TimeServer final : public httplib::Server {
public:
    explicit TimeServer(Limits limits, const TlsContext* tls) : limits_(limits), tls_(tls) {}

    // Connections held now (read by the task queue to refuse at once when full).
    std::size_t held() const { return held_.load(); }
    const Limits& limits() const { return limits_; }

    // After bind_to_port: a longer accept queue than the library's own, so that a
    // burst of connections is not dropped (a dropped SYN costs a client a second).
    void widenBacklog() {
        if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        const std::string peer = peerAddress(sock);
        bool admitted = false;
        {
            std::lock_guard lock(mutex_);
            std::size_t& mine = perClient_[peer];
            if (held_ < limits_.maxConnections && mine < limits_.maxPerClient) {
                ++mine;
                ++held_;
                admitted = true;
            } else if (mine == 0) {
                perClient_.erase(peer);
            }
        }
        bool ok = false;
        if (admitted) {
            const auto start = Clock::now();
            const Deadlines deadlines{start + std::chrono::milliseconds(limits_.requestTimeoutMs),
                                      start + std::chrono::milliseconds(limits_.answerTimeoutMs),
                                      std::chrono::milliseconds(limits_.requestTimeoutMs)};
            bool closed = false;
            if (tls_ != nullptr) {
                TlsStream stream(tls_->get(), sock, deadlines, kMaxRequestBytes);
                ok = stream.handshake() && process_request(stream, true, closed, nullptr);
            } else {
                DeadlineStream stream(sock, deadlines, kMaxRequestBytes);
                ok = process_request(stream, true, closed, nullptr);
            }
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        if (admitted) {
            std::lock_guard lock(mutex_);
            if (--perClient_[peer] == 0) perClient_.erase(peer);
            --held_;
        }
        return ok;
    }

    Limits limits_;
    const TlsContext* tls_;
    std::mutex mutex_;
    std::map<std::string, std::size_t> perClient_;
    std::atomic<std::size_t> held_{0};
};

// One thread per connection, each with a small stack; when the server holds all
// it may, the connection is handled (refused) on the accepting thread.
class ThreadPerConnection final : public httplib::TaskQueue {
public:
    explicit ThreadPerConnection(const TimeServer& server) : server_(server) {}

    void enqueue(std::function<void()> fn) override {
        if (server_.held() >= server_.limits().maxConnections) {
            fn();
            return;
        }
        auto* task = new Task{std::move(fn), this};
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, kThreadStackBytes);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        const int r = pthread_create(&thread, &attr, &ThreadPerConnection::run, task);
        pthread_attr_destroy(&attr);
        if (r != 0) { // no thread to be had: handle it here
            task->fn();
            finished();
            delete task;
        }
    }

    void shutdown() override {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
    }

private:
    struct Task {
        std::function<void()> fn;
        ThreadPerConnection* queue;
    };

    static void* run(void* arg) {
        std::unique_ptr<Task> task(static_cast<Task*>(arg));
        task->fn();
        task->queue->finished();
        return nullptr;
    }

    void finished() {
        std::lock_guard lock(mutex_);
        if (--running_ == 0) done_.notify_all();
    }

    const TimeServer& server_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t running_ = 0;
};

TimeServer* g_server = nullptr;
void onSignal(int) {
    if (g_server) g_server->stop();
}

long long unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tavrenne time server: answers GET / with the Unix time in seconds", "tavrenne-timeserver"};
    app.set_version_flag("--version", std::string("tavrenne-timeserver ") + TAVRENNE_VERSION);
    std::string host = "127.0.0.1";
    int port = 18734;
    long long offset = 0;
    Limits limits;
    app.add_option("--host", host, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "Port to listen on (0: any free port, printed)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    // The served time must stay a non-negative signed 32-bit count of seconds.
    const long long now = unixNow();
    app.add_option("--offset", offset, "Fixed offset in seconds added to the time served")
        ->capture_default_str()
        ->check(CLI::Range(-now, static_cast<long long>(INT32_MAX) - now));
    app.add_option("--max-connections", limits.maxConnections, "Connections held at once, in all")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--max-per-client", limits.maxPerClient, "Connections held at once from one address")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--request-timeout-ms", limits.requestTimeoutMs,
                   "Time a connection has to send its request and take the answer")
        ->capture_default_str()
        ->check(CLI::Range(10, 60000));
    app.add_option("--answer-timeout-ms", limits.answerTimeoutMs,
                   "Longest time a connection may take to receive an answer that keeps moving (a game file)")
        ->capture_default_str()
        ->check(CLI::Range(10, 3600000));
    std::string webDir, certFile, keyFile;
    app.add_option("--web", webDir, "Folder of the built web game, served under /play/")
        ->check(CLI::ExistingDirectory);
    auto* cert =
        app.add_option("--cert", certFile, "Certificate chain (PEM) for https")->check(CLI::ExistingFile);
    auto* key =
        app.add_option("--key", keyFile, "Private key (PEM) of the certificate")->check(CLI::ExistingFile);
    cert->needs(key);
    key->needs(cert);
    CLI11_PARSE(app, argc, argv);

    TlsContext tls;
    if (!certFile.empty()) {
        std::string error;
        if (!tls.load(certFile, keyFile, error)) {
            std::fprintf(stderr, "tavrenne-timeserver: cannot use the certificate: %s\n", error.c_str());
            return 1;
        }
    }
    std::unique_ptr<tav::timeserver::WebFiles> web;
    if (!webDir.empty()) {
        web = std::make_unique<tav::timeserver::WebFiles>(webDir, "/play/");
        if (!web->valid()) {
            std::fprintf(stderr, "tavrenne-timeserver: cannot serve %s\n", webDir.c_str());
            return 1;
        }
    }

    std::signal(SIGPIPE, SIG_IGN);
    // A descriptor for every connection it may hold, as far as the hard limit allows.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        const rlim_t want = static_cast<rlim_t>(limits.maxConnections) + 64;
        if (files.rlim_cur < want) {
            files.rlim_cur = std::min(want, files.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
    }
    TimeServer server(limits, certFile.empty() ? nullptr : &tls);
    g_server = &server;
    server.new_task_queue = [&server] { return new ThreadPerConnection(server); };
    server.set_keep_alive_max_count(1);
    server.set_payload_max_length(0);
    // A GET carries no body: one that announces one is refused before it is read.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const std::string length = req.get_header_value("Content-Length");
        if (req.has_header("Transfer-Encoding") || (!length.empty() && length != "0")) {
            res.status = 413;
            res.set_content("a request has no body\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/", [offset](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::to_string(unixNow() + offset) + "\n", "text/plain");
    });
    if (web) {
        server.Get(R"(/play(/.*)?)", [&web](const httplib::Request& req, httplib::Response& res) {
            tav::timeserver::WebAnswer a = web->answer(
                {req.target, req.path, req.get_header_value("Accept-Encoding"),
                 req.get_header_value("If-None-Match"), req.get_header_value("If-Modified-Since")});
            res.status = a.status;
            for (const auto& [name, value] : a.headers) res.set_header(name, value);
            if (!a.body) return;
            // A sized provider: sent as kept (the library compresses only bodies it holds).
            auto body = a.body;
            res.set_content_provider(body->size(), a.contentType,
                                     [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         return sink.write(body->data() + offset, length);
                                     });
        });
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    bool bound = false;
    if (port == 0) {
        port = server.bind_to_any_port(host.c_str());
        bound = port > 0;
    } else {
        bound = server.bind_to_port(host.c_str(), port);
    }
    if (!bound) {
        std::fprintf(stderr, "tavrenne-timeserver: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    server.widenBacklog();
    std::printf("tavrenne-timeserver listening on %s://%s:%d/ (offset %lld s)\n",
                certFile.empty() ? "http" : "https", host.c_str(), port, offset);
    if (web) std::printf("serving %s under /play/\n", web->root().c_str());
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
