/*
 * Builds the engine's math for Velvanta once, at first use, and shares it.
 */
#include "slots/titles/velvanta/VelvantaSlot.h"

#include "slots/engine/TitleMathOf.h"

namespace tav {

const TitleMath& VelvantaSlot::math() {
    static const TitleMathOf<VelvantaSlot> instance;
    return instance;
}

} // namespace tav
