#pragma once
// The page list of the extra-title test: the shipped one with Testrel's page at the end.

#include "slots/catalog/TitleList.h"

#include "slots/titles/dravik/DravikGame.h"
#include "slots/titles/hollorin/HollorinGame.h"
#include "slots/titles/orvellan/OrvellanGame.h"
#include "slots/titles/pelloro/PelloroGame.h"
#include "slots/titles/skarnel/SkarnelGame.h"
#include "slots/titles/testrel/TestrelGame.h"
#include "slots/titles/velvanta/VelvantaGame.h"

namespace tav {

using SlotTitlePages =
    TypeList<OrvellanGame, PelloroGame, VelvantaGame, SkarnelGame, DravikGame, HollorinGame, TestrelGame>;

static_assert(SlotTitlePages::size == SlotTitleMaths::size,
              "SlotTitlePages and SlotTitleMaths list a different number of titles");
static_assert(pageIdsOf(SlotTitlePages{}) == mathIdsOf(SlotTitleMaths{}),
              "SlotTitlePages must name the titles of SlotTitleMaths with the same ids in the same order");

} // namespace tav
