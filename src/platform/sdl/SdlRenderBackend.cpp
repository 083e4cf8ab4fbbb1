/*
 * Makes SDL textures from pixel buffers, drawings and text, and copies them to an SDL_Renderer.
 * The three ways of making one end in store(), which returns a slot number counted from 1, with 0
 * for failure; draw() and destroyTexture() take that number back. textures_ and opaque_ run in
 * parallel by slot, and free_ lists the emptied slots for reuse. The constructor settles the pixel
 * format once through rgbaTextures_, and createTexture(), drawingTexture() and renderText() follow
 * it.
 */
#include "platform/sdl/SdlRenderBackend.h"

#include "display/SvgImage.h"
#include "platform/LogSink.h"
#include "platform/Services.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace tav {

namespace {

// Rows are picked by the numeric value of TextStyle::Font, so their order must match that enum. A
// null ends a row early.
const char* const kFontFiles[8][3] = {
    // preferred file, then fallbacks (all DejaVu, in fonts-dejavu-core)
    {"DejaVuSans.ttf", nullptr, nullptr},
    {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", nullptr},
    {"DejaVuSansCondensed.ttf", "DejaVuSans.ttf", nullptr},
    {"DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans.ttf"},
    {"DejaVuSansMono.ttf", "DejaVuSans.ttf", nullptr},
    {"DejaVuSansMono-Bold.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans.ttf"},
    {"DejaVuSerif.ttf", "DejaVuSans.ttf", nullptr},
    {"DejaVuSerif-Bold.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans.ttf"},
};

// Directories in order of preference: fonts beside the art win over the system's. The check for
// services lets this work when none are set up.
std::vector<std::string> fontDirs() {
    std::vector<std::string> dirs;
    if (hasServices() && !services().artDir.empty()) dirs.push_back(services().artDir + "/fonts");
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    dirs.push_back("/usr/share/fonts/TTF");
    dirs.push_back("/usr/share/fonts/dejavu");
    dirs.push_back("/usr/local/share/fonts");
    return dirs;
}

} // namespace

std::string SdlRenderBackend::fontFile(TextStyle::Font font) {
    const auto i = static_cast<std::size_t>(font);
    std::error_code ec;
    // File names form the outer loop, so the preferred file in the last directory still beats a
    // fallback in the first.
    for (const char* f : kFontFiles[i]) {
        if (!f) break;
        for (const std::string& d : fontDirs()) {
            std::string path = d + "/" + f;
            // The overload with an error code does not throw; a path that cannot be examined
            // counts as missing.
            if (std::filesystem::is_regular_file(path, ec)) return path;
        }
    }
    return {};
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : renderer_(renderer), rgbaTextures_(SvgImage::drawsIntoTextures()) {
    // Every backend takes its own reference (SDL_ttf counts them), so the last one to go shuts
    // SDL_ttf down, not the first.
    if (TTF_Init() == 0)
        ttf_ = true;
    else
        writeLogLine(std::string("SdlRenderBackend: TTF_Init failed: ") + TTF_GetError());
    textures_.reserve(256);
}

// The renderer is not owned and must outlive this object, since destroying an SDL renderer frees
// its textures too. Fonts are closed before TTF_Quit(), which may shut the library down.
SdlRenderBackend::~SdlRenderBackend() {
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttf_) TTF_Quit(); // reference counted by SDL_ttf
}

// A null texture gives 0, so renderText() can pass on a failed creation unchecked. The slot freed
// last is reused first: after number 3 is destroyed, the next texture may be number 3, so callers
// must not keep a number past destroyTexture().
RenderBackend::Texture SdlRenderBackend::store(SDL_Texture* t, bool opaque) {
    if (!t) return 0;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (!free_.empty()) {
        const Texture id = free_.back();
        free_.pop_back();
        textures_[id - 1] = t;
        opaque_[id - 1] = opaque;
        return id;
    }
    textures_.push_back(t);
    opaque_.push_back(opaque);
    return static_cast<Texture>(textures_.size());
}

RenderBackend::Texture SdlRenderBackend::createTexture(int w, int h, const std::uint8_t* rgba) {
    if (w <= 0 || h <= 0) return 0;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, rgbaTextures_ ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888,
                          SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        writeLogLine(std::string("SdlRenderBackend: texture ") + std::to_string(w) + "x" + std::to_string(h) +
                     " failed: " + SDL_GetError());
        return 0;
    }
    if (rgbaTextures_) {
        // The bytes as they are.
        std::uint8_t allAlpha = 0xff;
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        // ANDing the alpha bytes leaves 0xff only when each one is 0xff; a single 0xfe pixel is
        // enough to mark the texture as not opaque.
        for (std::size_t i = 0; i < n; ++i) allAlpha &= rgba[i * 4 + 3];
        SDL_UpdateTexture(t, nullptr, rgba, w * 4);
        return store(t, allAlpha == 0xff);
    }
    // Converted a band of rows at a time through one small buffer, kept for the next texture: no
    // second copy of a whole drawing is made.
    const int bandRows = std::max(1, kConvertPixels / w);
    // A width of 1000 gives bands of 65536 / 1000 = 65 rows, so a height of 200 goes up as 65, 65,
    // 65 and 5 rows through a buffer of 65000 pixels. Widths above 65536 still get one row per
    // band.
    convert_.resize(static_cast<std::size_t>(std::min(bandRows, h)) * static_cast<std::size_t>(w));
    std::uint32_t allAlpha = 0xff;
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int rows = std::min(bandRows, h - y0);
        const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(w);
        const std::uint8_t* band = rgba + static_cast<std::size_t>(y0) * static_cast<std::size_t>(w) * 4;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* p = band + i * 4;
            allAlpha &= p[3];
            // Bytes 11 22 33 ff (R, G, B, A) become the value ff112233.
            convert_[i] =
                (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
        const SDL_Rect area{0, y0, w, rows};
        SDL_UpdateTexture(t, &area, convert_.data(), w * 4);
    }
    return store(t, allAlpha == 0xff);
}

std::optional<RenderBackend::Texture> SdlRenderBackend::drawingTexture(const SvgImage& drawing, int w,
                                                                       int h) {
    // bindable_ is -1 until the first attempt, and 0 after a failed bind, which ends all later
    // attempts here. A failed texture creation does not change it, so the next call tries again.
    if (w <= 0 || h <= 0 || !rgbaTextures_ || bindable_ == 0) return std::nullopt;
    // Bytes R, G, B, A, as the browser hands a canvas to WebGL: drawn without a swizzle.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return std::nullopt;
    if (SDL_GL_BindTexture(t, nullptr, nullptr) != 0) {
        writeLogLine(std::string("SdlRenderBackend: textures cannot be bound here (") + SDL_GetError() +
                     "); drawings are rasterized into bytes");
        bindable_ = 0;
        SDL_DestroyTexture(t);
        return std::nullopt;
    }
    bindable_ = 1;
    // The drawing goes to whichever texture is bound, so this has to stay between the bind and the
    // unbind.
    const bool drawn = drawing.drawIntoBoundTexture(w, h);
    SDL_GL_UnbindTexture(t);
    if (!drawn) {
        SDL_DestroyTexture(t);
        return std::nullopt;
    }
    // The pixels are not inspected here, so the texture counts as not opaque and is blended when
    // drawn.
    return store(t);
}

void SdlRenderBackend::destroyTexture(Texture t) {
    // Also turns away a number already destroyed; otherwise its slot would enter free_ twice and
    // two textures would share one number.
    if (t == 0 || t > textures_.size() || !textures_[t - 1]) return;
    SDL_DestroyTexture(textures_[t - 1]);
    textures_[t - 1] = nullptr;
    free_.push_back(t);
}

// Keeps one open font per family and resizes it on each call, so the returned font has the
// requested size only until the next call for that family.
TTF_Font* SdlRenderBackend::fontFor(TextStyle::Font font, int pixelSize) {
    const auto i = static_cast<std::size_t>(font);
    if (!ttf_) return nullptr;
    if (!fonts_[i] && !fontTried_[i]) {
        // Set before the attempt, so a missing or unreadable font is searched for and logged once,
        // not at each text.
        fontTried_[i] = true;
        const std::string file = fontFile(font);
        if (file.empty())
            writeLogLine("SdlRenderBackend: no font file found for family " + std::to_string(i));
        else if (!(fonts_[i] = TTF_OpenFont(file.c_str(), pixelSize)))
            writeLogLine("SdlRenderBackend: cannot open " + file + ": " + TTF_GetError());
    }
    if (fonts_[i]) TTF_SetFontSize(fonts_[i], pixelSize);
    return fonts_[i];
}

RenderBackend::Texture SdlRenderBackend::renderText(TextStyle::Font font, int pixelSize, std::uint32_t rgba,
                                                    const std::string& text, int wrapWidth,
                                                    TextStyle::Align align, int& w, int& h) {
    // Cleared first so that the early returns report an empty size.
    w = h = 0;
    TTF_Font* f = fontFor(font, pixelSize);
    if (!f || text.empty()) return 0;
    // Red is in the top byte: 0xff8000ff is red 255, green 128, blue 0, alpha 255.
    const SDL_Color c{static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16),
                      static_cast<Uint8>(rgba >> 8), static_cast<Uint8>(rgba)};
    SDL_Surface* s = nullptr;
    // Text with a line break needs the wrapped call even without a width; a width of 0 then breaks
    // at the newlines only.
    if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
        // The alignment stays on the shared font, so it is set before each wrapped rendering.
        TTF_SetFontWrappedAlign(f, align == TextStyle::Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : align == TextStyle::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_LEFT);
        s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, static_cast<Uint32>(wrapWidth));
    } else {
        s = TTF_RenderUTF8_Blended(f, text.c_str(), c);
    }
    if (!s) return 0;
    if (rgbaTextures_) {
        // If the conversion fails, the surface is used in the format it has.
        if (SDL_Surface* bytes = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0)) {
            SDL_FreeSurface(s);
            s = bytes;
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return store(t);
}

void SdlRenderBackend::draw(Texture t, const Rect& dst, std::uint8_t alpha, bool flipX, bool flipY) {
    if (t == 0 || t > textures_.size() || !textures_[t - 1]) return;
    SDL_Texture* tex = textures_[t - 1];
    // Alpha and blend mode stick to the SDL texture, so both are set on each draw or the last
    // draw's fade would carry over.
    SDL_SetTextureAlphaMod(tex, alpha);
    // An opaque texture drawn at alpha 128 still needs blending; only 255 can skip it.
    SDL_SetTextureBlendMode(tex, opaque_[t - 1] && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect r{dst.x, dst.y, dst.w, dst.h};
    if (flipX || flipY) {
        // The flags are bits, so both flips can be combined in one copy.
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(renderer_, tex, nullptr, &r, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else {
        SDL_RenderCopy(renderer_, tex, nullptr, &r);
    }
}

void SdlRenderBackend::setClip(const Rect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

} // namespace tav
