#pragma once
// The page of Orvellan (game id 2): the slot engine's page with Orvellan's sounds
// and messages. Its free spins are shown by the bonus reveal: the reels stand
// still while masks over the 15 cells open in a diagonal sweep.

#include "slots/engine/page/SlotGame.h"
#include "slots/titles/orvellan/OrvellanSlot.h"

#include <memory>

namespace tav {

class OrvellanBonusReveal;

class OrvellanGame final : public SlotGame {
public:
    static constexpr int kGameId = kOrvellanParams.gameId;

    explicit OrvellanGame(PageHost& holder);
    ~OrvellanGame() override;
    OrvellanGame(const OrvellanGame&) = delete;
    OrvellanGame& operator=(const OrvellanGame&) = delete;

    void writeState(nlohmann::json& out) const override;

protected:
    void setUpFreeSpinPresentation() override;
    void presentOutcome(const SpinOutcome& outcome) override;

public:
    const OrvellanBonusReveal& reveal() const { return *reveal_; }

private:
    std::unique_ptr<OrvellanBonusReveal> reveal_;
};

} // namespace tav
