/*
 * Settles a pick in two steps. decide() touches no terminal and returns an Outcome with the card,
 * the new stake and the changes to credits and bank, and apply() then carries that Outcome over to
 * the terminal. Stakes are in bet units and the changes in terminal units.
 */
#include "bonus/GambleMoney.h"

#include "state/Terminal.h"

#include <limits>

namespace tav {

GambleMoney::Thresholds GambleMoney::thresholds(long long stake, int denomination, double percentage) {
    // At a percentage of 90, a stake of more than 10000 units gets 22.5 for a suit and 45 for a
    // colour.
    if (static_cast<double>(stake) * denomination > kHighStakeUnits) return {percentage / 4, percentage / 2};
    return {kLowSuitThreshold, kLowColourThreshold};
}

GambleMoney::Outcome GambleMoney::decide(const Pick& pick, long long stake, int denomination,
                                         double percentage, double bank, RandomSources& random) {
    return decide(pick, stake, denomination, percentage, bank, std::numeric_limits<double>::infinity(),
                  random);
}

GambleMoney::Outcome GambleMoney::decide(const Pick& pick, long long stake, int denomination,
                                         double percentage, double bank, double creditsRoom,
                                         RandomSources& random) {
    Outcome o;
    const double units = static_cast<double>(stake) * denomination;
    // The gain leaves out the stake, which the credits still hold: a suit pick pays four times the
    // stake, so three times is new money.
    const double gain = units * (pick.suit ? 3 : 1);
    // Nothing at stake cannot win anything: it shows a losing card like any loss. A gain the
    // credits could not take is guarded as one the bank could not pay.
    if (stake <= 0 || gain > bank || gain > creditsRoom) {
        o.guarded = true;
    } else {
        const Thresholds t = thresholds(stake, denomination, percentage);
        o.draw = random.randRange(1, 100);
        // The comparison is strict, so a threshold of 31 wins on draws 1 to 30, and 65 wins on 1
        // to 64.
        o.won = o.draw < (pick.suit ? t.suit : t.colour);
    }
    if (pick.suit) {
        if (o.won) {
            o.card = pick.choice;
        } else {
            const int d = random.randRange(0, 2);
            o.card = d == pick.choice ? d + 1 : d;
        }
    } else {
        // A lost colour pick shows the other colour. Colour 1 gives card 2 or 3, colour 0 gives
        // card 0 or 1.
        const int colour = o.won ? pick.choice : 1 - pick.choice;
        o.card = colour * 2 + random.randRange(0, 1);
    }
    if (o.won) {
        o.newWin = stake * (pick.suit ? 4 : 2);
        o.creditsChange = gain;
        o.bankChange = -gain;
    } else if (stake > 0) {
        // Losing 100 bet units at a denomination of 5 takes 500 from the credits and puts 475 into
        // the bank.
        o.newWin = 0;
        o.creditsChange = -units;
        o.bankChange = kLossBankShare * units;
    }
    return o;
}

// Only exact counts earn a ticket, so a run of wins gets one at 3, at 5 and at 7 and none between
// or beyond.
int GambleMoney::ticketForStreak(int allinCounter) {
    switch (allinCounter) {
    case kBronzeStreak:
        return 1;
    case kSilverStreak:
        return 2;
    case kGoldStreak:
        return 3;
    default:
        return 0;
    }
}

GambleMoney::Applied GambleMoney::apply(Terminal& terminal, const Outcome& outcome, bool allIn) {
    Applied a;
    terminal.maxWin += outcome.bankChange;
    if (allIn) {
        // One lost All-In pick puts the streak back to 0. Picks from other pages leave it alone.
        terminal.allinCounter = outcome.won ? terminal.allinCounter + 1 : 0;
        if (outcome.won) a.ticketEarned = ticketForStreak(terminal.allinCounter);
        CardsBonusProperties& cards = terminal.cardsBonusProperties;
        if (a.ticketEarned == 1) ++cards.bronzeTicketsCount;
        if (a.ticketEarned == 2) ++cards.silverTicketsCount;
        if (a.ticketEarned == 3) ++cards.goldTicketsCount;
    }
    a.allinCounter = terminal.allinCounter;
    const double before = terminal.credits();
    terminal.setCredits(before + outcome.creditsChange);
    // A pick that moves no credits (nothing at stake) still changed the streak:
    // write it now rather than leave it to a later save.
    if (terminal.credits() == before) terminal.onSave();
    return a;
}

} // namespace tav
