#pragma once
// The page of Velvanta (game id 20): the slot engine's page with Velvanta's sounds and
// messages. Awards of 8, 15 or 20 free games, won again inside a series; in free spins
// the hearts drawn with the outcome are carried to their cells by the angel of
// bonus_animation_mc, reel 4 first, after the reels stop and before the win presentation,
// and each heart's cell then shows the wild.

#include "slots/engine/page/SlotGame.h"
#include "slots/titles/velvanta/VelvantaSlot.h"

#include <array>

namespace tav {

class VelvantaGame final : public SlotGame {
public:
    static constexpr int kGameId = kVelvantaParams.gameId;

    // Frames of animation_mc by cell (reel x 3 + row): where a heart's segment starts, the
    // last frame the heart is shown on (the next one is its arrival) and where it ends.
    static constexpr std::array<int, kCells> heartAnimtionStartFrame{180, 405, 630, 135, 360, 585, 90, 315,
                                                                     540, 45,  270, 495, 1,   225, 450};
    static constexpr std::array<int, kCells> heartAnimtionMiddleFrame{213, 438, 663, 163, 389, 614, 112, 337,
                                                                      562, 59,  287, 510, 10,  236, 460};
    static constexpr std::array<int, kCells> heartAnimtionEndFrame{224, 449, 674, 179, 404, 629, 134, 359,
                                                                   584, 89,  314, 539, 44,  269, 494};

    explicit VelvantaGame(PageHost& holder);

    void writeState(nlohmann::json& out) const override;

    int currentHeartCol() const { return currentHeartCol_; }
    int bonusGamesWin() const { return bonusGamesWin_; }

protected:
    void setUpFreeSpinPresentation() override;
    void presentOutcome(const SpinOutcome& outcome) override;
    void reelStopSounds() override;
    void afterReelsStop() override;
    int awardMessageFrame() const override { return kBonusMsgWon; }
    void awardMessageShown() override;
    void startBonusSounds() override {}
    void loadExtraState(SpinState& s) const override;
    void storeExtraState(const SpinState& s) override;

private:
    // Shows the heart of reel currentHeartCol_ or of the next reel down that has one; the
    // win presentation once none is left.
    void showNextHeart();
    void heartFrame(int cell, int frame);
    void turnWild(int cell);

    Picture* animation_ = nullptr;
    Picture* heart_ = nullptr;
    // main_bonus_message_mc.message_mc.message_txt: the number of free games won.
    Picture* awardTxt_ = nullptr;
    int currentHeartCol_ = -1;
    int bonusGamesWin_ = 0;
};

} // namespace tav
