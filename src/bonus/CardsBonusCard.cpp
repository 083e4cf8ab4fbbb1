/*
 * Turns a card over by letting the picture's frame reports drive it: turn() hooks them up and
 * starts the clip, and onFrame() sets the value and ends the turn.
 */
#include "bonus/CardsBonusCard.h"

#include "display/ArtLibrary.h"

namespace tav {

CardsBonusCard::CardsBonusCard(int index, int valuePosition)
    : index_(index), valuePosition_(valuePosition), view_(ArtLibrary::instance().create("CardsBonusCard")) {
    if (!view_) view_ = std::make_shared<Picture>();
    view_->gotoAndStop(1);
}

CardsBonusCard::~CardsBonusCard() {
    view_->clearOnFrame();
}

void CardsBonusCard::turn(std::function<void()> onTurned) {
    onTurned_ = std::move(onTurned);
    // The picture belongs to this card; its callback ends with it.
    view_->setOnFrame([this](int current, int total) { onFrame(current, total); });
    view_->gotoAndPlay(2);
    onFrame(view_->currentFrame(), view_->totalFrames());
}

void CardsBonusCard::onFrame(int current, int total) {
    // Frames count from 1 and positions from 0, so position 4 shows frame 5.
    if (current >= kValueFrame)
        if (Picture* value = view_->find("card_mc.multiplier_mc")) value->gotoAndStop(valuePosition_ + 1);
    if (current >= total && !turned_) {
        // Set before the callback runs, so a further frame report cannot finish the turn twice.
        turned_ = true;
        view_->stop();
        view_->clearOnFrame();
        if (auto done = std::move(onTurned_)) done();
    }
}

} // namespace tav
