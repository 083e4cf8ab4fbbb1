#pragma once
// The page of Dravik (game id 4): the slot engine's page with Dravik's sounds and
// messages. Its free spins are ordinary reel spins, each with the reeling sound alone,
// with no looping sound of its own over the series; an award inside a series has its
// own sound and a shorter wait; and its pay table shows no doubled values.

#include "slots/engine/page/SlotGame.h"
#include "slots/titles/dravik/DravikSlot.h"

namespace tav {

class DravikGame final : public SlotGame {
public:
    static constexpr int kGameId = kDravikParams.gameId;

    explicit DravikGame(PageHost& holder);

protected:
    // The first award of a series, or an award inside one.
    std::string bonusStartSound() const override;
    // A free spin turns the reels under the reeling sound, like a paid spin.
    void setUpFreeSpinPresentation() override;
    // Every reel stop ends all sounds, in free spins too.
    void reelStopSounds() override;
    void startBonusSounds() override {}
    // The pays for the current bet, without the doubled values of a run with the wild.
    void fillPayTable(Picture& page) const override;

private:
    // Whether the counted free games go beyond one award (an award inside a series).
    bool awardInsideSeries() const;
};

} // namespace tav
