#pragma once
// Puts the picture tree on an SDL_Renderer: a window's, or a software renderer
// on a surface for screenshots. Holds the texture caches, so keep one for as
// long as the SDL_Renderer lives and destroy it before the SDL_Renderer.

#include "display/Picture.h"
#include "display/Renderer.h"
#include "platform/sdl/SdlRenderBackend.h"

#include <string>

struct SDL_Renderer;

namespace tav {

class SdlStageRenderer {
public:
    explicit SdlStageRenderer(SDL_Renderer* renderer); // not owned

    // Clears to the backdrop colour (0xRRGGBB) and draws root into the renderer's
    // output of w x h pixels, root coordinates multiplied by scale. Does not present.
    void draw(const Picture& root, int w, int h, double scale = 1.0, std::uint32_t backdrop = 0x000000);
    // Draws into an output that still holds the frame drawn before only what changed since,
    // the changed rectangle cleared to the backdrop first. The first frame is drawn whole.
    void drawChanges(const Picture& root, int w, int h, double scale = 1.0,
                     std::uint32_t backdrop = 0x000000);
    // draw() in two steps, so that a frame can be looked at before any of it is drawn: prepare()
    // works out the frame (renderer().stats().waiting counts the drawings it misses, not ready
    // yet); drawPrepared() clears to the backdrop and draws it. A frame prepared and not drawn
    // leaves the output untouched, and so does drawPrepared() without a frame prepared.
    void prepare(const Picture& root, int w, int h, double scale = 1.0);
    void drawPrepared(std::uint32_t backdrop = 0x000000);
    // Draws the Stage's root at its device pixel size (the output's size).
    void drawStage(std::uint32_t backdrop = 0x000000);

    Renderer& renderer() { return renderer_; }

private:
    SDL_Renderer* sdl_;
    SdlRenderBackend backend_;
    Renderer renderer_;
};

} // namespace tav
