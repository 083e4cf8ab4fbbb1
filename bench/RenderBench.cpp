// Frame time of the software renderer on a busy tree: 100 drawings and 30 texts
// at 1280 x 720, all textures cached (the steady state of a page).

#include "app/GameRun.h"
#include "display/ArtLibrary.h"
#include "display/Stage.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/headless/VirtualLoop.h"
#include "platform/sdl/SdlStageRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tav;

// The colour index wraps at five, so the 100 drawings use just five distinct SVG texts: i = 7
// gives colours[2], the same text as i = 2. i must not be negative, as it indexes the array
// directly.
std::string panelSvg(int i) {
    const char* colours[] = {"#2a3f7a", "#7a2a3f", "#3f7a2a", "#7a6a2a", "#4a2a7a"};
    return "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='80'><defs><linearGradient id='g' "
           "x1='0' "
           "y1='0' x2='0' y2='1'><stop offset='0' stop-color='" +
           std::string(colours[i % 5]) +
           "'/><stop offset='1' stop-color='#050814'/></linearGradient></defs><rect x='1' y='1' width='94' "
           "height='78' rx='10' fill='url(#g)' stroke='#e8c36a' stroke-width='2'/><circle cx='48' cy='40' "
           "r='22' "
           "fill='#f6d784' opacity='0.8'/></svg>";
}

// Lays both groups out on a grid of 12 columns, 104 apart across and 84 down. Drawing 99 falls in
// column 3, row 8, at (332, 692), so the bottom row runs past the 720 line. The texts are added
// after all the drawings, which makes a text the last child; BM_RenderFrame1280x720 relies on
// that.
PicturePtr buildTree() {
    auto root = std::make_shared<Picture>();
    for (int i = 0; i < 100; ++i) {
        PicturePtr p = ArtLibrary::instance().createDrawing(panelSvg(i));
        p->setPosition(20 + (i % 12) * 104, 20 + (i / 12) * 84);
        // Multiples of 7 from 0 to 98 are translucent, 15 drawings in all, so the frame also
        // includes blending with a picture's own alpha.
        p->setAlpha(i % 7 == 0 ? 0.6 : 1.0);
        root->addChild(p);
    }
    TextStyle st;
    st.font = TextStyle::Font::SansBold;
    st.size = 22;
    st.color = 0xffd45affu;
    st.align = TextStyle::Align::Center;
    for (int i = 0; i < 30; ++i) {
        PicturePtr t = ArtLibrary::instance().createText(st, std::to_string(1000 * i + 250), 96, 30);
        t->setPosition(20 + (i % 12) * 104, 45 + (i / 12) * 84);
        root->addChild(t);
    }
    return root;
}

// Members are destroyed in reverse order, so run ends while the services, the log and the loop it
// was given still exist. Keep run last.
struct Env {
    VirtualLoop loop;
    MemoryLogSink log;
    Services services;
    GameRun run{services}; // installs the services, filled in below before any use
    Env() {
        services.loop = &loop;
        services.log = &log;
    }
};

void BM_RenderFrame1280x720(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Env env;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    {
        // This block ends the stage renderer and the tree before the SDL renderer beneath them is
        // destroyed.
        SdlStageRenderer stage(r);
        PicturePtr root = buildTree();
        stage.draw(*root, 1280, 720); // fills the caches
        // The last text buildTree added, which starts as "29250".
        Picture* counter = root->childAt(root->numChildren() - 1);
        int n = 0;
        for (auto _ : state) {
            // Argument 0 redraws an unchanged tree.
            if (state.range(0))
                counter->setText(std::to_string(++n)); // one count-up text changing every frame
            stage.draw(*root, 1280, 720);
            SDL_RenderPresent(r);
        }
        state.counters["draws"] = static_cast<double>(stage.renderer().stats().draws);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surf);
}
BENCHMARK(BM_RenderFrame1280x720)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TickFrame(benchmark::State& state) {
    Env env;
    Stage& stage = Stage::instance();
    // The 200 playing pictures each carry an empty frame callback, so the callback itself adds
    // next to no work to the tick.
    for (int i = 0; i < 200; ++i) {
        auto p = std::make_shared<Picture>();
        p->setTimeline(30);
        p->gotoAndPlay(1);
        p->setOnFrame([](int, int) {});
        stage.root().addChild(p);
    }
    for (auto _ : state) stage.tickFrame();
}
BENCHMARK(BM_TickFrame)->Unit(benchmark::kMicrosecond);

} // namespace
