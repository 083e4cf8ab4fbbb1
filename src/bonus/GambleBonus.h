#pragma once
// The gamble room: the player stakes an amount on the colour (x2) or the suit
// (x4) of a hidden card, again and again until a loss or a collect. Opened
// from the lobby as the All-In with the whole balance, or from the cards bonus
// with its win. The amount at stake is always part of the credits already: a
// pick moves credits and bank at once (GambleMoney), collecting only counts
// the display down.

#include "bonus/GambleMoney.h"
#include "ui/CountUp.h"
#include "ui/Page.h"

#include <array>
#include <memory>
#include <string>

namespace tav {

class GambleBonusProperties;
class PageHelp;

class GambleBonus final : public Page {
public:
    // The page to return to.
    static constexpr int mainPage = 0;
    static constexpr int gamePage = 1;
    static constexpr int cardsBonusPage = 2;

    // Game statuses (`gameStatus`).
    enum Status : int {
        kBusy = -1,   // counting, between a pick and its continuation: no control
        kWaiting = 0, // the six picks and the collect
    };

    static constexpr int waitContinueGambleTimeout = 1000;
    static constexpr int waitCloseGambleTimeout = 1000;
    static constexpr int takeVolume = CountUp::kTakeVolume;

    // Named timers and blocks.
    static constexpr const char* kShowAllIn = "GambleBonusShowAllIn";
    static constexpr const char* kSelectCard = "GambleBonusSelectCard";
    static constexpr const char* kTakeWin = "GambleBonusTakeWin";
    static constexpr const char* kContinue = "GambleBonusContinue";
    static constexpr const char* kClose = "GambleBonusClose";
    static constexpr const char* kClick = "click";

    // Control indexes of the touch targets.
    static constexpr int kRed = 2, kBlack = 6, kDiamonds = 0, kHearts = 1, kClubs = 9, kSpades = 8,
                         kCollect = 7;

    GambleBonus(PageHost& holder, int win, int fromPage = 0, int fromGame = 0);
    ~GambleBonus() override;
    GambleBonus(const GambleBonus&) = delete;
    GambleBonus& operator=(const GambleBonus&) = delete;

    std::string pageName() const override { return "GambleBonus"; }
    void writeState(nlohmann::json& out) const override;
    // H the last picks, F1 or ? how to play (while a pick or the collect is awaited).
    bool keyPressed(const KeyPress& key) override;
    PageHelp* help() const { return help_.get(); }

    long long win() const { return win_; }
    int fromPage() const { return fromPage_; }
    int fromGame() const { return fromGame_; }
    int gameStatus() const { return gameStatus_; }

    // The control listener.
    void onCtrlInput(int index);

private:
    void setStatus(int status);
    void showCredits();
    void showAllIn();
    void showAllInDone();
    void showGamble();
    void select(const GambleMoney::Pick& pick);
    void continueGambleResult();
    void takeGambleWin();
    void takeWinDone();
    void closeGamble();

    void showAmounts(long long amount);
    void hideMarks();
    void showMark(const GambleMoney::Pick& pick);
    void drawHistory();
    void setText(const char* name, const std::string& text);
    // Blocks the controls under `block` and counts the amount at stake under the timer of that name.
    void startTake(const char* block, CountUp::ShowFn show, CountUp::DoneFn done);

    long long win_;
    int fromPage_;
    int fromGame_;
    GambleBonusProperties& game_;
    int gameStatus_ = kBusy;
    CountUp count_;      // the All-In count-up and the collect count-down
    int cardShown_ = -1; // -1 the back
    std::unique_ptr<PageHelp> help_;
};

} // namespace tav
