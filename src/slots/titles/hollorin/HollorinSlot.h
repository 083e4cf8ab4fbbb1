#pragma once
// Hollorin's table and its draws: Orvellan's tables and the engine's form of every variant
// step, with a fixed bank share of 0.95 of a paid stake.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"

namespace tav {

inline constexpr std::array<std::string_view, 2> kHollorinInfoPages{"HollorinPayTable", "HollorinInfo"};

inline constexpr TitleParams kHollorinParams{
    .gameId = 69,
    .titleWord = "Hollorin",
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
    .waitShowBonusTimeout = 5700,
    .waitShowAddBonusTimeout = 5700,
    .waitHideBonusTimeout = 3800,
    .infoPageAnimationTotalFrames = 12,
    .infoPagesClass = kHollorinInfoPages,
    .nullSpinDivisor = 131,
    .fixedBankShare = 0.95,
    .outcomeDirect = false,
    .tryLimit = 1000,
};

struct HollorinSlot : EngineRules<HollorinSlot> {
    static constexpr const TitleParams& params = kHollorinParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kHollorinParams);

    static const TitleMath& math();
};

} // namespace tav
