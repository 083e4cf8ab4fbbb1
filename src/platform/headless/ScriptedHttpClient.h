#pragma once
// An HttpClient for headless runs and tests: answers every request from a script
// (a standing answer, optionally preceded by queued one-off answers), after a
// delay in loop milliseconds, and records every request with its loop time.

#include "platform/EventLoop.h"
#include "platform/Http.h"
#include "platform/LifetimeGuard.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav {

class ScriptedHttpClient final : public HttpClient {
public:
    struct Request {
        std::string url;
        std::int64_t atMs = 0;
    };

    // Until scripted otherwise, every request fails as a refused connection.
    explicit ScriptedHttpClient(EventLoop& loop);
    ~ScriptedHttpClient() override;
    ScriptedHttpClient(const ScriptedHttpClient&) = delete;
    ScriptedHttpClient& operator=(const ScriptedHttpClient&) = delete;

    void get(const std::string& url, std::function<void(const HttpResponse&)> done) override;

    // The standing answer: a body with status 200, or a failure (text, code).
    void answer(std::string body);
    void fail(std::string text, long code);
    // One-off answers, used in order before the standing one.
    void queueAnswer(std::string body);
    void queueFailure(std::string text, long code);
    // Milliseconds of loop time between a request and its completion (0: the next turn).
    void setDelayMs(std::int64_t ms) { delayMs_ = ms < 0 ? 0 : ms; }
    std::int64_t delayMs() const { return delayMs_; }
    // The standing answer as a response, to hand over to another client.
    const HttpResponse& standingAnswer() const { return standing_; }
    void setStandingAnswer(HttpResponse response) { standing_ = std::move(response); }

    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    static HttpResponse bodyResponse(std::string body);
    static HttpResponse failureResponse(std::string text, long code);

private:
    EventLoop& loop_;
    HttpResponse standing_;
    std::deque<HttpResponse> queued_;
    std::int64_t delayMs_ = 0;
    std::vector<Request> requests_;
    std::vector<TimerId> inFlight_;
    LifetimeGuard lifetime_;
};

} // namespace tav
