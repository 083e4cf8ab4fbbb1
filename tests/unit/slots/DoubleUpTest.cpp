/*
 * Plays double-up guesses through DoubleUp::selectCard and checks the result, the card shown, the
 * new win and the card history. Queued random values fix the chance and the card where exact
 * outcomes matter; otherwise draws come from a seeded generator. The counts of pooled and direct
 * draws also show which source a title uses and when no chance is drawn at all.
 */
#include "SlotTitles.h"

#include "RiggedRandomSources.h"

#include "platform/Random.h"
#include "slots/engine/DoubleUp.h"

using namespace tav;
using namespace tav::test;

namespace {

// Each member is built from the one above it, so the declaration order must stay as it is.
struct DoubleUpFixture {
    SystemRandom gen{5};
    StandardRandomSources base{gen};
    RiggedRandomSources src{base};
};

TEST(DoubleUp, AGuessIsRightOnDrawsUpToHalfThePercentageAndShowsACardOfItsColour) {
    struct Case {
        int colour;
        int chance;       // randRange(1, 100) result
        int withinColour; // randRange(0, 1) result
        int result;
        int card;
        int paid;
    };
    // Cards 0 and 1 are red, 2 and 3 black. A wrong guess shows the other colour: red with chance
    // 48 and withinColour 0 gives card 2.
    const Case cases[] = {
        {kColourRed, 1, 0, 1, 0, 20},   {kColourRed, 47, 1, 1, 1, 20},   {kColourRed, 48, 0, 0, 2, 0},
        {kColourRed, 100, 1, 0, 3, 0},  {kColourBlack, 47, 0, 1, 2, 20}, {kColourBlack, 47, 1, 1, 3, 20},
        {kColourBlack, 48, 0, 0, 0, 0}, {kColourBlack, 90, 1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        DoubleUpFixture f;
        // The range starts at 1, so the step is one less than the result: 47 is step 46 of 100.
        f.src.queuePool({unitFor(c.chance - 1, 100)});
        f.src.queueDirect({unitFor(c.withinColour, 2)});
        SpinState s{.isTaken = false, .gamble = 1, .paid = 10, .gambleIcons = {0, 1, 2, 3, 0, 1}};
        const GambleResult r =
            DoubleUp<OrvellanSlot>::selectCard(s, TerminalMoney{.maxWin = 200}, c.colour, f.src);
        EXPECT_EQ(r.gambleResult, c.result) << c.chance;
        EXPECT_EQ(r.card, c.card) << c.chance;
        EXPECT_EQ(s.paid, c.paid) << c.chance;
        EXPECT_EQ(s.gamble, 2);
        // The history keeps six cards, the new one first, the oldest dropped.
        EXPECT_EQ(s.gambleIcons, (std::array<int, 6>{c.card, 0, 1, 2, 3, 0}));
        // Nothing left over means the chance was taken from the pool and the card from the direct
        // source.
        EXPECT_EQ(f.src.pendingPool() + f.src.pendingDirect(), 0u);
    }
}

// A win of 10 would double to 20, which a bank of 150 cannot cover but 200 just can.
TEST(DoubleUp, ADoubledWinTheBankCannotHoldIsAlwaysLostWithoutAChanceDraw) {
    DoubleUpFixture f;
    for (int i = 0; i < 200; ++i) {
        SpinState s{.isTaken = false, .paid = 10};
        const GambleResult r =
            DoubleUp<OrvellanSlot>::selectCard(s, TerminalMoney{.maxWin = 150}, kColourRed, f.src);
        ASSERT_EQ(r.gambleResult, 0);
        // Red was guessed, so the forced loss must show a black card.
        ASSERT_GE(r.card, 2);
        ASSERT_EQ(s.paid, 0);
    }
    EXPECT_EQ(f.src.pooledDraws(), 0u);
    // With 200 the doubled win fits and the chance decides.
    int right = 0;
    // Over 4000 guesses the standard error is about 0.008, so the tolerance of 0.03 is nearly four
    // of them.
    for (int i = 0; i < 4000; ++i) {
        SpinState s{.isTaken = false, .paid = 10};
        right += DoubleUp<OrvellanSlot>::selectCard(s, TerminalMoney{.maxWin = 200}, kColourBlack, f.src)
                     .gambleResult;
    }
    EXPECT_NEAR(right / 4000.0, 0.47, 0.03);
}

TEST(DoubleUp, FiveRightGuessesOnThreeGive96AndSkarnelDrawsItsChanceDirectly) {
    DoubleUpFixture f;
    SpinState s{.isTaken = false, .paid = 3};
    for (int i = 0; i < 5; ++i) {
        // Both values are queued as direct, the chance first: step 0 gives 1, a right guess, and
        // 0.0 then picks card 0.
        f.src.queueDirect({unitFor(0, 100), 0.0});
        EXPECT_EQ(DoubleUp<SkarnelSlot>::selectCard(s, TerminalMoney{.maxWin = 1e6}, kColourRed, f.src)
                      .gambleResult,
                  1);
    }
    // The win doubles each time: 3, 6, 12, 24, 48, 96.
    EXPECT_EQ(s.paid, 96);
    EXPECT_EQ(s.gamble, 5);
    EXPECT_EQ(f.src.pooledDraws(), 0u);
    EXPECT_EQ(s.gambleIcons, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
}

} // namespace
