#pragma once
// The settings panel over any page (key S, or the lobby's settings button): the music
// and effects volumes, sound on or muted, full or reduced motion, the limits of
// autoplay and the reminder of the time played, each a row of choices (ui/ChoiceRows.h);
// a choice is applied and saved at once. Its session button (key T) opens the session
// panel over it.

#include "ui/ChoiceRows.h"
#include "ui/Overlay.h"

#include <memory>

namespace tav {

class GameSettings;

class SettingsPanel final : public Overlay {
public:
    enum RowIndex : int {
        kRowMusic,
        kRowEffects,
        kRowSound,
        kRowMotion,
        kRowSpins,
        kRowLoss,
        kRowWin,
        kRowFreeGames,
        kRowReminder,
    };

    SettingsPanel(PageHost& host, GameSettings& settings);
    ~SettingsPanel() override;
    SettingsPanel(const SettingsPanel&) = delete;
    SettingsPanel& operator=(const SettingsPanel&) = delete;

    ChoiceRows& rows() { return rows_; }
    Picture& sessionButton() const { return *sessionButton_; }

protected:
    bool keyPressed(const KeyPress& key) override;

private:
    void showSettings();

    GameSettings& settings_;
    ChoiceRows rows_;
    PicturePtr sessionButton_;
};

} // namespace tav
