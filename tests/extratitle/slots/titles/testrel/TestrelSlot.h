#pragma once
// Testrel's table and its draws: a title that is never shipped, built only into the
// extra-title test to show that a new title is its folder plus one entry in each list.
// Orvellan's tables and draws under an id, a title word, info pages and a page of its own.

#include "slots/engine/EngineRules.h"
#include "slots/engine/SymbolStrip.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"
#include "slots/titles/orvellan/OrvellanSlot.h"

namespace tav {

inline constexpr std::array<std::string_view, 2> kTestrelInfoPages{"TestrelPayTable", "TestrelInfo"};

inline constexpr TitleParams kTestrelParams = [] {
    TitleParams p = kOrvellanParams;
    p.gameId = 77;
    p.titleWord = "Testrel";
    p.infoPagesClass = kTestrelInfoPages;
    p.pageSymbol = "TestrelGame";
    return p;
}();

struct TestrelSlot : EngineRules<TestrelSlot> {
    static constexpr const TitleParams& params = kTestrelParams;
    static constexpr SymbolStrip strip = SymbolStrip::build(kTestrelParams);

    static const TitleMath& math();
};

} // namespace tav
