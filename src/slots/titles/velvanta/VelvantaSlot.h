#pragma once
// Velvanta's table and its draws: eleven symbols on a fixed strip that is never cut, a wild
// that does not double and pays alone on reel 1, awards of 8, 15 or 20 free games for 3, 4
// or 5 bonus symbols, and hearts that turn cells wild in free spins.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"

namespace tav {

inline constexpr std::array<std::string_view, 3> kVelvantaInfoPages{"VelvantaPayTable", "VelvantaInfo1",
                                                                    "VelvantaInfo2"};
inline constexpr std::array<int, 12> kVelvantaCombsTimeouts{579,  743,  1718, 4330, 1136, 2591,
                                                            3569, 2100, 1200, 7700, 5800, 7600};
inline constexpr std::array<std::string_view, 12> kVelvantaCombsSounds{
    "Win0",  "Win1",     "Win2",     "Win3",     "Ring0",    "Ring1",
    "Ring2", "VLVSlot5", "VLVSlot6", "VLVSlot7", "VLVSlot8", "VLVSlot9"};

inline constexpr TitleParams kVelvantaParams{
    .gameId = 20,
    .titleWord = "Velvanta",
    .bonusSlotIndex = 10,
    .wildSlotIndex = 9,
    .gorrelSlotIndex = -1,
    .symbolCount = 11,
    .payTable = {{
        {0, 0, 5, 25, 100},
        {0, 0, 5, 25, 100},
        {0, 0, 5, 25, 200},
        {0, 0, 10, 50, 200},
        {0, 0, 10, 50, 250},
        {0, 0, 20, 75, 500},
        {0, 0, 20, 75, 500},
        {0, 2, 25, 100, 500},
        {0, 5, 50, 300, 3000},
        {2, 10, 200, 2000, 10000},
        {0, 2, 5, 20, 400},
    }},
    // The fixed strip weights; nothing is added to any of them.
    .distributionArray = {40, 40, 36, 30, 28, 22, 22, 18, 10, 8, 7},
    .bonusSlotAdd = 0,
    .freeGames = {8, 15, 20},
    .bonusMulti = 1,
    .heartPercentage = 40,
    .combsTimeouts = kVelvantaCombsTimeouts,
    .combsSounds = kVelvantaCombsSounds,
    .combsTimeoutIndexes = {{
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 7, 7, 7},
        {-1, -1, 8, 8, 8},
        {-1, 0, 1, 9, 9},
        {-1, 0, 1, 10, 10},
        {0, 1, 2, 11, 11},
        {-1, 0, 1, 2, 3},
    }},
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
    .waitShowBonusTimeout = 7700,
    .waitShowAddBonusTimeout = 7700,
    .waitHideBonusTimeout = 2600,
    .infoPageAnimationTotalFrames = 12,
    .infoPagesClass = kVelvantaInfoPages,
    .pageSymbol = "VelvantaGame",
    .bonusStartSound = "SoundVLVBonusStart",
    .bonusLoopSound = "",
    .bonusEndSound = "SoundVLVBonusEnd",
    .bonusStopSoundPrefix = "VLVBonusSlot",
    .nullSpinDivisor = 121,
    .fixedBankShare = 0.0,
    .outcomeDirect = false,
    .tryLimit = 1000,
};

struct VelvantaSlot : EngineRules<VelvantaSlot> {
    static constexpr const TitleParams& params = kVelvantaParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kVelvantaParams);

    static constexpr bool kWildDoubles = false;
    static constexpr bool kHasHearts = true;

    // Every draw covers the whole strip.
    static constexpr int rangeCut(const DrawArgs& /*a*/) { return 0; }
    // 8, 15 or 20 free games for 3, 4 or 5 bonus symbols, in paid and free spins.
    static constexpr int freeGamesAward(int k, int /*freeGamesNow*/) {
        return k >= 3 ? params.freeGames[static_cast<std::size_t>(std::min(k, 5) - 3)] : 0;
    }

    static const TitleMath& math();
};

} // namespace tav
