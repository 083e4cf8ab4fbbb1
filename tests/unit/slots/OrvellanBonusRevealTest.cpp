#include "../display/DisplayTestEnv.h"
#include "TestSupport.h"

#include "display/ArtLibrary.h"
#include "display/Stage.h"
#include "platform/sdl/Screenshot.h"
#include "slots/engine/page/ReelsView.h"
#include "slots/titles/orvellan/OrvellanBonusReveal.h"
#include "slots/titles/orvellan/OrvellanSlot.h"
#include "ui/IntervalsHolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace tav {
namespace {

constexpr int kBonus = 12;

// A window with bonus symbols at the given cells and plain symbols elsewhere (no reel repeats).
SlotWindow windowWithBonusAt(const std::vector<int>& cells) {
    SlotWindow w{};
    for (int c = 0; c < kCells; ++c) w[static_cast<std::size_t>(c)] = c % kRows + 3 * ((c / kRows) % 2);
    for (int c : cells) w[static_cast<std::size_t>(c)] = kBonus;
    return w;
}

// The reel window of a page: 20 symbol pictures in a layer, a reveal on the page's named timers.
struct RevealFixture : ::testing::Test {
    test::DisplayTestEnv env;
    IntervalsHolder timers;
    PicturePtr layer = std::make_shared<Picture>();
    ReelsView reels;
    OrvellanBonusReveal reveal{timers};
    std::vector<std::pair<std::int64_t, std::string>> sounds;
    int entryDraws = 0;

    RevealFixture() {
        reels.initSlots(*layer, "OrvellanSlot", kOrvellanParams, windowWithBonusAt({}),
                        [](int, int, int) { return 10; });
        reveal.playSound = [this](const std::string& name) { sounds.emplace_back(env.loop.nowMs(), name); };
    }
    OrvellanBonusReveal::EntryDraw entryDraw() {
        return [this](int, int row0, int row1) {
            ++entryDraws;
            for (int s = 0; s < 13; ++s)
                if (s != row0 && s != row1) return s;
            return 0;
        };
    }
    int masksInLayer() const {
        int n = 0;
        for (std::size_t i = 0; i < layer->numChildren(); ++i)
            if (layer->childAt(i)->symbol() == "OrvellanSlotMask") ++n;
        return n;
    }
};

TEST(OrvellanBonusRevealSounds, BonusSymbolsSoundByStepAndCountBefore) {
    using Sounds = std::map<int, std::string>; // step -> sound
    struct Case {
        std::vector<int> cells; // owned: a list member would outlive its array
        Sounds expected;
    };
    const std::vector<Case> cases = {
        // cells 0, 4, 8 are steps 0, 4, 9
        {{0, 4, 8}, {{0, "ORVBonusSlot1"}, {4, "ORVBonusSlot2"}, {9, "ORVBonusSlot3"}}},
        // step 13 (cell 13) never sounds, even after two
        {{0, 3, 13}, {{0, "ORVBonusSlot1"}, {2, "ORVBonusSlot2"}}},
        // step 14 sounds only after two before
        {{0, 3, 14}, {{0, "ORVBonusSlot1"}, {2, "ORVBonusSlot2"}, {14, "ORVBonusSlot3"}}},
        {{3, 14}, {{2, "ORVBonusSlot1"}}},
        // steps 10-12 (cells 10, 12, 11) sound only after one before
        {{10}, {}},
        {{1, 12}, {{1, "ORVBonusSlot1"}, {11, "ORVBonusSlot2"}}},
        // a bonus symbol without a sound still counts for the later ones
        {{10, 13, 14}, {{14, "ORVBonusSlot3"}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const auto got = OrvellanBonusReveal::revealSounds(windowWithBonusAt(c.cells), kBonus);
        Sounds actual;
        for (int p = 0; p < OrvellanBonusReveal::kSteps; ++p)
            if (!got[static_cast<std::size_t>(p)].empty()) actual[p] = got[static_cast<std::size_t>(p)];
        EXPECT_EQ(actual, c.expected) << "bonus cells " << ::testing::PrintToString(c.cells);
    }
}

TEST_F(RevealFixture, SetUpPlacesFifteenClosedMasksOverTheCellsWithLightsOutOfStep) {
    reveal.setUp(*layer);
    ASSERT_EQ(reveal.masksShown(), 15);
    EXPECT_EQ(masksInLayer(), 15);
    // the masks lie over the symbol pictures
    EXPECT_EQ(layer->childAt(layer->numChildren() - 15)->symbol(), "OrvellanSlotMask");
    for (int i = 0; i < kCells; ++i) {
        Picture* m = reveal.mask(i);
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->x(), (i / 3) * 114) << i;
        EXPECT_EQ(m->y(), (i % 3) * 100) << i;
        EXPECT_EQ(m->currentFrame(), 1) << i;
        Picture* lights = m->child("lights_mc");
        ASSERT_NE(lights, nullptr);
        EXPECT_TRUE(lights->isPlaying());
        EXPECT_EQ(lights->currentFrame(), (((i / 3) % 3 + i) % 3) * 2 + 1) << i;
    }
    // neighbours down a reel run out of step
    EXPECT_EQ(reveal.mask(0)->child("lights_mc")->currentFrame(), 1);
    EXPECT_EQ(reveal.mask(1)->child("lights_mc")->currentFrame(), 3);
    EXPECT_EQ(reveal.mask(2)->child("lights_mc")->currentFrame(), 5);
}

TEST_F(RevealFixture, WindowIsShownUnderTheMasksAtOnceAndHiddenPicturesDoNotRepeat) {
    const SlotWindow w = windowWithBonusAt({0, 4, 8});
    reveal.setUp(*layer);
    reveal.start(w, reels, entryDraw(), kBonus, [] {});
    for (int r = 0; r < kReels; ++r) {
        for (int row = 0; row < kRows; ++row) {
            Picture* p = reels.getSlotMc(r, row);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(ReelsView::symbolOf(*p), w[static_cast<std::size_t>(cellOf(r, row))]);
        }
        Picture* hidden = reels.hiddenMc(r);
        ASSERT_NE(hidden, nullptr);
        EXPECT_NE(ReelsView::symbolOf(*hidden), w[static_cast<std::size_t>(cellOf(r, 0))]);
        EXPECT_NE(ReelsView::symbolOf(*hidden), w[static_cast<std::size_t>(cellOf(r, 1))]);
    }
    EXPECT_EQ(entryDraws, 5);
    // nothing has opened yet
    for (int i = 0; i < kCells; ++i) EXPECT_EQ(reveal.mask(i)->currentFrame(), 1);
}

// Walks the reveal in 50 ms slices (every timer falls on a multiple of 50) and records when each
// mask opened and went, when each sound played and when the reveal ended.
TEST_F(RevealFixture, DiagonalSweepTimesMasksSoundsAndTheEnd) {
    reveal.setUp(*layer);
    int done = 0;
    std::int64_t doneAt = -1;
    reveal.start(windowWithBonusAt({0, 4, 8}), reels, entryDraw(), kBonus, [&] {
        ++done;
        doneAt = env.loop.nowMs();
    });
    std::array<std::int64_t, kCells> openedAt{}, removedAt{};
    openedAt.fill(-1);
    removedAt.fill(-1);
    std::vector<int> openOrder;
    for (std::int64_t t = 50; t <= 5000; t += 50) {
        env.loop.advance(50);
        for (int c = 0; c < kCells; ++c) {
            const auto i = static_cast<std::size_t>(c);
            Picture* m = reveal.mask(c);
            if (m && openedAt[i] < 0 && m->currentFrame() != 1) {
                openedAt[i] = t;
                openOrder.push_back(c);
                EXPECT_EQ(m->currentLabel(), "f1");
                EXPECT_TRUE(m->isPlaying());
            }
            if (!m && removedAt[i] < 0) removedAt[i] = t;
        }
    }
    // the sweep: top left to bottom right, one cell every 250 ms from 250 ms on
    EXPECT_EQ(openOrder, (std::vector<int>{0, 1, 3, 2, 4, 6, 5, 7, 9, 8, 10, 12, 11, 13, 14}));
    for (int p = 0; p < 15; ++p)
        EXPECT_EQ(openedAt[static_cast<std::size_t>(OrvellanBonusReveal::bonusSpinOrder[p])], 250 * (p + 1))
            << p;
    // the mask of cell p goes 450 ms after step p, 650 ms at the end of a diagonal
    for (int p = 0; p < 15; ++p) {
        const bool longer = p == 0 || p == 2 || p == 5 || p == 8 || p == 11 || p == 13;
        EXPECT_EQ(removedAt[static_cast<std::size_t>(p)], 250 * (p + 1) + 450 + (longer ? 200 : 0)) << p;
        // and never before it has opened
        EXPECT_GE(removedAt[static_cast<std::size_t>(p)], openedAt[static_cast<std::size_t>(p)] + 400) << p;
    }
    // each bonus symbol sounds 200 ms after its step
    EXPECT_EQ(sounds, (std::vector<std::pair<std::int64_t, std::string>>{{250 + 200, "ORVBonusSlot1"},
                                                                         {1250 + 200, "ORVBonusSlot2"},
                                                                         {2500 + 200, "ORVBonusSlot3"}}));
    // the win presentation follows 250 ms after the last mask: 15 x 250 + 450 + 250
    EXPECT_EQ(done, 1);
    EXPECT_EQ(doneAt, 15 * 250 + 450 + 250);
    EXPECT_FALSE(reveal.running());
    EXPECT_EQ(reveal.step(), 15);
    EXPECT_EQ(masksInLayer(), 0);
    EXPECT_TRUE(timers.intervalNames().empty());
    EXPECT_TRUE(timers.timeoutNames().empty());
}

TEST_F(RevealFixture, StepsRunOnTheNamedTimersOfThePage) {
    reveal.setUp(*layer);
    reveal.start(windowWithBonusAt({0}), reels, entryDraw(), kBonus, [] {});
    EXPECT_EQ(timers.intervalNames(), std::vector<std::string>{"OrvellanEndBonusSpin"});
    env.loop.advance(250);
    EXPECT_TRUE(timers.hasTimeout("OrvellanPlayBonusSpinSoundsAtIndex0"));
    EXPECT_TRUE(timers.hasTimeout("OrvellanPlayBonusHideSlotMask0"));
    env.loop.advance(250 * 14);
    EXPECT_FALSE(timers.hasInterval("OrvellanEndBonusSpin")); // removed after step 14
    EXPECT_TRUE(timers.hasTimeout("OrvellanPlayBonusHideSlotMask14"));
    env.loop.advance(450);
    EXPECT_TRUE(timers.hasTimeout("OrvellanStopScrolling"));
}

TEST_F(RevealFixture, EveryFreeSpinRevealsAgainWithTheSameMasks) {
    int done = 0;
    std::vector<Picture*> first;
    for (int spin = 0; spin < 3; ++spin) {
        reveal.setUp(*layer);
        ASSERT_EQ(masksInLayer(), 15);
        std::vector<Picture*> now;
        for (int c = 0; c < kCells; ++c) now.push_back(reveal.mask(c));
        if (spin == 0) first = now;
        EXPECT_EQ(now, first); // made once, reused
        reveal.start(windowWithBonusAt({}), reels, entryDraw(), kBonus, [&] { ++done; });
        env.loop.advance(4450);
        EXPECT_EQ(done, spin + 1);
        EXPECT_EQ(masksInLayer(), 0);
    }
    EXPECT_TRUE(sounds.empty());
}

TEST_F(RevealFixture, CancelAndPageExitStopEverything) {
    struct Exit {
        const char* how;
        void (*stop)(RevealFixture&);
    };
    const Exit exits[] = {
        {"cancel", [](RevealFixture& f) { f.reveal.cancel(); }},
        // the page host clears every named timer of the page it removes
        {"page exit", [](RevealFixture& f) { f.timers.clearAll(); }},
    };
    for (const Exit& e : exits) {
        sounds.clear();
        int done = 0;
        reveal.setUp(*layer);
        reveal.start(windowWithBonusAt({0, 4, 8}), reels, entryDraw(), kBonus, [&] { ++done; });
        env.loop.advance(1100); // four steps in, the first sound played
        ASSERT_EQ(sounds.size(), 1u) << e.how;
        e.stop(*this);
        env.loop.advance(6000);
        EXPECT_EQ(done, 0) << e.how;
        EXPECT_EQ(sounds.size(), 1u) << e.how;
        EXPECT_TRUE(timers.intervalNames().empty()) << e.how;
        EXPECT_TRUE(timers.timeoutNames().empty()) << e.how;
        if (std::string(e.how) == "cancel") {
            EXPECT_FALSE(reveal.running());
            EXPECT_EQ(masksInLayer(), 0);
        }
        reveal.cancel();
    }
    // a reveal may run again after either
    int done = 0;
    reveal.setUp(*layer);
    reveal.start(windowWithBonusAt({}), reels, entryDraw(), kBonus, [&] { ++done; });
    env.loop.advance(4450);
    EXPECT_EQ(done, 1);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The reel window as a player sees it before, during and after a reveal.
TEST_F(RevealFixture, MasksHideTheWindowAndLeaveItExactlyAsWithout) {
    layer->setNaturalSize(556, 300);
    // on the stage, so that the masks' timelines play
    Stage::instance().root().addChild(layer);
    Stage::instance().start();
    const SlotWindow w = windowWithBonusAt({0, 4, 8});
    // A folder of this test's own: suites of other builds may run this test at the same time.
    const test::TempDir shots("tavrenne-reveal");
    const auto shot = [&](const char* name) {
        const std::string path = (shots.path() / (std::string(name) + ".png")).string();
        EXPECT_TRUE(Screenshot::save(*layer, path, 556, 300)) << path;
        return fileBytes(path);
    };
    // the same window without any mask, for comparison
    reveal.start(w, reels, {}, kBonus, [] {});
    reveal.cancel();
    const std::string bare = shot("bare");

    reveal.setUp(*layer);
    reveal.start(w, reels, {}, kBonus, [] {});
    const std::string closed = shot("closed");
    env.loop.advance(1500); // five cells opened, two masks gone
    const std::string midway = shot("midway");
    env.loop.advance(3000);
    const std::string after = shot("after");

    EXPECT_NE(closed, bare);
    EXPECT_NE(midway, closed);
    EXPECT_NE(midway, bare);
    EXPECT_EQ(after, bare);

    // the next free spin closes the same masks again, looking as new
    reveal.setUp(*layer);
    reveal.start(w, reels, {}, kBonus, [] {});
    EXPECT_EQ(shot("closed-again"), closed);
}

TEST_F(RevealFixture, TimersLeftBehindByADestroyedRevealDoNothing) {
    int done = 0;
    {
        OrvellanBonusReveal gone{timers};
        gone.playSound = [this](const std::string& name) { sounds.emplace_back(env.loop.nowMs(), name); };
        gone.setUp(*layer);
        gone.start(windowWithBonusAt({0}), reels, entryDraw(), kBonus, [&] { ++done; });
        env.loop.advance(300);
    }
    env.loop.advance(6000);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(sounds.empty());
}

} // namespace
} // namespace tav
