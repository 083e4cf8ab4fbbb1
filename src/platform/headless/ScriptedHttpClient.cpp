/*
 * Each get() logs the request, settles its response at once and leaves the completion to a loop
 * timer. A queued response is used up first; otherwise the standing one is copied. The ids of
 * waiting timers are kept so that the destructor can cancel them.
 */
#include "platform/headless/ScriptedHttpClient.h"

#include <algorithm>

namespace tav {

ScriptedHttpClient::ScriptedHttpClient(EventLoop& loop)
    : loop_(loop), standing_(failureResponse("Connection refused", 7)) {}

ScriptedHttpClient::~ScriptedHttpClient() {
    for (auto id : inFlight_) loop_.cancel(id);
}

HttpResponse ScriptedHttpClient::bodyResponse(std::string body) {
    HttpResponse r;
    r.ok = true;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

HttpResponse ScriptedHttpClient::failureResponse(std::string text, long code) {
    HttpResponse r;
    r.ok = false;
    r.error = std::move(text);
    r.errorCode = code;
    return r;
}

void ScriptedHttpClient::answer(std::string body) {
    standing_ = bodyResponse(std::move(body));
}
void ScriptedHttpClient::fail(std::string text, long code) {
    standing_ = failureResponse(std::move(text), code);
}
void ScriptedHttpClient::queueAnswer(std::string body) {
    queued_.push_back(bodyResponse(std::move(body)));
}
void ScriptedHttpClient::queueFailure(std::string text, long code) {
    queued_.push_back(failureResponse(std::move(text), code));
}

void ScriptedHttpClient::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
    requests_.push_back(Request{url, loop_.nowMs()});
    HttpResponse response = standing_;
    if (!queued_.empty()) {
        response = std::move(queued_.front());
        queued_.pop_front();
    }
    // The answer is fixed when the request goes out, as a server's would be.
    auto id = std::make_shared<TimerId>(0);
    auto arrive = [this, id, response = std::move(response), done = std::move(done)] {
        // The finished id goes first, since done may call get() again and add a new one.
        inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), *id), inFlight_.end());
        done(response);
    };
    *id = loop_.setTimeout(delayMs_, lifetime_.wrap(std::move(arrive)));
    inFlight_.push_back(*id);
}

} // namespace tav
