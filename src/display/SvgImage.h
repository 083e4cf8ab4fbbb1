#pragma once
// An SVG document, rasterized on demand at any pixel size. A drawing read from
// a file is parsed when it is first rasterized: loading the art library only
// reads each file and the size on its root element, so a start-up pays only for
// the drawings it shows.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tav {

class SvgImage {
public:
    // Parses the markup; nullptr (and the reason in error) when it is not a usable SVG.
    static std::shared_ptr<SvgImage> fromData(const std::string& markup, const std::string& source,
                                              std::string* error);
    // Like fromData, for drawings kept in the art library until a page shows them: where the
    // parsing is costly and asynchronous (the browser), it waits until the drawing is first
    // asked for when the root element gives the size in pixels; elsewhere it parses now.
    static std::shared_ptr<SvgImage> fromDataDeferred(const std::string& markup, const std::string& source,
                                                      std::string* error);
    static std::shared_ptr<SvgImage> fromFile(const std::string& path, std::string* error);
    // Like fromFile, but the parsing waits for the first rasterize() when the root
    // element gives the size in pixels (width and height, or a viewBox); otherwise
    // the document is parsed now. A document that turns out not to parse later
    // rasterizes to nothing (false).
    static std::shared_ptr<SvgImage> fromFileDeferred(const std::string& path, std::string* error);
    // The size a root <svg> element states in pixels: width and height (unitless or
    // px), else its viewBox. False when it states none that way.
    static bool statedSize(const std::string& markup, double& width, double& height);
    ~SvgImage();
    SvgImage(const SvgImage&) = delete;
    SvgImage& operator=(const SvgImage&) = delete;

    // The document's own size in pixels (width/height, else its viewBox).
    double width() const { return width_; }
    double height() const { return height_; }
    const std::string& source() const { return source_; }
    // Unique for the run: the renderer's cache key.
    std::uint64_t uid() const { return uid_; }

    // Renders the whole document stretched to w x h pixels into rgba (straight,
    // not premultiplied alpha; bytes R, G, B, A; row after row). False on failure.
    // Safe to call from several threads: the document is guarded.
    bool rasterize(int w, int h, std::vector<std::uint8_t>& rgba) const;
    // Rows firstRow .. firstRow + rows - 1 of the same rendering at w x h, into rgba (w * rows * 4
    // bytes), so that a large drawing can be made a band at a time. The band is drawn with up to
    // kBandMargin rows of the drawing above and below it, so that what reaches across its edges
    // (a blur, a glow) is there as in the whole drawing; rows and firstRow best be multiples of 16
    // (the renderers' dither patterns repeat so). Gives the pixels of rasterize() within a level or
    // so of rounding. False on failure.
    bool rasterizeRows(int w, int h, int firstRow, int rows, std::uint8_t* rgba) const;
    static constexpr int kBandMargin = 48;
    // Where the rasterizer can put its pixels into a texture of the graphics library itself (the
    // browser draws onto a canvas and copies that into WebGL on its side, so no pixel passes
    // through this program's memory): draws the document stretched to w x h into the 2D texture
    // bound now, as straight-alpha RGBA of that size. False where it cannot, or when this drawing
    // failed so (the caller then rasterizes into bytes, as everywhere else).
    static bool drawsIntoTextures();
    bool drawIntoBoundTexture(int w, int h) const;
    // Whether bands save anything: not for a document with a filter, which a renderer works out
    // over the filter's whole region for every band.
    bool bandable() const { return !filtered_; }
    // False while the document cannot be rasterized yet (a browser still decoding it):
    // rasterize() then fails, and that failure is not the document's. Asking starts the
    // work that makes it ready.
    bool ready() const;
    // Documents asked for and not ready yet, and a count that moves whenever one becomes ready
    // (or turns out not to draw): a front end draws again when it moved. Both stay 0 where
    // documents are ready at once.
    static int pendingCount();
    static std::uint64_t readyChanges();

private:
    SvgImage() = default;
    bool parse() const; // makes the handle from markup_ (once)
    // What every rasterizer shares: a drawing's file read whole (false, and the reason in
    // error, when it cannot be read), and a drawing made from markup that is not parsed yet.
    static bool readMarkup(const std::string& path, std::string& markup, std::string* error);
    static std::shared_ptr<SvgImage> unparsed(std::string markup, double width, double height,
                                              std::string source);

    mutable std::mutex mutex_;       // guards the handle, its parsing and its rendering
    mutable void* handle_ = nullptr; // RsvgHandle
    mutable std::string markup_;     // until parsed
    mutable bool parseFailed_ = false;
    double width_ = 0, height_ = 0;
    bool filtered_ = false;
    std::string source_;
    std::uint64_t uid_ = 0;
};

} // namespace tav
