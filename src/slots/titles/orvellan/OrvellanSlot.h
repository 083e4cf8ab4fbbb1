/*
 * Defines the constants of Orvellan and binds them to the engine's rules. kOrvellanParams is the
 * single source: the symbol strip is built from it at compile time, and Pelloro starts its own
 * table from a copy. A value changed here therefore reaches Pelloro too, unless Pelloro overwrites
 * that field.
 */
#pragma once
// Orvellan's table and its draws: the engine's form of every variant step.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"

namespace tav {

inline constexpr std::array<std::string_view, 2> kOrvellanInfoPages{"OrvellanPayTable", "OrvellanInfo"};

// Symbol indexes count from 0, so with symbolCount 13 the bonus symbol 12 is the last one, and -1
// matches no symbol. The initializers must stay in the order in which TitleParams declares its
// fields, or the table does not compile.
inline constexpr TitleParams kOrvellanParams{
    .gameId = 2,
    .titleWord = "Orvellan",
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
    .waitShowBonusTimeout = 5500,
    .waitShowAddBonusTimeout = 5500,
    .waitHideBonusTimeout = 3700,
    .infoPageAnimationTotalFrames = 12,
    .infoPagesClass = kOrvellanInfoPages,
    .pageSymbol = "OrvellanGame",
    .bonusStartSound = "SoundORVBonusStart",
    .bonusLoopSound = "SoundORVBonus",
    .bonusEndSound = "SoundORVBonusEnd",
    .bonusStopSoundPrefix = "ORVBonusSlot",
    .nullSpinDivisor = 131,
    .fixedBankShare = 0.0,
    .outcomeDirect = false,
    .tryLimit = 1000,
};

// The struct passes itself to EngineRules as the template argument and adds no rule of its own; a
// title with a different rule declares it in its struct, as Pelloro does with rangeCut.
struct OrvellanSlot : EngineRules<OrvellanSlot> {
    static constexpr const TitleParams& params = kOrvellanParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kOrvellanParams);

    static const TitleMath& math();
};

} // namespace tav
