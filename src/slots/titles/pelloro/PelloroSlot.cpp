/*
 * Gives callers one shared Pelloro math object, built on the first call.
 */
#include "slots/titles/pelloro/PelloroSlot.h"

#include "slots/engine/TitleMathOf.h"

namespace tav {

const TitleMath& PelloroSlot::math() {
    static const TitleMathOf<PelloroSlot> instance;
    return instance;
}

} // namespace tav
