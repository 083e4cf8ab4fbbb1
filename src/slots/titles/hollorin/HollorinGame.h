#pragma once
// The page of Hollorin (game id 69): the slot engine's page with Hollorin's sounds and
// messages. Its free spins are ordinary reel spins under the free-games music, which
// plays on from spin to spin: a free spin sweeps away only the one-shot sounds. A paid
// stake puts a fixed 0.95 of itself into the bank (the title's table).

#include "slots/engine/page/SlotGame.h"
#include "slots/titles/hollorin/HollorinSlot.h"

namespace tav {

class HollorinGame final : public SlotGame {
public:
    static constexpr int kGameId = kHollorinParams.gameId;

    explicit HollorinGame(PageHost& holder);

protected:
    // A free spin ends the one-shot sounds still playing (a ring hands over to its
    // combination sound) and leaves the free-games music playing; no reeling sound.
    void setUpFreeSpinPresentation() override;
    // Sounds end at a reel stop only outside free games: the spin that awards a series
    // keeps its reeling sound until the award message.
    void reelStopSounds() override;
};

} // namespace tav
