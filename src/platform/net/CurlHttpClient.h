#pragma once
// HttpClient over libcurl. Transfers run one at a time on a worker thread; each
// completion is posted back to the game loop, and the work is announced to the
// loop until then. Plain http and https (certificates and host names checked);
// redirects are not followed, proxies are not used, the body is capped. A status
// outside 2xx is a failure whose code is the status. The loop must outlive the
// client. The destructor aborts a transfer under way and drops the queued ones
// without calling their completions.

#include "platform/EventLoop.h"
#include "platform/Http.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

namespace tav {

class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 10000;
        std::size_t maxBodyBytes = 64 * 1024;
    };

    explicit CurlHttpClient(EventLoop& loop) : CurlHttpClient(loop, Options{}) {}
    CurlHttpClient(EventLoop& loop, Options options);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void get(const std::string& url, std::function<void(const HttpResponse&)> done) override;

private:
    struct Request {
        std::string url;
        std::function<void(const HttpResponse&)> done;
        ExternalWork work;
    };
    void run();
    HttpResponse perform(const std::string& url);

    EventLoop& loop_;
    Options options_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Request> queue_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    std::thread thread_;
};

} // namespace tav
