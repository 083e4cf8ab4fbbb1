#pragma once
// What the renderer needs from a graphics library: textures from pixels or
// text, drawn at whole-pixel rectangles with an opacity and an optional clip.
// The SDL implementation lives in platform/sdl/SdlRenderBackend.

#include "display/Picture.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tav {

class SvgImage;

class RenderBackend {
public:
    using Texture = std::uint32_t; // 0: no texture
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    virtual ~RenderBackend() = default;
    // A texture from straight-alpha RGBA bytes, row after row.
    virtual Texture createTexture(int w, int h, const std::uint8_t* rgba) = 0;
    // A texture of the drawing stretched to w x h that the rasterizer puts into the graphics
    // library itself (SvgImage::drawIntoBoundTexture), no pixel of it passing through this
    // program. nullopt where that cannot be done: the caller rasterizes into bytes for
    // createTexture.
    virtual std::optional<Texture> drawingTexture(const SvgImage& drawing, int w, int h) {
        (void)drawing, (void)w, (void)h;
        return std::nullopt;
    }
    virtual void destroyTexture(Texture t) = 0;
    // One text in the font at pixelSize and colour 0xRRGGBBAA; lines break at '\n'
    // and, when wrapWidth > 0, at that width, aligned as told. 0 when nothing renders.
    virtual Texture renderText(TextStyle::Font font, int pixelSize, std::uint32_t rgba,
                               const std::string& text, int wrapWidth, TextStyle::Align align, int& w,
                               int& h) = 0;
    virtual void draw(Texture t, const Rect& dst, std::uint8_t alpha, bool flipX, bool flipY) = 0;
    // Limits the following draws to the rectangle; nullptr: no limit.
    virtual void setClip(const Rect* clip) = 0;
};

} // namespace tav
