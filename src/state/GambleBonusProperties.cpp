/*
 * Fills the starting cards through whichever random sources Common currently has in place.
 */
#include "state/GambleBonusProperties.h"

#include "state/Common.h"

namespace tav {

GambleBonusProperties::GambleBonusProperties() {
    for (int& icon : gambleIcons) icon = Common::randRange(0, 3);
}

} // namespace tav
