// The lobby on screen: from the construction of the main class, with the art
// library loaded afresh as a new process does and the store on disk, until the
// first frame of the lobby has been drawn at 1280 x 720 by SDL's software
// renderer; and the steady frames of the lobby after that, with the free-ticket
// countdown unchanged and with it changing on every frame (it changes once a
// second in play). Counters per frame: texture draws, texts rendered, drawings
// rasterized.
#include "HeadlessServices.h"

#include "app/GameClient.h"
#include "app/GameRun.h"
#include "app/PropertiesHolder.h"
#include "app/TavrenneAndroid.h"
#include "display/Stage.h"
#include "platform/headless/HeadlessScreen.h"
#include "platform/headless/RecordedNotificationService.h"
#include "platform/headless/ScriptedHttpClient.h"
#include "platform/headless/SilentAudio.h"
#include "platform/sdl/SdlStageRenderer.h"
#include "state/Common.h"
#include "ui/PageLoader.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using namespace tav;

constexpr int kW = 1280, kH = 720;

// A headless platform with the store on disk, a time server that answers, and a
// software renderer on a 1280 x 720 surface.
struct LobbyEnv {
    test::HeadlessServices env{{.withStorageDir = true}};
    RecordedNotificationService notifications;
    HeadlessScreen screen{kW, kH};
    ScriptedHttpClient http{env.loop};
    SilentAudio audio{&env.loop};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::optional<GameRun> run; // ends before the services above

    LobbyEnv() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        env.services.notifications = &notifications;
        env.services.screen = &screen;
        env.services.http = &http;
        env.services.audio = &audio;
        env.services.artDir = TAVRENNE_DEFAULT_ART_DIR;
        http.answer("1700000000");
        // A device that has run before: marker and record on disk.
        run.emplace();
        PropertiesHolder::instance().setValue("notifications_data", "1101");
        env.loop.runUntilIdle();
        PropertiesHolder::instance().setValue("terminal_data", "100000#20000#0,0,0,-1#0#0#-1");
        env.loop.runUntilIdle();
        run.emplace(); // a new run, as a new process: everything is read from disk again
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!sdl) throw std::runtime_error("no software renderer");
    }
    ~LobbyEnv() {
        run.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }

    std::unique_ptr<TavrenneAndroid> start(GameClient*& shell) {
        auto app = std::make_unique<TavrenneAndroid>([&shell](TavrenneAndroid::ShellArgs a) {
            auto client =
                std::make_unique<GameClient>(a.displayWidth, a.displayHeight, std::move(a.terminalData),
                                             std::move(a.saveData), a.bonusInterval);
            shell = client.get();
            return client;
        });
        env.loop.runUntilIdle();
        if (!app->isStarted() || !shell) throw std::runtime_error("the start-up did not finish");
        return app;
    }
};

void BM_LobbyOnScreenFromDisk(benchmark::State& state) {
    LobbyEnv lobby;
    for (auto _ : state) {
        GameClient* shell = nullptr;
        auto app = lobby.start(shell);
        {
            SdlStageRenderer renderer(lobby.sdl);
            renderer.draw(Stage::instance().root(), kW, kH);
            SDL_RenderPresent(lobby.sdl);
            benchmark::DoNotOptimize(renderer.renderer().stats().draws);
        }
        state.PauseTiming();
        app.reset();
        lobby.run.emplace();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LobbyOnScreenFromDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LobbyFrame1280x720(benchmark::State& state) {
    LobbyEnv lobby;
    GameClient* shell = nullptr;
    auto app = lobby.start(shell);
    lobby.env.loop.advance(2000); // the countdown is running
    Picture* countdown = shell->pageLoader().current()->view().find("bonus_btn_mc.time_txt");
    if (!countdown) throw std::runtime_error("no countdown text");
    {
        SdlStageRenderer renderer(lobby.sdl);
        renderer.draw(Stage::instance().root(), kW, kH); // fills the caches
        const Renderer::Stats before = renderer.renderer().stats();
        int seconds = 14399;
        for (auto _ : state) {
            if (state.range(0))
                countdown->setText(Common::secToString(--seconds < 0 ? seconds = 14399 : seconds));
            renderer.draw(Stage::instance().root(), kW, kH);
            SDL_RenderPresent(lobby.sdl);
        }
        const Renderer::Stats& after = renderer.renderer().stats();
        const double frames = static_cast<double>(after.frames - before.frames);
        state.counters["draws"] = static_cast<double>(after.draws);
        state.counters["textsPerFrame"] =
            static_cast<double>(after.textsRendered - before.textsRendered) / frames;
        state.counters["rasterizedPerFrame"] =
            static_cast<double>(after.rasterized - before.rasterized) / frames;
    }
    app.reset();
}
BENCHMARK(BM_LobbyFrame1280x720)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
