/*
 * Checks the art library on the game's real art folder and on small manifests written to scratch
 * folders. The content tests walk through the loaded symbols and through the lists of names the
 * code needs; the format tests feed in correct and faulty manifests; the last group reads folders
 * step by step and compares the result with a whole read. The library is a shared instance, so
 * each test sets up its DisplayTestEnv first and then asks for the library. Scratch files must be
 * written before that, and their folder is declared ahead of the environment so that it outlives
 * it.
 */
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
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tav {
namespace {

using test::DisplayTestEnv;

// Looks up an optional key. A missing one gives an empty object, over which the callers' loops run
// zero times, so they need no check of their own. The result is a reference into j or to the
// static object, so j has to outlive it.
const nlohmann::json& field(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none = nlohmann::json::object();
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// "path@frame" or "path@label": the part and the symbol frame to look on.
std::pair<std::string, std::string> splitAt(const std::string& s) {
    // "panel/lit_mc@on" gives {"panel/lit_mc", "on"}, and without an '@' the frame is empty.
    const auto at = s.find('@');
    if (at == std::string::npos) return {s, ""};
    return {s.substr(0, at), s.substr(at + 1)};
}

// Moves pic to the frame named in entry and then looks for the part there. pic stays on that frame
// afterwards. On failure the result is null and why holds the reason.
Picture* partOn(Picture& pic, const std::string& entry, std::string& why) {
    auto [path, frame] = splitAt(entry);
    // An entry without a frame goes back to frame 1 explicitly, because an earlier lookup may have
    // left the picture elsewhere.
    if (frame.empty()) {
        pic.gotoAndStop(1);
    } else if (std::all_of(frame.begin(), frame.end(), ::isdigit)) {
        pic.gotoAndStop(std::stoi(frame));
    } else if (pic.hasLabel(frame)) {
        // The label is checked beforehand, so a misspelt one is reported as such and not as a
        // missing part.
        pic.gotoAndStop(frame);
    } else {
        why = "no label '" + frame + "'";
        return nullptr;
    }
    // The frame has to be set before this, since a part is a child just on the frames its layer
    // covers.
    Picture* p = pic.find(path);
    if (!p) why = "no part '" + path + "' on frame " + std::to_string(pic.currentFrame());
    return p;
}

TEST(ArtLibraryContent, EveryManifestLoadsAndEveryDrawingRenders) {
    DisplayTestEnv env;
    ArtLibrary& lib = ArtLibrary::instance();
    // With an empty library the loop below would have nothing to check and the test would pass.
    EXPECT_FALSE(lib.manifests().empty());
    for (const std::string& e : lib.loadErrors()) ADD_FAILURE() << e;
    std::vector<std::uint8_t> px;
    // Drawings already rendered, compared by address. Layers can share one drawing, and rendering
    // it again would prove nothing new.
    std::vector<const SvgImage*> seen;
    for (const std::string& name : lib.symbolNames()) {
        const SymbolDef* def = lib.symbolDef(name);
        ASSERT_NE(def, nullptr);
        EXPECT_GT(def->width, 0) << name << " has no size";
        EXPECT_GT(def->height, 0) << name << " has no size";
        PicturePtr p = lib.create(name);
        // The created picture must agree with its definition on the number of frames.
        EXPECT_EQ(p->totalFrames(), def->frames);
        for (const LayerDef& L : def->layers) {
            if (L.kind != LayerDef::Kind::Drawing) continue;
            ASSERT_TRUE(L.image) << name << ": a drawing layer without a drawing";
            if (std::find(seen.begin(), seen.end(), L.image.get()) != seen.end()) continue;
            seen.push_back(L.image.get());
            // a small raster: catches documents that parse but do not render
            const double k = 64.0 / std::max(L.image->width(), L.image->height());
            // The longer side is scaled to 64 pixels and the shorter one kept at 1 or more. A 256
            // by 2 drawing has k = 0.25, which gives 64 by 0.5, cut to 0 and raised to 1.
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
    // Finding no list at all must fail, or a moved or renamed file would silently switch the test
    // off.
    ASSERT_FALSE(lists.empty());
    for (const fs::path& file : lists) {
        nlohmann::json req;
        ASSERT_NO_THROW(req = nlohmann::json::parse(std::ifstream(file))) << file;
        for (const auto& [symbol, want] : req.items()) {
            // Names the art folder and the symbol, so a failure points to the list that asks for
            // it.
            const std::string where = file.parent_path().filename().string() + ": " + symbol;
            if (!lib.hasSymbol(symbol)) {
                ADD_FAILURE() << where << ": no such symbol";
                // create() gives a picture even for an unknown name, so going on would bury the
                // real cause under further failures.
                continue;
            }
            PicturePtr pic = lib.create(symbol);
            if (want.contains("frames")) {
                // The wanted number is a minimum: art with more frames than the code uses is
                // accepted.
                EXPECT_GE(pic->totalFrames(), want["frames"].get<int>()) << where << ": too few frames";
            }
            for (const auto& l : field(want, "labels"))
                EXPECT_TRUE(pic->hasLabel(l.get<std::string>())) << where << ": no label " << l;
            std::string why;
            for (const auto& part : field(want, "parts"))
                EXPECT_NE(partOn(*pic, part.get<std::string>(), why), nullptr) << where << ": " << why;
            for (const auto& part : field(want, "texts")) {
                Picture* t = partOn(*pic, part.get<std::string>(), why);
                // A part that is missing and a part that is no text field both fail here, and the
                // null test keeps isText() from being called on nothing.
                EXPECT_TRUE(t && t->isText()) << where << ": " << part << " is not a text field " << why;
            }
            // Maps a part to the least number of frames it must have itself, apart from the frames
            // of the symbol around it.
            for (const auto& [part, n] : field(want, "partFrames").items()) {
                Picture* p = partOn(*pic, part, why);
                EXPECT_TRUE(p && p->totalFrames() >= n.get<int>())
                    << where << ": " << part << " frames " << why;
            }
            // Maps a part to a list of labels. The part is looked up once, and a missing one is
            // reported once instead of once for each label.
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
    // The process id keeps test programs running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tavrenne-art-" + std::to_string(::getpid()));
    ScratchArt() {
        // Clears what an interrupted run with the same process id may have left, since stray
        // manifests would be loaded as well.
        fs::remove_all(dir);
        fs::create_directories(dir / "a");
        // The drawing is 40 by 20. The tests below rely on these numbers where a layer gives no
        // size of its own.
        std::ofstream(dir / "a" / "box.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='40' "
                                                "height='20'><rect width='40' height='20'/></svg>";
    }
    ~ScratchArt() { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and is
    // complete before the library reads it.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / "a" / file) << text; }
};

TEST(ArtLibraryFormat, SymbolsFramesLabelsAndLayers) {
    ScratchArt art;
    // "Btn" declares no frame count; its highest label, "down" at 3, gives it three frames.
    // "Labels" gets its three from the entries of perFrame.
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
    // front() is evaluated just when the check fails, and then the list has an entry.
    EXPECT_TRUE(lib.loadErrors().empty()) << lib.loadErrors().front();
    EXPECT_EQ(lib.manifests().size(), 1u);

    PicturePtr b = lib.create("Btn");
    EXPECT_EQ(b->totalFrames(), 3);
    EXPECT_EQ(b->naturalWidth(), 96);
    // The picture starts on frame 1, "off", while this layer belongs to "on" and "down", so the
    // child does not exist yet.
    EXPECT_EQ(b->child("lit_mc"), nullptr);
    b->gotoAndStop("down");
    ASSERT_NE(b->child("lit_mc"), nullptr);
    EXPECT_EQ(b->child("lit_mc")->naturalWidth(), 80);
    EXPECT_EQ(b->child("lit_mc")->naturalHeight(), 20); // the SVG's own height
    Picture* labels = b->child("label_mc");
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->totalFrames(), 3);
    EXPECT_DOUBLE_EQ(labels->scaleX(), 0.5);
    // A placed symbol has its own frame position: moving it to 2 shows "B" while the button stays
    // on "down".
    labels->gotoAndStop(2);
    ASSERT_EQ(labels->numChildren(), 1u);
    EXPECT_EQ(labels->childAt(0)->text(), "B");
    Picture* value = b->find("value_txt");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isText());
    EXPECT_EQ(value->text(), "12");
    // The box [1, 2, 90, 30] is x, y, width and height, hence 1 here and 90 below.
    EXPECT_EQ(value->x(), 1);
    EXPECT_EQ(value->naturalWidth(), 90);
    // A colour of six digits is taken as opaque: #ffd45a becomes 0xffd45aff, with the alpha in the
    // lowest byte.
    EXPECT_EQ(value->textStyle().color, 0xffd45affu);
    EXPECT_EQ(value->textStyle().font, TextStyle::Font::CondensedBold);
    EXPECT_EQ(value->textStyle().align, TextStyle::Align::Right);

    PicturePtr s = lib.create("Spinner");
    EXPECT_TRUE(s->isPlaying());
    PicturePtr missing = lib.create("NoSuchSymbol");
    // An unknown name gives a picture and a log line instead of null, so callers can use the
    // result without a check.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(env.log.contains("no symbol 'NoSuchSymbol'"));
}

TEST(ArtLibraryFormat, MistakesAreReportedNotFatal) {
    struct Case {
        const char* manifest;
        // A piece of the expected message, enough to tell this mistake from the others.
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
        // The scratch folder has the same path in each round. It is removed at the end of the
        // round, so one faulty manifest cannot leak into the next case.
        ScratchArt art;
        art.write("bad.json", c.manifest);
        art.write("other.json", R"({"symbols": {"Fine": {"size": [1, 1]}}})");
        DisplayTestEnv env(art.dir.string());
        ArtLibrary& lib = ArtLibrary::instance();
        // An ASSERT, because front() on an empty list would be undefined.
        ASSERT_FALSE(lib.loadErrors().empty()) << c.manifest;
        EXPECT_NE(lib.loadErrors().front().find(c.error), std::string::npos)
            << c.manifest << " gave " << lib.loadErrors().front();
        EXPECT_TRUE(lib.hasSymbol("Fine")) << "one bad manifest does not spoil the others";
        // Holds for the unreadable JSON as well, where no symbol "A" was defined at all.
        EXPECT_NE(lib.create("A"), nullptr);
    }
}

TEST(ArtLibraryFormat, DuplicateSymbolsKeepTheFirst) {
    ScratchArt art;
    art.write("1.json", R"({"symbols": {"Dup": {"size": [1, 1]}}})");
    art.write("2.json", R"({"symbols": {"Dup": {"size": [2, 2]}}})");
    DisplayTestEnv env(art.dir.string());
    ArtLibrary& lib = ArtLibrary::instance();
    // Exactly one error: the second definition is reported and the first stays in use, which the
    // width of 1 shows.
    ASSERT_EQ(lib.loadErrors().size(), 1u);
    EXPECT_NE(lib.loadErrors()[0].find("duplicate"), std::string::npos);
    EXPECT_EQ(lib.create("Dup")->naturalWidth(), 1);
}

// What a symbol of a loaded library is, for comparing two loads of one folder.
std::string describe(const ArtLibrary& lib, const std::string& name) {
    const SymbolDef* d = lib.symbolDef(name);
    // A missing symbol becomes text too, so it shows up as a difference in the comparison instead
    // of stopping it.
    if (!d) return name + ": missing";
    std::string out = name + ": " + std::to_string(d->width) + "x" + std::to_string(d->height) + ", " +
                      std::to_string(d->frames) + " frames, " + std::to_string(d->layers.size()) +
                      " layers, reduced " + std::to_string(static_cast<int>(d->reduced)) + " still " +
                      std::to_string(d->stillFrame) + " spans " + std::to_string(d->stillSpans.size());
    // Adds the sizes of the drawings, so a drawing that was not loaded or was swapped changes the
    // text even if the layer count is the same.
    for (const LayerDef& L : d->layers)
        if (L.kind == LayerDef::Kind::Drawing)
            out += L.image ? " [" + std::to_string(L.image->width()) + "x" +
                                 std::to_string(L.image->height()) + "]"
                           : " [none]";
    return out;
}

std::vector<std::string> describeAll(const ArtLibrary& lib) {
    std::vector<std::string> out;
    // Keeps the order of symbolNames(). Two lists compare equal just when names, order and
    // descriptions agree.
    for (const std::string& name : lib.symbolNames()) out.push_back(describe(lib, name));
    return out;
}

TEST(ArtLibraryInSteps, TheGamesArtReadInStepsIsTheArtReadWhole) {
    DisplayTestEnv env;
    ArtLibrary& lib = ArtLibrary::instance();
    // The descriptions are copied out as strings before loadInSteps() starts the same library
    // object over.
    const std::vector<std::string> whole = describeAll(lib);
    std::vector<std::string> manifests = lib.manifests();
    // Reading in steps may take the folders in another order, so both manifest lists are sorted
    // before they are compared.
    std::sort(manifests.begin(), manifests.end());
    ASSERT_TRUE(lib.loadErrors().empty()) << lib.loadErrors().front();

    // Three folders are named and the first is read within this call, which leaves two for
    // loadStep(true).
    lib.loadInSteps(TAVRENNE_DEFAULT_ART_DIR, {"preloader", "lobby", "shell"});
    EXPECT_TRUE(lib.hasSymbol("ClientPreloader")) << "the first folder is read at once";
    EXPECT_TRUE(lib.loading());
    int steps = 0;
    while (lib.loadStep(true)) ++steps;
    EXPECT_EQ(steps, 2) << "the other named folders, and only those";
    EXPECT_TRUE(lib.loading());
    // Without the argument loadStep() goes on to the folders that were not named, until it returns
    // false.
    while (lib.loadStep()) {
    }
    EXPECT_FALSE(lib.loading());
    // Symbols, sizes, frames and reduced-motion settings must come out the same whichever way the
    // folder was read.
    EXPECT_EQ(describeAll(lib), whole);
    std::vector<std::string> stepped = lib.manifests();
    std::sort(stepped.begin(), stepped.end());
    EXPECT_EQ(stepped, manifests);
    EXPECT_TRUE(lib.loadErrors().empty()) << lib.loadErrors().front();
}

// Three folders: a is read first; its symbol places one of c, and b's reduced-motion table names
// a symbol of a and one of c.
struct SteppedArt {
    fs::path dir = fs::temp_directory_path() / ("tavrenne-steps-" + std::to_string(::getpid()));
    SteppedArt() {
        fs::remove_all(dir);
        // Each folder holds one manifest, so what has been read can be told from the symbols that
        // are known.
        for (const char* f : {"a", "b", "c"}) fs::create_directories(dir / f);
        std::ofstream(dir / "a" / "a.json") << R"({"symbols": {
          "First": {"size": [10, 10], "frames": 4, "layers": [{"name": "part_mc", "symbol": "Late"}]},
          "Alone": {"size": [5, 5], "frames": 4, "layers": []}}})";
        std::ofstream(dir / "b" / "b.json") << R"({"symbols": {"Middle": {"size": [1, 1]}}, "reducedMotion": {
          "Alone": {"kind": "decoration", "frame": 3}, "Late": {"kind": "decoration", "frame": 2},
          "Nowhere": {"kind": "decoration", "frame": 1}}})";
        std::ofstream(dir / "c" / "c.json") << R"({"symbols": {"Late": {"size": [3, 3], "frames": 2}}})";
    }
    ~SteppedArt() { fs::remove_all(dir); }
};

// A library that is partly read must not give a wrong answer. A question it cannot settle from
// what it has makes it read the rest first.
TEST(ArtLibraryInSteps, APartReadAnswersWhatItHasAndReadsTheRestForAnythingElse) {
    struct Case {
        const char* what;
        std::function<void(ArtLibrary&)> ask;
    };
    // The counts come from SteppedArt: First, Alone, Middle and Late are four names in three
    // manifests, and Nowhere is the one table entry without a symbol.
    const Case cases[] = {
        {"a symbol placing one not read yet",
         [](ArtLibrary& lib) {
             PicturePtr p = lib.create("First");
             ASSERT_NE(p->child("part_mc"), nullptr);
             // Late has two frames in c.json, so a count of 2 shows that folder c was read before
             // the part was placed.
             EXPECT_EQ(p->child("part_mc")->totalFrames(), 2) << "the placed symbol is the real one";
         }},
        {"a symbol not read yet", [](ArtLibrary& lib) { EXPECT_TRUE(lib.hasSymbol("Late")); }},
        {"a symbol that is nowhere", [](ArtLibrary& lib) { EXPECT_FALSE(lib.hasSymbol("Ghost")); }},
        {"the names", [](ArtLibrary& lib) { EXPECT_EQ(lib.symbolNames().size(), 4u); }},
        {"the manifests", [](ArtLibrary& lib) { EXPECT_EQ(lib.manifests().size(), 3u); }},
        {"the errors",
         [](ArtLibrary& lib) {
             ASSERT_EQ(lib.loadErrors().size(), 1u);
             EXPECT_NE(lib.loadErrors()[0].find("reducedMotion Nowhere: no such symbol"), std::string::npos)
                 << lib.loadErrors()[0];
         }},
    };
    SteppedArt art;
    for (const Case& c : cases) {
        // A fresh environment for each case, since the question before it has already made the
        // library read everything.
        DisplayTestEnv env(art.dir.string());
        ArtLibrary& lib = ArtLibrary::instanceInSteps({"a"});
        ASSERT_TRUE(lib.loading()) << c.what;
        // Alone is in folder a and can be answered at once. The check after it makes sure that
        // such a question does not end the stepwise reading.
        ASSERT_NE(lib.symbolDef("Alone"), nullptr) << c.what;
        EXPECT_TRUE(lib.loading()) << c.what << ": a symbol read already reads nothing more";
        c.ask(lib);
        EXPECT_FALSE(lib.loading()) << c.what << " reads the rest";
        // Alone was read before the table in folder b that names it, and Late after it. The table
        // has to reach both.
        EXPECT_EQ(lib.symbolDef("Alone")->reduced, SymbolDef::Reduced::Decoration) << c.what;
        EXPECT_EQ(lib.symbolDef("Late")->reduced, SymbolDef::Reduced::Decoration) << c.what;
        EXPECT_EQ(lib.loadErrors().size(), 1u) << c.what << ": each table entry is reported once";
    }
}

TEST(ArtLibraryInSteps, AReducedMotionTableAppliesOnceItsSymbolIsRead) {
    SteppedArt art;
    DisplayTestEnv env(art.dir.string());
    // Folder a is read here, b is left for loadStep(true), and c is named by nobody and comes
    // last.
    ArtLibrary& lib = ArtLibrary::instanceInSteps({"a", "b"});
    // The pointer is kept across the following steps. The change must appear through it, so later
    // reading may not move a definition already handed out.
    const SymbolDef* alone = lib.symbolDef("Alone");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->reduced, SymbolDef::Reduced::Plays) << "its table is not read yet";
    ASSERT_TRUE(lib.loadStep(true));
    EXPECT_EQ(alone->reduced, SymbolDef::Reduced::Decoration) << "read with its table: held still";
    EXPECT_EQ(alone->stillFrame, 3);
    EXPECT_FALSE(lib.loadStep(true)) << "no named folder left";
    // Late and Nowhere are both unknown at this point, and folder c could still bring either. A
    // missing symbol can be reported only after the last folder.
    EXPECT_FALSE(env.log.contains("no such symbol")) << "nothing reported early";
    while (lib.loadStep()) {
    }
    EXPECT_FALSE(lib.loading());
    EXPECT_EQ(lib.symbolDef("Late")->reduced, SymbolDef::Reduced::Decoration);
    EXPECT_EQ(lib.symbolDef("Late")->stillFrame, 2);
    EXPECT_TRUE(env.log.contains("reducedMotion Nowhere: no such symbol"));
    // Once the reading is finished a further step does nothing and returns false, so a caller may
    // go on asking.
    EXPECT_FALSE(lib.loadStep());
}

} // namespace
} // namespace tav
