#pragma once
// Draws a picture tree through a RenderBackend. Drawings are rasterized at
// their device pixel size and kept per (drawing, pixel size); texts are rendered
// per picture and re-rendered only when the text, its style or its pixel size
// changes. An unchanged frame allocates nothing and rasterizes nothing.

#include "display/Picture.h"
#include "display/RenderBackend.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tav {

class Renderer {
public:
    explicit Renderer(RenderBackend& backend);
    ~Renderer(); // frees every texture it made (the backend must still be alive)
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws root and everything in it into a viewport of w x h device pixels; the
    // root's own coordinates are multiplied by scale (the window scale).
    void render(const Picture& root, int viewportW, int viewportH, double scale = 1.0);

    struct Stats {
        std::uint64_t frames = 0;
        std::uint64_t rasterized = 0;    // drawings rasterized (cache misses)
        std::uint64_t textsRendered = 0; // text textures made
        std::uint64_t draws = 0;         // texture draws of the last frame
        std::size_t drawingBytes = 0;    // pixels held for drawings
    };
    const Stats& stats() const { return stats_; }
    // Drawings beyond this many bytes of pixels are let go, least recently used first.
    void setDrawingBudget(std::size_t bytes) { budget_ = bytes; }
    void clearCache();

private:
    struct Xf {
        double tx, ty, sx, sy;
    };
    struct DrawKey {
        std::uint64_t image;
        int w, h;
        bool operator==(const DrawKey& o) const { return image == o.image && w == o.w && h == o.h; }
    };
    struct DrawKeyHash {
        std::size_t operator()(const DrawKey& k) const {
            return std::hash<std::uint64_t>()(k.image * 1000003u ^ (std::uint64_t(k.w) << 20) ^
                                              std::uint64_t(k.h));
        }
    };
    struct DrawEntry {
        RenderBackend::Texture tex = 0;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    struct TextEntry {
        std::uint64_t version = ~0ull;
        int pixelSize = -1, boxW = -1;
        RenderBackend::Texture tex = 0, shadow = 0;
        int w = 0, h = 0, shadowW = 0, shadowH = 0;
        std::uint64_t lastUsed = 0;
    };

    void drawPicture(const Picture& p, const Xf& xf, double alpha);
    void drawImage(const Picture& p, const Xf& xf, double alpha);
    void drawText(const Picture& p, const Xf& xf, double alpha);
    void sweep();

    RenderBackend& backend_;
    std::unordered_map<DrawKey, DrawEntry, DrawKeyHash> drawings_;
    std::unordered_map<std::uint64_t, TextEntry> texts_;
    std::vector<std::uint8_t> scratch_;
    std::vector<RenderBackend::Rect> clips_;
    int viewW_ = 0, viewH_ = 0;
    std::size_t budget_ = 256u << 20;
    Stats stats_;
};

} // namespace tav
