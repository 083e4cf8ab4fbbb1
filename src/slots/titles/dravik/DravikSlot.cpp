/*
 * Supplies Dravik's rules as one shared TitleMath object, built on first use.
 */
#include "slots/titles/dravik/DravikSlot.h"

#include "slots/engine/TitleMathOf.h"

namespace tav {

const TitleMath& DravikSlot::math() {
    static const TitleMathOf<DravikSlot> instance;
    return instance;
}

} // namespace tav
