/*
 * Carries a connection over TLS with OpenSSL on a non-blocking socket, so that a slow peer is held
 * to the deadlines. TlsContext holds the server settings and the key pair, and a TlsStream makes
 * its session from that context. handshake() has to succeed first, since reads, writes and the
 * closing notice depend on ready_. An OpenSSL call is tried at once; when it cannot go on yet,
 * waitAfter() turns the reason into a poll in waitFor(), and the call is repeated until it
 * succeeds, fails or runs out of time.
 */
#include "TlsStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace tav::timeserver {

namespace {

std::string lastError() {
    const unsigned long code = ERR_get_error();
    if (code == 0) return "unknown error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    // ERR_get_error() took the oldest entry; the rest are dropped so that they do not show up in a
    // later report.
    ERR_clear_error();
    return text;
}

} // namespace

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                       : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Cleared before the result is checked, so a failed call or another address family leaves no
    // old value behind.
    ip.clear();
    port = 0;
    if (r != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The time left is cut to whole milliseconds, so 0.6 ms counts as already past. It is
        // worked out anew after an interrupted poll, which therefore does not extend the wait.
        if (left.count() <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (r < 0 && errno == EINTR) continue;
        // A hang-up or an error counts as ready too: the caller's next read or write then meets it
        // at once instead of waiting out the deadline.
        return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

TlsContext::~TlsContext() {
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
}

bool TlsContext::load(const std::string& certFile, const std::string& keyFile, std::string& error) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (ctx_ == nullptr) {
        error = lastError();
        return false;
    }
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    // Partial writes let SSL_write report progress before the whole buffer is out; the moving
    // buffer lets a retry pass the same bytes from another address.
    SSL_CTX_set_mode(ctx_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_options(ctx_, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(ctx_, certFile.c_str()) != 1) {
        error = "certificate " + certFile + ": " + lastError();
        return false;
    }
    if (SSL_CTX_use_PrivateKey_file(ctx_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        error = "key " + keyFile + ": " + lastError();
        return false;
    }
    // Compares the two halves loaded above, so it has to come after both.
    if (SSL_CTX_check_private_key(ctx_) != 1) {
        error = "the key does not belong to the certificate: " + lastError();
        return false;
    }
    return true;
}

TlsStream::TlsStream(SSL_CTX* ctx, int fd, Deadlines deadlines, std::size_t maxRead)
    : fd_(fd), deadlines_(deadlines), left_(maxRead) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    ssl_ = SSL_new(ctx);
    // A session without its socket is dropped here; the null ssl_ then makes handshake() fail. The
    // descriptor itself is not closed by this class.
    if (ssl_ != nullptr && SSL_set_fd(ssl_, fd) != 1) {
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
}

TlsStream::~TlsStream() {
    if (ssl_ == nullptr) return;
    if (ready_) SSL_shutdown(ssl_); // one close notice, not waited for
    SSL_free(ssl_);
    ERR_clear_error();
}

bool TlsStream::waitAfter(int r, Clock::time_point deadline) const {
    // SSL_get_error() judges the latest call on ssl_ together with the thread's error queue, so no
    // other OpenSSL call may come between the operation and this. The direction follows OpenSSL's
    // wish, not the operation: a read may have to wait for POLLOUT.
    switch (SSL_get_error(ssl_, r)) {
    case SSL_ERROR_WANT_READ:
        return waitFor(fd_, POLLIN, deadline);
    case SSL_ERROR_WANT_WRITE:
        return waitFor(fd_, POLLOUT, deadline);
    default:
        ERR_clear_error();
        return false;
    }
}

bool TlsStream::handshake() {
    if (ssl_ == nullptr) return false;
    for (;;) {
        const int r = SSL_accept(ssl_);
        if (r == 1) return ready_ = true;
        if (!waitAfter(r, deadlines_.request)) return false;
    }
}

bool TlsStream::is_readable() const {
    // Bytes OpenSSL has already decrypted no longer show on the socket, so a poll alone could wait
    // for data that is in hand.
    return ready_ && (SSL_pending(ssl_) > 0 || waitFor(fd_, POLLIN, deadlines_.request));
}

bool TlsStream::is_writable() const {
    return ready_ && waitFor(fd_, POLLOUT, deadlines_.forWrite());
}

ssize_t TlsStream::read(char* ptr, std::size_t size) {
    if (!ready_ || left_ == 0) return -1;
    // left_ is what remains of maxRead over the whole connection: with 10 left and a size of 4096,
    // 10 bytes are asked for, and the read after them returns -1.
    const int want = static_cast<int>(std::min({size, left_, static_cast<std::size_t>(INT_MAX)}));
    for (;;) {
        const int r = SSL_read(ssl_, ptr, want);
        if (r > 0) {
            left_ -= static_cast<std::size_t>(r);
            return r;
        }
        // The peer's close notice is an orderly end (0); a connection that breaks off without one
        // ends as -1 below.
        if (SSL_get_error(ssl_, r) == SSL_ERROR_ZERO_RETURN) return 0;
        if (!waitAfter(r, deadlines_.request)) return -1;
    }
}

ssize_t TlsStream::write(const char* ptr, std::size_t size) {
    if (!ready_) return -1;
    if (size == 0) return 0;
    const int want = static_cast<int>(std::min(size, static_cast<std::size_t>(INT_MAX)));
    for (;;) {
        const int r = SSL_write(ssl_, ptr, want);
        if (r > 0) return r;
        // forWrite() is asked again for each wait, so the progress time-out starts anew while the
        // answer's cap stays put.
        if (!waitAfter(r, deadlines_.forWrite())) return -1;
    }
}

void TlsStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    addressOf(fd_, true, ip, port);
}
void TlsStream::get_local_ip_and_port(std::string& ip, int& port) const {
    addressOf(fd_, false, ip, port);
}

} // namespace tav::timeserver
