#pragma once
// Dravik's table and its draws: Orvellan's tables, the engine's form of every variant step
// of the outcome path; only its presentation differs.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"
#include "slots/titles/orvellan/OrvellanSlot.h"

namespace tav {

inline constexpr std::array<std::string_view, 2> kDravikInfoPages{"DravikPayTable", "DravikInfo"};

// Orvellan's table with Dravik's own waits, info pages, page and sounds.
inline constexpr TitleParams kDravikParams = [] {
    TitleParams p = kOrvellanParams;
    p.gameId = 4;
    p.titleWord = "Dravik";
    p.waitShowBonusTimeout = 6100;
    p.waitShowAddBonusTimeout = 2000;
    p.waitHideBonusTimeout = 3500;
    p.infoPagesClass = kDravikInfoPages;
    p.pageSymbol = "DravikGame";
    // An award inside a series has a sound of its own (DravikGame).
    p.bonusStartSound = "SoundDRVBonusStart";
    // No looping sound over the series.
    p.bonusLoopSound = "";
    p.bonusEndSound = "SoundDRVBonusEnd";
    p.bonusStopSoundPrefix = "DRVBonusSlot";
    return p;
}();

struct DravikSlot : EngineRules<DravikSlot> {
    static constexpr const TitleParams& params = kDravikParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kDravikParams);

    static const TitleMath& math();
};

} // namespace tav
