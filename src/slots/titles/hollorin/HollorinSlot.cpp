/*
 * Supplies Hollorin's rules as one shared TitleMath object, built on first use.
 */
#include "slots/titles/hollorin/HollorinSlot.h"

#include "slots/engine/TitleMathOf.h"

namespace tav {

const TitleMath& HollorinSlot::math() {
    static const TitleMathOf<HollorinSlot> instance;
    return instance;
}

} // namespace tav
