#include "SlotTitles.h"

#include "RiggedRandomSources.h"
#include "RiggedWindows.h"

#include "HeadlessServices.h"
#include "platform/Random.h"
#include "slots/catalog/TitleRegistry.h"

#include <optional>
#include <utility>

using namespace tav;
using namespace tav::test;

namespace {

TEST(TitleRegistry, EachIdGetsItsTitlesTablesAndLosingWindows) {
    SystemRandom gen(21);
    StandardRandomSources src(gen);
    const std::vector<int> ids(slotGameIds().begin(), slotGameIds().end());
    // The first list runs by id and the second in lobby order, so a new title has to be entered in
    // both.
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 9, 12, 20, 69}));
    const std::vector<int> byRating(slotGameIdsByRating().begin(), slotGameIdsByRating().end());
    EXPECT_EQ(byRating, (std::vector<int>{2, 9, 20, 12, 4, 69}));
    for (int id : ids) {
        ASSERT_TRUE(isSlotGame(id));
        const TitleMath* math = titleMath(id);
        ASSERT_NE(math, nullptr);
        // Holds only while no rigged windows are installed, which is one reason the fixture below
        // removes them after each test.
        EXPECT_EQ(math, ownTitleMath(id));
        EXPECT_EQ(math->params().gameId, id);
        EXPECT_EQ(slotGameIdOfWord(math->params().titleWord), id);
        for (int i = 0; i < 200; ++i) {
            const SlotWindow w = math->getRandomNullSlots(src);
            for (int s : w) ASSERT_LT(s, math->params().symbolCount);
            ASSERT_EQ(math->getWin(w, 9), 0) << id;
        }
    }
}

// The ids lie beside real ones, such as 70 after 69. Words match whole and in any letter case: one
// letter more or less, an empty word or the id written as text finds nothing.
TEST(TitleRegistry, AnIdOrWordThatNamesNoTitleGetsNothing) {
    for (int id : {0, 1, 3, -2, 70, 1000}) {
        EXPECT_FALSE(isSlotGame(id)) << id;
        EXPECT_EQ(titleMath(id), nullptr) << id;
        EXPECT_EQ(ownTitleMath(id), nullptr) << id;
    }
    const std::pair<const char*, std::optional<int>> words[] = {
        {"Orvellan", 2},           {"hollorin", 69},   {"SKARNEL", 12},    {"Orvellans", std::nullopt},
        {"Orvella", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt}};
    for (const auto& [word, id] : words) EXPECT_EQ(slotGameIdOfWord(word), id) << word;
}

TEST(TitleRegistry, TheTerminalsRecordsComeInLobbyOrderWithTheirTitlesLosingWindow) {
    const std::span<const GameRecordSpec> records = slotGameRecords();
    ASSERT_EQ(records.size(), slotGameIdsByRating().size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int id = records[i].gameId;
        EXPECT_EQ(id, slotGameIdsByRating()[i]);
        // The same draw as the title's own losing-window draw, value for value.
        SystemRandom a(5), b(5);
        // Two generators with the same seed give both sides the same values; a shared one would
        // hand the second draw different values from the first.
        StandardRandomSources sa(a), sb(b);
        EXPECT_EQ(records[i].firstWindow(sa), ownTitleMath(id)->getRandomNullSlots(sb)) << id;
    }
}

class RiggedWindowsTest : public ::testing::Test {
protected:
    test::HeadlessServices env;
    void SetUp() override { RiggedWindows::install(); }
    // The installation outlives a single test, so without this later tests in the same process
    // would get the rigged objects and any windows still queued.
    void TearDown() override { RiggedWindows::resetForRestart(); }

    SystemRandom gen{4};
    StandardRandomSources base{gen};
    RiggedRandomSources src{base};
};

// Takes one state through three spins. The bank of 100 in the second allows a win of at most 10,
// so it cannot award free games, which come with a win of 45, and the third is still a paid spin.
TEST_F(RiggedWindowsTest, TheNextOutcomeDrawTakesTheQueuedWindowThroughTheForcedLossTestAndTheBank) {
    const SlotWindow wilds = windowOf({{{0, 11, 2}, {3, 11, 5}, {6, 11, 8}, {0, 11, 2}, {3, 11, 5}}});
    ASSERT_TRUE(RiggedWindows::push(2, wilds));
    const TitleMath& math = *titleMath(2);

    // A forced loss draws no outcome window: the queued one waits.
    src.queuePool({0.0});
    SpinState s;
    EXPECT_TRUE(math.getScrollingGameResult(s, TerminalMoney{.maxWin = 1e9}, src).forcedLoss);
    EXPECT_EQ(RiggedWindows::pending(2), 1u);

    // The bank refuses it: used up, a fresh window follows.
    src.queuePool({0.99});
    // The wilds would need 90040, far above 100. A refused window is not put back in the queue, so
    // at least one more draw follows.
    SpinOutcome o = math.getScrollingGameResult(s, TerminalMoney{.maxWin = 100}, src);
    EXPECT_GE(o.draws, 2);
    EXPECT_NE(s.slots, wilds);
    EXPECT_EQ(RiggedWindows::pending(2), 0u);

    // Accepted: the window and its pay stand.
    ASSERT_TRUE(RiggedWindows::push(2, wilds));
    src.queuePool({0.99});
    o = math.getScrollingGameResult(s, TerminalMoney{.maxWin = 1e9}, src);
    EXPECT_EQ(s.slots, wilds);
    // Five wilds on line 1, and symbol 0 with a wild (2, doubled) on line 4.
    EXPECT_EQ(s.paid, 9000 + 4);
    // Other titles' queues are their own.
    EXPECT_EQ(RiggedWindows::pending(4), 0u);
}

TEST_F(RiggedWindowsTest, WindowsWithSymbolsTheTitleDoesNotHaveAreRefusedAndResetRestoresTheGame) {
    SlotWindow w{};
    // Symbol 11 is one past Skarnel's last but is the wild in Orvellan, so the same window is
    // refused for one title and queued for the other.
    w[3] = 11;
    EXPECT_FALSE(RiggedWindows::push(12, w)); // Skarnel has symbols 0-10
    EXPECT_TRUE(RiggedWindows::push(2, w));
    w[0] = -1;
    EXPECT_FALSE(RiggedWindows::push(2, w));
    EXPECT_FALSE(RiggedWindows::push(5, SlotWindow{}));
    RiggedWindows::resetForRestart();
    // One window was still queued from the accepted push above, so the 0 shows that the reset
    // empties the queues.
    EXPECT_EQ(RiggedWindows::pending(2), 0u);
    EXPECT_EQ(titleMath(2), &OrvellanSlot::math());
}

TEST_F(RiggedWindowsTest, AWindowForAnIdThatNamesNoTitleIsRefusedAndLoggedNeverGivenToAnotherTitle) {
    for (int id : {0, 3, 70}) {
        env.log.clear();
        EXPECT_FALSE(RiggedWindows::push(id, SlotWindow{})) << id;
        EXPECT_TRUE(env.log.contains("window for game " + std::to_string(id) + " refused")) << id;
        EXPECT_EQ(RiggedWindows::pending(id), 0u);
    }
    // A refused window must not have slipped into a real title's queue either, where it would
    // decide that title's next spin.
    for (int id : slotGameIds()) EXPECT_EQ(RiggedWindows::pending(id), 0u) << id;
}

} // namespace
