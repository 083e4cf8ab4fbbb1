/*
 * Inserts a heart animation between the reels' stop and the win presentation. afterReelsStop
 * starts at the last reel, showNextHeart plays one segment, and heartFrame turns the cell wild and
 * then calls showNextHeart for the next reel down. The hearts travel through the record, which
 * loadExtraState and storeExtraState keep in step with the spin state. showWin runs only when no
 * reel is left, so a segment that never ends would hold back the win.
 */
#include "slots/titles/velvanta/VelvantaGame.h"

#include "state/GameProperties.h"
#include "state/Terminal.h"
#include "ui/PageHost.h"

#include <nlohmann/json.hpp>

namespace tav {

VelvantaGame::VelvantaGame(PageHost& holder) : SlotGame(holder, VelvantaSlot::math()) {
    animation_ = part("bonus_animation_mc.animation_mc");
    if (animation_) {
        animation_->gotoAndStop(1);
        heart_ = animation_->find("angel_mc.heart_mc");
    }
    if (Picture* main = part("main_bonus_message_mc"))
        if (Picture* inner = main->child("message_mc")) awardTxt_ = inner->child("message_txt");
    enterGame();
}

void VelvantaGame::loadExtraState(SpinState& s) const {
    s.hearts = record().hearts;
}

void VelvantaGame::storeExtraState(const SpinState& s) {
    record().hearts = s.hearts;
}

void VelvantaGame::setUpFreeSpinPresentation() {
    // Free spins turn under the ordinary reel sound.
    removeAllSounds();
    backgroundSound("SoundReeling");
}

void VelvantaGame::presentOutcome(const SpinOutcome& outcome) {
    // Spins without an award leave the last number standing for awardMessageShown.
    if (outcome.freeGamesAwarded > 0) bonusGamesWin_ = outcome.freeGamesAwarded;
    SlotGame::presentOutcome(outcome);
}

void VelvantaGame::reelStopSounds() {
    // Silence from the reel stop on, in free spins too: the hearts and wins play over it.
    removeAllSounds();
}

void VelvantaGame::afterReelsStop() {
    currentHeartCol_ = kReels - 1;
    showNextHeart();
}

void VelvantaGame::showNextHeart() {
    const auto& hearts = record().hearts;
    // A negative entry means the reel has no heart; otherwise the entry is the row.
    while (currentHeartCol_ >= 0 && hearts[static_cast<std::size_t>(currentHeartCol_)] < 0)
        --currentHeartCol_;
    if (currentHeartCol_ < 0) {
        // The angel rests out of sight again.
        if (animation_ && animation_->currentFrame() != 1) animation_->gotoAndStop(1);
        showWin();
        return;
    }
    const int cell = cellOf(currentHeartCol_, hearts[static_cast<std::size_t>(currentHeartCol_)]);
    simpleSound("SoundVLVBonusAngel");
    if (!animation_) {
        // A layout without the angel still turns the cell.
        turnWild(cell);
        --currentHeartCol_;
        showNextHeart();
        return;
    }
    if (heart_) heart_->setVisible(true);
    animation_->setOnFrame(guard([this, cell](int frame, int) { heartFrame(cell, frame); }));
    animation_->gotoAndPlay(heartAnimtionStartFrame[static_cast<std::size_t>(cell)]);
}

void VelvantaGame::heartFrame(int cell, int frame) {
    const std::size_t c = static_cast<std::size_t>(cell);
    const int middle = heartAnimtionMiddleFrame[c];
    // For cell 0 the segment starts at 180, the heart shows up to 213, the cell turns wild at 214
    // and the segment ends at 224.
    if (heart_) heart_->setVisible(frame <= middle);
    if (frame == middle + 1) {
        simpleSound("SoundVLVBonusHeart");
        turnWild(cell);
    }
    // A frame before the start also ends the segment, so playback that has jumped back cannot run
    // on into another cell's segment.
    if (frame >= heartAnimtionEndFrame[c] || frame < heartAnimtionStartFrame[c]) {
        animation_->stop();
        // The handler must be cleared before showNextHeart, which may install the one for the next
        // heart.
        animation_->clearOnFrame();
        --currentHeartCol_;
        showNextHeart();
    }
}

void VelvantaGame::turnWild(int cell) {
    // Cells count down each reel in turn: with 3 rows, cell 7 is reel 2, row 1.
    if (Picture* pic = getSlotMc(cell / kRows, cell % kRows))
        ReelsView::showSymbol(*pic, params().wildSlotIndex);
}

void VelvantaGame::awardMessageShown() {
    if (!awardTxt_) return;
    // If 15 games were just won and the record holds 30, the text is "15 more free games"; if it
    // holds 15, "15 free games".
    const bool more = record().freeGames > bonusGamesWin_;
    awardTxt_->setText(std::to_string(bonusGamesWin_) + (more ? " more " : " ") + "free games");
}

void VelvantaGame::writeState(nlohmann::json& out) const {
    SlotGame::writeState(out);
    out["hearts"] = record().hearts;
    out["currentHeartCol"] = currentHeartCol_;
    out["bonusGamesWin"] = bonusGamesWin_;
    out["animationFrame"] = animation_ ? animation_->currentFrame() : 0;
    out["animationPlaying"] = animation_ && animation_->isPlaying();
    out["heartVisible"] = heart_ && heart_->visible();
}

} // namespace tav
