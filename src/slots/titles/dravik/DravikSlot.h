#pragma once
// Dravik's table and its draws: Orvellan's tables, the engine's form of every variant step
// of the outcome path; only its presentation differs.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"

namespace tav {

inline constexpr std::array<std::string_view, 2> kDravikInfoPages{"DravikPayTable", "DravikInfo"};

inline constexpr TitleParams kDravikParams{
    .gameId = 4,
    .titleWord = "Dravik",
    .bonusSlotIndex = 12,
    .wildSlotIndex = 11,
    .gorrelSlotIndex = -1,
    .symbolCount = 13,
    .payTable = kSharedPayTable,
    .distributionArray = kSharedDistribution,
    .bonusSlotAdd = 10,
    .freeGames = {15, 15, 15},
    .bonusMulti = 3,
    .heartPercentage = 0,
    .combsTimeouts = kSharedCombsTimeouts,
    .combsSounds = kSharedCombsSounds,
    .combsTimeoutIndexes = kSharedCombsTimeoutIndexes,
    .ringPositions = {4, 5, 6},
    .addScrollSound = "",
    .addScrollSoundInterval = 40,
    .stopScrollingArray = kSharedStopScrolling,
    .scrollingReverseArray = kSharedScrollingReverse,
    .stopScrollingAdd = 0,
    .scrollStepY = 50,
    .slotDeltaX = 14,
    .slotWidth = 100,
    .slotHeight = 100,
    .waitContinueGambleTimeout = 600,
    .gambleAnnimationTotalFrames = 12,
    .takeVolume = 9,
    .waitShowBonusTimeout = 6100,
    .waitShowAddBonusTimeout = 2000,
    .waitHideBonusTimeout = 3500,
    .infoPageAnimationTotalFrames = 12,
    .infoPagesClass = kDravikInfoPages,
    .nullSpinDivisor = 131,
    .fixedBankShare = 0.0,
    .outcomeDirect = false,
    .tryLimit = 1000,
};

struct DravikSlot : EngineRules<DravikSlot> {
    static constexpr const TitleParams& params = kDravikParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kDravikParams);

    static const TitleMath& math();
};

} // namespace tav
