#pragma once
// Hollorin's table and its draws: Orvellan's tables and the engine's form of every variant
// step, with a fixed bank share of 0.95 of a paid stake.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"
#include "slots/titles/orvellan/OrvellanSlot.h"

namespace tav {

inline constexpr std::array<std::string_view, 2> kHollorinInfoPages{"HollorinPayTable", "HollorinInfo"};

// Orvellan's table with a fixed bank share and Hollorin's own waits, info pages, page and sounds.
inline constexpr TitleParams kHollorinParams = [] {
    TitleParams p = kOrvellanParams;
    p.gameId = 69;
    p.titleWord = "Hollorin";
    p.waitShowBonusTimeout = 5700;
    p.waitShowAddBonusTimeout = 5700;
    p.waitHideBonusTimeout = 3800;
    p.infoPagesClass = kHollorinInfoPages;
    p.fixedBankShare = 0.95;
    p.pageSymbol = "HollorinGame";
    p.bonusStartSound = "SoundHLRBonusStart";
    p.bonusLoopSound = "SoundHLRBonusGame";
    p.bonusEndSound = "SoundHLRBonusEnd";
    p.bonusStopSoundPrefix = "HLRBonusSlot";
    return p;
}();

struct HollorinSlot : EngineRules<HollorinSlot> {
    static constexpr const TitleParams& params = kHollorinParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kHollorinParams);

    static const TitleMath& math();
};

} // namespace tav
