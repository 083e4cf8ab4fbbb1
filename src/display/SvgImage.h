#pragma once
// A parsed SVG document, rasterized on demand at any pixel size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class SvgImage {
public:
    // Parses the markup; nullptr (and the reason in error) when it is not a usable SVG.
    static std::shared_ptr<SvgImage> fromData(const std::string& markup, const std::string& source,
                                              std::string* error);
    static std::shared_ptr<SvgImage> fromFile(const std::string& path, std::string* error);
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
    bool rasterize(int w, int h, std::vector<std::uint8_t>& rgba) const;

private:
    SvgImage() = default;
    void* handle_ = nullptr; // RsvgHandle
    double width_ = 0, height_ = 0;
    std::string source_;
    std::uint64_t uid_ = 0;
};

} // namespace tav
