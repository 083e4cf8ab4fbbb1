// The art of five slot titles (Dravik, Pelloro, Skarnel, Velvanta, Hollorin): the
// timelines their pages rely on, and every page composed and rendered offscreen.
// With TITLESART_SHOTS set to a folder, the renders are kept there as PNGs.

#include "DisplayTestEnv.h"

#include "display/ArtLibrary.h"
#include "display/Picture.h"
#include "display/RenderBackend.h"
#include "display/Renderer.h"
#include "platform/sdl/Screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tav {
namespace {

// One row per title: the word its art symbols' names begin with, and how many symbols its reels
// carry. The tests build library names from the word, such as word + "Slot", and use the count as
// the number of frames of that slot picture.
struct TitleArt {
    const char* word;
    int symbols;
};
// The counts differ, so nothing below may assume 13 symbols: frame choices are taken modulo the
// count and loops run up to it.
const std::vector<TitleArt> kTitles = {
    {"Dravik", 13}, {"Pelloro", 13}, {"Skarnel", 11}, {"Velvanta", 11}, {"Hollorin", 13}};

// Where a point of `p` (its own coordinates) lies in its parent's coordinates.
void toParent(const Picture& p, double& x, double& y) {
    // The point is measured from the pivot, scaled, then moved by the picture's position. With x()
    // 100, pivot 10 and scale 2, the local point 15 lands on 100 + (15 - 10) * 2 = 110. Rotation
    // is not taken into account, so this holds for unrotated pictures.
    x = p.x() + (x - p.pivotX()) * p.scaleX();
    y = p.y() + (y - p.pivotY()) * p.scaleY();
}

// Symbols count from 0 and frames from 1, so symbol i stands on frame i + 1 and its first child
// must be the animation numbered i. The page render below reaches the win animations through the
// same childAt(0).
TEST(TitlesArt, EverySlotFrameShowsItsSymbolWithAWinAnimationAtRest) {
    test::DisplayTestEnv env;
    for (const TitleArt& t : kTitles) {
        PicturePtr slot = ArtLibrary::instance().create(std::string(t.word) + "Slot");
        ASSERT_EQ(slot->totalFrames(), t.symbols) << t.word;
        for (int i = 0; i < t.symbols; ++i) {
            slot->gotoAndStop(i + 1);
            Picture* anim = slot->childAt(0);
            ASSERT_NE(anim, nullptr) << t.word << " symbol " << i;
            EXPECT_EQ(anim->symbol(), std::string(t.word) + "SlotWin" + std::to_string(i));
            EXPECT_TRUE(anim->hasLabel("f1")) << anim->symbol();
            // At rest (frame 1) the glow is off and the symbol stands at its natural size.
            anim->gotoAndStop(1);
            // The glow is the lowest child and the symbol's own art lies above it, hence at least
            // two; the assertion also guards the childAt(0) that follows.
            ASSERT_GE(anim->numChildren(), 2u) << anim->symbol();
            EXPECT_EQ(anim->childAt(0)->alpha(), 0.0) << anim->symbol();
        }
    }
}

// Each label is played until the timeline stops by itself. The segments must also join up: one
// stops on the frame just before the next label, and the last one on the final frame, so no frame
// falls outside a segment.
TEST(TitlesArt, TheGorrelWinksAndDancesInSegmentsThatEachEndStill) {
    test::DisplayTestEnv env;
    PicturePtr g = ArtLibrary::instance().create("SkarnelSlotWin10");
    const char* labels[] = {"f1", "f2", "f3", "f4"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(labels[k]);
        g->gotoAndPlay(labels[k]);
        const int first = g->currentFrame();
        // Without the limit of 1000 ticks, a segment that lacks its stop would hang the test
        // instead of failing it.
        int guard = 0;
        while (g->isPlaying() && guard++ < 1000) g->tick();
        EXPECT_FALSE(g->isPlaying()) << "no stop at the end of the segment";
        const int last = g->currentFrame();
        EXPECT_GT(last, first);
        if (k < 3) {
            EXPECT_EQ(last + 1, *g->frameOf(labels[k + 1]));
        } else {
            EXPECT_EQ(last, g->totalFrames());
        }
    }
}

// The tables are indexed by cell, counted down each column and then to the right, while the
// timeline visits the cells in another order: along the top row from the right, then the middle
// and bottom rows. Cell 12 therefore has frames 1 to 44, cell 9 has 45 to 89, and cell 2 comes
// last with 630 to 674.
TEST(TitlesArt, TheAngelSetsEachHeartDownOnItsCell) {
    test::DisplayTestEnv env;
    PicturePtr bonus = ArtLibrary::instance().create("VelvantaBonusAnimation");
    Picture* anim = bonus->find("animation_mc");
    ASSERT_NE(anim, nullptr);
    // The tables hold absolute frame numbers, so a timeline of another length makes them
    // meaningless; the last segment ends on 674.
    ASSERT_EQ(anim->totalFrames(), 674);
    const int start[] = {180, 405, 630, 135, 360, 585, 90, 315, 540, 45, 270, 495, 1, 225, 450};
    const int middle[] = {213, 438, 663, 163, 389, 614, 112, 337, 562, 59, 287, 510, 10, 236, 460};
    const int end[] = {224, 449, 674, 179, 404, 629, 134, 359, 584, 89, 314, 539, 44, 269, 494};
    for (int cell = 0; cell < 15; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        // Integer division gives the column and the remainder the row. Columns are 114 apart and
        // rows 100, the same spacing as the reels of the page render, and 50 leads to the centre.
        // Cell 7 is column 2, row 1, so its heart must land at 278, 150.
        const double cx = (cell / 3) * 114 + 50, cy = (cell % 3) * 100 + 50;
        anim->gotoAndStop(middle[cell]);
        Picture* angel = anim->find("angel_mc");
        Picture* heart = anim->find("angel_mc.heart_mc");
        ASSERT_TRUE(angel && heart);
        // The heart's centre starts in its own coordinates and climbs one parent at a time, heart
        // first and angel second, because the heart is a child of the angel. The result is in the
        // animation's coordinates, where the cell centres are given.
        double x = heart->naturalWidth() / 2, y = heart->naturalHeight() / 2;
        toParent(*heart, x, y);
        toParent(*angel, x, y);
        EXPECT_NEAR(x, cx, 1.0);
        EXPECT_NEAR(y, cy, 1.0);
        EXPECT_GT(angel->alpha(), 0.9);
        // The angel is out of sight where a segment begins and ends.
        anim->gotoAndStop(start[cell]);
        // The angel found on the middle frame is read again after moving to the segment's two
        // ends, so the same child has to stay on the timeline throughout the segment.
        EXPECT_EQ(angel->alpha(), 0.0);
        anim->gotoAndStop(end[cell]);
        EXPECT_EQ(angel->alpha(), 0.0);
    }
}

// find returns null for a part that is not on the current frame, which is what the test checks
// before label f2. From f2 on only the last frame is asserted, so the texts may come in at any
// point of the closing animation.
TEST(TitlesArt, PelloroClosingTextsAppearOnlyInTheClosingAnimation) {
    test::DisplayTestEnv env;
    PicturePtr m = ArtLibrary::instance().create("PelloroBonusMessage");
    const int f2 = *m->frameOf("f2");
    for (int f = 1; f <= m->totalFrames(); ++f) {
        m->gotoAndStop(f);
        if (f < f2) {
            EXPECT_EQ(m->find("win_txt"), nullptr) << f;
            EXPECT_EQ(m->find("free_games_txt"), nullptr) << f;
        }
    }
    m->gotoAndStop(m->totalFrames());
    EXPECT_NE(m->find("win_txt"), nullptr);
    EXPECT_NE(m->find("free_games_txt"), nullptr);
}

// A backend that only hands out texture ids: enough to count what the renderer rasterizes.
struct CountingBackend final : RenderBackend {
    // Ids count up from 1, so every texture gets its own and 0 is never handed out.
    Texture next = 1;
    Texture createTexture(int, int, const std::uint8_t*) override { return next++; }
    void destroyTexture(Texture) override {}
    // Text gets a made-up size, half the font size per byte and one line high, with wrapping
    // ignored: ten letters at size 20 measure 100 by 20. The result depends only on its arguments,
    // so equal texts measure the same in both runs.
    Texture renderText(TextStyle::Font, int size, std::uint32_t, const std::string& text, int,
                       TextStyle::Align, int& w, int& h) override {
        w = static_cast<int>(text.size()) * size / 2;
        h = size;
        return next++;
    }
    void draw(Texture, const Rect&, std::uint8_t, bool, bool) override {}
    void setClip(const Rect*) override {}
};

// Plays `p` through `frames` frames twice at a window scale of 1.5; returns the drawings
// rasterized in the first and in the second run.
std::pair<std::uint64_t, std::uint64_t> rastersOverTwoRuns(Picture& p, int frames) {
    // One renderer serves both runs, since rasters kept from the first are what the second should
    // reuse. The backend is declared before it and so is destroyed after it.
    CountingBackend backend;
    Renderer renderer(backend);
    std::uint64_t runs[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        // The counter runs on over the renderer's life, so each run is the difference between its
        // value before and after.
        const std::uint64_t before = renderer.stats().rasterized;
        for (int f = 1; f <= frames; ++f) {
            p.gotoAndStop(f);
            renderer.render(p, 960, 720, 1.5);
        }
        runs[run] = renderer.stats().rasterized - before;
    }
    return {runs[0], runs[1]};
}

TEST(TitlesArt, AnimationsReuseTheirRastersFromTheSecondRunOn) {
    test::DisplayTestEnv env;
    ArtLibrary& lib = ArtLibrary::instance();
    // An empty part plays the symbol itself; otherwise part names the child whose timeline is
    // played. The limit is an upper bound for the first run, not an exact count.
    struct Case {
        std::string symbol, part;
        std::uint64_t firstRunAtMost;
    };
    // The angel only moves and fades (one raster for its whole flight), its wings flap
    // through a few sizes, and each landing burst comes in three sizes.
    std::vector<Case> cases = {{"VelvantaBonusAnimation", "animation_mc", 16},
                               {"SkarnelSlotWin10", "", 200},
                               {"PelloroBonusMessage", "", 48}};
    for (const TitleArt& t : kTitles) cases.push_back({std::string(t.word) + "SlotWin0", "", 16});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        PicturePtr pic = lib.create(c.symbol);
        Picture* anim = c.part.empty() ? pic.get() : pic->find(c.part);
        ASSERT_NE(anim, nullptr);
        // The page host drives the timeline; here every frame is shown in turn.
        auto [first, second] = rastersOverTwoRuns(*anim, anim->totalFrames());
        // The bound shows a drawing made anew on each frame: the angel's animation has 674 frames
        // and may rasterize 16 times at most. The second run shows the same frames at the same
        // scale, so it must need no raster at all.
        EXPECT_LE(first, c.firstRunAtMost);
        EXPECT_EQ(second, 0u);
    }
}

// A page as a player sees it: reels filled, one line drawn, bet markers, and in turn the
// free-games messages, the double-up panel and the info pages over it.
class TitlePageRender : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("TITLESART_SHOTS");
        // The process id in the folder's name keeps test processes running at the same time out of
        // each other's files.
        out_ = dir ? fs::path(dir)
                   : fs::temp_directory_path() / ("tavrenne-titlesart-" + std::to_string(::getpid()));
        fs::create_directories(out_);
        // TearDown deletes the folder unless this is set, so a folder named in the environment is
        // never removed.
        keep_ = dir != nullptr;
    }
    void TearDown() override {
        if (!keep_) fs::remove_all(out_);
    }
    // Kept renders are large enough to judge; the others only prove that the page renders.
    void shot(const Picture& p, const std::string& name) {
        const int w = keep_ ? 960 : 320, h = keep_ ? 720 : 240;
        EXPECT_TRUE(Screenshot::save(p, (out_ / (name + ".png")).string(), w, h)) << name;
    }
    fs::path out_;
    bool keep_ = false;
};

// One page per title is carried through all its states, and each shot includes what earlier steps
// left on it. Steps that would cover later shots undo themselves, so the order of the blocks
// matters.
TEST_F(TitlePageRender, EveryTitleComposesAndRenders) {
    test::DisplayTestEnv env;
    ArtLibrary& lib = ArtLibrary::instance();
    for (const TitleArt& t : kTitles) {
        const std::string w = t.word;
        PicturePtr page = lib.create(w + "Game");
        Picture* layer = page->find("slots_mc.slots_layer");
        ASSERT_NE(layer, nullptr) << w;
        // Symbols are added reel by reel, top to bottom, so the one at reel r and row row becomes
        // child r * 3 + row. The win below finds its cells by that index.
        for (int r = 0; r < 5; ++r)
            for (int row = 0; row < 3; ++row) {
                PicturePtr s = lib.create(w + "Slot");
                // The remainder keeps the frame between 1 and the title's symbol count. Reel 2,
                // row 1 gives 11, which is frame 12 with 13 symbols but wraps to frame 1 with 11.
                s->gotoAndStop((r * 3 + row * 4 + 1) % t.symbols + 1);
                s->setPosition(r * 114, row * 100);
                layer->addChild(s);
            }
        if (lib.hasSymbol("CommonGameLinesBet")) {
            // The nine markers all stay at the layer's origin; only their frames differ.
            for (int i = 0; i < 9; ++i) {
                PicturePtr m = lib.create("CommonGameLinesBet");
                m->gotoAndStop(i + 1);
                page->find("lines_bet_mc")->addChild(m);
            }
        }
        page->find("credits_txt")->setText("1000");
        page->find("bet_line_txt")->setText("5");
        page->find("lines_bet_txt")->setText("9");
        page->find("total_bet_txt")->setText("45");
        page->find("win_txt")->setText("WINNER PAID 120");
        page->find("message_mc")->gotoAndStop(2);
        shot(*page, "titlesart-" + w + "-idle");

        // A win on line 1 with its cells animating, the message counting the win.
        if (lib.hasSymbol("CommonGameLines")) {
            PicturePtr line = lib.create("CommonGameLines");
            line->gotoAndStop(1);
            line->find("line_mc")->gotoAndStop(4);
            page->find("lines_win_mc")->addChild(line);
        }
        // Children 1, 4 and 7 are the middle row of the first three reels. Frame 8 is set on the
        // win animation inside the slot, not on the slot, whose own frame chooses the symbol.
        for (int r = 0; r < 3; ++r)
            layer->childAt(static_cast<std::size_t>(r * 3 + 1))->childAt(0)->gotoAndStop(8);
        page->find("win_action_type_txt")->setText("LINE PAYS");
        page->find("win_action_paid_txt")->setText("100");
        // The frame is chosen before the text is written, because find sees only what is on the
        // current frame.
        page->find("message_mc")->gotoAndStop(1);
        page->find("message_mc.message_txt")->setText("100 CREDITS WON");
        page->find("win_txt")->setText("WIN 100");
        shot(*page, "titlesart-" + w + "-win");

        // Free games under way.
        page->find("red_bonus_message_mc")->setVisible(true);
        // Parts that not every page has are looked up in an if and skipped when absent; the others
        // are used directly, so a page lacking one would crash the test.
        if (Picture* wb = page->find("win_bonus_message_mc")) {
            wb->setVisible(true);
            wb->find("win_txt")->setText(w == "Pelloro" ? "WIN 340" : "340");
        }
        if (Picture* top = page->find("background_mc.top_mc")) top->gotoAndStop(2);
        page->find("message_mc")->gotoAndStop(7);
        page->find("message_mc.message_mc")->gotoAndStop(12);
        shot(*page, "titlesart-" + w + "-free");
        if (Picture* main = page->find("main_bonus_message_mc")) {
            main->setVisible(true);
            if (w == "Pelloro") {
                main->gotoAndStop(60);
                shot(*page, "titlesart-" + w + "-award");
                // Pelloro's award and total share one timeline, and its text fields exist only in
                // the closing animation, so the jump to the last frame has to come before the
                // lookups.
                main->gotoAndStop(main->totalFrames());
                main->find("win_txt")->setText("1280");
                main->find("free_games_txt")->setText("90");
            } else {
                Picture* inner = main->find("message_mc");
                if (Picture* m = inner->find("message_txt")) m->setText("15 more free games");
                shot(*page, "titlesart-" + w + "-award");
                // The total is filled in while the award is still showing, to picture the award
                // lying over it; frame 2 of the inner message then gives way to the total.
                main->find("win_txt")->setText("1280");
                shot(*page, "titlesart-" + w + "-award-covers-total");
                inner->gotoAndStop(2);
            }
            shot(*page, "titlesart-" + w + "-total");
            // Hidden again, or it would lie over the shots that follow.
            main->setVisible(false);
        }
        if (w == "Skarnel") {
            page->find("message_mc")->gotoAndStop(9);
            shot(*page, "titlesart-" + w + "-total");
        }
        if (w == "Velvanta") {
            Picture* anim = page->find("bonus_animation_mc.animation_mc");
            // Frame 330 lies in the segment of cell 7, which runs from 315 to 359, so the angel is
            // caught on its way to the middle cell. Going back to frame 1 puts it out of sight for
            // the later shots.
            anim->gotoAndStop(330);
            shot(*page, "titlesart-" + w + "-angel");
            anim->gotoAndStop(1);
        }

        // The double-up panel in place, one card shown, the red choice marked.
        PicturePtr gamble = lib.create(w + "Gamble");
        for (int i = 0; i < 6; ++i) gamble->find("card_icon_" + std::to_string(i))->gotoAndStop(i % 4 + 1);
        gamble->find("gamble_amount_txt")->setText("40");
        gamble->find("gamble_win_txt")->setText("80");
        page->find("gamble_layer_mc")->setX(0);
        page->find("gamble_layer_mc")->addChild(gamble);
        page->find("message_mc")->gotoAndStop(8);
        shot(*page, "titlesart-" + w + "-gamble");
        gamble->find("card_mc")->gotoAndStop(2);
        gamble->find("select_red_mc")->setVisible(true);
        shot(*page, "titlesart-" + w + "-gamble-card");
        // Only the panel is taken off; its layer stays at the new position.
        page->find("gamble_layer_mc")->removeChild(gamble.get());

        // Every symbol at rest and at the height of its win animation, on the reel colours.
        auto sheet = std::make_shared<Picture>();
        // The sheet is a bare picture, so its size is stated here: seven cells across and four
        // rows. Up to 14 symbols fill two rows at rest, and the same symbols lit fill the two
        // below. Symbol 9 lit goes to column 2, row 3, at 225, 335.
        sheet->setNaturalSize(7 * 110, 4 * 110);
        for (int i = 0; i < t.symbols; ++i)
            for (int lit = 0; lit < 2; ++lit) {
                PicturePtr s = lib.create(w + "Slot");
                s->gotoAndStop(i + 1);
                s->childAt(0)->gotoAndStop(lit ? 8 : 1);
                s->setPosition((i % 7) * 110 + 5, (i / 7 + 2 * lit) * 110 + 5);
                sheet->addChild(s);
            }
        shot(*sheet, "titlesart-" + w + "-symbols");

        // Info pages.
        std::vector<std::string> pages = {w + "PayTable"};
        if (w == "Velvanta") {
            pages.push_back("VelvantaInfo1");
            pages.push_back("VelvantaInfo2");
        } else {
            pages.push_back(w + "Info");
        }
        for (const std::string& name : pages) {
            PicturePtr info = lib.create(name);
            // Amounts as wide as a high bet gives them.
            for (int i = 0; i < t.symbols; ++i)
                for (int k = 1; k <= 5; ++k) {
                    const std::string base = "slot_" + std::to_string(i) + "_" + std::to_string(k);
                    // Not every symbol pays for every count, and not every pay has a double
                    // figure, so absent fields are skipped. Five of a kind shows 1250, and 2500 in
                    // the double field.
                    if (Picture* a = info->find(base + "_txt")) a->setText(std::to_string(250 * k));
                    if (Picture* d = info->find(base + "_double_txt")) d->setText(std::to_string(500 * k));
                }
            page->find("pay_table_layer_mc")->addChild(info);
            shot(*page, "titlesart-" + name);
            // Each info page is removed before the next is added, so no shot shows two of them.
            page->find("pay_table_layer_mc")->removeChild(info.get());
        }
    }
    // The gorrel's wink and a moment of each dance.
    auto gorrels = std::make_shared<Picture>();
    gorrels->setNaturalSize(5 * 110, 110);
    const int moments[] = {1, 6, 40, 200, 420};
    for (int k = 0; k < 5; ++k) {
        PicturePtr g = lib.create("SkarnelSlot");
        // Frame 11 is symbol 10, the gorrel, whose win animation is the SkarnelSlotWin10 tested
        // above.
        g->gotoAndStop(11);
        g->childAt(0)->gotoAndStop(moments[k]);
        g->setPosition(k * 110 + 5, 5);
        gorrels->addChild(g);
    }
    shot(*gorrels, "titlesart-Skarnel-gorrel");

    // Pelloro's award and closing animations, frame by frame.
    auto pelloro = std::make_shared<Picture>();
    // Six moments stand three to a row in cells of 430 by 230; the fifth, k = 4, goes to 435, 235.
    pelloro->setNaturalSize(3 * 430, 2 * 230);
    const int frames[] = {4, 14, 40, 82, 100, 150};
    for (int k = 0; k < 6; ++k) {
        PicturePtr m = lib.create("PelloroBonusMessage");
        m->gotoAndStop(frames[k]);
        // The early moments come before the closing animation and have no such fields yet, hence
        // the checks.
        if (Picture* win = m->find("win_txt")) win->setText("1280");
        if (Picture* games = m->find("free_games_txt")) games->setText("90");
        m->setPosition((k % 3) * 430 + 5, (k / 3) * 230 + 5);
        pelloro->addChild(m);
    }
    shot(*pelloro, "titlesart-Pelloro-messages");
    // Anything logged while the pages were composed and rendered fails the test, even if every
    // shot was saved.
    for (const std::string& e : env.log.lines()) ADD_FAILURE() << e;
}

} // namespace
} // namespace tav
