#pragma once
// The page of Pelloro (game id 9): the slot engine's page with Pelloro's sounds and
// messages. Its long series of 45 free games count once; they are ordinary reel spins
// under a looping free-games sound. After a second bonus symbol the reels right of it
// turn longer and each coming to rest is marked by an extra sound (the title's table).
// The award and closing messages are animations of main_bonus_message_mc; the closing
// one's texts are written again on every frame of it, wherever they appear.

#include "slots/engine/page/SlotGame.h"
#include "slots/titles/pelloro/PelloroSlot.h"

#include <string>

namespace tav {

class PelloroGame final : public SlotGame {
public:
    static constexpr int kGameId = kPelloroParams.gameId;

    explicit PelloroGame(PageHost& holder);

    void writeState(nlohmann::json& out) const override;

    // The series total and its number of free games, as the closing message shows them.
    const std::string& bonusWinText() const { return bonusWinText_; }
    const std::string& bonusFreeGamesText() const { return bonusFreeGamesText_; }

protected:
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
