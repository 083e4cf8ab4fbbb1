/*
 * Draws a picture tree off screen and writes it to disk as PNG. Both public calls only work out
 * the size of the scene and pass it to saveScaled, which makes a memory surface, draws into it
 * through a software renderer and saves the surface once that renderer is gone.
 */
#include "platform/sdl/Screenshot.h"

#include "display/Renderer.h"
#include "display/Stage.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/sdl/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace tav {

namespace {
bool saveScaled(const Picture& root, const std::string& path, int width, int height, double sceneW,
                double sceneH);
}

bool Screenshot::save(const Picture& root, const std::string& path, int width, int height) {
    return saveScaled(root, path, width, height, root.naturalWidth() * root.scaleX(),
                      root.naturalHeight() * root.scaleY());
}

bool Screenshot::saveStage(const std::string& path, int width, int height) {
    Stage& stage = Stage::instance();
    return saveScaled(stage.root(), path, width, height, stage.width(), stage.height());
}

namespace {
bool saveScaled(const Picture& root, const std::string& path, int width, int height, double sceneW,
                double sceneH) {
    if (width <= 0 || height <= 0) return false;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB888);
    if (!surf) {
        writeLogLine(std::string("Screenshot: no surface: ") + SDL_GetError());
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    if (!r) {
        writeLogLine(std::string("Screenshot: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surf);
        return false;
    }
    double scale = 1.0;
    // The smaller ratio wins so that the whole scene fits. An 800 x 600 scene in a 400 x 400 image
    // gets min(0.5, 0.667) = 0.5 and is drawn 400 x 300, with oy = 50 black pixels above and
    // below. A scene without a size keeps 1.
    if (sceneW > 0 && sceneH > 0) scale = std::min(width / sceneW, height / sceneH);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    {
        // The inner scope ends the backend and the Renderer before SDL_DestroyRenderer takes away
        // the r they draw with.
        SdlRenderBackend backend(r);
        Renderer renderer(backend);
        const double ox = sceneW > 0 ? (width - sceneW * scale) / 2 : 0;
        const double oy = sceneH > 0 ? (height - sceneH * scale) / 2 : 0;
        if (ox != 0 || oy != 0) {
            SDL_Rect vp{static_cast<int>(ox), static_cast<int>(oy), width - 2 * static_cast<int>(ox),
                        height - 2 * static_cast<int>(oy)};
            SDL_RenderSetViewport(r, &vp);
        }
        renderer.render(root, width, height, scale);
        // SDL may queue drawing calls; presenting carries them out, so the pixels are in surf
        // before it is saved.
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    const bool ok = IMG_SavePNG(surf, path.c_str()) == 0;
    if (!ok) writeLogLine("Screenshot: cannot write " + path + ": " + IMG_GetError());
    SDL_FreeSurface(surf);
    return ok;
}
} // namespace

} // namespace tav
