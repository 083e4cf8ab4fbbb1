/*
 * Builds Hollorin's page and limits sound clearing: free-spin set-up removes only simple sounds,
 * and a reel stop clears everything only at zero free games.
 */
#include "slots/titles/hollorin/HollorinGame.h"

#include "state/GameProperties.h"
#include "ui/SoundManager.h"

namespace tav {

HollorinGame::HollorinGame(PageHost& holder) : SlotGame(holder, HollorinSlot::math()) {
    enterGame();
}

void HollorinGame::setUpFreeSpinPresentation() {
    SoundManager::removeSimpleSounds();
}

void HollorinGame::reelStopSounds() {
    if (record().freeGames == 0) removeAllSounds();
}

} // namespace tav
