#pragma once
// One HTTP GET through the browser (emscripten's fetch, an XMLHttpRequest): the body as text, or
// a failure with a text and a code. The browser calls back between two turns of the game's
// loop; the completion is posted to the loop, so it never arrives inside get(). A request to
// another origin needs that server's CORS headers; the game's time server is its own origin.

#include "platform/EventLoop.h"
#include "platform/Http.h"
#include "platform/LifetimeGuard.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tav {

class WebHttpClient final : public HttpClient {
public:
    struct Options {
        long timeoutMs = 10000;
        std::size_t maxBodyBytes = 64 * 1024;
    };
    explicit WebHttpClient(EventLoop& loop) : WebHttpClient(loop, Options{}) {}
    WebHttpClient(EventLoop& loop, Options options);
    // Requests still under way are let go: their answers are dropped.
    ~WebHttpClient() override;
    WebHttpClient(const WebHttpClient&) = delete;
    WebHttpClient& operator=(const WebHttpClient&) = delete;

    void get(const std::string& url, std::function<void(const HttpResponse&)> done) override;

    // Turns a finished request into the response the game sees (the browser's status, its
    // text, the body); public for the tests.
    static HttpResponse response(unsigned short httpStatus, const char* statusText, const char* data,
                                 std::size_t bytes, bool transportOk, std::size_t maxBodyBytes);

private:
    struct Request;
    static void finished(void* fetch, bool ok);

    EventLoop& loop_;
    Options options_;
    LifetimeGuard lifetime_;
};

} // namespace tav
