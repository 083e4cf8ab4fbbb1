// Reduced motion: the art library's tables of decorations and win highlights, the timeline
// player holding them still, and how fast every timeline the game plays flashes in full and in
// reduced motion (the cap is 3 flashes a second).

#include "DisplayTestEnv.h"

#include "display/ArtLibrary.h"
#include "display/Stage.h"
#include "display/SymbolDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace tav {
namespace {

using test::DisplayTestEnv;

// Moves the virtual clock to the stage's next frame.
void nextFrame(DisplayTestEnv& env) {
    const std::uint64_t n = Stage::instance().frameCount() + 1;
    const auto due = static_cast<std::int64_t>(n * 1000 / Stage::kFrameRate);
    env.loop.advance(std::max<std::int64_t>(0, due - env.loop.nowMs()));
}

// What a picture tree shows, frame by frame: for every drawing and text in it, the opacity it
// is drawn with (0 while it is absent from its parent's frame, hidden or transparent).
class FlashMeter {
public:
    static constexpr double kSwing = 0.1; // the least change of opacity that counts
    explicit FlashMeter(const Picture& root) : root_(root) {}

    void sample() {
        ++frames_;
        walk(root_, 1.0);
        for (auto& [p, v] : series_) v.resize(frames_, 0.0);
    }

    // The most flashes any one drawing or text shows within any second: a flash is a pair of
    // opposing changes of its opacity, each of at least kSwing.
    double maxFlashesPerSecond() const {
        int most = 0;
        for (const auto& [p, v] : series_) {
            const std::vector<std::size_t> at = changesOf(v);
            for (std::size_t i = 0; i < at.size(); ++i) {
                int n = 0;
                for (std::size_t j = i; j < at.size() && at[j] < at[i] + Stage::kFrameRate; ++j) ++n;
                most = std::max(most, n);
            }
        }
        return most / 2.0;
    }

    // The frames on which a change of at least kSwing completes, up and down in turn.
    static std::vector<std::size_t> changesOf(const std::vector<double>& v) {
        std::vector<std::size_t> at;
        if (v.empty()) return at;
        int dir = 0;
        double lo = v[0], hi = v[0], ext = v[0];
        for (std::size_t t = 1; t < v.size(); ++t) {
            const double x = v[t];
            if (dir == 0) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
                if (x - lo >= kSwing || hi - x >= kSwing) {
                    dir = x - lo >= kSwing ? 1 : -1;
                    at.push_back(t);
                    ext = x;
                }
            } else if ((dir > 0 && x > ext) || (dir < 0 && x < ext)) {
                ext = x;
            } else if (std::abs(x - ext) >= kSwing) {
                dir = -dir;
                at.push_back(t);
                ext = x;
            }
        }
        return at;
    }

private:
    void walk(const Picture& p, double alpha) {
        if (!p.visible()) return;
        alpha *= p.alpha();
        if (p.drawing() || p.isText()) {
            std::vector<double>& v = series_[&p];
            v.resize(frames_ - 1, 0.0);
            v.push_back(alpha);
        }
        for (std::size_t i = 0; i < p.numChildren(); ++i) walk(*p.childAt(i), alpha);
    }

    const Picture& root_;
    std::map<const Picture*, std::vector<double>> series_;
    std::size_t frames_ = 0;
};

// The timelines the game plays: those that play by themselves, those held still in reduced
// motion, and those the pages start (the win highlights of the cells, the free-games and
// celebration messages, the double-up card's back, the bonus card's turn, Velvanta's hearts,
// Orvellan's reveal masks and Pelloro's free-games message).
bool played(const SymbolDef& def) {
    static const char* const kStartedByPages[] = {"SlotWin",          "MessageBonus",       "WinCelebration",
                                                  "CardBack",         "CardsBonusCard",     "HeartAnimation",
                                                  "OrvellanSlotMask", "PelloroBonusMessage"};
    if (def.frames <= 1) return false;
    if (def.play || def.reduced != SymbolDef::Reduced::Plays) return true;
    return std::any_of(std::begin(kStartedByPages), std::end(kStartedByPages),
                       [&](const char* s) { return def.name.find(s) != std::string::npos; });
}

// The most flashes a second of the symbol played from `start` for long enough to see all of it.
double flashesOf(DisplayTestEnv& env, const std::string& symbol, int start) {
    PicturePtr pic = ArtLibrary::instance().create(symbol);
    Stage::instance().root().addChild(pic);
    pic->gotoAndPlay(start);
    FlashMeter meter(*pic);
    meter.sample();
    const int frames = std::max(3 * Stage::kFrameRate, pic->totalFrames() + Stage::kFrameRate);
    for (int i = 0; i < frames; ++i) {
        nextFrame(env);
        meter.sample();
    }
    Stage::instance().root().removeChild(pic.get());
    return meter.maxFlashesPerSecond();
}

std::vector<int> startsOf(const SymbolDef& def) {
    std::vector<int> starts{1};
    for (const auto& [label, frame] : def.labels)
        if (std::find(starts.begin(), starts.end(), frame) == starts.end()) starts.push_back(frame);
    return starts;
}

TEST(ReducedMotion, NothingTheGamePlaysFlashesMoreThanThreeTimesASecond) {
    DisplayTestEnv env;
    ArtLibrary& lib = ArtLibrary::instance();
    ASSERT_TRUE(lib.loadErrors().empty()) << lib.loadErrors().front();
    struct Row {
        std::string symbol;
        int start;
        double full, reduced;
        SymbolDef::Reduced kind;
    };
    std::vector<Row> rows;
    for (const std::string& name : lib.symbolNames()) {
        const SymbolDef& def = *lib.symbolDef(name);
        if (!played(def)) continue;
        for (int start : startsOf(def)) {
            Stage::instance().setReducedMotion(false);
            const double full = flashesOf(env, name, start);
            Stage::instance().setReducedMotion(true);
            const double reduced = flashesOf(env, name, start);
            rows.push_back({name, start, full, reduced, def.reduced});
        }
    }
    Stage::instance().setReducedMotion(false);
    ASSERT_FALSE(rows.empty());
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.full > b.full; });
    // The measurement, fastest first.
    std::printf("%-32s %5s %6s %8s\n", "timeline", "from", "full/s", "reduced/s");
    for (const Row& r : rows)
        std::printf("%-32s %5d %6.1f %8.1f\n", r.symbol.c_str(), r.start, r.full, r.reduced);
    for (const Row& r : rows) {
        EXPECT_LE(r.reduced, 3.0) << r.symbol << " from frame " << r.start << " in reduced motion";
        const SymbolDef& def = *lib.symbolDef(r.symbol);
        if (def.reduced != SymbolDef::Reduced::Plays && def.stillSpans.empty()) {
            EXPECT_EQ(r.reduced, 0.0) << r.symbol << " stands still, so nothing of it may change";
        }
    }
}

// A small library of its own: a decoration, a looping highlight, a highlight with spans that
// ends by a stop, and a timeline that plays on in reduced motion too.
struct MotionArt {
    fs::path dir = fs::temp_directory_path() / ("tavrenne-motion-" + std::to_string(::getpid()));
    MotionArt() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "box.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                          "<rect width='10' height='10'/></svg>";
        std::ofstream(dir / "m.json") << R"({"symbols": {
          "Lights": {"frames": 6, "play": true, "layers": [
            {"name": "a_mc", "drawing": "box.svg", "frames": [1, 2]},
            {"name": "b_mc", "drawing": "box.svg", "frames": [3, 6]}]},
          "Glow": {"frames": 30, "labels": {"f1": 1}, "layers": [
            {"name": "glow_mc", "drawing": "box.svg", "tween": [{"frame": 1, "alpha": 0}, {"frame": 8, "alpha": 1},
              {"frame": 15, "alpha": 0.2}, {"frame": 23, "alpha": 1}, {"frame": 30, "alpha": 0}]}]},
          "Action": {"frames": 40, "labels": {"wink": 1, "long": 11}, "stops": [10, 40], "layers": [
            {"name": "glow_mc", "drawing": "box.svg", "tween": [{"frame": 1, "alpha": 0}, {"frame": 5, "alpha": 0.6},
              {"frame": 10, "alpha": 0}, {"frame": 11, "alpha": 0}, {"frame": 15, "alpha": 1},
              {"frame": 20, "alpha": 0.3}, {"frame": 25, "alpha": 1}, {"frame": 30, "alpha": 0.3},
              {"frame": 40, "alpha": 0}]}]},
          "Spinner": {"frames": 4, "play": true, "layers": []}
        },
        "reducedMotion": {
          "Lights": {"kind": "decoration", "frame": 3},
          "Glow": {"kind": "highlight", "frame": 8},
          "Action": {"kind": "highlight", "spans": [["wink", 9, 5], ["long", 39, 15]]}
        }})";
    }
    ~MotionArt() { fs::remove_all(dir); }
};

struct ReducedMotionPlayer : ::testing::Test {
    MotionArt art;
    DisplayTestEnv env{art.dir.string()};
    ArtLibrary& lib = ArtLibrary::instance();
    Stage& stage = Stage::instance();

    PicturePtr onStage(const std::string& symbol) {
        PicturePtr p = lib.create(symbol);
        stage.root().addChild(p);
        return p;
    }
    // The picture's frame and its glow's opacity on each of n frames.
    std::vector<std::pair<int, double>> run(Picture& p, int n) {
        std::vector<std::pair<int, double>> seen;
        for (int i = 0; i < n; ++i) {
            nextFrame(env);
            const Picture* glow = p.child("glow_mc");
            seen.emplace_back(p.currentFrame(), glow ? glow->alpha() : -1);
        }
        return seen;
    }
};

TEST_F(ReducedMotionPlayer, DecorationsRestAndHighlightsStayLitUntilTheirPageStopsThem) {
    ASSERT_TRUE(lib.loadErrors().empty()) << lib.loadErrors().front();
    stage.setReducedMotion(true);
    PicturePtr lights = onStage("Lights");
    PicturePtr glow = onStage("Glow");
    PicturePtr spinner = onStage("Spinner");
    glow->gotoAndPlay("f1");
    EXPECT_EQ(glow->currentFrame(), 8) << "lit at once, without a rise";
    for (int i = 0; i < 3 * Stage::kFrameRate; ++i) {
        nextFrame(env);
        ASSERT_EQ(lights->currentFrame(), 3) << "the decoration rests on its still frame";
        ASSERT_NE(lights->child("b_mc"), nullptr);
        ASSERT_EQ(glow->currentFrame(), 8);
        ASSERT_DOUBLE_EQ(glow->child("glow_mc")->alpha(), 1.0) << "the highlight shown steady";
    }
    EXPECT_TRUE(lights->isPlaying() && glow->isPlaying()) << "held, not stopped";
    EXPECT_EQ(spinner->currentFrame(), 3 * Stage::kFrameRate % 4 + 1)
        << "a timeline not in the table plays on";
    // The page ends the highlight as it would in full motion.
    glow->gotoAndStop(1);
    nextFrame(env);
    EXPECT_DOUBLE_EQ(glow->child("glow_mc")->alpha(), 0.0);
    // Back to full motion: both go on from where they stand.
    stage.setReducedMotion(false);
    nextFrame(env);
    EXPECT_EQ(lights->currentFrame(), 4);
    glow->gotoAndPlay("f1");
    nextFrame(env);
    EXPECT_EQ(glow->currentFrame(), 2);
}

TEST_F(ReducedMotionPlayer, AHighlightWithSpansKeepsItsTimelineAndShowsEachSpanSteady) {
    // The same action played in both motions: its frames, its stops and its onFrame calls are
    // the same; only its glow stands still within each span.
    struct Seen {
        std::vector<std::pair<int, double>> frames;
        int onFrames = 0;
        bool playingAfter = true;
    };
    auto play = [&](bool reduced, const std::string& label, int n) {
        stage.setReducedMotion(reduced);
        PicturePtr p = onStage("Action");
        Seen s;
        p->setOnFrame([&s](int, int) { ++s.onFrames; });
        p->gotoAndPlay(label);
        s.frames = run(*p, n);
        s.playingAfter = p->isPlaying();
        stage.root().removeChild(p.get());
        return s;
    };
    for (const std::string label : {"wink", "long"}) {
        const Seen full = play(false, label, 35);
        const Seen reduced = play(true, label, 35);
        EXPECT_EQ(reduced.onFrames, full.onFrames) << label;
        EXPECT_FALSE(full.playingAfter) << label << " ends on its stop";
        EXPECT_FALSE(reduced.playingAfter) << label << " ends on its stop in reduced motion too";
        ASSERT_EQ(reduced.frames.size(), full.frames.size());
        const double steady = label == "wink" ? 0.6 : 1.0;
        for (std::size_t i = 0; i < full.frames.size(); ++i) {
            EXPECT_EQ(reduced.frames[i].first, full.frames[i].first) << label << " tick " << i;
            const int f = full.frames[i].first;
            const bool stop = f == 10 || f == 40;
            if (stop) {
                EXPECT_DOUBLE_EQ(reduced.frames[i].second, 0.0) << "dark on the stop, as in full motion";
            } else {
                EXPECT_DOUBLE_EQ(reduced.frames[i].second, steady) << label << " frame " << f;
            }
        }
    }
}

TEST(ReducedMotionTable, MistakesAreReportedAndTheSymbolPlaysAsEver) {
    struct Case {
        const char* table;
        const char* error;
    };
    const Case cases[] = {
        {R"({"Ghost": {"kind": "decoration", "frame": 1}})", "no such symbol"},
        {R"({"Loop": {"kind": "sparkle", "frame": 1}})", "kind is"},
        {R"({"Loop": {"kind": "decoration", "frame": 9}})", "past the symbol's last"},
        {R"({"Loop": {"kind": "decoration", "frame": "nolabel"}})", "unknown label"},
        {R"({"Loop": {"kind": "decoration", "spans": [[1, 4, 2]]}})", "spans are for a highlight"},
        {R"({"Loop": {"kind": "highlight", "spans": [[4, 1, 2]]}})", "runs backwards"},
        {R"({"Loop": {"kind": "highlight", "spans": [[1, 4]]}})", "a span is"},
        {R"({"Loop": {"kind": "highlight"}})", "frame"},
        {R"([1, 2])", "not an object"},
    };
    for (const Case& c : cases) {
        const fs::path dir =
            fs::temp_directory_path() / ("tavrenne-motion-bad-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "m.json")
            << R"({"symbols": {"Loop": {"frames": 4, "play": true, "layers": []}}})";
        std::ofstream(dir / "t.json") << std::string(R"({"reducedMotion": )") + c.table + "}";
        {
            DisplayTestEnv env(dir.string());
            ArtLibrary& lib = ArtLibrary::instance();
            ASSERT_FALSE(lib.loadErrors().empty()) << c.table;
            EXPECT_NE(lib.loadErrors().front().find(c.error), std::string::npos)
                << c.table << " gave " << lib.loadErrors().front();
            EXPECT_EQ(lib.symbolDef("Loop")->reduced, SymbolDef::Reduced::Plays) << c.table;
            Stage::instance().setReducedMotion(true);
            PicturePtr p = lib.create("Loop");
            Stage::instance().root().addChild(p);
            nextFrame(env);
            EXPECT_EQ(p->currentFrame(), 2) << c.table;
        }
        fs::remove_all(dir);
    }
    EXPECT_FALSE(Picture::reducedMotion()) << "the stage's end turns reduced motion off";
}

} // namespace
} // namespace tav
