#pragma once
// The panels a slot title opens over its page: the history of its last games (each
// game's window drawn with the title's own symbols, its pays, its free games, its
// double-ups and its result) and the game facts (the title's return, hit frequency,
// volatility and largest win as measured, and the double-up's odds).

#include "slots/engine/TitleParams.h"
#include "state/GameHistory.h"
#include "ui/HelpPanel.h"
#include "ui/Overlay.h"

#include <string>
#include <vector>

namespace tav {

class SlotHistoryPanel : public Overlay {
public:
    SlotHistoryPanel(PageHost& host, const TitleParams& params, std::vector<history::SlotGame> games);

    // The game shown (0 the newest) and its window (0 the paid spin, 1.. its free spins kept).
    int gameShown() const { return game_; }
    int windowShown() const { return window_; }
    int gameCount() const { return static_cast<int>(games_.size()); }
    void showGame(int index);
    void showWindow(int index);

    // The lines of text beside a window and under a game (what the panel writes).
    static std::vector<std::string> windowLines(const history::SpinRecord& spin);
    static std::string resultText(const history::SlotGame& game);
    static std::string seriesText(const history::SlotGame& game);

protected:
    // Left and right step through the games, up and down through a game's windows.
    bool keyPressed(const KeyPress& key) override;

private:
    void build();
    const history::SpinRecord* spinShown() const;
    PicturePtr symbolPicture(int symbol, double size) const;

    TitleParams params_;
    std::string word_;
    std::vector<history::SlotGame> games_;
    int game_ = 0;
    int window_ = 0;
    PicturePtr body_;
    PicturePtr gameText_;
    PicturePtr windowText_;
    PicturePtr windowStepper_;
};

class GameFactsPanel : public HelpPanel {
public:
    GameFactsPanel(PageHost& host, const TitleParams& params, double percentage);
    // What the panel shows for a title (nothing but the note on the pay table for a title
    // without measured figures).
    static std::vector<HelpPanel::Section> sections(const TitleParams& params, double percentage);
};

} // namespace tav
