/*
 * Gives callers one shared Skarnel math object, built on the first call.
 */
#include "slots/titles/skarnel/SkarnelSlot.h"

#include "slots/engine/TitleMathOf.h"

namespace tav {

const TitleMath& SkarnelSlot::math() {
    static const TitleMathOf<SkarnelSlot> instance;
    return instance;
}

} // namespace tav
