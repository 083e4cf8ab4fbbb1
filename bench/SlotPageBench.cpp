// The Orvellan page while its reels turn: one frame is one 40 ms reel tick on the
// virtual clock plus a software render of the whole screen at 1280 x 720. Spins follow
// one another (a win is collected outside the timed part). Counters: pictures and
// texts made during the timed frames (both should stay 0: the reels reuse their 20
// pictures and nothing re-renders a text while the reels turn).

#include "app/GameClient.h"
#include "app/GameRun.h"
#include "display/Renderer.h"
#include "display/Stage.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/headless/ScriptedHttpClient.h"
#include "platform/headless/SilentAudio.h"
#include "platform/headless/VirtualLoop.h"
#include "platform/sdl/SdlStageRenderer.h"
#include "slots/engine/page/SlotGame.h"
#include "ui/SoundManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using namespace tav;

class BenchScreen final : public ScreenService {
public:
    int fullScreenWidth() const override { return 1280; }
    int fullScreenHeight() const override { return 720; }
    void anchorTopLeftNoScale() override {}
    void setOnActivate(std::function<void()>) override {}
};

struct PageEnv {
    VirtualLoop loop;
    LoopWallClock wall{loop, 1'700'000'000'000LL};
    SystemRandom random{7};
    MemoryLogSink log;
    ScriptedHttpClient http{loop};
    SilentAudio audio{&loop};
    BenchScreen screen;
    Services s;
    std::optional<GameRun> run; // installs the services
    std::unique_ptr<GameClient> shell;

    PageEnv() {
        s.loop = &loop;
        s.wallClock = &wall;
        s.random = &random;
        s.log = &log;
        s.http = &http;
        s.screen = &screen;
        s.audio = &audio;
        s.artDir = TAVRENNE_DEFAULT_ART_DIR;
        run.emplace(s);
        shell = std::make_unique<GameClient>(
            1280, 720, std::string("1000000000#1000000000#0,0,0,-1#0#0#-1"), [](const std::string&) {},
            14400);
        Stage::instance().root().addChild(shell->picture());
        shell->initGame(2);
        loop.runUntilIdle();
    }
    ~PageEnv() {
        shell.reset();
        loop.runUntilIdle(); // releases the pages handed back to the loop; the run ends next
    }
    SlotGame& page() { return dynamic_cast<SlotGame&>(*shell->pageLoader().current()); }
    bool reelsTurning() const {
        return shell->inputInterface().ctrlBlocking().count("OrvellanScrolling") != 0;
    }
    // Makes sure the reels are turning: collects a waiting win, starts the next spin, runs
    // a win presentation or a count-up out.
    void keepSpinning() {
        for (int guard = 0; guard < 1000000 && !reelsTurning(); ++guard) {
            const int status = page().gameStatus();
            if (status == SlotGame::kIdle || status == SlotGame::kWinWaits || status == SlotGame::kBonusWaits)
                shell->inputInterface().ctrlInput(7);
            else
                loop.advance(40);
        }
    }
};

std::uint64_t nextPictureUid() {
    return std::make_shared<Picture>()->uid();
}

void BM_OrvellanSpinFrame(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    PageEnv env;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    double picturesMade = 0;
    double textRenders = 0;
    double rasterized = 0;
    std::int64_t frames = 0;
    {
        SdlStageRenderer stage(r);
        env.shell->inputInterface().ctrlInput(7);
        stage.drawStage(); // fills the caches
        for (auto _ : state) {
            state.PauseTiming();
            env.keepSpinning();
            const std::uint64_t before = nextPictureUid();
            const auto textsBefore = stage.renderer().stats().textsRendered;
            const auto rasterBefore = stage.renderer().stats().rasterized;
            state.ResumeTiming();

            env.loop.advance(40);
            stage.drawStage();
            SDL_RenderPresent(r);

            state.PauseTiming();
            // Only frames of the turning reels count (not the first frame of a win presentation).
            if (env.reelsTurning()) {
                picturesMade += static_cast<double>(nextPictureUid() - before - 1);
                textRenders += static_cast<double>(stage.renderer().stats().textsRendered - textsBefore);
                rasterized += static_cast<double>(stage.renderer().stats().rasterized - rasterBefore);
                ++frames;
            }
            state.ResumeTiming();
        }
        state.counters["rasterizedPerSpinFrame"] = frames ? rasterized / static_cast<double>(frames) : 0;
        state.counters["picturesMadePerSpinFrame"] = frames ? picturesMade / static_cast<double>(frames) : 0;
        state.counters["textRendersPerSpinFrame"] = frames ? textRenders / static_cast<double>(frames) : 0;
        state.counters["spinFrames"] = static_cast<double>(frames);
        state.counters["draws"] = static_cast<double>(stage.renderer().stats().draws);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surf);
}
BENCHMARK(BM_OrvellanSpinFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

namespace {

// The page's own share of a frame: one 40 ms reel tick, no render.
void BM_OrvellanSpinTick(benchmark::State& state) {
    PageEnv env;
    env.shell->inputInterface().ctrlInput(7);
    for (auto _ : state) {
        state.PauseTiming();
        env.keepSpinning();
        state.ResumeTiming();
        env.loop.advance(40);
    }
}
BENCHMARK(BM_OrvellanSpinTick)->Unit(benchmark::kMicrosecond)->Iterations(4000);

} // namespace

namespace {

// Resident memory of the process, KiB (Linux /proc).
double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// 10 000 autoplay spins headless: resident memory, the sound registry and the named timers
// after the first 100 spins and at the end.
void BM_OrvellanAutoplayMemory(benchmark::State& state) {
    for (auto _ : state) {
        PageEnv env;
        SlotGame& page = env.page();
        const auto timers = [&] {
            return static_cast<double>(env.shell->intervalsHolder().intervalNames().size() +
                                       env.shell->intervalsHolder().timeoutNames().size());
        };
        env.shell->inputInterface().ctrlInput(17);
        env.loop.advance(1000);
        int spins = 0;
        bool wasTurning = false;
        double rss100 = 0, sounds100 = 0, timers100 = 0;
        double soundsMax = 0, timersMax = 0;
        while (spins < 10000) {
            env.loop.advance(40);
            if (page.gameStatus() == SlotGame::kBonusWaits) env.shell->inputInterface().ctrlInput(7);
            const bool turning = env.reelsTurning();
            if (turning && !wasTurning) ++spins;
            wasTurning = turning;
            soundsMax = std::max(soundsMax, static_cast<double>(SoundManager::registered().size()));
            timersMax = std::max(timersMax, timers());
            // The headless platform's own records (sound log, debug log) are not the game's: keep them empty.
            env.audio.clearLog();
            env.log.clear();
            if (spins == 100 && rss100 == 0) {
                rss100 = residentKiB();
                sounds100 = static_cast<double>(SoundManager::registered().size());
                timers100 = timers();
            }
        }
        state.counters["rssKiBAfter100"] = rss100;
        state.counters["rssKiBGrowth"] = residentKiB() - rss100;
        state.counters["soundsAfter100"] = sounds100;
        state.counters["soundsAtEnd"] = static_cast<double>(SoundManager::registered().size());
        state.counters["soundsMax"] = soundsMax;
        state.counters["timersAfter100"] = timers100;
        state.counters["timersAtEnd"] = timers();
        state.counters["timersMax"] = timersMax;
        state.counters["spins"] = spins;
    }
}
BENCHMARK(BM_OrvellanAutoplayMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
