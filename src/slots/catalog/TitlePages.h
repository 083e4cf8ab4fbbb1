#pragma once
// The page class of every slot title, in the order of the title list (TitleList.h):
// the page factory builds the title pages from this list. A title left out here, put in
// another place or with another id than its table's fails to compile.

#include "slots/catalog/TitleList.h"

#include "slots/titles/dravik/DravikGame.h"
#include "slots/titles/hollorin/HollorinGame.h"
#include "slots/titles/orvellan/OrvellanGame.h"
#include "slots/titles/pelloro/PelloroGame.h"
#include "slots/titles/skarnel/SkarnelGame.h"
#include "slots/titles/velvanta/VelvantaGame.h"

namespace tav {

using SlotTitlePages =
    TypeList<OrvellanGame, PelloroGame, VelvantaGame, SkarnelGame, DravikGame, HollorinGame>;

static_assert(SlotTitlePages::size == SlotTitleMaths::size,
              "SlotTitlePages and SlotTitleMaths list a different number of titles");
static_assert(pageIdsOf(SlotTitlePages{}) == mathIdsOf(SlotTitleMaths{}),
              "SlotTitlePages must name the titles of SlotTitleMaths with the same ids in the same order");

} // namespace tav
