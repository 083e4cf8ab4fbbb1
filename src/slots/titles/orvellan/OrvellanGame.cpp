#include "slots/titles/orvellan/OrvellanGame.h"

#include "slots/titles/orvellan/OrvellanBonusReveal.h"
#include "slots/titles/orvellan/OrvellanSlot.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageHost.h"

#include <nlohmann/json.hpp>

namespace tav {

OrvellanGame::OrvellanGame(PageHost& holder)
    : SlotGame(holder, OrvellanSlot::math()),
      reveal_(std::make_unique<OrvellanBonusReveal>(holder.intervalsHolder(), kOrvellanParams)) {
    enterGame();
}

OrvellanGame::~OrvellanGame() = default;

void OrvellanGame::setUpFreeSpinPresentation() {
    // The masks close over the cells; the series' background sound plays on.
    reveal_->setUp(*slotsLayer());
}

void OrvellanGame::presentOutcome(const SpinOutcome& outcome) {
    if (!outcome.freeSpin) {
        SlotGame::presentOutcome(outcome);
        return;
    }
    // Free spins are shown by the bonus reveal instead of the reel stop.
    reveal_->start(
        outcome.window, reelsView(),
        [this](int reel, int row0, int row1) {
            const int exclusions[2] = {row0, row1};
            return drawFiller(reel, exclusions, 2);
        },
        params().bonusSlotIndex, guard([this] { stopScrolling(); }));
}

void OrvellanGame::writeState(nlohmann::json& out) const {
    SlotGame::writeState(out);
    out["revealRunning"] = reveal_->running();
    out["revealStep"] = reveal_->step();
    out["masksShown"] = reveal_->masksShown();
}

} // namespace tav
