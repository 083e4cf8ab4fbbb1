#pragma once
// Rasterizes drawings before they are first drawn, so that a page opens without the loop stopping
// to turn its drawings into pixels. The renderer takes what is ready at the start of each frame
// (Renderer::setPreparer) and asks for a drawing it misses before rasterizing it itself.
//
// Two ways to do the work behind one interface: a worker thread that touches only pixels (each
// SvgImage guards its own document, so the thread and the loop may rasterize side by side), and
// one that works on the loop in short slices while the loop has nothing else due, for a build
// without threads, making a large drawing a band of rows at a time. Both hand results over on the
// loop's thread only. A drawing not ready yet (a browser still decoding it) waits beside the
// queue and is taken up again once one became ready.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class ArtLibrary;
class EventLoop;
class SvgImage;

struct DrawingRequest {
    std::shared_ptr<const SvgImage> image;
    int w = 0, h = 0;
    std::size_t bytes() const { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }
};

class DrawingPreparer {
public:
    struct Prepared {
        std::uint64_t image = 0;
        int w = 0, h = 0;
        bool ok = false; // false: the drawing cannot be rasterized at all
        std::vector<std::uint8_t> rgba;
        // Instead of rgba, where the preparer leaves the pixels to the renderer (InlinePreparing::
        // rasterize false): the drawing, ready to be drawn into a texture at once.
        std::shared_ptr<const SvgImage> drawing;
        std::size_t bytes() const {
            return ok ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 : 0;
        }
    };

    virtual ~DrawingPreparer() = default;

    // The drawings to prepare, most wanted first, in place of those asked before and not
    // started yet. A drawing already handed over is not prepared again until forget() is called
    // for it, nor one the holder says it holds (setHeld); one that is not ready yet
    // (SvgImage::ready) is prepared once it is.
    virtual void prepare(std::vector<DrawingRequest> requests) = 0;
    // What the holder of the pixels already holds (a renderer's textures), asked on the calling
    // thread of prepare() only; none when empty.
    using Held = std::function<bool(std::uint64_t image, int w, int h)>;
    void setHeld(Held held) { held_ = std::move(held); }
    // Hands over drawings that are ready (each once), appended to out: as many as fit in
    // maxBytes of pixels, and at least one.
    virtual void takeReady(std::vector<Prepared>& out, std::size_t maxBytes) = 0;
    // The pixels of one drawing wanted now: a ready one is handed over, one being rasterized is
    // waited for, one still queued is taken off the queue. False when the preparer has nothing for
    // it (the caller rasterizes it itself).
    virtual bool takeNow(std::uint64_t image, int w, int h, Prepared& out) = 0;
    // The holder of the pixels let them go: a later request prepares them again.
    virtual void forget(std::uint64_t image, int w, int h) = 0;
    // Drawings queued or being rasterized.
    virtual std::size_t pending() const = 0;

    // The preparer of the current program (nullptr when none is installed): the window program
    // installs one for its renderer; headless runs and screenshots go without.
    static DrawingPreparer* installed();
    static void install(DrawingPreparer* preparer);

    // The drawings the library's symbol places (nested symbols included, every frame), at the
    // pixel sizes they take when the symbol is drawn at scale, each drawing and size once. With
    // wholeManifest, then those of every other symbol of its manifest drawn at that scale: the
    // parts a page makes in code come from its own manifest. With readSoFar, of a library read in
    // steps only the symbols read so far (ArtLibrary::symbolDefRead): asking never makes it read
    // the rest.
    static std::vector<DrawingRequest> drawingsOf(const ArtLibrary& library, const std::string& symbol,
                                                  double scale, bool wholeManifest = false,
                                                  bool readSoFar = false);

protected:
    Held held_;
};

// On a thread of its own, started at once and joined when the preparer ends.
std::unique_ptr<DrawingPreparer> makeThreadedDrawingPreparer();
// On the loop: while work is queued, one slice of at most sliceMs every time the loop runs its
// timers, so timers and input are never kept waiting longer than one slice and one band.
struct InlinePreparing {
    int sliceMs = 6;
    // A band is as many rows as hold about bandPixels pixels (0: a drawing is made whole at once).
    std::size_t bandPixels = 0;
    // Only in rounds where it answers yes (the loop has time to spare), when given.
    std::function<bool()> mayWork;
    // Of the drawings asked for, the first ones within this many bytes of pixels (0: all).
    std::size_t maxBytes = 0;
    // False where the renderer's backend has the drawings put into textures by their rasterizer
    // (RenderBackend::drawingTexture: the browser): the preparer then only waits, in its slices,
    // for each drawing to be ready and hands it over unrasterized, and the renderer makes its
    // texture when it takes it (Renderer::takePrepared, between frames).
    bool rasterize = true;
};
std::unique_ptr<DrawingPreparer> makeInlineDrawingPreparer(EventLoop& loop, InlinePreparing how = {});

} // namespace tav
