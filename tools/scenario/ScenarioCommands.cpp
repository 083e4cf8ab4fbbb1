/*
 * Fills one registry by handing it to each area's registration function in turn.
 */
#include "scenario/ScenarioCommands.h"

namespace tav::scenario {

void registerCommands(Registry& r) {
    registerBonus(r);
    registerCore(r);
    registerDesktopNotifications(r);
    registerShell(r);
    registerSlots(r);
    registerTerminal(r);
}

} // namespace tav::scenario
