#include "BonusTestRandom.h"

#include "bonus/GambleMoney.h"
#include "state/Terminal.h"

#include "../ui/UiTestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tav;
using namespace tav::test;

namespace {

using Pick = GambleMoney::Pick;

GambleMoney::Outcome decide(const Pick& pick, long long stake, double bank, int draw, int cardDraw) {
    BonusRandom r;
    r.range(1, 100, {draw});
    r.range(0, pick.suit ? 2 : 1, {cardDraw});
    return GambleMoney::decide(pick, stake, 10, 95, bank, r.src);
}

TEST(GambleMoney, ThresholdsSwitchAboveTenThousandTerminalUnits) {
    const auto low = GambleMoney::thresholds(1000, 10, 95);
    EXPECT_EQ(low.suit, 31);
    EXPECT_EQ(low.colour, 65);
    const auto high = GambleMoney::thresholds(1001, 10, 95);
    EXPECT_EQ(high.suit, 23.75);
    EXPECT_EQ(high.colour, 47.5);
}

TEST(GambleMoney, APickWinsOnDrawsStrictlyBelowItsThreshold) {
    struct Case {
        bool suit;
        long long stake;
        int draw;
        bool won;
    };
    const Case cases[] = {
        {false, 1000, 64, true}, {false, 1000, 65, false}, {false, 1001, 47, true}, {false, 1001, 48, false},
        {true, 1000, 30, true},  {true, 1000, 31, false},  {true, 1001, 23, true},  {true, 1001, 24, false},
        {false, 1, 1, true},     {true, 1, 100, false},
    };
    for (const Case& c : cases) {
        const auto o = decide(c.suit ? Pick::ofSuit(2) : Pick::colour(0), c.stake, 1e9, c.draw, 0);
        EXPECT_EQ(o.won, c.won) << c.suit << " " << c.stake << " " << c.draw;
        EXPECT_FALSE(o.guarded);
        EXPECT_EQ(o.draw, c.draw);
    }
}

TEST(GambleMoney, CardShownFollowsTheOutcome) {
    struct Case {
        Pick pick;
        int draw;     // 1-100
        int cardDraw; // 0-2 for a lost suit, 0-1 for a colour
        int card;
    };
    const Case cases[] = {
        // a won suit shows itself
        {Pick::ofSuit(1), 5, 0, 1},
        // a lost diamonds pick: hearts, hearts, clubs; never spades
        {Pick::ofSuit(0), 90, 0, 1},
        {Pick::ofSuit(0), 90, 1, 1},
        {Pick::ofSuit(0), 90, 2, 2},
        // a lost spades pick: diamonds, hearts, clubs
        {Pick::ofSuit(3), 90, 0, 0},
        {Pick::ofSuit(3), 90, 1, 1},
        {Pick::ofSuit(3), 90, 2, 2},
        // a lost hearts pick skips hearts
        {Pick::ofSuit(1), 90, 1, 2},
        // colour: won red shows a red suit, lost red a black one
        {Pick::colour(0), 10, 0, 0},
        {Pick::colour(0), 10, 1, 1},
        {Pick::colour(0), 90, 0, 2},
        {Pick::colour(1), 10, 1, 3},
        {Pick::colour(1), 90, 1, 1},
    };
    for (const Case& c : cases) {
        const auto o = decide(c.pick, 100, 1e9, c.draw, c.cardDraw);
        EXPECT_EQ(o.card, c.card) << c.pick.suit << c.pick.choice << " draw " << c.draw << " card "
                                  << c.cardDraw;
    }
}

TEST(GambleMoney, CreditAndBankChanges) {
    // A loss of 200: 2000 out of the credits, 0.95 of it into the bank.
    auto lost = decide(Pick::ofSuit(0), 200, 1e9, 90, 0);
    EXPECT_EQ(lost.newWin, 0);
    EXPECT_EQ(lost.creditsChange, -2000);
    EXPECT_DOUBLE_EQ(lost.bankChange, 1900);
    // A won suit pick of 200: 3 x 2000 moves from the bank to the credits; 800 at stake.
    auto suit = decide(Pick::ofSuit(0), 200, 1e9, 1, 0);
    EXPECT_EQ(suit.newWin, 800);
    EXPECT_EQ(suit.creditsChange, 6000);
    EXPECT_EQ(suit.bankChange, -6000);
    // A won colour pick of 200: 2000 moves; 400 at stake.
    auto colour = decide(Pick::colour(1), 200, 1e9, 1, 0);
    EXPECT_EQ(colour.newWin, 400);
    EXPECT_EQ(colour.creditsChange, 2000);
    EXPECT_EQ(colour.bankChange, -2000);
}

TEST(GambleMoney, BankGuardLosesASuitPickWithoutADraw) {
    BonusRandom r;
    r.range(0, 2, {2}); // only the card draw
    // 500 bet units, 3 x 5000 possible gain, bank one unit short.
    auto o = GambleMoney::decide(Pick::ofSuit(3), 500, 10, 95, 14999, r.src);
    EXPECT_TRUE(o.guarded);
    EXPECT_FALSE(o.won);
    EXPECT_EQ(o.draw, 0);
    EXPECT_EQ(o.card, 2);
    EXPECT_EQ(r.src.directDraws(), 1u);
    EXPECT_EQ(o.creditsChange, -5000);
    EXPECT_DOUBLE_EQ(o.bankChange, 4750);
    // A colour pick of the same amount still draws (and may win).
    auto c = decide(Pick::colour(0), 500, 14999, 3, 0);
    EXPECT_FALSE(c.guarded);
    EXPECT_TRUE(c.won);
    // Exactly the gain in the bank is enough.
    EXPECT_FALSE(decide(Pick::ofSuit(0), 500, 15000, 1, 0).guarded);
}

TEST(GambleMoney, NothingAtStakeAlwaysLosesAndMovesNothing) {
    for (const Pick& p : {Pick::colour(0), Pick::ofSuit(1)}) {
        const auto o = decide(p, 0, 1e9, 1, 0);
        EXPECT_FALSE(o.won);
        EXPECT_TRUE(o.guarded);
        EXPECT_EQ(o.creditsChange, 0);
        EXPECT_EQ(o.bankChange, 0);
        EXPECT_EQ(o.newWin, 0);
    }
}

struct TerminalFixture {
    UiTestServices services;
    std::vector<std::string> saves;
    Terminal terminal{std::string("100000#50000#0,0,0,-1#0#0#-1"),
                      [this](const std::string& r) { saves.push_back(r); }};
};

TEST(GambleMoney, ApplyMovesBankStreakAndCreditsInOneSave) {
    TerminalFixture f;
    auto won = decide(Pick::ofSuit(0), 200, 1e9, 1, 0);
    auto a = GambleMoney::apply(f.terminal, won, true);
    EXPECT_EQ(a.allinCounter, 0); // from -1: the first All-In pick leaves it at 0
    ASSERT_EQ(f.saves.size(), 1u);
    EXPECT_EQ(f.saves.back(), "106000#44000#0,0,0,-1#0#0#0");
    auto lost = decide(Pick::colour(0), 800, 1e9, 99, 0);
    GambleMoney::apply(f.terminal, lost, true);
    EXPECT_EQ(f.saves.back(), "98000#51600#0,0,0,-1#0#0#0");
    // A gamble of a cards-bonus win leaves the streak alone.
    f.terminal.allinCounter = 4;
    GambleMoney::apply(f.terminal, decide(Pick::colour(0), 10, 1e9, 1, 0), false);
    GambleMoney::apply(f.terminal, decide(Pick::colour(0), 10, 1e9, 99, 0), false);
    EXPECT_EQ(f.terminal.allinCounter, 4);
}

TEST(GambleMoney, TheStreakEarnsTicketsAtThreeFiveAndSeven) {
    TerminalFixture f;
    std::vector<int> earned;
    for (int pick = 0; pick < 9; ++pick) {
        auto a = GambleMoney::apply(f.terminal, decide(Pick::colour(0), 1, 1e9, 1, 0), true);
        earned.push_back(a.ticketEarned);
    }
    // counters 0..8 after the nine wins
    EXPECT_EQ(earned, (std::vector<int>{0, 0, 0, 1, 0, 2, 0, 3, 0}));
    const auto& cards = f.terminal.cardsBonusProperties;
    EXPECT_EQ(cards.bronzeTicketsCount, 1);
    EXPECT_EQ(cards.silverTicketsCount, 1);
    EXPECT_EQ(cards.goldTicketsCount, 1);
    // the ticket went out with the credit change of its pick
    EXPECT_NE(f.saves[3].find("#1,0,0,-1#"), std::string::npos) << f.saves[3];
    // a loss starts over: the next bronze needs three more wins
    GambleMoney::apply(f.terminal, decide(Pick::colour(0), 1, 1e9, 99, 0), true);
    EXPECT_EQ(f.terminal.allinCounter, 0);
    for (int pick = 0; pick < 3; ++pick)
        GambleMoney::apply(f.terminal, decide(Pick::colour(0), 1, 1e9, 1, 0), true);
    EXPECT_EQ(cards.bronzeTicketsCount, 2);
    // a cards-bonus gamble never earns one
    f.terminal.allinCounter = 2;
    GambleMoney::apply(f.terminal, decide(Pick::colour(0), 1, 1e9, 1, 0), false);
    EXPECT_EQ(cards.bronzeTicketsCount, 2);
}

TEST(GambleMoney, ALossWithNothingAtStakeStillWritesTheStreak) {
    TerminalFixture f;
    f.terminal.allinCounter = 5;
    GambleMoney::apply(f.terminal, decide(Pick::colour(0), 0, 1e9, 1, 0), true);
    ASSERT_EQ(f.saves.size(), 1u);
    EXPECT_EQ(f.saves.back(), "100000#50000#0,0,0,-1#0#0#0");
}

} // namespace

namespace {

// Over many random picks, stakes and banks: a won pick never takes the bank
// below zero, a loss keeps 5 % of the stake out of both, and the amount at
// stake only ever doubles, quadruples or drops to nothing.
TEST(GambleMoney, RandomPicksKeepTheBankAndTheMoneyConsistent) {
    SystemRandom gen(99);
    StandardRandomSources src(gen);
    for (int i = 0; i < 20000; ++i) {
        const bool suit = src.direct() < 0.5;
        const Pick pick = suit ? Pick::ofSuit(src.randRange(0, 3)) : Pick::colour(src.randRange(0, 1));
        const long long stake = src.randRange(0, 5000);
        const double bank = src.randRange(0, 200000);
        const auto o = GambleMoney::decide(pick, stake, 10, 95, bank, src);
        const double units = static_cast<double>(stake) * 10;
        ASSERT_GE(bank + o.bankChange, 0) << i;
        if (o.won) {
            ASSERT_EQ(o.creditsChange + o.bankChange, 0);
            ASSERT_EQ(o.newWin, stake * (suit ? 4 : 2));
            ASSERT_TRUE(suit ? o.card == pick.choice : o.card / 2 == pick.choice) << i;
        } else {
            ASSERT_EQ(o.newWin, 0);
            ASSERT_DOUBLE_EQ(o.creditsChange, -units);
            ASSERT_DOUBLE_EQ(o.bankChange, 0.95 * units);
            // A losing card never matches the pick.
            ASSERT_TRUE(suit ? o.card != pick.choice : o.card / 2 != pick.choice) << i;
        }
        ASSERT_GE(o.card, 0);
        ASSERT_LE(o.card, 3);
    }
}

} // namespace
