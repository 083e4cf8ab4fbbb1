#pragma once
// Pelloro's table and its draws: Orvellan's pay table with lighter symbols 6-10, 45 free
// games per award that count once, and its own free-games range cut.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"
#include "slots/titles/orvellan/OrvellanSlot.h"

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

// Orvellan's table with lighter symbols 6-10, a smaller bonus raise, 45 free games per
// award that count once, Pelloro's own win sounds (and which runs ring them), the extra
// reel passes with their sound, and Pelloro's waits, info pages, page and sounds.
inline constexpr TitleParams kPelloroParams = [] {
    TitleParams p = kOrvellanParams;
    p.gameId = 9;
    p.titleWord = "Pelloro";
    p.distributionArray = {40, 40, 40, 40, 30, 30, 24, 24, 20, 14, 14, 12, 9};
    p.bonusSlotAdd = 4;
    p.freeGames = {45, 45, 45};
    p.bonusMulti = 1;
    p.combsTimeouts = kPelloroCombsTimeouts;
    p.combsSounds = kPelloroCombsSounds;
    p.combsTimeoutIndexes[6] = {-1, -1, 1, 4, 4};
    p.combsTimeoutIndexes[7] = {-1, -1, 1, 5, 5};
    p.combsTimeoutIndexes[8] = {-1, -1, 1, 6, 6};
    p.combsTimeoutIndexes[9] = {-1, 0, 1, 7, 7};
    p.combsTimeoutIndexes[11] = {-1, 0, 8, 9, 9};
    p.combsTimeoutIndexes[12] = {-1, 10, 11, 11, 11};
    p.ringPositions = {12, 13, 14};
    p.addScrollSound = "PLRAddReeling";
    p.stopScrollingAdd = 7;
    p.waitShowBonusTimeout = 2000;
    p.waitShowAddBonusTimeout = 2000;
    p.waitHideBonusTimeout = 4100;
    p.infoPagesClass = kPelloroInfoPages;
    p.nullSpinDivisor = 133;
    p.pageSymbol = "PelloroGame";
    // The award message starts no sound.
    p.bonusStartSound = "";
    p.bonusLoopSound = "SoundPLRBonus";
    p.bonusEndSound = "SoundPLRBonusEnd";
    // One bonus stop sound without a number (PelloroGame).
    p.bonusStopSoundPrefix = "PLRBonusSlot";
    return p;
}();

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
