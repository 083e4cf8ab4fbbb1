#pragma once
// The page of Pelloro (game id 9): the slot engine's page with Pelloro's sounds and
// messages. Its long series of 45 free games count once; they are ordinary reel spins
// under a looping free-games sound. After a second bonus symbol the reels right of it
// turn longer and each coming to rest is marked by an extra sound (the title's table).
// The award and closing messages are animations of main_bonus_message_mc; the closing
// one's texts are written again on every frame of it, wherever they appear.

#include "slots/engine/page/SlotGame.h"

#include <string>

namespace tav {

class PelloroGame final : public SlotGame {
public:
    static constexpr int kGameId = 9;

    explicit PelloroGame(PageHost& holder);

    std::string pageName() const override { return "PelloroGame"; }
    void writeState(nlohmann::json& out) const override;

    // The series total and its number of free games, as the closing message shows them.
    const std::string& bonusWinText() const { return bonusWinText_; }
    const std::string& bonusFreeGamesText() const { return bonusFreeGamesText_; }

protected:
    // The award message starts no sound.
    std::string bonusStartSound() const override { return ""; }
    std::string bonusLoopSound() const override { return "SoundPLRBonus"; }
    std::string bonusEndSound() const override { return "SoundPLRBonusEnd"; }
    // The bonus stop sound is one sound without a number (see the constructor).
    std::string bonusStopSoundPrefix() const override { return "PLRBonusSlot"; }
    void awardMessageShown() override;
    void seriesEnding() override;
    void showSeriesEndMessage() override;
    std::string runningTotalText(int total) const override { return "WIN " + std::to_string(total); }

private:
    // The per-frame writing of the closing message's texts.
    void writeMessageTexts();

    Picture* mainBonus_ = nullptr;
    std::string bonusWinText_;
    std::string bonusFreeGamesText_;
};

} // namespace tav
