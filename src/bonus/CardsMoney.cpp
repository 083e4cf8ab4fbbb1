/*
 * Works out ticket availability and card wins with static functions that keep no state of their
 * own. cardWin() answers in bet units, while winFits() and creditWin() multiply by the
 * denomination before they compare with or add to the credits. Only useTicket() and creditWin()
 * change the objects passed to them.
 */
#include "bonus/CardsMoney.h"

#include "state/CardsBonusProperties.h"
#include "state/Common.h"
#include "state/Terminal.h"

#include <algorithm>

namespace tav {

int CardsMoney::cardForControl(int index) {
    if (index < 0 || index >= static_cast<int>(buttonsCardsIndexes.size())) return -1;
    return buttonsCardsIndexes[static_cast<std::size_t>(index)];
}

CardsMoney::FreeTicket CardsMoney::freeTicket(double t, double last, double interval) {
    FreeTicket f;
    // Here last becomes t, so the next test gives -1 for this call. Otherwise, with a stored time
    // of 1000 and an interval of 100, server time 1040 leaves 60 seconds and 1100 gives 0.
    if (t > 0 && (last <= 0 || t < last)) {
        f.firstSight = t;
        last = t;
    }
    if (t == 0 || last >= t)
        f.state = -1;
    else if (last + interval > t)
        f.state = last + interval - t;
    else
        f.state = 0;
    return f;
}

bool CardsMoney::playable(int ticket, double freeTicketState, const CardsBonusProperties& cards) {
    switch (ticket) {
    case kFree:
        return freeTicketState == 0;
    case kBronze:
        return cards.bronzeTicketsCount > 0;
    case kSilver:
        return cards.silverTicketsCount > 0;
    case kGold:
        return cards.goldTicketsCount > 0;
    default:
        return false;
    }
}

long long CardsMoney::cardWin(int valuePosition, int ticket) {
    if (valuePosition < 0 || valuePosition >= kCards) return 0;
    if (ticket < 0 || ticket >= static_cast<int>(Common::cardsBonusMultiplier.size())) return 0;
    return static_cast<long long>(cardsWins[static_cast<std::size_t>(valuePosition)]) *
           Common::cardsBonusMultiplier[static_cast<std::size_t>(ticket)];
}

bool CardsMoney::winFits(int ticket, const Terminal& terminal) {
    long long largest = 0;
    // Each position is tried, so the answer holds whichever card is turned. A ticket outside the
    // multiplier table has a largest win of 0 and passes whenever the room is not negative;
    // playable() is what refuses it.
    for (int position = 0; position < kCards; ++position)
        largest = std::max(largest, cardWin(position, ticket));
    return static_cast<double>(largest) * terminal.denomination <=
           static_cast<double>(terminal.creditsRoom());
}

void CardsMoney::useTicket(CardsBonusProperties& cards, int ticket, double serverTime) {
    switch (ticket) {
    case kFree:
        cards.setLastFreeTicketTime(serverTime);
        break;
    case kBronze:
        if (cards.bronzeTicketsCount > 0) --cards.bronzeTicketsCount;
        break;
    case kSilver:
        if (cards.silverTicketsCount > 0) --cards.silverTicketsCount;
        break;
    case kGold:
        if (cards.goldTicketsCount > 0) --cards.goldTicketsCount;
        break;
    default:
        break;
    }
}

// With a win of 50, a denomination of 5 and room for 200 units, 200 is added instead of 250.
void CardsMoney::creditWin(Terminal& terminal, long long win) {
    // The ticket was played only when its largest win fitted; should the balance have
    // grown meanwhile (a notification's bonus), no more than it can take is added, so the
    // balance with every uncollected slot win folded in stays within its range.
    const double units = std::min(static_cast<double>(win) * terminal.denomination,
                                  static_cast<double>(std::max<std::int64_t>(terminal.creditsRoom(), 0)));
    terminal.setCredits(static_cast<double>(terminal.credits()) + units);
}

} // namespace tav
