#pragma once
// The cards bonus: a ticket turns over one of sixteen face-down cards and wins
// the card's value times the ticket's multiplier. The free ticket comes every
// Common::bonusInterval() seconds of server time; bronze, silver and gold tickets
// are held in counts (earned by the gamble room's All-In streak). The win goes
// into the credits the moment the card is chosen (CardsMoney); the player then
// collects it with a count-down or takes it into the gamble room.

#include "bonus/CardsBonusCard.h"
#include "bonus/CardsMoney.h"
#include "ui/CountUp.h"
#include "ui/Page.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class CardsBonusProperties;
class PageHelp;

class CardsBonus final : public Page {
public:
    static constexpr auto& cardsWins = CardsMoney::cardsWins;
    static constexpr auto& cardsButtonsIndexes = CardsMoney::cardsButtonsIndexes;
    static constexpr auto& buttonsCardsIndexes = CardsMoney::buttonsCardsIndexes;

    static constexpr int takeVolume = CountUp::kTakeVolume;
    static constexpr int hideMessageTimeout = 500;
    static constexpr int kShowCardMs = 125;
    static constexpr int kShowOtherCardsMs = 500;
    static constexpr int kShowWinMs = 2000;
    // Grid of the dealt cards in cards_layer_mc.
    static constexpr double kCardPitchX = 85;
    static constexpr double kCardPitchY = 115;
    static constexpr double kOtherCardsAlpha = 0.6;

    // Game statuses (`gameStatus`), each with its enable mask.
    enum Status : int {
        kBusy = -1,        // dealing, turning cards, collecting: no control
        kChooseTicket = 0, // the lobby (0) and the four tickets (3-6)
        kChooseCard = 1,   // every control that chooses a card
        kWinShown = 2,     // collect (7) or double (8)
    };

    // Frames of free_lbl_mc.
    static constexpr int kFreeAvailable = 2;
    static constexpr int kFreeCounting = 3;
    static constexpr int kFreeUnavailable = 4;

    // Named timers and blocks.
    static constexpr const char* kShowCards = "ShowCards";
    static constexpr const char* kShowCard = "ShowCard";
    static constexpr const char* kSelectCard = "SelectCard";
    static constexpr const char* kShowOtherCards = "ShowOtherCards";
    static constexpr const char* kShowWin = "ShowWin";
    static constexpr const char* kTakeWin = "CardsBonusTakeWin";
    static constexpr const char* kHideWinMessage = "CardsBonusHideWinMessage";
    static constexpr const char* kClick = "click";

    explicit CardsBonus(PageHost& holder);
    ~CardsBonus() override;
    CardsBonus(const CardsBonus&) = delete;
    CardsBonus& operator=(const CardsBonus&) = delete;

    std::string pageName() const override { return "CardsBonus"; }
    void writeState(nlohmann::json& out) const override;
    // H the last cards, F1 or ? how to play (while a ticket is to be chosen).
    bool keyPressed(const KeyPress& key) override;
    PageHelp* help() const { return help_.get(); }

    int gameStatus() const { return gameStatus_; }
    double freeTicketTime() const { return freeTicketTime_; }
    int currentTicketIndex() const { return currentTicketIndex_; }
    const std::vector<int>& currentCardsWins() const { return currentCardsWins_; }
    const std::vector<std::unique_ptr<CardsBonusCard>>& cards() const { return cards_; }
    int selectedCardIndex() const { return selectedCardIndex_; }
    long long currentWin() const { return currentWin_; }

    // The control listener.
    void onCtrlInput(int index);
    // The free ticket's evaluation: once at construction, then every clock tick.
    void onTick();
    // Redraws the counted-ticket labels (the shell's updateCardsBonus).
    void updateBonus();

private:
    void setStatus(int status);
    void showCredits();
    void initTicket(int ticket);
    void showCard();
    void selectCard(int card);
    void showOtherCards();
    void showWin();
    void closeWinMessage();
    void takeWinDone();
    void hideWinMessage();
    void doubleWin();
    void setBackgrounds(int frame);
    void setText(const char* path, const std::string& text);

    CardsBonusProperties& props_;
    int gameStatus_ = kChooseTicket;
    double freeTicketTime_ = -2;
    int currentTicketIndex_ = 0;
    std::vector<int> currentCardsWins_;
    std::vector<std::unique_ptr<CardsBonusCard>> cards_;
    int currentShowCardIndex_ = 0;
    int selectedCardIndex_ = -1;
    long long currentWin_ = 0;
    CountUp count_; // the collect count-down
    std::unique_ptr<PageHelp> help_;
};

} // namespace tav
