// SvgImage in the browser, which has no librsvg: the browser's own SVG renderer draws the
// documents (the JavaScript side is src/platform/web/library.js). A document is handed to it
// when it is first asked for and decoded once, asynchronously (an Image and its decode());
// until then it answers "not ready". Once decoded it is drawn synchronously at any size onto a
// canvas that the browser copies straight into a WebGL texture (drawIntoBoundTexture), or whose
// pixels are copied into rgba where bytes are wanted. A document the browser
// cannot decode is logged once and rasterizes to nothing, as a broken file does on the desktop.
#include "display/SvgImage.h"

#include "platform/LogSink.h"
#include "platform/Services.h"

#include <cstdint>
#include <utility>

extern "C" {
// Hands a document to the browser; its id (> 0), or 0 when it was refused at once.
int tav_svg_create(const char* markup, int length);
// 0 decoding, 1 ready, 2 failed.
int tav_svg_state(int id);
// Straight-alpha RGBA of rows y0 .. y0 + rows - 1 of the document stretched to w x h, into out
// (w * rows * 4 bytes), drawn with up to margin rows of it above and below.
int tav_svg_rasterize(int id, int w, int h, int y0, int rows, int margin, unsigned char* out);
// The document stretched to w x h drawn into the WebGL texture bound to TEXTURE_2D (1), or 0
// when the browser refused.
int tav_svg_upload(int id, int w, int h);
void tav_svg_release(int id);
int tav_svg_pending();
double tav_svg_changes();
}

namespace tav {

namespace {

enum State { kDecoding = 0, kReady = 1, kFailed = 2 };

void logFailure(const std::string& source) {
    if (hasServices() && services().log)
        services().log->write("ArtLibrary->" + source + ": the browser cannot draw this SVG; it stays empty");
}

} // namespace

std::shared_ptr<SvgImage> SvgImage::fromData(const std::string& markup, const std::string& source,
                                             std::string* error) {
    double w = 0, h = 0;
    if (!statedSize(markup, w, h)) {
        if (error) *error = "the SVG has no size in pixels (give it width and height or a viewBox)";
        return nullptr;
    }
    auto img = unparsed(markup, w, h, source);
    img->parse(); // inline drawings are few and small: decoded from the start
    return img;
}

// The art library's own inline drawings wait, as its files do, until a page asks for them: each
// one handed to the browser is a document it decodes, and a start decodes only what it shows.
std::shared_ptr<SvgImage> SvgImage::fromDataDeferred(const std::string& markup, const std::string& source,
                                                     std::string* error) {
    double w = 0, h = 0;
    if (!statedSize(markup, w, h)) {
        if (error) *error = "the SVG has no size in pixels (give it width and height or a viewBox)";
        return nullptr;
    }
    return unparsed(markup, w, h, source);
}

std::shared_ptr<SvgImage> SvgImage::fromFile(const std::string& path, std::string* error) {
    auto img = fromFileDeferred(path, error);
    if (img) img->parse();
    return img;
}

std::shared_ptr<SvgImage> SvgImage::fromFileDeferred(const std::string& path, std::string* error) {
    std::string markup;
    if (!readMarkup(path, markup, error)) return nullptr;
    double w = 0, h = 0;
    if (!statedSize(markup, w, h)) {
        if (error) *error = "the SVG has no size in pixels (give it width and height or a viewBox)";
        return nullptr;
    }
    return unparsed(std::move(markup), w, h, path);
}

// Hands the markup to the browser, which starts decoding it; handle_ holds the browser's id.
bool SvgImage::parse() const {
    if (handle_) return true;
    if (parseFailed_ || markup_.empty()) return false;
    const int id = tav_svg_create(markup_.data(), static_cast<int>(markup_.size()));
    std::string().swap(markup_);
    if (id <= 0) {
        parseFailed_ = true;
        logFailure(source_);
        return false;
    }
    handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    return true;
}

bool SvgImage::ready() const {
    if (!parse()) return true; // it will never draw: not worth waiting for
    const int state = tav_svg_state(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_)));
    if (state == kDecoding) return false;
    if (state == kFailed && !parseFailed_) {
        parseFailed_ = true;
        logFailure(source_);
    }
    return true;
}

int SvgImage::pendingCount() {
    return tav_svg_pending();
}

std::uint64_t SvgImage::readyChanges() {
    return static_cast<std::uint64_t>(tav_svg_changes());
}

SvgImage::~SvgImage() {
    if (handle_) tav_svg_release(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_)));
}

bool SvgImage::rasterize(int w, int h, std::vector<std::uint8_t>& rgba) const {
    if (w <= 0 || h <= 0 || !ready() || parseFailed_) return false;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    return rasterizeRows(w, h, 0, h, rgba.data());
}

bool SvgImage::drawsIntoTextures() {
    return true;
}

bool SvgImage::drawIntoBoundTexture(int w, int h) const {
    if (w <= 0 || h <= 0 || !ready() || parseFailed_) return false;
    return tav_svg_upload(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_)), w, h) != 0;
}

bool SvgImage::rasterizeRows(int w, int h, int firstRow, int rows, std::uint8_t* rgba) const {
    if (w <= 0 || h <= 0 || firstRow < 0 || rows <= 0 || firstRow + rows > h || !ready() || parseFailed_)
        return false;
    return tav_svg_rasterize(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_)), w, h, firstRow, rows,
                             kBandMargin, rgba) != 0;
}

} // namespace tav
