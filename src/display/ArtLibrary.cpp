/*
 * Reads symbol definitions from JSON manifests and builds trees of pictures from them. A manifest
 * goes through loadManifest, parseSymbol and parseLayer; a mistake in a symbol is recorded and
 * costs that symbol alone, and finish then applies the reduced-motion tables and checks the
 * symbols placed by others. The folder is read either in one go or in steps, and in the second
 * case a question that needs the rest reads it first. create looks a symbol up and build turns it
 * into pictures, recursively for the symbols it places. Drawings given as markup in code have a
 * cache of their own, which survives a new load and needs no art folder.
 */
#include "display/ArtLibrary.h"
#include "platform/JsonFile.h"

#include "display/SvgImage.h"
#include "display/SymbolDef.h"
#include "platform/LogSink.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;
using nlohmann::json;

namespace tav {

namespace {

// Bounds the recursion of build, which would otherwise never end for a symbol that places itself,
// directly or through others.
constexpr int kMaxNesting = 32;

// "#rgb", "#rrggbb" or "#rrggbbaa" as 0xRRGGBBAA.
bool parseColor(const std::string& s, std::uint32_t& out) {
    // On failure out is left as it was. "#f80" is widened to "ff8800" and then to "ff8800ff",
    // giving 0xff8800ff.
    if (s.empty() || s[0] != '#') return false;
    std::string hex = s.substr(1);
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    if (hex.size() == 6) hex += "ff";
    // With exactly eight hex digits the number fits 32 bits and std::stoul below cannot throw.
    if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    out = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    return true;
}

// Splits the colour, as the opacity goes into an SVG attribute of its own: 0xff880080 gives
// "#ff8800" and an opacity of 128 / 255, about 0.502.
std::string svgColor(std::uint32_t c, std::string& opacity) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(c >> 8));
    opacity = std::to_string((c & 0xff) / 255.0);
    return buf;
}

struct Loader;

// A frame reference of a layer, resolved once the symbol's frame count is known.
struct FrameRef {
    int frame = 0;     // > 0: a number
    std::string label; // else a label
};

// Holds the layer's index and not a pointer, because the vector of layers may move its elements
// while it grows.
struct PendingRange {
    std::size_t layer;
    FrameRef first, last;
    // Set for a bare label only. The array form ["a", "a"] means just the frame that the label is
    // on.
    bool labelSpan = false; // one label: its whole span
};

} // namespace

// Everything that belongs to one load. A new load replaces the whole object, so nothing of the
// earlier one is left to mix with it.
struct ArtLibrary::Impl {
    std::string dir;
    // Shared, so that pictures already built can keep their definition alive after another load
    // has dropped this map.
    std::map<std::string, std::shared_ptr<SymbolDef>> symbols;
    std::vector<std::string> errors;
    std::vector<std::string> manifests;
    std::unordered_map<std::string, std::shared_ptr<const SvgImage>> images; // by file path
    // The manifests' "reducedMotion" tables, applied once every symbol is read.
    std::vector<std::pair<std::string, json>> reducedTables; // file, table

    // Records the mistake and returns; whether the load goes on is up to the caller. The list is
    // what loadErrors hands out.
    void error(const std::string& where, const std::string& what) {
        errors.push_back(where + ": " + what);
        writeLogLine("ArtLibrary->" + where + ": " + what);
    }

    std::shared_ptr<const SvgImage> imageFile(const fs::path& path, const std::string& where) {
        // Normalized, so that "a/../b.svg" and "b.svg" share one image.
        const std::string key = path.lexically_normal().string();
        if (auto it = images.find(key); it != images.end()) return it->second;
        std::string why;
        std::shared_ptr<const SvgImage> img = SvgImage::fromFileDeferred(key, &why);
        if (!img) error(where, "drawing " + key + ": " + why);
        // A failed image is stored too, as null, so a broken file is tried and reported once
        // however many layers use it.
        images.emplace(key, img);
        return img;
    }

    // Turns a shape into a small SVG document of its own, so that it takes the same path as inline
    // markup. A mistake is thrown and ends up in parseSymbol, which drops the whole symbol.
    std::string shapeMarkup(const json& j, double& w, double& h, const std::string& where) {
        const std::string kind = j.at("shape").get<std::string>();
        w = j.value("width", 0.0);
        h = j.value("height", 0.0);
        // A missing width or height reads as 0 and is refused here together with negative ones.
        if (!(w > 0) || !(h > 0)) throw std::runtime_error("a shape needs a width and a height");
        std::ostringstream defs, body;
        std::string fill = "none", fillOpacity = "1";
        if (j.contains("fill")) {
            const json& f = j["fill"];
            if (f.is_string()) {
                std::uint32_t c;
                if (!parseColor(f.get<std::string>(), c)) throw std::runtime_error("bad fill colour");
                fill = svgColor(c, fillOpacity);
            } else if (f.is_object() && f.contains("linear")) {
                // The end points are in the shape's own units, not fractions of its size. The
                // fixed id "g" cannot clash, as each shape is a separate document with at most one
                // gradient.
                const auto l = f.at("linear").get<std::vector<double>>();
                if (l.size() != 4) throw std::runtime_error("linear needs x1, y1, x2, y2");
                defs << "<linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"" << l[0]
                     << "\" y1=\"" << l[1] << "\" x2=\"" << l[2] << "\" y2=\"" << l[3] << "\">";
                // A stop is a pair of offset and colour, such as [0.5, "#ff880080"].
                for (const json& st : f.at("stops")) {
                    std::uint32_t c;
                    if (!parseColor(st.at(1).get<std::string>(), c))
                        throw std::runtime_error("bad stop colour");
                    std::string op;
                    const std::string col = svgColor(c, op);
                    defs << "<stop offset=\"" << st.at(0).get<double>() << "\" stop-color=\"" << col
                         << "\" stop-opacity=\"" << op << "\"/>";
                }
                defs << "</linearGradient>";
                fill = "url(#g)";
            } else {
                throw std::runtime_error("fill is a colour or {linear, stops}");
            }
        }
        std::string stroke = "none", strokeOpacity = "1";
        const double sw = j.value("strokeWidth", 1.0);
        if (j.contains("stroke")) {
            std::uint32_t c;
            if (!parseColor(j["stroke"].get<std::string>(), c)) throw std::runtime_error("bad stroke colour");
            stroke = svgColor(c, strokeOpacity);
        }
        // SVG centres a stroke on the outline, so half of it would fall outside the drawing. A
        // width of 100 with a stroke of 4 is drawn from 2 to 98. Without a stroke the default
        // strokeWidth must not shrink the shape, hence the 0.
        const double inset = stroke == "none" ? 0 : sw / 2;
        std::ostringstream paint;
        paint << " fill=\"" << fill << "\" fill-opacity=\"" << fillOpacity << "\" stroke=\"" << stroke
              << "\" stroke-opacity=\"" << strokeOpacity << "\" stroke-width=\"" << sw << "\"";
        if (kind == "rect" || kind == "roundrect") {
            // Without a radius the corners take a sixth of the shorter side, 10 for a shape of 120
            // by 60. A plain rect ignores "radius".
            const double r = kind == "roundrect" ? j.value("radius", std::min(w, h) / 6) : 0;
            body << "<rect x=\"" << inset << "\" y=\"" << inset << "\" width=\"" << w - 2 * inset
                 << "\" height=\"" << h - 2 * inset << "\" rx=\"" << r << "\"" << paint.str() << "/>";
        } else if (kind == "ellipse") {
            body << "<ellipse cx=\"" << w / 2 << "\" cy=\"" << h / 2 << "\" rx=\"" << w / 2 - inset
                 << "\" ry=\"" << h / 2 - inset << "\"" << paint.str() << "/>";
        } else {
            throw std::runtime_error("unknown shape '" + kind + "' in " + where);
        }
        std::ostringstream svg;
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\"><defs>"
            << defs.str() << "</defs>" << body.str() << "</svg>";
        return svg.str();
    }

    static TextStyle::Font fontOf(const std::string& s) {
        static const std::pair<const char*, TextStyle::Font> table[] = {
            {"sans", TextStyle::Font::Sans},           {"sans-bold", TextStyle::Font::SansBold},
            {"condensed", TextStyle::Font::Condensed}, {"condensed-bold", TextStyle::Font::CondensedBold},
            {"mono", TextStyle::Font::Mono},           {"mono-bold", TextStyle::Font::MonoBold},
            {"serif", TextStyle::Font::Serif},         {"serif-bold", TextStyle::Font::SerifBold},
        };
        for (const auto& [name, f] : table)
            if (s == name) return f;
        // A misspelt font costs the symbol rather than falling back to another font.
        throw std::runtime_error("unknown font '" + s + "'");
    }

    static FrameRef frameRef(const json& j) {
        FrameRef r;
        if (j.is_number_integer())
            r.frame = j.get<int>();
        else if (j.is_string())
            r.label = j.get<std::string>();
        else
            throw std::runtime_error("a frame is a number or a label");
        // An empty label leaves the frame at 0, so this one test refuses both an empty label and a
        // number below 1. Callers rely on it: in a returned reference, an empty label means a
        // valid frame number.
        if (r.label.empty() && r.frame < 1) throw std::runtime_error("frames count from 1");
        return r;
    }

    // Appends the layer to def in manifest order and notes its frames in ranges, to be resolved
    // when the frame count is known. The labels of def must be filled in before, since tween keys
    // look them up here.
    void parseLayer(const json& j, const fs::path& base, SymbolDef& def, std::vector<PendingRange>& ranges,
                    const std::string& where) {
        if (!j.is_object()) throw std::runtime_error("a layer is an object");
        // A shorthand for layers that last one frame each: "from" 5 with three items gives layers
        // on frames 5, 6 and 7.
        if (j.contains("perFrame")) {
            const int from = j.value("from", 1);
            int i = 0;
            for (const json& item : j.at("perFrame")) {
                json copy = item;
                // Overwrites any "frames" that the item has itself.
                copy["frames"] = from + i;
                parseLayer(copy, base, def, ranges, where);
                ++i;
            }
            return;
        }
        LayerDef L;
        L.name = j.value("name", std::string());
        // The first key found in this order decides the kind, so a layer with both "symbol" and
        // "text" is a symbol.
        if (j.contains("symbol")) {
            L.kind = LayerDef::Kind::Symbol;
            L.symbol = j["symbol"].get<std::string>();
        } else if (j.contains("drawing")) {
            L.kind = LayerDef::Kind::Drawing;
            // The path is relative to the manifest's folder. When the file fails, the error is
            // logged and the layer stays without an image, so the rest of the symbol is still
            // usable.
            L.image = imageFile(base / j["drawing"].get<std::string>(), where);
        } else if (j.contains("svg") || j.contains("shape")) {
            L.kind = LayerDef::Kind::Drawing;
            double w = 0, h = 0;
            const std::string markup =
                j.contains("svg") ? j["svg"].get<std::string>() : shapeMarkup(j, w, h, where);
            std::string why;
            L.image = SvgImage::fromDataDeferred(markup, where + " (inline)", &why);
            // Remembered so that step can ask for them once the folder's manifests are read.
            if (L.image) inlineRead.push_back(L.image);
            if (!L.image) error(where, "inline drawing: " + why);
        } else if (j.contains("text")) {
            L.kind = LayerDef::Kind::Text;
            L.text = j["text"].get<std::string>();
            TextStyle& st = L.style;
            st.font = fontOf(j.value("font", std::string("sans")));
            st.size = j.value("size", 20.0);
            if (j.contains("color") && !parseColor(j["color"].get<std::string>(), st.color))
                throw std::runtime_error("bad colour in text");
            const std::string align = j.value("align", std::string("left"));
            // An unknown word means left, and for valign below middle; unlike a bad colour or
            // font, it is not an error.
            st.align = align == "center"  ? TextStyle::Align::Center
                       : align == "right" ? TextStyle::Align::Right
                                          : TextStyle::Align::Left;
            const std::string valign = j.value("valign", std::string("middle"));
            st.valign = valign == "top"      ? TextStyle::VAlign::Top
                        : valign == "bottom" ? TextStyle::VAlign::Bottom
                                             : TextStyle::VAlign::Middle;
            st.wrap = j.value("wrap", false);
            st.fit = j.value("fit", true);
            st.fitGroup = j.value("fitGroup", 0);
            if (j.contains("shadow") && !parseColor(j["shadow"].get<std::string>(), st.shadowColor))
                throw std::runtime_error("bad shadow colour");
            if (j.contains("shadowOffset")) {
                const auto o = j["shadowOffset"].get<std::vector<double>>();
                if (o.size() == 2) {
                    st.shadowDx = o[0];
                    st.shadowDy = o[1];
                }
            }
            std::vector<double> box = j.value("box", std::vector<double>{0, 0, 100, 30});
            if (box.size() != 4) throw std::runtime_error("box is [x, y, width, height]");
            L.x = box[0];
            L.y = box[1];
            L.width = box[2];
            L.height = box[3];
        } else {
            throw std::runtime_error("a layer needs one of symbol, drawing, svg, shape, text, perFrame");
        }
        if (L.kind == LayerDef::Kind::Drawing) {
            // For a shape these are the same keys that gave the markup its size, so it is placed
            // at the size it was drawn for.
            L.width = j.value("width", 0.0);
            L.height = j.value("height", 0.0);
        }
        // A text layer has its position from the box already; reading "x" and "y" here would
        // overwrite it.
        if (L.kind != LayerDef::Kind::Text) {
            L.x = j.value("x", 0.0);
            L.y = j.value("y", 0.0);
        }
        // "scale" is only the default of the two axes: a scale of 2 with a scaleY of 1 stretches
        // the width alone.
        const double s = j.value("scale", 1.0);
        L.scaleX = j.value("scaleX", s);
        L.scaleY = j.value("scaleY", s);
        if (j.contains("pivot")) {
            const auto p = j["pivot"].get<std::vector<double>>();
            if (p.size() != 2) throw std::runtime_error("pivot is [x, y]");
            L.pivotX = p[0];
            L.pivotY = p[1];
            // A box at [10, 20] with a pivot of [50, 15] gets x = 60 and y = 35, so that adding a
            // pivot to a text does not require changing its box.
            if (L.kind == LayerDef::Kind::Text) { // the box's x, y are its top-left corner
                L.x += p[0];
                L.y += p[1];
            }
        }
        L.alpha = j.value("alpha", 1.0);
        L.visible = j.value("visible", true);
        L.touch = j.value("touch", true);
        if (j.contains("tween")) {
            for (const json& k : j["tween"]) {
                TweenKey key;
                FrameRef f = frameRef(k.at("frame"));
                // Labels are turned into frames at once, which is possible because parseSymbol
                // reads them before the layers. The ranges under "frames" have to wait, as a
                // label's span can run to the symbol's last frame.
                if (!f.label.empty()) {
                    bool found = false;
                    for (const auto& [l, n] : def.labels)
                        if (l == f.label) {
                            key.frame = n;
                            found = true;
                        }
                    if (!found) throw std::runtime_error("tween key at unknown label '" + f.label + "'");
                } else {
                    key.frame = f.frame;
                }
                const std::string e = k.value("ease", std::string("linear"));
                key.ease = e == "in"      ? TweenKey::Ease::In
                           : e == "out"   ? TweenKey::Ease::Out
                           : e == "inOut" ? TweenKey::Ease::InOut
                                          : TweenKey::Ease::Linear;
                // The has flags mark the properties that the key names, so a key can carry alpha
                // alone. "scale" comes first so that scaleX or scaleY can then replace one axis.
                if (k.contains("scale")) {
                    key.hasScaleX = key.hasScaleY = true;
                    key.scaleX = key.scaleY = k["scale"].get<double>();
                }
                if (k.contains("scaleX")) key.hasScaleX = true, key.scaleX = k["scaleX"].get<double>();
                if (k.contains("scaleY")) key.hasScaleY = true, key.scaleY = k["scaleY"].get<double>();
                if (k.contains("x")) key.hasX = true, key.x = k["x"].get<double>();
                if (k.contains("y")) key.hasY = true, key.y = k["y"].get<double>();
                if (k.contains("alpha")) key.hasAlpha = true, key.alpha = k["alpha"].get<double>();
                L.tween.push_back(key);
            }
            // Manifests may list keys in any order. The stable sort leaves keys on the same frame
            // in the order they were written.
            std::stable_sort(L.tween.begin(), L.tween.end(),
                             [](const TweenKey& a, const TweenKey& b) { return a.frame < b.frame; });
        }
        if (j.contains("frames")) {
            const json& f = j["frames"];
            // The layer is appended at the end of this function, so the present size is the index
            // it will get.
            PendingRange r{def.layers.size(), {}, {}};
            if (f.is_array()) {
                if (f.size() == 1)
                    r.first = r.last = frameRef(f[0]);
                else if (f.size() == 2) {
                    r.first = frameRef(f[0]);
                    r.last = frameRef(f[1]);
                } else
                    throw std::runtime_error("frames is n, [first, last] or a label");
            } else {
                r.first = r.last = frameRef(f);
                r.labelSpan = !r.first.label.empty();
            }
            ranges.push_back(r);
        }
        def.layers.push_back(std::move(L));
    }

    // All or nothing: def is filled in locally and reaches the map only at the end, so a symbol
    // with a mistake never shows up half read. The error is recorded and the other symbols are
    // still parsed.
    void parseSymbol(const std::string& name, const json& j, const fs::path& file) {
        const std::string where = file.filename().string() + ": " + name;
        // The symbol read first stays. Which one that is depends on the order of the files, and so
        // on the order of the steps in a load by steps.
        if (symbols.count(name)) {
            error(where, "duplicate symbol (also in " + symbols[name]->manifest + ")");
            return;
        }
        SymbolDef def;
        def.name = name;
        def.manifest = file.string();
        try {
            if (!j.is_object()) throw std::runtime_error("a symbol is an object");
            if (j.contains("size")) {
                const auto s = j["size"].get<std::vector<double>>();
                if (s.size() != 2) throw std::runtime_error("size is [w, h]");
                def.width = s[0];
                def.height = s[1];
            }
            // Starts as the declared count and is raised by labels, layer ranges and tween keys.
            // With nothing declared, a label on frame 8 and a layer up to 12 make 12 frames.
            int frames = j.value("frames", 0);
            if (j.contains("labels"))
                for (const auto& [l, f] : j["labels"].items()) {
                    const int n = f.get<int>();
                    if (n < 1) throw std::runtime_error("label '" + l + "' before frame 1");
                    def.labels.emplace_back(l, n);
                    frames = std::max(frames, n);
                }
            // The label spans below take the first later label in the list as the end, which is
            // only right in frame order; the JSON object gives them by name.
            std::sort(def.labels.begin(), def.labels.end(),
                      [](const auto& a, const auto& b) { return a.second < b.second; });
            def.play = j.value("play", false);
            if (j.contains("clip")) {
                const auto c = j["clip"].get<std::vector<double>>();
                if (c.size() != 4) throw std::runtime_error("clip is [x, y, w, h]");
                def.hasClip = true;
                def.clipX = c[0];
                def.clipY = c[1];
                def.clipW = c[2];
                def.clipH = c[3];
            }
            std::vector<PendingRange> ranges;
            if (j.contains("layers"))
                for (const json& l : j["layers"]) parseLayer(l, file.parent_path(), def, ranges, where);
            const bool declared = j.contains("frames");
            auto labelFrame = [&](const std::string& l) {
                for (const auto& [n, f] : def.labels)
                    if (n == l) return f;
                throw std::runtime_error("unknown label '" + l + "'");
            };
            // Only plain numbers matter here, since the labels were counted when they were read.
            for (PendingRange& r : ranges) {
                if (r.first.label.empty()) frames = std::max(frames, r.first.frame);
                if (r.last.label.empty()) frames = std::max(frames, r.last.frame);
            }
            for (const LayerDef& L : def.layers)
                for (const TweenKey& k : L.tween) frames = std::max(frames, k.frame);
            // A symbol with no frames mentioned anywhere still has one.
            def.frames = std::max(1, frames);
            // A declared count is a limit: with "frames" 10, a layer up to 12 is an error instead
            // of making the symbol longer.
            if (declared && def.frames > j["frames"].get<int>())
                throw std::runtime_error("a layer, label or tween goes past the declared frames");
            for (const PendingRange& r : ranges) {
                LayerDef& L = def.layers[r.layer];
                // A span runs up to the frame before the next label, or to the last frame. With
                // labels a on 1 and b on 10 in 20 frames, a covers 1 to 9 and b covers 10 to 20. A
                // second label on the same frame does not end the span, because only a later frame
                // does.
                if (r.labelSpan) {
                    L.firstFrame = labelFrame(r.first.label);
                    L.lastFrame = def.frames;
                    for (const auto& [n, f] : def.labels)
                        if (f > L.firstFrame) {
                            L.lastFrame = f - 1;
                            break;
                        }
                } else {
                    L.firstFrame = r.first.label.empty() ? r.first.frame : labelFrame(r.first.label);
                    L.lastFrame = r.last.label.empty() ? r.last.frame : labelFrame(r.last.label);
                }
                if (L.lastFrame < L.firstFrame) throw std::runtime_error("a layer's frames run backwards");
            }
            if (j.contains("stops"))
                for (const json& s : j["stops"]) {
                    FrameRef f = frameRef(s);
                    def.stops.push_back(f.label.empty() ? f.frame : labelFrame(f.label));
                }
        } catch (const std::exception& e) {
            error(where, e.what());
            return;
        }
        symbols.emplace(name, std::make_shared<SymbolDef>(std::move(def)));
    }

    // A table of the symbols held still in reduced motion:
    // { "Symbol": { "kind": "decoration" | "highlight", "frame": number or label } }, or for a
    // highlight { "kind": "highlight", "spans": [[first, last, shown], ...] }.
    // Before the last step of a load in steps (final false), an entry whose symbol is not read
    // yet stays in the table for a later step.
    void applyReduced(const std::string& file, json& table, bool final = true) {
        if (!table.is_object()) {
            // Reported on the final pass only, as the same table is offered again after every
            // step.
            if (final) error(file, "\"reducedMotion\" is not an object");
            return;
        }
        // Names are gathered and erased after the loop, since erasing from the table while going
        // through it would invalidate the iteration.
        std::vector<std::string> applied;
        for (const auto& [name, entry] : table.items()) {
            std::string where = file;
            where += ": reducedMotion ";
            where += name;
            auto it = symbols.find(name);
            if (it == symbols.end()) {
                if (final) error(where, "no such symbol");
                continue;
            }
            // Noted before the entry is tried, so that one with a mistake leaves the table as well
            // and is not reported again at the next step.
            if (!final) applied.push_back(name);
            try {
                // Changed in place, so pictures built before this pass point to the updated
                // definition and not to an old copy.
                SymbolDef& def = *it->second;
                const std::string kind = entry.at("kind").get<std::string>();
                if (kind == "decoration")
                    def.reduced = SymbolDef::Reduced::Decoration;
                else if (kind == "highlight")
                    def.reduced = SymbolDef::Reduced::Highlight;
                else
                    throw std::runtime_error("kind is \"decoration\" or \"highlight\"");
                auto frameOf = [&def](const json& ref) {
                    const FrameRef f = frameRef(ref);
                    int frame = f.frame;
                    if (!f.label.empty()) {
                        // Labels start at frame 1, so 0 can stand for "not found".
                        frame = 0;
                        for (const auto& [l, n] : def.labels)
                            if (l == f.label) frame = n;
                        if (frame == 0) throw std::runtime_error("unknown label '" + f.label + "'");
                    }
                    if (frame > def.frames) throw std::runtime_error("a frame past the symbol's last");
                    return frame;
                };
                def.stillSpans.clear();
                if (entry.contains("spans")) {
                    if (def.reduced != SymbolDef::Reduced::Highlight)
                        throw std::runtime_error("spans are for a highlight");
                    for (const json& span : entry.at("spans")) {
                        if (!span.is_array() || span.size() != 3)
                            throw std::runtime_error("a span is [first, last, shown]");
                        SymbolDef::StillSpan sp{frameOf(span[0]), frameOf(span[1]), frameOf(span[2])};
                        if (sp.last < sp.first) throw std::runtime_error("a span runs backwards");
                        def.stillSpans.push_back(sp);
                    }
                } else {
                    def.stillFrame = frameOf(entry.at("frame"));
                }
            } catch (const std::exception& e) {
                // Undoes an entry that failed halfway: the symbol stays usable, but is no longer
                // marked as held still.
                it->second->reduced = SymbolDef::Reduced::Plays;
                it->second->stillSpans.clear();
                error(where, e.what());
            }
        }
        for (const std::string& name : applied) table.erase(name);
    }

    // Every JSON file under dir, in name order (false, and the error logged, without the folder).
    bool listFiles(std::vector<fs::path>& files) {
        std::error_code ec;
        // The overload with an error code answers false for a missing or unreadable folder instead
        // of throwing.
        if (!fs::is_directory(dir, ec)) {
            error(dir, "the art folder does not exist");
            return false;
        }
        files = jsonFiles(dir, true);
        return true;
    }

    // The JSON files in folder (with deep, in its folders too), in name order.
    static std::vector<fs::path> jsonFiles(const fs::path& folder, bool deep) {
        std::vector<fs::path> files;
        std::error_code ec;
        auto take = [&files](const fs::directory_entry& e) {
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        };
        if (deep) {
            // The walk ends at the first error, and the files found until then are still returned.
            // A folder that cannot be opened gives an empty list.
            for (auto it = fs::recursive_directory_iterator(folder, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                take(*it);
        } else {
            for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec))
                take(*it);
        }
        // The file system promises no order. Sorting makes the load repeatable, including which of
        // two symbols with the same name is kept.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Once every manifest is read: the reduced-motion tables and the placed symbols checked.
    void finish() {
        // Left until now because a table may name a symbol from a file that is read later. For a
        // load in steps only the entries without a symbol are still in the tables.
        for (auto& [file, table] : reducedTables) applyReduced(file, table);
        reducedTables.clear();
        // An unknown name is only reported. The layer stays, and build puts an empty picture in
        // its place.
        for (const auto& [name, def] : symbols)
            for (const LayerDef& L : def->layers)
                if (L.kind == LayerDef::Kind::Symbol && !symbols.count(L.symbol))
                    error(def->name, "places unknown symbol '" + L.symbol + "'");
    }

    // A load in steps: the folders still to read, front first, each with its files, and how many
    // of the first ones were named by the caller.
    // A folder is listed when its turn comes (the art folder itself: only the files right in it).
    struct Step {
        fs::path folder;
        bool deep = true;
    };
    // Empty after a load in one go and once a load in steps is done, which is what loading and
    // symbolDef test.
    std::vector<Step> steps;
    std::size_t namedSteps = 0;
    // The inline drawings of the step being read: those of a step taken by loadStep after the first
    // are asked for at once (SvgImage::ready), so that where their parsing waits (the browser
    // decodes them asynchronously) it is done by the time a page shows them. The rest read at once
    // for a page that asks (complete) leave theirs to that page and to what prepares it ahead.
    std::vector<std::shared_ptr<const SvgImage>> inlineRead;
    bool firstStep = true;

    // Reads one folder and returns true, or returns false when nothing is left, or nothing named
    // if namedOnly is set.
    bool step(bool namedOnly, bool handOver = true) {
        if (steps.empty() || (namedOnly && namedSteps == 0)) return false;
        const Step next = std::move(steps.front());
        steps.erase(steps.begin());
        // The named folders are at the front, so while the count is above 0 the step just taken
        // was one of them.
        if (namedSteps > 0) --namedSteps;
        for (const fs::path& f : jsonFiles(next.folder, next.deep)) loadManifest(f);
        if (!firstStep && handOver)
            for (const auto& img : inlineRead) img->ready();
        firstStep = false;
        inlineRead.clear();
        // After the last step finish makes the final pass, where names still missing become
        // errors. Before that, entries are applied as far as their symbols are known, so that a
        // page shown early has its reduced-motion settings.
        if (steps.empty()) {
            finish();
        } else {
            for (auto& [file, table] : reducedTables) applyReduced(file, table, false);
        }
        return true;
    }

    // Does nothing when no steps are left, so the getters can call it every time.
    void complete() {
        while (step(false, false)) {
        }
    }

    // Reads one file. Unreadable JSON is recorded as an error; a JSON file of another sort is
    // passed over without one.
    void loadManifest(const fs::path& file) {
        json j;
        try {
            const JsonLimits limits{.comments = true};
            const std::string text = readJsonFileText(file.string(), limits);
            // Only an object with one of these keys is a manifest: the folder's other JSON files
            // (sound recipes, name lists) are read by their own readers, not parsed here as well.
            if (text.find("\"symbols\"") == std::string::npos &&
                text.find("\"reducedMotion\"") == std::string::npos)
                return;
            j = parseJsonText(text, limits);
        } catch (const std::exception& e) {
            error(file.string(), std::string("unreadable JSON: ") + e.what());
            return;
        }
        // The text search above can also hit a key deeper in the file or inside a string, so the
        // parsed top level is checked again.
        if (!j.is_object() || (!j.contains("symbols") && !j.contains("reducedMotion")))
            return; // sound recipes, name lists, ...
        manifests.push_back(file.string());
        // Set aside rather than applied, as the symbols it names may not be read yet.
        if (j.contains("reducedMotion")) reducedTables.emplace_back(file.string(), j["reducedMotion"]);
        if (!j.contains("symbols")) return;
        if (!j["symbols"].is_object()) {
            error(file.string(), "\"symbols\" is not an object");
            return;
        }
        for (const auto& [name, sj] : j["symbols"].items()) parseSymbol(name, sj, file);
    }
};

ArtLibrary& ArtLibrary::instance() {
    // Before the services name a folder this gives an empty library, and the next call tries
    // again. load notes the directory before looking at it, so a folder that does not exist is
    // tried once and not on every call.
    ArtLibrary& s = RunSlot<ArtLibrary>::require("the art library").get([] { return new ArtLibrary(); });
    // Loaded on first use once the services name the art folder.
    if (s.directory().empty() && hasServices() && !services().artDir.empty()) s.load(services().artDir);
    return s;
}

// A cache keyed by the whole markup. The counter serves as a clock: it goes up with each request,
// and an entry notes its value when last asked for.
struct ArtLibrary::CodeDrawings {
    struct Entry {
        std::shared_ptr<const SvgImage> image;
        std::uint64_t lastAsked = 0;
    };
    std::unordered_map<std::string, Entry> byMarkup;
    std::uint64_t asks = 0;
};

ArtLibrary::ArtLibrary() : impl_(std::make_unique<Impl>()), code_(std::make_unique<CodeDrawings>()) {}
// Defined here because the unique pointers need the complete Impl and CodeDrawings to delete them.
ArtLibrary::~ArtLibrary() = default;

std::shared_ptr<const SvgImage> ArtLibrary::codeDrawing(const std::string& svgMarkup,
                                                        const std::string& source, std::string* error) {
    RunSlot<ArtLibrary>* slot = RunSlot<ArtLibrary>::current();
    // Without a slot there is nowhere to keep the drawing, so it is parsed afresh on each call.
    if (!slot) return SvgImage::fromData(svgMarkup, source, error);
    // The library object alone: its art folder need not be loaded for this.
    CodeDrawings& code = *slot->get([] { return new ArtLibrary(); }).code_;
    const std::uint64_t now = ++code.asks;
    if (auto it = code.byMarkup.find(svgMarkup); it != code.byMarkup.end()) {
        it->second.lastAsked = now;
        return it->second.image;
    }
    std::shared_ptr<const SvgImage> image = SvgImage::fromData(svgMarkup, source, error);
    // Failures are not kept, so that asking again parses again and fills in the error text for
    // that caller too.
    if (!image) return image;
    if (code.byMarkup.size() >= kCodeDrawings) {
        // The one asked for longest ago goes; pictures that show it keep their own reference.
        auto oldest = code.byMarkup.begin();
        // A plain search through all entries, run only when a new drawing meets a full cache. The
        // counter gives no two entries the same value, so the oldest is always a single one.
        for (auto it = code.byMarkup.begin(); it != code.byMarkup.end(); ++it)
            if (it->second.lastAsked < oldest->second.lastAsked) oldest = it;
        code.byMarkup.erase(oldest);
    }
    code.byMarkup.emplace(svgMarkup, CodeDrawings::Entry{image, now});
    return image;
}

// Replaces whatever was loaded before. Pictures already built hold on to their definitions and
// stay usable, but a pointer from symbolDef or a list from loadErrors does not outlive this call.
void ArtLibrary::load(const std::string& dir) {
    impl_ = std::make_unique<Impl>();
    impl_->dir = dir;
    std::vector<fs::path> files;
    if (!impl_->listFiles(files)) return;
    for (const fs::path& f : files) impl_->loadManifest(f);
    // Inline drawings are asked for ahead of time only by loadStep; here the list is just dropped.
    impl_->inlineRead.clear();
    impl_->finish();
}

// Sets up the queue and reads its first folder before returning; loadStep or a query that needs
// more reads the rest.
void ArtLibrary::loadInSteps(const std::string& dir, const std::vector<std::string>& first) {
    impl_ = std::make_unique<Impl>();
    impl_->dir = dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        impl_->error(dir, "the art folder does not exist");
        return;
    }
    // One step per folder right under dir, and one for the files in dir itself.
    std::map<std::string, fs::path> folders;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_directory()) folders.emplace(it->path().filename().string(), it->path());
    // Names without a folder are skipped. Taking a found folder out of the map keeps it from being
    // queued again, by a repeated name or as one of the rest.
    for (const std::string& name : first) {
        auto it = folders.find(name);
        if (it == folders.end()) continue;
        impl_->steps.push_back({it->second});
        folders.erase(it);
    }
    // Counted before the others are added, so that it covers the named folders only. With folders
    // a, b and c and c named, the order is c, the files right in dir, a, b.
    impl_->namedSteps = impl_->steps.size();
    impl_->steps.push_back({dir, false});
    for (auto& [name, folder] : folders) impl_->steps.push_back({folder});
    impl_->step(false);
}

bool ArtLibrary::loadStep(bool namedOnly) {
    return impl_->step(namedOnly);
}

bool ArtLibrary::loading() const {
    return !impl_->steps.empty();
}

// Uses the same library object as instance, so whichever of the two runs first with the services
// ready decides how the folder is read; the other then finds the directory set.
ArtLibrary& ArtLibrary::instanceInSteps(const std::vector<std::string>& first) {
    ArtLibrary& s = RunSlot<ArtLibrary>::require("the art library").get([] { return new ArtLibrary(); });
    if (s.directory().empty() && hasServices() && !services().artDir.empty())
        s.loadInSteps(services().artDir, first);
    return s;
}

const std::string& ArtLibrary::directory() const {
    return impl_->dir;
}
const std::vector<std::string>& ArtLibrary::loadErrors() const {
    // Errors can still come from folders not read yet, so the remaining steps are run first.
    impl_->complete();
    return impl_->errors;
}
const std::vector<std::string>& ArtLibrary::manifests() const {
    impl_->complete();
    return impl_->manifests;
}

bool ArtLibrary::hasSymbol(const std::string& symbol) const {
    return symbolDef(symbol) != nullptr;
}

std::vector<std::string> ArtLibrary::symbolNames() const {
    impl_->complete();
    // In alphabetical order, as the map is sorted by name.
    std::vector<std::string> names;
    names.reserve(impl_->symbols.size());
    for (const auto& [n, d] : impl_->symbols) names.push_back(n);
    return names;
}

const SymbolDef* ArtLibrary::symbolDef(const std::string& symbol) const {
    // A symbol already read is returned without reading further, which is what keeps a load in
    // steps quick. A miss costs the whole rest of the load, so asking for a name that does not
    // exist is expensive while steps remain.
    if (const SymbolDef* def = symbolDefRead(symbol)) return def;
    if (impl_->steps.empty()) return nullptr;
    impl_->complete(); // not read yet, or not there at all
    return symbolDefRead(symbol);
}

// Looks only among the symbols read so far and never starts a step.
const SymbolDef* ArtLibrary::symbolDefRead(const std::string& symbol) const {
    const auto it = impl_->symbols.find(symbol);
    return it == impl_->symbols.end() ? nullptr : it->second.get();
}

// Never returns null: an unknown symbol is logged and gives an empty picture that carries the
// name.
PicturePtr ArtLibrary::create(const std::string& symbol) {
    const SymbolDef* def = symbolDef(symbol);
    if (!def) {
        writeLogLine("ArtLibrary->create: no symbol '" + symbol + "'");
        auto p = std::make_shared<Picture>();
        p->symbol_ = symbol;
        return p;
    }
    return build(*def, 0);
}

// Makes the picture of a symbol and, through itself, those of the symbols it places; depth counts
// the levels from create.
PicturePtr ArtLibrary::build(const SymbolDef& def, int depth) {
    auto pic = std::make_shared<Picture>();
    pic->symbol_ = def.name;
    pic->def_ = &def;
    // The child slots below point into def, so the picture shares ownership of it; a later load
    // could otherwise free it under a picture in use. The comparison makes sure that the entry
    // held is this very definition and not another of the same name.
    if (auto it = impl_->symbols.find(def.name); it != impl_->symbols.end() && it->second.get() == &def)
        pic->defHold_ = it->second;
    pic->naturalW_ = def.width;
    pic->naturalH_ = def.height;
    pic->frames_ = def.frames;
    pic->labels_ = def.labels;
    pic->stops_ = def.stops;
    if (def.hasClip) pic->setClip(def.clipX, def.clipY, def.clipW, def.clipH);
    // At the limit the picture keeps its size, frames and labels but gets no children, which ends
    // the recursion.
    if (depth >= kMaxNesting) {
        writeLogLine("ArtLibrary->create: '" + def.name + "' nests too deep (a symbol placing itself?)");
        return pic;
    }
    for (const LayerDef& L : def.layers) {
        PicturePtr c;
        switch (L.kind) {
        case LayerDef::Kind::Symbol:
            // This lookup may read the remaining folders. That only adds symbols to the map; def
            // and its layers stay where they are, so the loop can go on.
            if (const SymbolDef* sub = symbolDef(L.symbol))
                c = build(*sub, depth + 1);
            else {
                writeLogLine("ArtLibrary->create: '" + def.name + "' places unknown symbol '" + L.symbol +
                             "'");
                c = std::make_shared<Picture>();
                c->symbol_ = L.symbol;
            }
            break;
        case LayerDef::Kind::Drawing:
            c = std::make_shared<Picture>();
            // A layer whose image failed to load becomes an empty picture, keeping its name and
            // its place among the children.
            if (L.image) c->setDrawing(L.image, L.width, L.height);
            break;
        case LayerDef::Kind::Text:
            c = std::make_shared<Picture>();
            c->isText_ = true;
            c->textStyle_ = L.style;
            c->text_ = L.text;
            c->naturalW_ = L.width;
            c->naturalH_ = L.height;
            break;
        }
        // The layer's values go on top of what the child already has, so a placed symbol keeps its
        // own size and frames but takes name, position and visibility from the layer.
        c->name_ = L.name;
        c->x_ = L.x;
        c->y_ = L.y;
        c->sx_ = L.scaleX;
        c->sy_ = L.scaleY;
        c->pivotX_ = L.pivotX;
        c->pivotY_ = L.pivotY;
        c->alpha_ = L.alpha;
        c->visible_ = L.visible;
        c->touchEnabled_ = L.touch;
        // A plain pointer, since the parent owns its children and a shared one would make a cycle
        // that is never freed.
        c->parent_ = pic.get();
        // The tween pointer refers to the definition's own list instead of a copy, and null means
        // that the layer has no tween.
        pic->children_.push_back(
            Picture::ChildSlot{c, L.firstFrame, L.lastFrame, L.tween.empty() ? nullptr : &L.tween});
    }
    // Comes after the loop so that the children exist when the current frame is applied to them.
    pic->applyFrame();
    pic->playing_ = def.play;
    return pic;
}

// Always returns a picture. When the markup cannot be read, the reason is logged and the picture
// is left empty, without the requested size.
PicturePtr ArtLibrary::createDrawing(const std::string& svgMarkup, double w, double h) {
    auto pic = std::make_shared<Picture>();
    std::string why;
    std::shared_ptr<const SvgImage> img = codeDrawing(svgMarkup, "code", &why);
    if (!img) {
        writeLogLine("ArtLibrary->createDrawing: " + why);
        return pic;
    }
    pic->setDrawing(std::move(img), w, h);
    return pic;
}

PicturePtr ArtLibrary::createText(const TextStyle& style, const std::string& text, double boxW, double boxH) {
    auto pic = std::make_shared<Picture>();
    pic->setTextStyle(style);
    pic->setText(text);
    pic->setNaturalSize(boxW, boxH);
    return pic;
}

} // namespace tav
