// tavrenne-icon: makes the desktop icon (and the web app's) from the game's own art. The loading
// diamond of the splash (art/preloader/loading_diamond.svg) is set on the dark
// rounded tile of the lobby's colours and written as the scalable icon, then
// rasterized with librsvg into one PNG per size. A build tool: not installed.
//
//   tavrenne-icon --art art/preloader/loading_diamond.svg --svg out/tavrenne.svg
//                 --png out/48/tavrenne.png:48 --png out/256/tavrenne.png:256
//   tavrenne-icon --maskable --art ... --svg out/maskable.svg --png out/maskable-512.png:512
#include <CLI/CLI.hpp>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The art's <svg> element as it is, nested in the icon's own: the drawing keeps
// its viewBox and gradients and is scaled to the inner square of the tile.
// maskable: for a launcher that cuts its own shape (a circle, a squircle): the
// tile fills the whole square and the drawing keeps to the middle, inside the
// circle of 40 % of the size around the centre that every such shape keeps.
std::string iconSvg(const std::string& art, bool maskable) {
    std::string inner = art;
    if (inner.rfind("<?xml", 0) == 0) inner.erase(0, inner.find("?>") + 2);
    const auto open = inner.find("<svg");
    if (open == std::string::npos) return {};
    const auto tagEnd = inner.find('>', open);
    std::string tag = inner.substr(open, tagEnd - open);
    // The nested drawing takes its place and size from the icon.
    for (const char* attr : {" width=\"", " height=\""}) {
        const auto at = tag.find(attr);
        if (at != std::string::npos) tag.erase(at, tag.find('"', at + std::strlen(attr)) + 1 - at);
    }
    // The maskable drawing's square (128 of 256) has its corners 90.5 from the centre, within 102.4.
    tag += maskable ? " x=\"64\" y=\"64\" width=\"128\" height=\"128\""
                    : " x=\"24\" y=\"24\" width=\"208\" height=\"208\"";
    // There the glow around the drawing, beyond its viewBox, has room to show.
    if (maskable) tag += " overflow=\"visible\"";
    inner = tag + inner.substr(tagEnd);
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
        << "      <stop offset=\"0\" stop-color=\"#2a1f7a\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"#0a0826\"/>\n"
        << "    </linearGradient>\n"
        << "  </defs>\n"
        << (maskable ? "  <rect width=\"256\" height=\"256\" fill=\"url(#tile)\"/>\n"
                     : "  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\" fill=\"url(#tile)\" "
                       "stroke=\"#efc158\" stroke-width=\"6\"/>\n")
        << "  " << inner << "\n"
        << "</svg>\n";
    return out.str();
}

bool writePng(const std::string& svg, const std::string& path, int size, std::string& error) {
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!h) {
        error = err ? err->message : "unreadable SVG";
        if (err) g_error_free(err);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    const bool drawn = rsvg_handle_render_document(h, cr, &viewport, &err);
    if (!drawn) error = err ? err->message : "cannot draw";
    if (err) g_error_free(err);
    cairo_destroy(cr);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const bool written = drawn && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (drawn && !written) error = "cannot write " + path;
    cairo_surface_destroy(surface);
    g_object_unref(h);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes Tavrenne's desktop icon from the game's art", "tavrenne-icon"};
    std::string artPath, svgPath;
    std::vector<std::string> pngs;
    app.add_option("--art", artPath, "the art drawing the icon shows")->required();
    app.add_option("--svg", svgPath, "where the scalable icon goes")->required();
    app.add_option("--png", pngs, "PATH:SIZE of a PNG to make (repeatable)");
    bool maskable = false;
    app.add_flag("--maskable", maskable,
                 "a full square with the drawing in the middle, for launchers that cut a shape");
    CLI11_PARSE(app, argc, argv);

    std::ifstream in(artPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tavrenne-icon: cannot read %s\n", artPath.c_str());
        return 1;
    }
    const std::string art((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string svg = iconSvg(art, maskable);
    if (svg.empty()) {
        std::fprintf(stderr, "tavrenne-icon: %s is not an SVG drawing\n", artPath.c_str());
        return 1;
    }
    std::filesystem::create_directories(std::filesystem::path(svgPath).parent_path());
    std::ofstream(svgPath, std::ios::binary) << svg;
    for (const std::string& item : pngs) {
        const auto colon = item.rfind(':');
        const int size = colon == std::string::npos ? 0 : std::atoi(item.c_str() + colon + 1);
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "tavrenne-icon: --png wants PATH:SIZE, not %s\n", item.c_str());
            return 2;
        }
        std::string error;
        if (!writePng(svg, item.substr(0, colon), size, error)) {
            std::fprintf(stderr, "tavrenne-icon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
