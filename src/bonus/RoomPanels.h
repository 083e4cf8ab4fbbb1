#pragma once
// The panels the bonus rooms open over themselves: the last picks of the gamble room
// and the last cards of the cards bonus (the cards drawn), and how to play each room.

#include "state/GameHistory.h"
#include "ui/HelpPanel.h"
#include "ui/Overlay.h"

#include <string>
#include <vector>

namespace tav {

class GambleHistoryPanel : public Overlay {
public:
    GambleHistoryPanel(PageHost& host, const std::vector<history::GamblePick>& picks);
    // The result column of a pick ("WON 800", "LOST", "+ BRONZE TICKET").
    static std::string resultText(const history::GamblePick& pick);
};

class CardsHistoryPanel : public Overlay {
public:
    CardsHistoryPanel(PageHost& host, const std::vector<history::CardsPlay>& plays);
    // "200 x 25 = 5000" (the free ticket's win alone, as the room shows it).
    static std::string winText(const history::CardsPlay& play);
};

// How to play: the gamble room at the terminal's denomination and percentage, and the
// cards bonus with its free-ticket interval in seconds.
std::vector<HelpPanel::Section> gambleHowToPlay(int denomination, double percentage);
std::vector<HelpPanel::Section> cardsHowToPlay(double freeTicketSeconds);

// The name of a ticket: "FREE", "BRONZE", "SILVER", "GOLD".
const char* ticketName(int ticket);

} // namespace tav
