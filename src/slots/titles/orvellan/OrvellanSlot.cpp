/*
 * Gives callers one shared Orvellan math object, built on the first call.
 */
#include "slots/titles/orvellan/OrvellanSlot.h"

#include "slots/engine/TitleMathOf.h"

namespace tav {

const TitleMath& OrvellanSlot::math() {
    static const TitleMathOf<OrvellanSlot> instance;
    return instance;
}

} // namespace tav
