#include "slots/titles/orvellan/OrvellanGame.h"

#include "state/GameProperties.h"

#include <nlohmann/json.hpp>

namespace tav {

OrvellanGame::OrvellanGame(GameClient& holder) : SlotGame(holder, kGameId, "OrvellanGame") {
    enterGame();
}

OrvellanGame::~OrvellanGame() = default;

void OrvellanGame::setUpFreeSpinPresentation() {
    // The series' background sound keeps playing: nothing to change here until the reveal
    // takes over the free spins.
}

void OrvellanGame::presentOutcome(const SpinOutcome& outcome) {
    SlotGame::presentOutcome(outcome);
}

void OrvellanGame::writeState(nlohmann::json& out) const {
    SlotGame::writeState(out);
}

} // namespace tav
