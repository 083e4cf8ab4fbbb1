#pragma once
// The page of Orvellan (game id 2): the slot engine's page with Orvellan's sounds
// and messages. Its free spins are shown by the bonus reveal: the reels stand
// still while masks over the 15 cells open in a diagonal sweep.

#include "slots/engine/page/SlotGame.h"

#include <memory>

namespace tav {

class OrvellanBonusReveal;

class OrvellanGame final : public SlotGame {
public:
    static constexpr int kGameId = 2;

    explicit OrvellanGame(PageHost& holder);
    ~OrvellanGame() override;

    std::string pageName() const override { return "OrvellanGame"; }
    void writeState(nlohmann::json& out) const override;

protected:
    std::string bonusStartSound() const override { return "SoundORVBonusStart"; }
    std::string bonusLoopSound() const override { return "SoundORVBonus"; }
    std::string bonusEndSound() const override { return "SoundORVBonusEnd"; }
    std::string bonusStopSoundPrefix() const override { return "ORVBonusSlot"; }
    void setUpFreeSpinPresentation() override;
    void presentOutcome(const SpinOutcome& outcome) override;

public:
    const OrvellanBonusReveal& reveal() const { return *reveal_; }

private:
    std::unique_ptr<OrvellanBonusReveal> reveal_;
};

} // namespace tav
