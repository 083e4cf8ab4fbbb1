// What every rasterizer the drawings go through shares: the size an SVG document states on its
// root element, read without parsing the document, reading a drawing's file and the drawings'
// run-wide ids.
#include "display/SvgImage.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tav {

namespace {

std::atomic<std::uint64_t> g_nextUid{1};

// The value of attribute name in the tag text, or "".
std::string attribute(const std::string& tag, const char* name) {
    const std::string key = std::string(name) + "=";
    for (std::size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
        // a whole attribute name: preceded by white space
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        const std::size_t q = at + key.size();
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) return {};
        const std::size_t end = tag.find(tag[q], q + 1);
        if (end == std::string::npos) return {};
        return tag.substr(q + 1, end - q - 1);
    }
    return {};
}

// A length without units or in px; false for any other unit or text.
bool pixels(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    std::string unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    if (end == text.c_str() || !(unit.empty() || unit == "px") || !(v > 0) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace

bool SvgImage::statedSize(const std::string& markup, double& width, double& height) {
    const std::size_t open = markup.find("<svg");
    if (open == std::string::npos) return false;
    const std::size_t close = markup.find('>', open);
    if (close == std::string::npos) return false;
    const std::string tag = " " + markup.substr(open + 4, close - open - 4);
    double w = 0, h = 0;
    const std::string ws = attribute(tag, "width"), hs = attribute(tag, "height");
    if (!ws.empty() || !hs.empty()) {
        if (!pixels(ws, w) || !pixels(hs, h)) return false;
    } else {
        std::string box = attribute(tag, "viewBox");
        for (char& ch : box)
            if (ch == ',') ch = ' ';
        std::istringstream vb(box);
        double x = 0, y = 0;
        if (!(vb >> x >> y >> w >> h)) return false;
        if (!(w > 0) || !(h > 0)) return false;
    }
    width = w;
    height = h;
    return true;
}

bool SvgImage::readMarkup(const std::string& path, std::string& markup, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    // Read whole in one go: a stream copied through its buffer goes a character at a time.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    markup.resize(static_cast<std::size_t>(size));
    in.read(markup.data(), size);
    if (in.gcount() != size) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return true;
}

std::shared_ptr<SvgImage> SvgImage::unparsed(std::string markup, double width, double height,
                                             std::string source) {
    auto img = std::shared_ptr<SvgImage>(new SvgImage());
    img->filtered_ = markup.find("<filter") != std::string::npos;
    img->markup_ = std::move(markup);
    img->width_ = width;
    img->height_ = height;
    img->source_ = std::move(source);
    img->uid_ = g_nextUid++;
    return img;
}

} // namespace tav
