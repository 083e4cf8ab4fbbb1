#include "sim/ExactReturn.h"

#include "sim/ExactReturnOf.h"

#include "slots/titles/dravik/DravikSlot.h"
#include "slots/titles/hollorin/HollorinSlot.h"
#include "slots/titles/orvellan/OrvellanSlot.h"
#include "slots/titles/pelloro/PelloroSlot.h"
#include "slots/titles/skarnel/SkarnelSlot.h"
#include "slots/titles/velvanta/VelvantaSlot.h"

namespace tav::sim {

ExactReturn exactReturn(int gameId, int lines, double percentage) {
    switch (gameId) {
    case 4:
        return exactReturnOf<DravikSlot>(lines, percentage);
    case 9:
        return exactReturnOf<PelloroSlot>(lines, percentage);
    case 12:
        return exactReturnOf<SkarnelSlot>(lines, percentage);
    case 20:
        return exactReturnOf<VelvantaSlot>(lines, percentage);
    case 69:
        return exactReturnOf<HollorinSlot>(lines, percentage);
    default:
        return exactReturnOf<OrvellanSlot>(lines, percentage);
    }
}

} // namespace tav::sim
