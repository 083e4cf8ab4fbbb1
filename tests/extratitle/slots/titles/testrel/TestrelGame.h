#pragma once
// The page of Testrel: the slot engine's page with the engine's form of every variant step.

#include "slots/engine/page/SlotGame.h"
#include "slots/titles/testrel/TestrelSlot.h"

namespace tav {

class TestrelGame final : public SlotGame {
public:
    static constexpr int kGameId = kTestrelParams.gameId;

    explicit TestrelGame(PageHost& holder);
};

} // namespace tav
