#pragma once
// The renderer's backend on an SDL_Renderer (a window's or a software surface's):
// textures from pixels, texts with SDL_ttf in the DejaVu families.
//
// Textures are ARGB8888, the format of window and screenshot surfaces alike, so
// SDL's software renderer copies them on its fast paths; a texture whose pixels
// are all opaque is copied without blending when it is drawn at full opacity.
// In the browser, where the drawings go into textures from the browser's own
// canvas as bytes R, G, B, A, every texture is ABGR8888 (those bytes) instead:
// one format takes one shader program, and WebGL makes each program the first
// time it draws with it, the loop waiting for the GPU to compile it.

#include "display/RenderBackend.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font; // NOLINT(bugprone-reserved-identifier): SDL_ttf names it so

namespace tav {

class SdlRenderBackend final : public RenderBackend {
public:
    explicit SdlRenderBackend(SDL_Renderer* renderer); // not owned
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    Texture createTexture(int w, int h, const std::uint8_t* rgba) override;
    // Where the drawings draw into textures themselves (the browser) and the renderer is SDL's
    // OpenGL ES one, whose textures can be bound.
    std::optional<Texture> drawingTexture(const SvgImage& drawing, int w, int h) override;
    void destroyTexture(Texture t) override;
    Texture renderText(TextStyle::Font font, int pixelSize, std::uint32_t rgba, const std::string& text,
                       int wrapWidth, TextStyle::Align align, int& w, int& h) override;
    void draw(Texture t, const Rect& dst, std::uint8_t alpha, bool flipX, bool flipY) override;
    void setClip(const Rect* clip) override;

    // The font file used for a family (after fallbacks), or "" when none was found.
    static std::string fontFile(TextStyle::Font font);

private:
    TTF_Font* fontFor(TextStyle::Font font, int pixelSize);
    Texture store(SDL_Texture* t, bool opaque = false);

    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_; // index + 1 = Texture
    // Per texture: every pixel fully opaque, so an unfaded draw needs no blending.
    std::vector<bool> opaque_;
    std::vector<std::uint32_t> convert_; // ARGB pixels on their way into a texture, a band at a time
    static constexpr int kConvertPixels = 64 * 1024;
    std::vector<Texture> free_;
    int bindable_ = -1;         // whether the renderer's textures can be bound (found out once)
    bool rgbaTextures_ = false; // every texture ABGR8888 (bytes R, G, B, A)
    std::array<TTF_Font*, 8> fonts_{};
    std::array<bool, 8> fontTried_{};
    bool ttf_ = false;
};

} // namespace tav
