#pragma once
// The time server's TLS side: a server context made from a certificate chain and
// its key (PEM files), and a connection's stream over it with the same deadlines
// as the plain one: the handshake and the request within the request's deadline,
// each piece of the answer within the time-out of the last progress, all of it
// within the answer's cap.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace tav::timeserver {

using Clock = std::chrono::steady_clock;

// When a connection's reads and writes must be done by.
struct Deadlines {
    Clock::time_point request; // the request (and a TLS handshake) in full
    Clock::time_point answer;  // the whole answer at the latest
    std::chrono::milliseconds progress{2000};

    // A write may wait until the request's deadline or a progress time-out from now,
    // whichever is later, but never past the answer's cap.
    Clock::time_point forWrite() const {
        return std::min(answer, std::max(request, Clock::now() + progress));
    }
};

// A socket's address and port at either end (empty and 0 when unknown).
void addressOf(int fd, bool peer, std::string& ip, int& port);

// Waits for events on fd until the deadline; true when they came.
bool waitFor(int fd, short events, Clock::time_point deadline);

class TlsContext {
public:
    TlsContext() = default;
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;
    TlsContext(TlsContext&&) = delete;
    TlsContext& operator=(TlsContext&&) = delete;
    ~TlsContext();

    // Loads the pair; false with error set when either cannot be used.
    bool load(const std::string& certFile, const std::string& keyFile, std::string& error);
    SSL_CTX* get() const { return ctx_; }

private:
    SSL_CTX* ctx_ = nullptr;
};

class TlsStream final : public httplib::Stream {
public:
    // fd is made non-blocking; call handshake() before anything else.
    TlsStream(SSL_CTX* ctx, int fd, Deadlines deadlines, std::size_t maxRead);
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;
    TlsStream(TlsStream&&) = delete;
    TlsStream& operator=(TlsStream&&) = delete;
    ~TlsStream() override;

    bool handshake();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

private:
    // After an operation that returned r: waits as OpenSSL asks; false when it cannot go on.
    bool waitAfter(int r, Clock::time_point deadline) const;

    SSL* ssl_ = nullptr;
    int fd_;
    Deadlines deadlines_;
    std::size_t left_;
    bool ready_ = false;
};

} // namespace tav::timeserver
