/*
 * Hands out Testrel's one maths object, built on the first call.
 */
#include "slots/titles/testrel/TestrelSlot.h"

#include "slots/engine/TitleMathOf.h"

namespace tav {

const TitleMath& TestrelSlot::math() {
    static const TitleMathOf<TestrelSlot> instance;
    return instance;
}

} // namespace tav
