#pragma once
// Pelloro's table and its draws: Orvellan's pay table with lighter symbols 6-10, 45 free
// games per award that count once, and its own free-games range cut.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"

#include <algorithm>
#include <cmath>

namespace tav {

inline constexpr std::array<std::string_view, 2> kPelloroInfoPages{"PelloroPayTable", "PelloroInfo"};
inline constexpr std::array<int, 15> kPelloroCombsTimeouts{579,  743,  1718, 4330, 2200, 4600, 2200, 2300,
                                                           8500, 2200, 2000, 4100, 1136, 2591, 3569};
inline constexpr std::array<std::string_view, 15> kPelloroCombsSounds{
    "Win0",         "Win1",          "Win2",      "Win3",         "PLRSlot06",
    "PLRSlot07",    "PLRSlot08",     "PLRSlot09", "PLRSlot11Low", "PLRSlot11High",
    "PLRSlot12Low", "PLRSlot12High", "Ring0",     "Ring1",        "Ring2"};

inline constexpr TitleParams kPelloroParams{
    .gameId = 9,
    .titleWord = "Pelloro",
    .bonusSlotIndex = 12,
    .wildSlotIndex = 11,
    .gorrelSlotIndex = -1,
    .symbolCount = 13,
    .payTable = kSharedPayTable,
    .distributionArray = {40, 40, 40, 40, 30, 30, 24, 24, 20, 14, 14, 12, 9},
    .bonusSlotAdd = 4,
    .freeGames = {45, 45, 45},
    .bonusMulti = 1,
    .heartPercentage = 0,
    .combsTimeouts = kPelloroCombsTimeouts,
    .combsSounds = kPelloroCombsSounds,
    .combsTimeoutIndexes = {{
        {-1, 0, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 4, 4},
        {-1, -1, 1, 5, 5},
        {-1, -1, 1, 6, 6},
        {-1, 0, 1, 7, 7},
        {-1, 0, 1, 2, 3},
        {-1, 0, 8, 9, 9},
        {-1, 10, 11, 11, 11},
    }},
    .ringPositions = {12, 13, 14},
    .addScrollSound = "PLRAddReeling",
    .addScrollSoundInterval = 40,
    .stopScrollingArray = kSharedStopScrolling,
    .scrollingReverseArray = kSharedScrollingReverse,
    .stopScrollingAdd = 7,
    .scrollStepY = 50,
    .slotDeltaX = 14,
    .slotWidth = 100,
    .slotHeight = 100,
    .waitContinueGambleTimeout = 600,
    .gambleAnnimationTotalFrames = 12,
    .takeVolume = 9,
    .waitShowBonusTimeout = 2000,
    .waitShowAddBonusTimeout = 2000,
    .waitHideBonusTimeout = 4100,
    .infoPageAnimationTotalFrames = 12,
    .infoPagesClass = kPelloroInfoPages,
    .nullSpinDivisor = 133,
    .fixedBankShare = 0.0,
    .outcomeDirect = false,
    .tryLimit = 1000,
};

struct PelloroSlot : EngineRules<PelloroSlot> {
    static constexpr const TitleParams& params = kPelloroParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kPelloroParams);

    // Free-games range cut: the last 4 entries outside free games; with n free games counted,
    // the smaller of (n / 45 - 1) / 2 rounded half up and 12.
    static constexpr int rangeCut(const DrawArgs& a) {
        if (a.freeGamesCount == 0) return params.bonusSlotAdd;
        const double x = (static_cast<double>(a.freeGamesCount) / params.freeGames[0] - 1.0) / 2.0;
        return std::clamp(static_cast<int>(std::floor(x + 0.5)), 0, 12);
    }

    static const TitleMath& math();
};

} // namespace tav
