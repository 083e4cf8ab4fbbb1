#pragma once
// Draws a picture tree through a RenderBackend. Drawings are rasterized at
// their device pixel size and kept per (drawing, pixel size); texts are rendered
// per picture and re-rendered only when the text, its style or its pixel size
// changes. An unchanged frame allocates nothing and rasterizes nothing.

#include "display/DrawingPreparer.h"
#include "display/Picture.h"
#include "display/RenderBackend.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tav {

class SvgImage;

class Renderer {
public:
    explicit Renderer(RenderBackend& backend);
    ~Renderer(); // frees every texture it made (the backend must still be alive)
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws root and everything in it into a viewport of w x h device pixels; the
    // root's own coordinates are multiplied by scale (the window scale).
    void render(const Picture& root, int viewportW, int viewportH, double scale = 1.0);
    // render() in two steps, so that a frame can be looked at before any of it is drawn: prepare()
    // works out the frame's draws and makes the textures they need (stats().waiting then counts
    // the drawings it leaves out, not ready yet), drawPrepared() draws them. A frame prepared and
    // not drawn leaves the output as it was; renderChanges() still compares with the last drawn.
    // drawPrepared() draws a prepared frame once; without one it draws nothing.
    void prepare(const Picture& root, int viewportW, int viewportH, double scale = 1.0);
    void drawPrepared();
    bool hasPrepared() const { return prepared_; }
    // Draws only what differs from the frame drawn before into an output that still holds that
    // frame: the draws are compared with the last frame's, and the rectangle that covers every
    // draw that came, went or changed is cleared (clear is called with it) and drawn again.
    // Returns that rectangle, or an empty one when the frame is unchanged. The first frame, or one
    // of another viewport, is drawn whole.
    RenderBackend::Rect renderChanges(const Picture& root, int viewportW, int viewportH, double scale,
                                      const std::function<void(const RenderBackend::Rect&)>& clear);

    // The loop time the frames are drawn at: pictures gliding between two logical steps
    // (Picture::setMotion) are drawn where the glide has brought them. Without a time (the
    // default) every picture is drawn at its logical place.
    void setMotionTime(std::optional<std::int64_t> nowMs) { motionTime_ = nowMs; }
    // Drawings rasterized ahead of their first use: what the preparer has ready becomes a texture
    // at the start of each frame, and a drawing missing from the cache is asked of it first.
    // nullptr: every drawing is rasterized where it is first drawn.
    void setPreparer(DrawingPreparer* preparer);
    // Makes textures of what the preparer has ready, about maxBytes of pixels; each frame does so
    // first, and a front end calls it between frames too so the preparer never waits long.
    void takePrepared(std::size_t maxBytes = kAdoptBytes);
    static constexpr std::size_t kAdoptBytes = 4u << 20;
    // How much of what is prepared each frame takes first (kAdoptBytes by default; 0: none, where
    // taking costs the frame the drawing itself and the front end takes it between frames).
    void setFrameAdoptBytes(std::size_t bytes) { frameAdoptBytes_ = bytes; }
    // A drawing that changes size from one frame to the next (an animation scaling it: drawn in
    // the frame before at other sizes only) is drawn from the texture of the nearest size held
    // within kNearSize instead of being rasterized at every size it passes through; at rest it is
    // drawn at its own size. Off by default (the browser, which rasterizes on the loop, turns it on).
    void setScaleNearestInMotion(bool on) { nearestInMotion_ = on; }
    static constexpr double kNearSize = 0.15;
    // Whether a drawing at this pixel size is held as a texture.
    bool holds(std::uint64_t image, int w, int h) const { return drawings_.count(DrawKey{image, w, h}) != 0; }

    struct Stats {
        std::uint64_t frames = 0;
        std::uint64_t rasterized = 0;    // drawings rasterized (cache misses)
        std::uint64_t textsRendered = 0; // text textures made
        std::uint64_t draws = 0;         // texture draws of the last frame
        std::uint64_t waiting = 0;       // drawings the last frame left out: not ready yet
        std::size_t drawingBytes = 0;    // pixels held for drawings
        std::uint64_t prepared = 0;      // drawings that came rasterized from the preparer
        std::size_t frameBytes = 0;      // pixels of the drawings the last frame showed
        std::size_t textBytes = 0;       // pixels held for texts
    };
    const Stats& stats() const { return stats_; }
    // Drawings beyond this many bytes of pixels are let go, least recently used first.
    void setDrawingBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t drawingBudget() const { return budget_; }
    static constexpr std::size_t kDefaultDrawingBudget = 96u << 20;
    // Texts no picture shows any more are kept for a later visit within this many bytes of
    // pixels, the least recently used going first.
    static constexpr std::size_t kKeptTextBytes = 6u << 20;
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
    using DrawMap = std::unordered_map<DrawKey, DrawEntry, DrawKeyHash>;
    // One rendered text, shared by every picture that shows the same text in the same style and
    // size, and kept across page visits: a page built again finds its texts rendered.
    struct TextKey {
        std::string text;
        std::uint32_t rgba = 0;
        int size = 0, wrap = 0;
        TextStyle::Font font{};
        TextStyle::Align align{};
        bool operator==(const TextKey& o) const {
            return size == o.size && rgba == o.rgba && wrap == o.wrap && font == o.font && align == o.align &&
                   text == o.text;
        }
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& k) const {
            std::size_t h = std::hash<std::string>()(k.text);
            for (std::uint64_t v : {std::uint64_t(k.rgba), std::uint64_t(k.size), std::uint64_t(k.wrap),
                                    std::uint64_t(k.font), std::uint64_t(k.align)})
                h = (h ^ v) * 0x100000001b3ull;
            return h;
        }
    };
    struct TextTexture {
        RenderBackend::Texture tex = 0;
        int w = 0, h = 0;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    using TextRef = std::shared_ptr<TextTexture>; // held by the pictures that show it
    struct TextEntry {
        std::uint64_t version = ~0ull;
        int pixelSize = -1, boxW = -1;
        int renderSize = -1; // the size it was rendered at (smaller than pixelSize when fitted)
        // A grouped text's measure: the size it fits its box at, for its version, size and box.
        std::uint64_t fitVersion = ~0ull;
        int fitPixelSize = -1, fitBoxW = -1, fitSize = 0;
        TextRef text, shadow;
        std::uint64_t lastUsed = 0;
    };

    // One texture draw of a frame. content names what the texture shows (a drawing, or a text at
    // its version), so two frames can be compared although texture ids are reused.
    struct DrawOp {
        RenderBackend::Texture tex = 0;
        std::uint64_t content = 0;
        RenderBackend::Rect dst, clip; // clip.w == 0: none
        std::uint8_t alpha = 255;
        bool flipX = false, flipY = false;
        bool operator==(const DrawOp& o) const {
            return content == o.content && tex == o.tex && dst.x == o.dst.x && dst.y == o.dst.y &&
                   dst.w == o.dst.w && dst.h == o.dst.h && clip.x == o.clip.x && clip.y == o.clip.y &&
                   clip.w == o.clip.w && clip.h == o.clip.h && alpha == o.alpha && flipX == o.flipX &&
                   flipY == o.flipY;
        }
    };
    void collect(const Picture& root, int viewportW, int viewportH, double scale);
    void execute(const RenderBackend::Rect* limit);
    void push(RenderBackend::Texture tex, std::uint64_t content, const RenderBackend::Rect& dst,
              std::uint8_t alpha, bool flipX, bool flipY);
    void drawPicture(const Picture& p, const Xf& xf, double alpha);
    void drawImage(const Picture& p, const Xf& xf, double alpha);
    void drawText(const Picture& p, const Xf& xf, double alpha);
    // The pixel size at which p's one-line text fits a box boxW pixels wide, from size down.
    int fittedSize(const Picture& p, int size, int boxW);
    // The size the members of p's fit group share (p's own fitted size when it has no group).
    int groupSize(const Picture& p, double sx, double sy, int size, int boxW);
    // The text rendered in that style and size, from the kept ones or rendered now.
    TextRef textTexture(TextStyle::Font font, int size, std::uint32_t rgba, const std::string& text, int wrap,
                        TextStyle::Align align);
    void sweep();
    void sweepTexts();
    void forget(const DrawKey& key, const DrawEntry& e);
    // A texture of the drawing at w x h: put there by its rasterizer where the backend can, else
    // rasterized now. 0 when it does not draw.
    RenderBackend::Texture drawingTexture(const SvgImage& drawing, int w, int h);
    // A texture of what the preparer handed over: its pixels, or its drawing made now.
    RenderBackend::Texture preparedTexture(const DrawingPreparer::Prepared& p);

    RenderBackend& backend_;
    DrawMap drawings_;
    std::unordered_map<std::uint64_t, TextEntry> texts_; // by picture
    // The pixel sizes each drawing was drawn at in the last frame that drew it and in the frame
    // before that one (nearestInMotion_).
    struct DrawnAt {
        std::uint64_t frame = 0;
        std::vector<std::pair<int, int>> now, before;
    };
    std::unordered_map<std::uint64_t, DrawnAt> drawnAt_;
    bool nearestInMotion_ = false;
    // The texture of the drawing's size nearest w x h within kNearSize, or drawings_.end().
    DrawMap::iterator nearestHeld(std::uint64_t image, int w, int h);
    std::unordered_map<TextKey, TextRef, TextKeyHash> textTextures_;
    std::vector<std::uint8_t> scratch_;
    std::vector<RenderBackend::Rect> clips_;
    std::vector<DrawOp> ops_, lastOps_; // this frame's draws, and the last frame's
    int lastW_ = -1, lastH_ = -1;
    int viewW_ = 0, viewH_ = 0;
    bool prepared_ = false; // ops_ holds a frame prepared and not drawn yet
    std::size_t budget_ = kDefaultDrawingBudget;
    std::size_t frameAdoptBytes_ = kAdoptBytes;
    Stats stats_;
    std::optional<std::int64_t> motionTime_;
    DrawingPreparer* preparer_ = nullptr;
};

} // namespace tav
