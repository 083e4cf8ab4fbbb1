#include "DisplayTestEnv.h"

#include "display/ArtLibrary.h"
#include "display/SvgImage.h"
#include "display/SymbolDef.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tav {
namespace {

using test::DisplayTestEnv;

const nlohmann::json& field(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none = nlohmann::json::object();
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// "path@frame" or "path@label": the part and the symbol frame to look on.
std::pair<std::string, std::string> splitAt(const std::string& s) {
    const auto at = s.find('@');
    if (at == std::string::npos) return {s, ""};
    return {s.substr(0, at), s.substr(at + 1)};
}

Picture* partOn(Picture& pic, const std::string& entry, std::string& why) {
    auto [path, frame] = splitAt(entry);
    if (frame.empty()) {
        pic.gotoAndStop(1);
    } else if (std::all_of(frame.begin(), frame.end(), ::isdigit)) {
        pic.gotoAndStop(std::stoi(frame));
    } else if (pic.hasLabel(frame)) {
        pic.gotoAndStop(frame);
    } else {
        why = "no label '" + frame + "'";
        return nullptr;
    }
    Picture* p = pic.find(path);
    if (!p) why = "no part '" + path + "' on frame " + std::to_string(pic.currentFrame());
    return p;
}

TEST(ArtLibraryContent, EveryManifestLoadsAndEveryDrawingRenders) {
    DisplayTestEnv env;
    ArtLibrary& lib = ArtLibrary::instance();
    EXPECT_FALSE(lib.manifests().empty());
    for (const std::string& e : lib.loadErrors()) ADD_FAILURE() << e;
    std::vector<std::uint8_t> px;
    std::vector<const SvgImage*> seen;
    for (const std::string& name : lib.symbolNames()) {
        const SymbolDef* def = lib.symbolDef(name);
        ASSERT_NE(def, nullptr);
        EXPECT_GT(def->width, 0) << name << " has no size";
        EXPECT_GT(def->height, 0) << name << " has no size";
        PicturePtr p = lib.create(name);
        EXPECT_EQ(p->totalFrames(), def->frames);
        for (const LayerDef& L : def->layers) {
            if (L.kind != LayerDef::Kind::Drawing) continue;
            ASSERT_TRUE(L.image) << name << ": a drawing layer without a drawing";
            if (std::find(seen.begin(), seen.end(), L.image.get()) != seen.end()) continue;
            seen.push_back(L.image.get());
            // a small raster: catches documents that parse but do not render
            const double k = 64.0 / std::max(L.image->width(), L.image->height());
            EXPECT_TRUE(L.image->rasterize(std::max(1, int(L.image->width() * k)),
                                           std::max(1, int(L.image->height() * k)), px))
                << L.image->source();
        }
    }
}

TEST(ArtLibraryContent, EveryNameTheCodeAsksForExists) {
    DisplayTestEnv env;
    ArtLibrary& lib = ArtLibrary::instance();
    std::vector<fs::path> lists;
    for (const auto& e : fs::recursive_directory_iterator(TAVRENNE_DEFAULT_ART_DIR))
        if (e.path().filename() == "required-names.json") lists.push_back(e.path());
    ASSERT_FALSE(lists.empty());
    for (const fs::path& file : lists) {
        nlohmann::json req;
        ASSERT_NO_THROW(req = nlohmann::json::parse(std::ifstream(file))) << file;
        for (const auto& [symbol, want] : req.items()) {
            const std::string where = file.parent_path().filename().string() + ": " + symbol;
            if (!lib.hasSymbol(symbol)) {
                ADD_FAILURE() << where << ": no such symbol";
                continue;
            }
            PicturePtr pic = lib.create(symbol);
            if (want.contains("frames")) {
                EXPECT_GE(pic->totalFrames(), want["frames"].get<int>()) << where << ": too few frames";
            }
            for (const auto& l : field(want, "labels"))
                EXPECT_TRUE(pic->hasLabel(l.get<std::string>())) << where << ": no label " << l;
            std::string why;
            for (const auto& part : field(want, "parts"))
                EXPECT_NE(partOn(*pic, part.get<std::string>(), why), nullptr) << where << ": " << why;
            for (const auto& part : field(want, "texts")) {
                Picture* t = partOn(*pic, part.get<std::string>(), why);
                EXPECT_TRUE(t && t->isText()) << where << ": " << part << " is not a text field " << why;
            }
            for (const auto& [part, n] : field(want, "partFrames").items()) {
                Picture* p = partOn(*pic, part, why);
                EXPECT_TRUE(p && p->totalFrames() >= n.get<int>())
                    << where << ": " << part << " frames " << why;
            }
            for (const auto& [part, labels] : field(want, "partLabels").items()) {
                Picture* p = partOn(*pic, part, why);
                if (!p) {
                    ADD_FAILURE() << where << ": " << why;
                    continue;
                }
                for (const auto& l : labels)
                    EXPECT_TRUE(p->hasLabel(l.get<std::string>()))
                        << where << ": " << part << " has no label " << l;
            }
        }
    }
}

// Manifests written for the test into a scratch art folder.
struct ScratchArt {
    fs::path dir = fs::temp_directory_path() / ("tavrenne-art-" + std::to_string(::getpid()));
    ScratchArt() {
        fs::remove_all(dir);
        fs::create_directories(dir / "a");
        std::ofstream(dir / "a" / "box.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='40' "
                                                "height='20'><rect width='40' height='20'/></svg>";
    }
    ~ScratchArt() { fs::remove_all(dir); }
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / "a" / file) << text; }
};

TEST(ArtLibraryFormat, SymbolsFramesLabelsAndLayers) {
    ScratchArt art;
    art.write("m.json", R"({"symbols": {
      "Btn": {"size": [96, 48], "labels": {"off": 1, "on": 2, "down": 3},
        "layers": [
          {"drawing": "box.svg", "frames": "off"},
          {"name": "lit_mc", "drawing": "box.svg", "width": 80, "frames": ["on", "down"]},
          {"name": "label_mc", "symbol": "Labels", "x": 4, "y": 6, "scale": 0.5},
          {"name": "value_txt", "text": "12", "box": [1, 2, 90, 30], "font": "condensed-bold", "size": 18,
           "color": "#ffd45a", "align": "right"},
          {"shape": "roundrect", "width": 10, "height": 10, "fill": {"linear": [0, 0, 0, 10],
            "stops": [[0, "#ffffff"], [1, "#000000"]]}, "stroke": "#ff0000"}
        ]},
      "Labels": {"size": [80, 30], "layers": [{"perFrame": [{"text": "A"}, {"text": "B"}, {"text": "C"}]}]},
      "Spinner": {"size": [10, 10], "frames": 12, "play": true, "stops": [12], "layers": []}
    }})");
    art.write("sounds.json", R"({"SoundWin0": {"notes": [1, 2]}})"); // not a manifest: skipped
    DisplayTestEnv env(art.dir.string());
    ArtLibrary& lib = ArtLibrary::instance();
    EXPECT_TRUE(lib.loadErrors().empty()) << lib.loadErrors().front();
    EXPECT_EQ(lib.manifests().size(), 1u);

    PicturePtr b = lib.create("Btn");
    EXPECT_EQ(b->totalFrames(), 3);
    EXPECT_EQ(b->naturalWidth(), 96);
    EXPECT_EQ(b->child("lit_mc"), nullptr);
    b->gotoAndStop("down");
    ASSERT_NE(b->child("lit_mc"), nullptr);
    EXPECT_EQ(b->child("lit_mc")->naturalWidth(), 80);
    EXPECT_EQ(b->child("lit_mc")->naturalHeight(), 20); // the SVG's own height
    Picture* labels = b->child("label_mc");
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->totalFrames(), 3);
    EXPECT_DOUBLE_EQ(labels->scaleX(), 0.5);
    labels->gotoAndStop(2);
    ASSERT_EQ(labels->numChildren(), 1u);
    EXPECT_EQ(labels->childAt(0)->text(), "B");
    Picture* value = b->find("value_txt");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isText());
    EXPECT_EQ(value->text(), "12");
    EXPECT_EQ(value->x(), 1);
    EXPECT_EQ(value->naturalWidth(), 90);
    EXPECT_EQ(value->textStyle().color, 0xffd45affu);
    EXPECT_EQ(value->textStyle().font, TextStyle::Font::CondensedBold);
    EXPECT_EQ(value->textStyle().align, TextStyle::Align::Right);

    PicturePtr s = lib.create("Spinner");
    EXPECT_TRUE(s->isPlaying());
    PicturePtr missing = lib.create("NoSuchSymbol");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(env.log.contains("no symbol 'NoSuchSymbol'"));
}

TEST(ArtLibraryFormat, MistakesAreReportedNotFatal) {
    struct Case {
        const char* manifest;
        const char* error;
    };
    const Case cases[] = {
        {R"({"symbols": {"A": {"layers": [{"drawing": "nothere.svg"}]}}})", "cannot read"},
        {R"({"symbols": {"A": {"layers": [{"text": "x", "font": "comic"}]}}})", "unknown font"},
        {R"({"symbols": {"A": {"layers": [{"symbol": "Ghost"}]}}})", "unknown symbol 'Ghost'"},
        {R"({"symbols": {"A": {"frames": 2, "layers": [{"drawing": "box.svg", "frames": [1, 5]}]}}})",
         "past the declared frames"},
        {R"({"symbols": {"A": {"layers": [{"drawing": "box.svg", "frames": "nolabel"}]}}})", "unknown label"},
        {R"({"symbols": {"A": {"layers": [{"x": 3}]}}})", "a layer needs one of"},
        {R"({"symbols": {"A": {"layers": [{"svg": "<svg"}]}}})", "inline drawing"},
        {R"({"symbols": {"A": {"layers": [{"text": "x", "color": "red"}]}}})", "bad colour"},
        {R"({"symbols": {"A": {"size": [1, 2, 3]}}})", "size is"},
        {R"({"symbols": )", "unreadable JSON"},
    };
    for (const Case& c : cases) {
        ScratchArt art;
        art.write("bad.json", c.manifest);
        art.write("other.json", R"({"symbols": {"Fine": {"size": [1, 1]}}})");
        DisplayTestEnv env(art.dir.string());
        ArtLibrary& lib = ArtLibrary::instance();
        ASSERT_FALSE(lib.loadErrors().empty()) << c.manifest;
        EXPECT_NE(lib.loadErrors().front().find(c.error), std::string::npos)
            << c.manifest << " gave " << lib.loadErrors().front();
        EXPECT_TRUE(lib.hasSymbol("Fine")) << "one bad manifest does not spoil the others";
        EXPECT_NE(lib.create("A"), nullptr);
    }
}

TEST(ArtLibraryFormat, DuplicateSymbolsKeepTheFirst) {
    ScratchArt art;
    art.write("1.json", R"({"symbols": {"Dup": {"size": [1, 1]}}})");
    art.write("2.json", R"({"symbols": {"Dup": {"size": [2, 2]}}})");
    DisplayTestEnv env(art.dir.string());
    ArtLibrary& lib = ArtLibrary::instance();
    ASSERT_EQ(lib.loadErrors().size(), 1u);
    EXPECT_NE(lib.loadErrors()[0].find("duplicate"), std::string::npos);
    EXPECT_EQ(lib.create("Dup")->naturalWidth(), 1);
}

} // namespace
} // namespace tav
