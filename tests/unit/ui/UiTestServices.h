#pragma once
// Headless services on the virtual clock for the screen-framework tests.

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/LogSink.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/headless/VirtualLoop.h"

#include <deque>
#include <functional>
#include <string>

namespace tav::test {

// An HTTP client whose requests wait until the test answers them.
class HeldHttp final : public HttpClient {
public:
    void get(const std::string& url, std::function<void(const HttpResponse&)> done) override {
        pending.push_back({url, std::move(done)});
    }
    // Answers the oldest request with a body (ok) or a failure.
    bool answer(const std::string& body, bool ok = true) {
        if (pending.empty()) return false;
        auto req = std::move(pending.front());
        pending.pop_front();
        HttpResponse r;
        r.ok = ok;
        r.status = ok ? 200 : 0;
        r.body = ok ? body : "";
        r.error = ok ? "" : body;
        req.done(r);
        return true;
    }
    struct Request {
        std::string url;
        std::function<void(const HttpResponse&)> done;
    };
    std::deque<Request> pending;
};

class FakeScreen final : public ScreenService {
public:
    int fullScreenWidth() const override { return 1280; }
    int fullScreenHeight() const override { return 720; }
    void anchorTopLeftNoScale() override {}
    void setOnActivate(std::function<void()> cb) override { onActivate = std::move(cb); }
    std::function<void()> onActivate;
};

// Installs a virtual loop, a wall clock that moves with it, a seeded generator,
// a memory log, a held HTTP client and a fake screen for one test.
class UiTestServices {
public:
    UiTestServices() : wall(loop, 1'700'000'000'000LL), random(12345) {
        s.loop = &loop;
        s.wallClock = &wall;
        s.random = &random;
        s.log = &log;
        s.http = &http;
        s.screen = &screen;
        s.timeServerUrl = kDefaultTimeServerUrl;
        s.artDir = TAVRENNE_DEFAULT_ART_DIR;
        previous_ = hasServices() ? &services() : nullptr;
        installServices(&s);
    }
    ~UiTestServices() { installServices(previous_); }
    UiTestServices(const UiTestServices&) = delete;
    UiTestServices& operator=(const UiTestServices&) = delete;

    VirtualLoop loop;
    LoopWallClock wall;
    SystemRandom random;
    MemoryLogSink log;
    HeldHttp http;
    FakeScreen screen;
    Services s;

private:
    Services* previous_ = nullptr;
};

} // namespace tav::test
