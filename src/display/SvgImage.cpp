/*
 * Loads SVG documents through librsvg and renders them with cairo into straight-alpha RGBA bytes.
 * A drawing gets its librsvg handle at once, or keeps its markup until the first rasterizing call
 * parses it under the mutex. Its size has to be known from the start in both cases, since
 * rendering scales by it. The queries about readiness and textures answer with constants, because
 * nothing here is decoded in the background.
 */
#include "display/SvgImage.h"

#include <librsvg/rsvg.h>

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace tav {

std::shared_ptr<SvgImage> SvgImage::fromData(const std::string& markup, const std::string& source,
                                             std::string* error) {
    GError* err = nullptr;
    RsvgHandle* h =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(markup.data()), markup.size(), &err);
    if (!h) {
        if (error) *error = err ? err->message : "not an SVG document";
        if (err) g_error_free(err);
        return nullptr;
    }
    double w = 0, hgt = 0;
    // Fails when width and height cannot be turned into pixels, for example when they are
    // percentages. The viewBox then gives the size: "0 0 200 100" makes it 200 x 100.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt)) {
        gboolean hasW = FALSE, hasH = FALSE, hasVb = FALSE;
        RsvgLength lw{}, lh{};
        RsvgRectangle vb{};
        rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasVb, &vb);
        if (hasVb) {
            w = vb.width;
            hgt = vb.height;
        }
    }
    // Written as a negation so that NaN is refused as well; the size is a divisor in
    // rasterizeRows().
    if (!(w > 0) || !(hgt > 0)) {
        if (error) *error = "the SVG has no size (give it width and height or a viewBox)";
        g_object_unref(h);
        return nullptr;
    }
    auto img = unparsed({}, w, hgt, source);
    // The image owns the handle from here on and its destructor releases it. With it set, parse()
    // returns at once and the empty markup does not matter.
    img->handle_ = h;
    return img;
}

std::shared_ptr<SvgImage> SvgImage::fromDataDeferred(const std::string& markup, const std::string& source,
                                                     std::string* error) {
    return fromData(markup, source, error); // librsvg parses in a moment, and says at once what is wrong
}

std::shared_ptr<SvgImage> SvgImage::fromFile(const std::string& path, std::string* error) {
    std::string markup;
    if (!readMarkup(path, markup, error)) return nullptr;
    return fromData(markup, path, error);
}

std::shared_ptr<SvgImage> SvgImage::fromFileDeferred(const std::string& path, std::string* error) {
    std::string markup;
    if (!readMarkup(path, markup, error)) return nullptr;
    double w = 0, h = 0;
    // Without a stated size only librsvg can tell it, so the document is parsed now.
    if (!statedSize(markup, w, h)) return fromData(markup, path, error);
    return unparsed(std::move(markup), w, h, path);
}

bool SvgImage::ready() const {
    return true; // librsvg parses and draws at once
}

int SvgImage::pendingCount() {
    return 0;
}

bool SvgImage::drawsIntoTextures() {
    return false; // librsvg draws into bytes
}

bool SvgImage::drawIntoBoundTexture(int, int) const {
    return false;
}

std::uint64_t SvgImage::readyChanges() {
    return 0;
}

// The caller must hold mutex_, as this changes the handle and the markup. A failure is remembered,
// so a broken document is tried once.
bool SvgImage::parse() const {
    if (handle_) return true;
    if (parseFailed_ || markup_.empty()) return false;
    GError* err = nullptr;
    handle_ =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(markup_.data()), markup_.size(), &err);
    if (err) g_error_free(err);
    // Swapping with a temporary gives the buffer's memory back, which clear() need not do.
    std::string().swap(markup_);
    parseFailed_ = handle_ == nullptr;
    return handle_ != nullptr;
}

SvgImage::~SvgImage() {
    if (handle_) g_object_unref(static_cast<RsvgHandle*>(handle_));
}

bool SvgImage::rasterize(int w, int h, std::vector<std::uint8_t>& rgba) const {
    if (w <= 0 || h <= 0) return false;
    // Takes no lock itself: rasterizeRows() locks the mutex, which is not recursive. The cast
    // makes the product a size_t before it can outgrow int.
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    return rasterizeRows(w, h, 0, h, rgba.data());
}

bool SvgImage::rasterizeRows(int w, int h, int firstRow, int rows, std::uint8_t* rgba) const {
    if (w <= 0 || h <= 0 || firstRow < 0 || rows <= 0 || firstRow + rows > h) return false;
    const std::lock_guard lock(mutex_);
    // For h 100, firstRow 64 and rows 16, above is 48 and below is 20, so the surface has 84 rows.
    // The shift of 48 - 64 = -16 puts drawing row 64 on surface row 48.
    if (!parse()) return false;
    // The band and its margins on the surface: whole rows, so the same pixel grid as a whole one.
    const int above = std::min(kBandMargin, firstRow), below = std::min(kBandMargin, h - firstRow - rows);
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, above + rows + below);
    if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surf);
        return false;
    }
    cairo_t* cr = cairo_create(surf);
    // Set before the scale, so the shift counts pixels and not document units.
    cairo_translate(cr, 0, above - firstRow);
    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    // Stretch the document to the box (rsvg keeps the aspect ratio of the viewport otherwise).
    cairo_scale(cr, w / width_, h / height_);
    viewport.width = width_;
    viewport.height = height_;
    GError* err = nullptr;
    bool ok = rsvg_handle_render_document(static_cast<RsvgHandle*>(handle_), cr, &viewport, &err);
    if (err) g_error_free(err);
    cairo_destroy(cr);
    // Cairo wants pending drawing flushed before the pixels are read directly.
    cairo_surface_flush(surf);
    if (ok) {
        const unsigned char* data = cairo_image_surface_get_data(surf);
        const int stride = cairo_image_surface_get_stride(surf);
        std::uint8_t* out = rgba;
        for (int y = 0; y < rows; ++y) {
            // Skips the margin rows above the band. The stride comes from cairo, as a row may be
            // longer than w * 4 bytes.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                data + static_cast<std::ptrdiff_t>(above + y) * stride);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t px = row[x]; // premultiplied ARGB in native order
                const unsigned a = px >> 24;
                unsigned r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
                // Undoes the premultiplication, rounding to nearest: alpha 128 with red 64 gives
                // (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and alpha 255 needs no
                // change. The caps below hold a channel that exceeds its alpha within a byte.
                if (a != 0 && a != 255) {
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                    if (r > 255) r = 255;
                    if (g > 255) g = 255;
                    if (b > 255) b = 255;
                }
                *out++ = static_cast<std::uint8_t>(r);
                *out++ = static_cast<std::uint8_t>(g);
                *out++ = static_cast<std::uint8_t>(b);
                *out++ = static_cast<std::uint8_t>(a);
            }
        }
    }
    cairo_surface_destroy(surf);
    return ok;
}

} // namespace tav
