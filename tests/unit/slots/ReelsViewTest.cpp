// The reel stop on its own: countdowns and stop sounds from the target window, the
// timing of the five reels, the rest positions, the no-repeat rule of the pictures
// that pass by, and the add-scroll sound of the titles that have one.
#include "../display/DisplayTestEnv.h"
#include "SlotPageTestEnv.h"

#include "slots/engine/page/ReelsView.h"
#include "slots/titles/orvellan/OrvellanSlot.h"

#include <algorithm>
#include <array>
#include <random>

namespace tav::test {
namespace {

class ReelsViewTest : public ::testing::Test {
protected:
    ReelsViewTest() : env(art.dir.string()) {
        reels.fillerDraw = [this](int, const int* ex, int n) {
            for (;;) {
                const int s = static_cast<int>(gen() % 13);
                if (std::find(ex, ex + n, s) == ex + n) return s;
            }
        };
        reels.playSound = [this](const std::string& name) { sounds.emplace_back(tick, name); };
        reels.addScrollSound = [this] { ++addScroll; };
    }
    void build(const TitleParams& p, const SlotWindow& start = kLosing) {
        reels.initSlots(layer, "OrvellanSlot", p, start, [](int, int row0, int row1) {
            for (int s = 0;; ++s)
                if (s != row0 && s != row1) return s;
        });
    }
    // Runs the stop to its end; the tick at which it ended.
    int runStop(const SlotWindow& target, bool checkRepeats = true) {
        reels.prepareStop(target, "ORVBonusSlot");
        for (tick = 1; tick < 400; ++tick) {
            const bool done = reels.tick();
            if (checkRepeats) expectNoRepeats();
            if (done) return tick;
        }
        return -1;
    }
    // Three pictures in a row on one reel never show the same symbol twice.
    void expectNoRepeats() {
        for (int r = 0; r < kReels; ++r) {
            std::vector<std::pair<double, int>> col;
            for (int k = 0; k < 4; ++k) {
                const Picture* p = reels.picture(r, k);
                col.emplace_back(p->y(), ReelsView::symbolOf(*p));
            }
            std::sort(col.begin(), col.end());
            for (int i = 0; i + 2 < 4; ++i) {
                const int a = col[i].second, b = col[i + 1].second, c = col[i + 2].second;
                ASSERT_TRUE(a != b && b != c && a != c) << "reel " << r << " tick " << tick;
            }
        }
    }
    std::vector<int> ticksOf(const std::string& name) const {
        std::vector<int> t;
        for (const auto& [at, n] : sounds)
            if (n == name) t.push_back(at);
        return t;
    }

    SlotPageTestArt art;
    DisplayTestEnv env;
    Picture layer;
    ReelsView reels;
    std::mt19937 gen{42};
    int tick = 0;
    int addScroll = 0;
    std::vector<std::pair<int, std::string>> sounds;
};

TEST_F(ReelsViewTest, FiveReelsStopLeftToRightOnTheTarget) {
    build(kOrvellanParams);
    for (int spin = 0; spin < 20; ++spin) {
        sounds.clear();
        const SlotWindow target = spin % 2 ? kFiveZeros : kThreeBonus;
        ASSERT_EQ(runStop(target), 43) << spin;
        for (int r = 0; r < kReels; ++r) {
            std::vector<double> ys;
            for (int k = 0; k < 4; ++k) ys.push_back(reels.picture(r, k)->y());
            std::sort(ys.begin(), ys.end());
            EXPECT_EQ(ys, (std::vector<double>{-100, 0, 100, 200}));
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(ReelsView::symbolOf(*reels.getSlotMc(r, row)),
                          target[static_cast<std::size_t>(r * 3 + row)]);
        }
        if (target == kFiveZeros) {
            EXPECT_EQ(ticksOf("SoundStopSpin"), (std::vector<int>{11, 17, 23, 29, 35}));
        } else {
            // Bonus symbols on reels 0, 1 and 2 sound 1, 2 and 3 as those reels come to rest.
            EXPECT_EQ(ticksOf("SoundORVBonusSlot1"), std::vector<int>{13});
            EXPECT_EQ(ticksOf("SoundORVBonusSlot2"), std::vector<int>{19});
            EXPECT_EQ(ticksOf("SoundORVBonusSlot3"), std::vector<int>{25});
            EXPECT_EQ(ticksOf("SoundStopSpin"), (std::vector<int>{29, 35}));
        }
    }
    EXPECT_EQ(addScroll, 0); // Orvellan has no add-scroll sound
}

// Each tick's step is handed on as a glide over the tick, from the loop's time of the tick: a
// moving reel glides by its step (a picture that re-entered at the top glides from above the
// window, not back across it), a reel at rest stands still.
TEST_F(ReelsViewTest, EveryStepGlidesOverItsTickAndAReelAtRestStands) {
    build(kOrvellanParams);
    reels.prepareStop(kFiveZeros, "");
    env.loop.advance(1000);
    bool sawRest = false, sawEntry = false;
    for (int t = 1; t < 400; ++t) {
        std::array<std::array<double, 4>, kReels> before{};
        for (int r = 0; r < kReels; ++r)
            for (int k = 0; k < 4; ++k) before[r][k] = reels.picture(r, k)->y();
        const bool done = reels.tick();
        for (int r = 0; r < kReels; ++r) {
            const double step =
                reels.picture(r, 0)->y() - before[r][0] +
                (before[r][0] == 3 * kOrvellanParams.slotHeight ? 4 * kOrvellanParams.slotHeight : 0);
            for (int k = 0; k < 4; ++k) {
                const Picture& p = *reels.picture(r, k);
                const bool entered = before[r][k] == 3 * kOrvellanParams.slotHeight;
                sawEntry |= entered;
                // A picture at rest has no glide; a moving one glides by its own step.
                EXPECT_EQ(p.motionX(), 0);
                EXPECT_EQ(p.motionY(), step) << "reel " << r << " tick " << t;
                if (entered) {
                    EXPECT_EQ(p.y() - p.motionY(), -kOrvellanParams.slotHeight)
                        << "reel " << r << " tick " << t;
                }
            }
            sawRest |= step == 0;
        }
        if (done) break;
        env.loop.advance(ReelsView::kTickMs);
    }
    EXPECT_TRUE(sawRest);
    EXPECT_TRUE(sawEntry);
}

TEST_F(ReelsViewTest, BonusStopSoundsWhileThreeAreStillPossible) {
    build(kOrvellanParams);
    struct Case {
        SlotWindow window;
        std::array<const char*, 5> sounds;
    };
    const Case cases[] = {
        // Only on reel 3: no bonus stop sound (three are no longer possible).
        {reelsOf({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {12, 1, 2}, {4, 5, 6}}}), {"", "", "", "", ""}},
        // Reels 1 and 3: the second one sounds 2.
        {reelsOf({{{1, 2, 3}, {12, 5, 6}, {7, 8, 9}, {12, 1, 2}, {4, 5, 6}}}),
         {"", "ORVBonusSlot1", "", "ORVBonusSlot2", ""}},
        // Reels 0 and 4: none on reel 4.
        {reelsOf({{{12, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 2, 3}, {12, 5, 6}}}),
         {"ORVBonusSlot1", "", "", "", ""}},
        // Reels 2, 3, 4 after none: 1, 2, 3.
        {reelsOf({{{1, 2, 3}, {4, 5, 6}, {12, 8, 9}, {12, 1, 2}, {12, 5, 6}}}),
         {"", "", "ORVBonusSlot1", "ORVBonusSlot2", "ORVBonusSlot3"}},
    };
    for (const Case& c : cases) {
        reels.prepareStop(c.window, "ORVBonusSlot");
        for (int r = 0; r < kReels; ++r) EXPECT_EQ(reels.bonusStopSounds()[r], c.sounds[r]) << r;
    }
    // A reel with a bonus stop sound plays it instead of SoundStopSpin.
    runStop(cases[1].window, false);
    EXPECT_EQ(ticksOf("SoundStopSpin").size(), 3u);
    EXPECT_EQ(ticksOf("SoundORVBonusSlot2"), std::vector<int>{31});
}

TEST_F(ReelsViewTest, ReelsRightOfTheSecondBonusTurnLongerAndSoundTheAddScroll) {
    TitleParams p = kOrvellanParams;
    p.stopScrollingAdd = 7;
    p.addScrollSound = "AddScroll";
    build(p);
    const SlotWindow w = reelsOf({{{12, 2, 3}, {12, 5, 6}, {7, 8, 9}, {1, 2, 3}, {4, 5, 6}}});
    reels.prepareStop(w, "ORVBonusSlot");
    EXPECT_EQ(reels.countdowns(), (std::array<int, 5>{1, 4, 7 + 7, 10 + 14, 13 + 21}));
    EXPECT_EQ(reels.addScrollReel(), 1);
    const int end = runStop(w);
    EXPECT_EQ(end, 43 + 2 * 21);
    // One add-scroll sound as each reel from the second bonus symbol's up to reel 3 rests.
    EXPECT_EQ(addScroll, 3);
}

} // namespace
} // namespace tav::test
