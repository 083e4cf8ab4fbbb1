#pragma once
// Headless services on the virtual clock for the screen-framework tests.

#include "app/GameRun.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/LogSink.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/headless/ScriptedHttpClient.h"
#include "platform/headless/SilentAudio.h"
#include "platform/headless/VirtualLoop.h"

#include <functional>
#include <optional>
#include <string>

namespace tav::test {

class FakeScreen final : public ScreenService {
public:
    int fullScreenWidth() const override { return 1280; }
    int fullScreenHeight() const override { return 720; }
    void anchorTopLeftNoScale() override {}
    void setOnActivate(std::function<void()> cb) override { onActivate = std::move(cb); }
    std::function<void()> onActivate;
};

// Installs a virtual loop, a wall clock that moves with it, a seeded generator,
// a memory log, a scripted HTTP client, silent audio and a fake screen for one
// test, with a run of its own over them (ended before they go).
class UiTestServices {
public:
    UiTestServices() : wall(loop, 1'700'000'000'000LL), random(12345), http(loop), audio(&loop) {
        s.loop = &loop;
        s.wallClock = &wall;
        s.random = &random;
        s.log = &log;
        s.http = &http;
        s.screen = &screen;
        s.audio = &audio;
        s.timeServerUrl = kDefaultTimeServerUrl;
        s.artDir = TAVRENNE_DEFAULT_ART_DIR;
        run_.emplace(s);
    }
    // Ends the run and starts another on the same services (a process started again).
    void restartRun() {
        run_.reset();
        run_.emplace(s);
    }
    UiTestServices(const UiTestServices&) = delete;
    UiTestServices& operator=(const UiTestServices&) = delete;

    VirtualLoop loop;
    LoopWallClock wall;
    SystemRandom random;
    MemoryLogSink log;
    ScriptedHttpClient http;
    SilentAudio audio;
    FakeScreen screen;
    Services s;

private:
    std::optional<GameRun> run_; // installs the services
};

} // namespace tav::test
