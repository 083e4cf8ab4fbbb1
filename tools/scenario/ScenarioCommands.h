#pragma once
// The driver's commands by area, each area in a file of its own
// (tools/scenario/ScenarioCommands<Area>.cpp). registerCommands() fills a registry
// with every area, in the order below; Registry::instance() is filled with it once.

#include "scenario/ScenarioContext.h"

namespace tav::scenario {

// The bonus rooms: tickets, rigged draws and deals.
void registerBonus(Registry& r);
// Platform, store, start and restart, time, notifications, state and expectations.
void registerCore(Registry& r);
// The desktop notification service on the data folder.
void registerDesktopNotifications(Registry& r);
// The shell and its pages: input, timers, sounds, screenshots.
void registerShell(Registry& r);
// The slot titles: opening, rigged windows, spins.
void registerSlots(Registry& r);
// The account's fields and its saves.
void registerTerminal(Registry& r);

// Every area above, in the order listed: their hooks and state builders run in that order.
void registerCommands(Registry& r);

} // namespace tav::scenario
