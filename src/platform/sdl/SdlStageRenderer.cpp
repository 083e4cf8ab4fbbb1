/*
 * Paints the backdrop with SDL calls and leaves the picture tree to renderer_, which draws through
 * a backend on the same SDL_Renderer. A whole frame goes through prepare() and then
 * drawPrepared(); drawChanges() instead gives the renderer a callback that clears a changed area.
 */
#include "platform/sdl/SdlStageRenderer.h"

#include "display/Stage.h"

#include <SDL.h>

namespace tav {

SdlStageRenderer::SdlStageRenderer(SDL_Renderer* renderer)
    : sdl_(renderer), backend_(renderer), renderer_(backend_) {}

void SdlStageRenderer::draw(const Picture& root, int w, int h, double scale, std::uint32_t backdrop) {
    prepare(root, w, h, scale);
    drawPrepared(backdrop);
}

void SdlStageRenderer::prepare(const Picture& root, int w, int h, double scale) {
    renderer_.prepare(root, w, h, scale);
}

void SdlStageRenderer::drawPrepared(std::uint32_t backdrop) {
    if (!renderer_.hasPrepared()) return;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    // Each cast keeps the low byte of its shift: 0x123456 gives red 0x12, green 0x34 and blue
    // 0x56.
    SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(backdrop >> 16), static_cast<Uint8>(backdrop >> 8),
                           static_cast<Uint8>(backdrop), 255);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderClear(sdl_);
    renderer_.drawPrepared();
}

void SdlStageRenderer::drawChanges(const Picture& root, int w, int h, double scale, std::uint32_t backdrop) {
    renderer_.renderChanges(root, w, h, scale, [this, backdrop](const RenderBackend::Rect& area) {
        const SDL_Rect r{area.x, area.y, area.w, area.h};
        SDL_RenderSetClipRect(sdl_, &r);
        // With blending off the fill replaces the old pixels, whatever blend mode an earlier draw
        // left set.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(backdrop >> 16), static_cast<Uint8>(backdrop >> 8),
                               static_cast<Uint8>(backdrop), 255);
        SDL_RenderFillRect(sdl_, &r);
        SDL_RenderSetClipRect(sdl_, nullptr);
    });
}

void SdlStageRenderer::drawStage(std::uint32_t backdrop) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    draw(Stage::instance().root(), w, h, 1.0, backdrop);
}

} // namespace tav
