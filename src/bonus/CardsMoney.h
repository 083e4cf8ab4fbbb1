#pragma once
// The money and the ticket rules of the cards bonus, apart from its page: the
// card values, which control index chooses which card, which tickets can be
// played, the free ticket's state against the server time, and a card's win,
// which goes to the credits alone.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tav {

class Terminal;
class CardsBonusProperties;

class CardsMoney {
public:
    CardsMoney() = delete;

    static constexpr int kCards = 16;
    // Ticket indexes.
    static constexpr int kFree = 0;
    static constexpr int kBronze = 1;
    static constexpr int kSilver = 2;
    static constexpr int kGold = 3;

    // The sixteen card values; a card's position here also picks its value picture.
    static constexpr std::array<int, kCards> cardsWins{1000, 50,  100, 200, 125, 300, 50,  125,
                                                       500,  100, 50,  200, 125, 300, 100, 125};
    // For each card the control index that chooses it.
    static constexpr std::array<int, kCards> cardsButtonsIndexes{3, 13, 11, 1, 4, 14, 19, 9,
                                                                 5, 15, 18, 8, 6, 16, 17, 7};
    // For each control index 0-19 the card it chooses, -1 for none.
    static constexpr std::array<int, 20> buttonsCardsIndexes{-1, 3, -1, 0, 4, 8, 12, 15, 11, 7,
                                                             -1, 2, -1, 1, 5, 9, 13, 14, 10, 6};

    // The card a control index chooses, or -1.
    static int cardForControl(int index);

    // The free ticket's state for server time t and stored time last:
    // -1 not available, 0 available, else the seconds left. firstSight is the
    // time to store first (server time seen for the first time, or a stored
    // time later than the server's), when there is one.
    struct FreeTicket {
        std::optional<double> firstSight;
        double state = -1;
    };
    static FreeTicket freeTicket(double serverTime, double lastFreeTicketTime, double interval);

    // Whether ticket k can be played with the free ticket shown in that state.
    static bool playable(int ticket, double freeTicketState, const CardsBonusProperties& cards);

    // The win of the card dealt the value at position valuePosition of
    // cardsWins, played with ticket k, in bet units; 0 for indexes outside the tables.
    static long long cardWin(int valuePosition, int ticket);

    // Whether every win that ticket k can bring fits what the terminal's credits can still
    // take. A ticket whose largest win would not fit is not played, as a ticket that
    // cannot be played.
    static bool winFits(int ticket, const Terminal& terminal);

    // Uses the ticket up: the free one stores the server time, a counted one
    // loses one from its count. Saves only through the free ticket's time.
    static void useTicket(CardsBonusProperties& cards, int ticket, double serverTime);

    // Credits the win (bet units) to the terminal: credits alone, the bank untouched.
    static void creditWin(Terminal& terminal, long long win);
};

} // namespace tav
