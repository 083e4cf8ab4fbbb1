// The application's start: from the construction of the main class until the
// marker and the record have been read from the store on disk and the shell with
// its terminal and lobby is built. Headless, virtual clock (the store's worker
// thread does the real file work).
#include "HeadlessServices.h"

#include "app/GameClient.h"
#include "app/GameRun.h"
#include "app/PropertiesHolder.h"
#include "app/TavrenneAndroid.h"
#include "platform/headless/HeadlessScreen.h"
#include "platform/headless/RecordedNotificationService.h"
#include "platform/headless/ScriptedHttpClient.h"
#include "platform/headless/SilentAudio.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>

namespace {

using namespace tav;

// keepArt: the art library stays loaded between starts (measures the start-up
// itself; the library is env's run's); otherwise every start loads the library
// too, as a fresh process does.
void startup(benchmark::State& state, bool keepArt) {
    test::HeadlessServices env({.withStorageDir = true});
    RecordedNotificationService notifications;
    HeadlessScreen screen(1280, 720);
    ScriptedHttpClient http(env.loop);
    SilentAudio audio(&env.loop);
    env.services.notifications = &notifications;
    env.services.screen = &screen;
    env.services.http = &http;
    env.services.audio = &audio;
    env.services.artDir = TAVRENNE_DEFAULT_ART_DIR;

    {
        // A device that has run before: marker and record on disk.
        GameRun before;
        PropertiesHolder::instance().setValue("notifications_data", "1101");
        env.loop.runUntilIdle();
        PropertiesHolder::instance().setValue("terminal_data", "5000#20000.5#1,2,3,14400#0#1#4");
        env.loop.runUntilIdle();
    }

    for (auto _ : state) {
        std::optional<GameRun> run;
        run.emplace(keepArt ? GameRun::Art::Enclosing : GameRun::Art::Own);
        auto app = std::make_unique<TavrenneAndroid>([](TavrenneAndroid::ShellArgs a) {
            return std::make_unique<GameClient>(a.displayWidth, a.displayHeight, std::move(a.terminalData),
                                                std::move(a.saveData), a.bonusInterval);
        });
        env.loop.runUntilIdle();
        if (!app->isStarted()) throw std::runtime_error("the start-up did not finish");
        benchmark::DoNotOptimize(app->gameClient());

        state.PauseTiming();
        app.reset();
        run.reset();
        state.ResumeTiming();
    }
}

void BM_StartupColdArt(benchmark::State& state) {
    startup(state, false);
}
void BM_StartupWarmArt(benchmark::State& state) {
    startup(state, true);
}

BENCHMARK(BM_StartupColdArt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupWarmArt)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
