#pragma once
// The lobby: a tile per title, six to a page, the balance with its currency, the bonus
// button that counts down to the next free ticket of the cards bonus (paced by
// the server clock), and the All-In button that takes the whole balance into
// the gamble room. Built afresh on every visit; it keeps no state between visits.

#include "lobby/GameSelectorBtn.h"
#include "ui/HelpPanel.h"
#include "ui/Page.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tav {

class PageHelp;

class GameSelectorMc final : public Page {
public:
    // The titles in lobby order, by id: the title list's order (slots/catalog/TitleList.h).
    static std::span<const int> gamesRating();
    static constexpr int gamesPerPage = 6;
    static constexpr std::array<double, 6> coordsX{10, 220, 430, 10, 220, 430};
    static constexpr std::array<double, 6> coordsY{240, 240, 240, 350, 350, 350};
    static constexpr double coordsDY = 0;

    // Frames of bonus_btn_mc.
    static constexpr int kBonusReady = 1;
    static constexpr int kBonusWaiting = 2;
    static constexpr int kBonusCounting = 3;

    explicit GameSelectorMc(PageHost& holder);
    ~GameSelectorMc() override;
    GameSelectorMc(const GameSelectorMc&) = delete;
    GameSelectorMc& operator=(const GameSelectorMc&) = delete;

    std::string pageName() const override { return "GameSelectorMc"; }
    void writeState(nlohmann::json& out) const override;
    // The keyboard: Left and Right as the arrows, Up and Down a row, Enter and Space open the
    // selected title, C the cards bonus, A the All-In, T the session's figures; F1 or ? how to play.
    bool keyPressed(const KeyPress& key) override;
    PageHelp* help() const { return help_.get(); }
    // What the lobby's how to play says, with the free ticket's interval in seconds.
    static std::vector<HelpPanel::Section> howToPlay(double freeTicketSeconds);

    int currentPage() const { return currentPage_; }
    int currentSelect() const { return currentSelect_; }
    int currentGame() const { return currentGame_; }
    const std::vector<std::shared_ptr<GameSelectorBtn>>& gameBtns() const { return gameBtns_; }

    // The balance text for c terminal units: c / 10 with two decimals.
    static std::string balanceText(long long credits);

    // The control listener.
    void onCtrlInput(int index);
    // Once at construction, then on every tick of the server clock.
    void tick();

    void initGamesPage(int page, bool selectFirst);
    void initCurrentSelect();
    void nextGame();
    void prevGame();
    void nextPage();
    void prevPage();

private:
    void showCredits();
    void showCurrency();
    void showAllin();
    // The bonus button's waiting texts: as drawn, or "CLOCK OFFLINE" while the clock is.
    void showClockState();
    void addPlayerButtons();
    void moveRow(int rows);
    int pagesCount() const;

    int currentPage_ = 1;
    int currentSelect_ = 0;
    int currentGame_ = 0;
    std::vector<std::shared_ptr<GameSelectorBtn>> gameBtns_;
    struct WaitingTexts {
        std::string title;
        TextStyle titleStyle;
        std::string line;
        TextStyle lineStyle;
    };
    std::optional<WaitingTexts> waitingTexts_;
    std::unique_ptr<PageHelp> help_;
};

} // namespace tav
