#pragma once
// Skarnel's table and its draws: eleven symbols on a fixed strip, the gorrel (middle reel
// only) that doubles the series total in free spins, a wild that does not double, bonus
// symbols counted on consecutive reels, one award of 10 free games per series, and every
// draw from the direct generator.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"

namespace tav {

inline constexpr std::array<std::string_view, 2> kSkarnelInfoPages{"SkarnelPayTable", "SkarnelInfo"};
inline constexpr std::array<int, 11> kSkarnelCombsTimeouts{579,  743, 1718, 4330, 1136, 2591,
                                                           3569, 90,  8800, 3700, 7300};
inline constexpr std::array<std::string_view, 11> kSkarnelCombsSounds{
    "Win0",  "Win1",    "Win2",          "Win3",          "Ring0",        "Ring1",
    "Ring2", "SKNWink", "SKNBonusType1", "SKNBonusType2", "SKNBonusType3"};

inline constexpr TitleParams kSkarnelParams{
    .gameId = 12,
    .titleWord = "Skarnel",
    .bonusSlotIndex = 9,
    .wildSlotIndex = 8,
    .gorrelSlotIndex = 10,
    .symbolCount = 11,
    .payTable = {{
        {0, 0, 5, 20, 100},
        {0, 0, 5, 20, 100},
        {0, 0, 5, 20, 100},
        {0, 0, 10, 40, 200},
        {0, 0, 10, 40, 200},
        {0, 5, 15, 65, 250},
        {0, 5, 25, 100, 500},
        {0, 5, 30, 200, 1000},
        {0, 10, 80, 1000, 5000},
        {0, 0, 2, 15, 50},
        {0, 0, 0, 0, 0},
    }},
    // The fixed strip weights; nothing is added to any of them.
    .distributionArray = {20, 20, 20, 14, 14, 8, 7, 6, 6, 7, 8},
    .bonusSlotAdd = 0,
    .freeGames = {10, 10, 10},
    .bonusMulti = 1,
    .heartPercentage = 0,
    .combsTimeouts = kSkarnelCombsTimeouts,
    .combsSounds = kSkarnelCombsSounds,
    .combsTimeoutIndexes = {{
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3},
        {-1, 0, 1, 2, 3},
        {-1, 0, 1, 2, 3},
        {-1, 0, 1, 2, 3},
        {-1, 0, 1, 2, 3},
        {0, 0, 0, 0, 0},
        {0, -1, -1, -1, -1},
    }},
    .ringPositions = {4, 5, 6},
    .addScrollSound = "",
    .addScrollSoundInterval = 40,
    .stopScrollingArray = kSharedStopScrolling,
    .scrollingReverseArray = kSharedScrollingReverse,
    // Not applied: no reel gets extra passes.
    .stopScrollingAdd = 0,
    .scrollStepY = 50,
    .slotDeltaX = 14,
    .slotWidth = 100,
    .slotHeight = 100,
    .waitContinueGambleTimeout = 600,
    .gambleAnnimationTotalFrames = 12,
    .takeVolume = 9,
    .waitShowBonusTimeout = 3500,
    .waitShowAddBonusTimeout = 3500,
    .waitHideBonusTimeout = 6500,
    .infoPageAnimationTotalFrames = 12,
    .infoPagesClass = kSkarnelInfoPages,
    .pageSymbol = "SkarnelGame",
    .bonusStartSound = "SoundSKNBonusStart",
    .bonusLoopSound = "SoundSKNBonusReeling",
    .bonusEndSound = "SoundSKNBonusEnd",
    .bonusStopSoundPrefix = "",
    .nullSpinDivisor = 119,
    .fixedBankShare = 0.95,
    .outcomeDirect = true,
    .tryLimit = 1000,
};

struct SkarnelSlot : EngineRules<SkarnelSlot> {
    static constexpr const TitleParams& params = kSkarnelParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kSkarnelParams);
    static constexpr int kCutEntries = 4;

    static constexpr bool kWildDoubles = false;
    static constexpr bool kHasGorrel = true;
    static constexpr bool kScatterOnConsecutiveReels = true;

    // The last 4 entries are cut from every draw but the outcome draw of a free spin.
    static constexpr int rangeCut(const DrawArgs& a) { return a.wholeStrip ? 0 : kCutEntries; }
    // The gorrel stands only where it is allowed.
    static constexpr bool allowed(int symbol, const DrawArgs& a) {
        return symbol != params.gorrelSlotIndex || a.gorrelAllowed;
    }
    // A window allows the gorrel on reel 2 only.
    static constexpr DrawArgs columnArgs(int reel, const DrawArgs& a) {
        DrawArgs c = a;
        c.gorrelAllowed = a.gorrelAllowed && reel == 2;
        return c;
    }
    // 10 free games once per series: only when none are counted.
    static constexpr int freeGamesAward(int k, int freeGamesNow) {
        return k >= 3 && freeGamesNow == 0 ? params.freeGames[0] : 0;
    }
    static constexpr DrawArgs outcomeArgs(const SpinState& s) {
        return DrawArgs{.direct = true, .gorrelAllowed = true, .wholeStrip = s.freeGames > 0};
    }
    static constexpr DrawArgs nullArgs() { return DrawArgs{.direct = true, .gorrelAllowed = true}; }
    // The window kept when every draw of a spin was refused holds no gorrel, so it never
    // doubles a series total that the bank has already refused.
    static constexpr DrawArgs fallbackArgs() { return DrawArgs{.direct = true, .gorrelAllowed = false}; }
    static constexpr DrawArgs fillerArgs(int reel, int /*freeGames*/) {
        return DrawArgs{.direct = true, .gorrelAllowed = reel == 2};
    }
    static constexpr DrawArgs entryArgs(int reel) {
        return DrawArgs{.direct = true, .gorrelAllowed = reel == 2};
    }

    static const TitleMath& math();
};

} // namespace tav
