#pragma once
// The one list of the slot titles: every place that goes through the titles (the
// registry, the terminal's records, the lobby's order, the simulator, the test support
// and the benchmarks) is built from `SlotTitleMaths`, and the page factory from
// `SlotTitlePages` (TitlePages.h), which must name the same titles in the same order.
//
// The order is the lobby's (its rating, best first) and also the order in which the
// terminal builds the titles' records, each drawing its first window and double-up
// cards in turn; a new title goes at the end unless the lobby should show it earlier.
//
// A new title is its folder under slots/titles/ plus one entry here and one in
// TitlePages.h (docs/adding-a-title.md).

#include "slots/titles/dravik/DravikSlot.h"
#include "slots/titles/hollorin/HollorinSlot.h"
#include "slots/titles/orvellan/OrvellanSlot.h"
#include "slots/titles/pelloro/PelloroSlot.h"
#include "slots/titles/skarnel/SkarnelSlot.h"
#include "slots/titles/velvanta/VelvantaSlot.h"

#include "slots/catalog/TypeList.h"

namespace tav {

using SlotTitleMaths =
    TypeList<OrvellanSlot, PelloroSlot, VelvantaSlot, SkarnelSlot, DravikSlot, HollorinSlot>;

} // namespace tav
