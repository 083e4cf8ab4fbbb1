// tavrenne-pagetour: the window game's loop, front end and renderer on a real display (Xvfb
// will do), driven through a fixed tour: every page opened twice from the lobby (the first and a
// later visit), then a spin of the first title. It prints the longest loop block after each page
// switch and the interval between presented frames during the spin, each beside its target.
// scripts/measure-motion.sh runs it under Xvfb.
#include "app/GameClient.h"
#include "app/GameRun.h"
#include "app/TavrenneAndroid.h"
#include "display/ArtLibrary.h"
#include "display/DrawingPreparer.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/NullAudio.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/desktop/MemoryTuning.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlStageRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "slots/catalog/TitleRegistry.h"
#include "slots/engine/TitleMath.h"

#include <CLI/CLI.hpp>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tav;

// One row of the report. The visit lambda in main fills it, and it is printed only after the game
// and SDL are gone, so it holds plain values and no pointers into them.
struct Visit {
    std::string page;
    int visit = 0;
    std::int64_t longestMs = 0;
    // Timed inside the posted switch, around the open call alone. Layout and drawing that follow
    // in later rounds show up in longestMs and longestDrawMs instead.
    std::int64_t buildMs = 0;       // the switch itself: the old page goes, the new one is built
    std::int64_t longestDrawMs = 0; // the longest frame drawn meanwhile
    std::uint64_t rasterized = 0;   // drawings rasterized on the loop meanwhile
    std::uint64_t prepared = 0;     // drawings that came prepared
    std::size_t pageBytes = 0;      // pixels of the drawings a frame of the page showed, at most
};

// Reads the peak resident size, not the current one: VmHWM is the high-water mark that Linux keeps
// for the process, in kB. The file is read word by word, so the number is the word right after the
// key. Returns 0 when the file or the key is absent.
std::int64_t readRssKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        std::int64_t v = 0;
        if (key == "VmHWM:" && in >> v) return v;
    }
    return 0;
}

} // namespace

// Runs in three stages: set up the window and services, drive the tour and the spin inside nested
// scopes, then tear everything down and print. Results are gathered in variables outside the
// scopes, so printing does not disturb the measured rounds. Returns 1 only when the display or the
// window cannot be had; a missed target is printed and still returns 0.
int main(int argc, char** argv) {
    CLI::App app{"Opens every page twice and spins once in the window game; prints loop blocks and frame "
                 "intervals"};
    std::string dataDir, artDir = TAVRENNE_DEFAULT_ART_DIR, size = "1280x720";
    int settleMs = 3000, stayMs = 1500, spinMs = 2500;
    bool inline_ = false, noPrepare = false, noInterpolation = false;
    app.add_option("--data-dir", dataDir, "a fresh data folder")->required();
    app.add_option("--art-dir", artDir, "the art folder");
    app.add_option("--window", size, "window size WxH");
    app.add_option("--settle-ms", settleMs, "time on the lobby before the tour (start-up preparation)");
    app.add_option("--stay-ms", stayMs, "time on each page");
    app.add_option("--spin-ms", spinMs, "time the spin is watched");
    app.add_flag("--inline", inline_, "prepare drawings on the loop, as a build without threads does");
    app.add_flag("--no-prepare", noPrepare, "rasterize every drawing where it is first drawn");
    app.add_flag("--no-interpolation", noInterpolation, "present the logical frames only");
    CLI11_PARSE(app, argc, argv);

    returnLargeBlocksToTheSystem();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "no display (%s)\n", SDL_GetError());
        return 1;
    }
    std::filesystem::create_directories(dataDir);
    WindowOptions wo;
    // "1280x720" splits at the x into 1280 and 720. Without an x both calls take the whole string,
    // so "800" gives 800 by 800. Text that does not start with a number makes stoi throw.
    wo.width = std::stoi(size.substr(0, size.find('x')));
    wo.height = std::stoi(size.substr(size.find('x') + 1));
    std::string error;
    auto window = SdlWindow::create(wo, error);
    if (!window) {
        std::fprintf(stderr, "no window (%s)\n", error.c_str());
        return 1;
    }

    std::vector<Visit> visits;
    std::vector<std::int64_t> intervals;
    std::size_t drawingBudget = 0;
    Renderer::Stats last;
    // Kept as a string of its own because the report prints it after the window has been reset.
    const std::string rendererName = window->rendererName();
    {
        // The loop and the services are declared in the outer scope so that they outlive the
        // GameRun scope below, whose objects hold or use them until they are destroyed.
        SdlLoop loop;
        SystemWallClock wallClock;
        SystemRandom random(7);
        MemoryLogSink log;
        NullAudio audio(&loop);
        Services services;
        services.loop = &loop;
        services.wallClock = &wallClock;
        services.random = &random;
        services.log = &log;
        services.audio = &audio;
        services.storageDir = dataDir;
        services.artDir = artDir;
        services.earliestServerTime = kEarliestServerTime;
        installServices(&services);
        {
            GameRun run;
            Stage& stage = Stage::instance();
            SdlFrontEnd front(loop, *window, stage);
            SdlStageRenderer renderer(window->renderer());
            // Stays null with --no-prepare, which therefore wins over --inline. The same pointer,
            // null or not, goes to the renderer and to the global install, so both agree on who
            // prepares drawings.
            std::unique_ptr<DrawingPreparer> preparer;
            if (!noPrepare)
                preparer = inline_ ? makeInlineDrawingPreparer(loop) : makeThreadedDrawingPreparer();
            renderer.renderer().setPreparer(preparer.get());
            DrawingPreparer::install(preparer.get());
            front.setInterpolation(!noInterpolation);
            drawingBudget = renderer.renderer().drawingBudget();
            services.screen = &front.screen();
            stage.setSize(front.contentWidth(), front.contentHeight());
            stage.start();
            GameClient* shell = nullptr;
            front.setChangeDrawer([&](SDL_Renderer*, int w, int h, double scale, bool whole) {
                // The motion time is set from the loop's clock before either kind of draw. The
                // frame drawer below does the same, so moving pictures are placed by one clock
                // whichever path draws the frame.
                renderer.renderer().setMotionTime(loop.nowMs());
                if (whole)
                    renderer.draw(stage.root(), w, h, scale);
                else
                    renderer.drawChanges(stage.root(), w, h, scale);
            });
            front.setFrameDrawer([&](SDL_Renderer*, int w, int h, double scale) {
                renderer.renderer().setMotionTime(loop.nowMs());
                renderer.draw(stage.root(), w, h, scale);
            });
            bool recordPresents = false;
            std::int64_t longestDraw = 0;
            std::size_t pageBytes = 0;
            // -1 means that no frame has been recorded yet: the first recorded frame only sets the
            // starting point and yields no interval.
            std::int64_t lastPresent = -1;
            loop.setEventHandler([&](const SDL_Event& ev) { front.handleEvent(ev); });
            // Runs in the loop's rounds before it waits. presentIfDue may present nothing, so the
            // frame counter is compared before and after to tell whether a frame really went out.
            loop.setBeforeWait([&] {
                const std::uint64_t before = front.framesPresented();
                const std::int64_t drawStart = loop.nowMs();
                front.presentIfDue();
                renderer.renderer().takePrepared();
                // The time covers presenting and taking in prepared drawings together. The maximum
                // runs on until the visit lambda resets it.
                longestDraw = std::max(longestDraw, loop.nowMs() - drawStart);
                if (front.framesPresented() != before)
                    pageBytes = std::max(pageBytes, renderer.renderer().stats().frameBytes);
                if (recordPresents && front.framesPresented() != before) {
                    // Only while the reels glide: the win presentation after them runs on the timeline.
                    const std::int64_t now = loop.nowMs();
                    // An interval counts by its start. If the motion ends at 5000 and frames go
                    // out at 4990, 5007 and 5024, the first 17 ms are kept; the second interval
                    // starts at 5007, after the end, and is dropped.
                    if (lastPresent >= 0 && lastPresent < Picture::motionUntil())
                        intervals.push_back(now - lastPresent);
                    lastPresent = now;
                }
            });
            TavrenneAndroid application([&](TavrenneAndroid::ShellArgs args) {
                auto client = std::make_unique<GameClient>(args.displayWidth, args.displayHeight,
                                                           std::move(args.terminalData),
                                                           std::move(args.saveData), args.bonusInterval);
                // The raw pointer is taken before ownership moves to the caller, since the tour
                // needs GameClient's own page calls and not just AppShell. It is null until the
                // application asks for its shell, which is why the loop is run until it is set.
                shell = client.get();
                return std::unique_ptr<AppShell>(std::move(client));
            });
            // Runs the loop for ms, keeping the longest round.
            auto runFor = [&](std::int64_t ms) {
                std::int64_t longest = 0;
                const std::int64_t end = loop.nowMs() + ms;
                while (!loop.quitRequested() && loop.nowMs() < end) {
                    // The wait is capped at the time left, so a quiet loop does not overrun the
                    // period, and is at least 1 ms. A quit request ends the run early.
                    loop.runOnce(std::max<std::int64_t>(1, end - loop.nowMs()));
                    longest = std::max(longest, loop.lastBusyMs());
                }
                return longest;
            };
            while (!shell && !loop.quitRequested()) loop.runOnce(50);
            runFor(settleMs);
            // Optional listing, switched on by the variable merely being set: the drawing size of
            // each symbol in MB at the scale the page is shown at.
            if (std::getenv("TOUR_LIST")) {
                double scale = 1;
                // Scales multiply up the parent chain: a page at 0.5 inside a parent at 1.5 is
                // drawn at 0.75.
                for (const Picture* p = shell->pageFrame(); p; p = p->parent()) scale *= p->scaleY();
                for (const std::string& name : ArtLibrary::instance().symbolNames()) {
                    std::size_t b = 0;
                    for (const DrawingRequest& r :
                         DrawingPreparer::drawingsOf(ArtLibrary::instance(), name, scale))
                        b += r.bytes();
                    std::printf("LIST %s %.1f\n", name.c_str(), b / 1048576.0);
                }
            }

            struct Stop {
                std::string name;
                std::function<void()> open;
            };
            std::vector<Stop> stops;
            // The id is captured by value because the loop variable is gone when the stop is
            // opened; shell is captured by reference.
            for (int id : slotGameIds())
                stops.push_back({std::string(ownTitleMath(id)->params().titleWord),
                                 [&shell, id] { shell->initGame(id); }});
            stops.push_back({"gamble room", [&shell] { shell->initGambleBonus(100, 1, slotGameIds()[0]); }});
            stops.push_back({"cards bonus", [&shell] { shell->initCardsBonus(); }});
            // One switch, watched for stayMs.
            auto visit = [&](const std::string& name, int round, const std::function<void()>& open) {
                Visit v{name, round};
                // The renderer's counters keep running over the whole tour, so a visit's share is
                // the difference: 120 before and 127 after means 7 drawings.
                const Renderer::Stats before = renderer.renderer().stats();
                longestDraw = 0;
                pageBytes = 0;
                // The switch is posted, not called directly, so that it runs inside a loop round
                // and its time counts in the longest round that runFor returns.
                loop.post([&] {
                    const std::int64_t t0 = loop.nowMs();
                    open();
                    v.buildMs = loop.nowMs() - t0;
                });
                v.longestMs = runFor(stayMs);
                v.longestDrawMs = longestDraw;
                v.pageBytes = pageBytes;
                v.rasterized = renderer.renderer().stats().rasterized - before.rasterized;
                v.prepared = renderer.renderer().stats().prepared - before.prepared;
                visits.push_back(v);
            };
            for (int round = 1; round <= 2; ++round) {
                for (const Stop& stop : stops) {
                    visit(stop.name, round, stop.open);
                    // Going back to the lobby between stops makes each page open from the same
                    // place. Every return is a row too, numbered by the round.
                    visit("lobby", round, [&shell] { shell->initGameSelector(); });
                }
            }

            // A spin of the first title: the start key pressed and let go.
            loop.post([&shell] { shell->initGame(slotGameIds()[0]); });
            runFor(stayMs);
            auto key = [](Uint32 type) {
                SDL_Event ev{};
                ev.type = type;
                ev.key.keysym.scancode = SDL_SCANCODE_SPACE;
                ev.key.keysym.sym = SDLK_SPACE;
                ev.key.windowID = 0;
                // SDL copies the event into its queue, so the local variable may go. The event is
                // handled only when the loop runs next, hence the 80 ms run between press and
                // release.
                SDL_PushEvent(&ev);
            };
            key(SDL_KEYDOWN);
            runFor(80);
            key(SDL_KEYUP);
            // Switched on after the release is queued but before the loop handles it, so the
            // recording covers the spin from its start.
            recordPresents = true;
            runFor(spinMs);
            recordPresents = false;
            // Copied while the renderer still exists; the last line of the report needs it after
            // the scope has closed.
            last = renderer.renderer().stats();
            // The global and the renderer's pointer are cleared before the preparer is destroyed
            // at the end of the scope, and likewise the screen pointer before the front end goes.
            DrawingPreparer::install(nullptr);
            renderer.renderer().setPreparer(nullptr);
            services.screen = nullptr;
        }
        // Comes after the GameRun scope, whose destructors may still use the services, and before
        // the services themselves are destroyed.
        installServices(nullptr);
    }
    window.reset();
    SDL_Quit();

    std::printf("page switches: the longest loop block while each page opens (targets: first visit < 50 ms, "
                "later visits < 20 ms)\n");
    for (const Visit& v : visits) {
        // Targets are strict: a first visit of 49 ms passes and one of 50 ms is marked MISSED.
        const int target = v.visit == 1 ? 50 : 20;
        std::printf(
            "  %-14s visit %d  %4lld ms   (target < %d ms)%-9s building %3lld ms, longest frame %3lld "
            "ms, drawings rasterized on the loop %3llu, prepared %3llu, the page's drawings %4.1f MB\n",
            v.page.c_str(), v.visit, static_cast<long long>(v.longestMs), target,
            v.longestMs < target ? "" : "   MISSED", static_cast<long long>(v.buildMs),
            static_cast<long long>(v.longestDrawMs), static_cast<unsigned long long>(v.rasterized),
            static_cast<unsigned long long>(v.prepared), static_cast<double>(v.pageBytes) / (1 << 20));
    }
    std::sort(intervals.begin(), intervals.end());
    if (!intervals.empty()) {
        // The upper middle of the sorted list. For 16, 16, 17 and 33 ms it is index 2, so 17 ms;
        // one of the four is over 20 ms, which prints as 25.0 %.
        const std::int64_t median = intervals[intervals.size() / 2];
        const auto over =
            std::count_if(intervals.begin(), intervals.end(), [](std::int64_t i) { return i > 20; });
        std::printf("spin: %zu frames presented while the reels moved; interval median %lld ms (target <= 17 "
                    "ms at 60 Hz), "
                    "over 20 ms: %.1f %% (target < 5 %%)\n",
                    intervals.size() + 1, static_cast<long long>(median),
                    100.0 * static_cast<double>(over) / static_cast<double>(intervals.size()));
    } else {
        std::printf("spin: no frames presented\n");
    }
    // Sizes are in units of 1024 * 1024 bytes. The peak is divided as an integer and so rounds
    // down: 153599 kB prints as 149 MB.
    std::printf("renderer %s; drawing budget %zu MB, held at the end: drawings %.1f MB, texts %.1f MB; peak "
                "resident memory %lld MB (target < 150 MB)\n",
                rendererName.c_str(), drawingBudget >> 20, static_cast<double>(last.drawingBytes) / (1 << 20),
                static_cast<double>(last.textBytes) / (1 << 20), static_cast<long long>(readRssKb() / 1024));
    return 0;
}
