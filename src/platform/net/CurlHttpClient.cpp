/*
 * Requests pass from get() through a mutex-guarded queue to one worker thread, which performs them
 * in order and posts each completion to the loop. Every queued request carries its announced work,
 * so the loop knows of it from get() until the completion is posted. Shutdown uses two flags:
 * stopping_ wakes an idle worker, while abort_ reaches into a running transfer.
 */
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tav {

namespace {

// Global setup must not run twice at once, so clients built on different threads share one call,
// made before their workers start.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string body;
    std::size_t cap = 0;
    bool overflow = false;
};

// Collects the body piece by piece. A body of exactly cap bytes still fits; with a cap of 65536,
// the piece that would bring it to 65537 is refused whole.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->body.size() + n > sink->cap) {
        sink->overflow = true;
        return 0; // makes curl stop with CURLE_WRITE_ERROR
    }
    sink->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0; // non-zero aborts the transfer
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

} // namespace

CurlHttpClient::CurlHttpClient(EventLoop& loop, Options options) : loop_(loop), options_(options) {
    globalInit();
    // Started in the body, when the mutex, queue and flags that run() uses have all been built.
    thread_ = std::thread([this] { run(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Atomic because onProgress() reads it on the worker thread during a transfer, without the
        // mutex.
        abort_ = true;
        queue_.clear(); // ends their announced work without completing them
    }
    cv_.notify_all();
    // The worker uses loop_ and the members until it returns, so nothing may be torn down before
    // this.
    thread_.join();
}

void CurlHttpClient::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
    {
        std::lock_guard lock(mutex_);
        // The work is announced here on the caller's thread, so the loop counts the request before
        // get() returns.
        queue_.push_back(Request{url, std::move(done), ExternalWork(loop_)});
    }
    cv_.notify_all();
}

void CurlHttpClient::run() {
    for (;;) {
        std::optional<Request> request;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            request.emplace(std::move(queue_.front()));
            queue_.pop_front();
        }
        HttpResponse response = perform(request->url);
        if (abort_) return; // shutting down: the request's work ends with it, uncompleted
        // The task owns done and the response and refers to nothing in the client, so it may still
        // run after the client is gone.
        loop_.postFromAnyThread([done = std::move(request->done), response = std::move(response)] {
            if (done) done(response);
        });
        // request (and its announced work) ends here, after the completion was posted
    }
}

HttpResponse CurlHttpClient::perform(const std::string& url) {
    HttpResponse response;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        response.error = "cannot start an HTTP request";
        response.errorCode = CURLE_FAILED_INIT;
        return response;
    }
    CURL* c = easy.get();
    Sink sink;
    sink.cap = options_.maxBodyBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // The asterisk matches every host, which also overrules proxies set in the environment.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    // Keeps curl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // Without this curl never calls onProgress(), and the destructor would have to wait for the
    // transfer to finish or time out.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &abort_);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode rc = curl_easy_perform(c);
    // Read before the result is checked, so a transfer that broke off after the headers still
    // reports its status. It is 0 when no answer came.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    if (rc != CURLE_OK) {
        // Curl would only report a failed write here, so the cap is named instead.
        if (sink.overflow)
            response.error = "answer body larger than " + std::to_string(options_.maxBodyBytes) + " bytes";
        else
            response.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        response.errorCode = rc;
        return response;
    }
    // Redirects land here too: a 302 fails with errorCode 302, and its body is dropped.
    if (response.status < 200 || response.status > 299) {
        response.error = "HTTP status " + std::to_string(response.status);
        response.errorCode = response.status;
        return response;
    }
    response.ok = true;
    response.body = std::move(sink.body);
    return response;
}

} // namespace tav
