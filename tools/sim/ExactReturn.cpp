/*
 * Carries a run-time game id over to the title's compile-time type, where the template does the
 * whole calculation.
 */
#include "sim/ExactReturn.h"

#include "sim/ExactReturnOf.h"
#include "sim/Simulator.h"

#include "slots/catalog/TitleDispatch.h"

namespace tav::sim {

ExactReturn exactReturn(int gameId, int lines, double percentage) {
    ExactReturn result;
    if (!withSlotTitle(gameId, [&]<class Title>() { result = exactReturnOf<Title>(lines, percentage); }))
        refuseTitle(gameId);
    return result;
}

} // namespace tav::sim
