#include "bonus/CardsMoney.h"
#include "bonus/TakeCount.h"
#include "state/Terminal.h"

#include "../ui/UiTestServices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace tav;

namespace {

TEST(CardsMoney, ControlTablesAreExactInverses) {
    std::set<int> unused;
    for (int k = 0; k < 20; ++k) {
        const int card = CardsMoney::cardForControl(k);
        if (card < 0) {
            unused.insert(k);
            continue;
        }
        EXPECT_EQ(CardsMoney::cardsButtonsIndexes[static_cast<std::size_t>(card)], k);
    }
    EXPECT_EQ(unused, (std::set<int>{0, 2, 10, 12})); // 0 is the lobby's index
    EXPECT_EQ(CardsMoney::cardForControl(19), 6);     // row 1, third from the left
    EXPECT_EQ(CardsMoney::cardForControl(-1), -1);
    EXPECT_EQ(CardsMoney::cardForControl(20), -1);
}

TEST(CardsMoney, FreeTicketAgainstTheServerClock) {
    struct Case {
        double t, last;
        double firstSight; // -1: none
        double state;
    };
    const Case cases[] = {
        {0, -1, -1, -1},              // not synchronised: nothing stored, not available
        {0, 5000, -1, -1},            //
        {100000, -1, 100000, -1},     // first sight stores t; frame 4 for that second
        {100000, 0, 100000, -1},      // a stored 0 (a free ticket played unsynchronised)
        {100000, 200000, 100000, -1}, // a stored time later than the server's is pulled back
        {100001, 100000, -1, 14399},  // 3:59:59 left
        {114399, 100000, -1, 1},      //
        {114400, 100000, -1, 0},      // available at t + 14400
        {200000, 100000, -1, 0},      //
    };
    for (const Case& c : cases) {
        const auto f = CardsMoney::freeTicket(c.t, c.last, 14400);
        EXPECT_EQ(f.firstSight.has_value(), c.firstSight >= 0) << c.t << " " << c.last;
        if (f.firstSight) {
            EXPECT_EQ(*f.firstSight, c.firstSight);
        }
        EXPECT_EQ(f.state, c.state) << c.t << " " << c.last;
    }
}

TEST(CardsMoney, PlayableTickets) {
    CardsBonusProperties cards;
    cards.silverTicketsCount = 2;
    EXPECT_TRUE(CardsMoney::playable(0, 0, cards));
    EXPECT_FALSE(CardsMoney::playable(0, -1, cards));
    EXPECT_FALSE(CardsMoney::playable(0, 3600, cards));
    EXPECT_FALSE(CardsMoney::playable(1, 0, cards)); // a count of 0
    EXPECT_TRUE(CardsMoney::playable(2, -1, cards));
    EXPECT_FALSE(CardsMoney::playable(3, 0, cards));
    EXPECT_FALSE(CardsMoney::playable(4, 0, cards));
    EXPECT_FALSE(CardsMoney::playable(-1, 0, cards));
}

TEST(CardsMoney, CardWinIsTheValueTimesTheTicketsMultiplier) {
    EXPECT_EQ(CardsMoney::cardWin(0, 3), 150000); // gold on 1000
    EXPECT_EQ(CardsMoney::cardWin(3, 1), 5000);   // bronze on 200
    EXPECT_EQ(CardsMoney::cardWin(8, 2), 25000);  // silver on 500
    EXPECT_EQ(CardsMoney::cardWin(1, 0), 50);     // free on 50
    EXPECT_EQ(CardsMoney::cardWin(16, 0), 0);
    EXPECT_EQ(CardsMoney::cardWin(0, 4), 0);
}

TEST(CardsMoney, AWinGoesToTheCreditsAloneAndATicketIsUsedUp) {
    test::UiTestServices services;
    std::vector<std::string> saves;
    Terminal terminal(std::string("10000#20000#1,0,2,5000#0#0#-1"),
                      [&](const std::string& r) { saves.push_back(r); });
    CardsMoney::useTicket(terminal.cardsBonusProperties, CardsMoney::kGold, 123456);
    EXPECT_TRUE(saves.empty()); // a count reaches storage with the credit change
    CardsMoney::creditWin(terminal, CardsMoney::cardWin(0, CardsMoney::kGold));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves.back(), "1510000#20000#1,0,1,5000#0#0#-1");
    CardsMoney::useTicket(terminal.cardsBonusProperties, CardsMoney::kFree, 123456);
    EXPECT_EQ(saves.back(), "1510000#20000#1,0,1,123456#0#0#-1");
    CardsMoney::useTicket(terminal.cardsBonusProperties, CardsMoney::kSilver, 1); // none held
    EXPECT_EQ(terminal.cardsBonusProperties.silverTicketsCount, 0);
}

TEST(TakeCount, ACountOfFiveThousand) {
    std::vector<long long> steps;
    long long collected = 0;
    int fastAt = -1;
    while (collected != 5000) {
        const long long s = TakeCount::step(5000, collected);
        collected += s;
        steps.push_back(s);
        if (fastAt < 0 && TakeCount::reachesFast(5000, collected)) fastAt = static_cast<int>(steps.size());
    }
    ASSERT_GE(steps.size(), 10u);
    EXPECT_EQ(steps[0], 556);
    EXPECT_EQ(steps[1], 494);
    // Once nine or fewer are left, one unit a step.
    long long left = 5000;
    for (long long s : steps) {
        if (left <= 9) {
            EXPECT_EQ(s, 1) << left;
        }
        left -= s;
    }
    EXPECT_EQ(steps.back(), 1);
    // The fast sound takes over on the first step that reaches 4500 counted.
    long long sum = 0;
    for (int i = 0; i < fastAt; ++i) sum += steps[static_cast<std::size_t>(i)];
    EXPECT_GE(sum, 4500);
    EXPECT_LT(sum - steps[static_cast<std::size_t>(fastAt - 1)], 4500);
    EXPECT_EQ(TakeCount::step(0, 0), 0);
    EXPECT_EQ(TakeCount::step(5, 5), 0);
}

} // namespace
