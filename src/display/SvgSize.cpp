// The size an SVG document states on its root element, read without parsing the document: the
// same for every rasterizer the drawings go through.
#include "display/SvgImage.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tav {

namespace {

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

} // namespace tav
