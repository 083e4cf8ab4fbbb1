#pragma once
// One of the sixteen cards of the cards bonus: the library picture
// CardsBonusCard, face down on frame 1, its turning clip from frame 2 on, with
// its value picture card_mc.multiplier_mc shown from frame 6.

#include "display/Picture.h"

#include <functional>

namespace tav {

class CardsBonusCard {
public:
    // The frame from which the value picture shows.
    static constexpr int kValueFrame = 6;

    // index: the card's place 0-15; valuePosition: the position in cardsWins of
    // the value dealt to it.
    CardsBonusCard(int index, int valuePosition);
    ~CardsBonusCard();
    CardsBonusCard(const CardsBonusCard&) = delete;
    CardsBonusCard& operator=(const CardsBonusCard&) = delete;

    int index() const { return index_; }
    int valuePosition() const { return valuePosition_; }
    Picture& view() const { return *view_; }
    const PicturePtr& viewPtr() const { return view_; }
    bool turned() const { return turned_; }

    // Plays the turn from frame 2; the value picture shows from frame 6 on and
    // the card stops at its last frame, where onTurned (if any) is called once.
    void turn(std::function<void()> onTurned = {});

private:
    void onFrame(int current, int total);

    int index_;
    int valuePosition_;
    PicturePtr view_;
    bool turned_ = false;
    std::function<void()> onTurned_;
};

} // namespace tav
