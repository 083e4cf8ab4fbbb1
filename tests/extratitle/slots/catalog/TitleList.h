#pragma once
// The title list of the extra-title test: the shipped list (src/slots/catalog/TitleList.h)
// with one entry more, Testrel. It stands in front of the shipped one for the sources this
// test builds again (tests/extratitle/CMakeLists.txt).

#include "slots/titles/dravik/DravikSlot.h"
#include "slots/titles/hollorin/HollorinSlot.h"
#include "slots/titles/orvellan/OrvellanSlot.h"
#include "slots/titles/pelloro/PelloroSlot.h"
#include "slots/titles/skarnel/SkarnelSlot.h"
#include "slots/titles/testrel/TestrelSlot.h"
#include "slots/titles/velvanta/VelvantaSlot.h"

#include "slots/catalog/TypeList.h"

namespace tav {

using SlotTitleMaths =
    TypeList<OrvellanSlot, PelloroSlot, VelvantaSlot, SkarnelSlot, DravikSlot, HollorinSlot, TestrelSlot>;

} // namespace tav
