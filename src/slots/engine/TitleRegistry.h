#pragma once
// Per-title entry points that code outside the slot engine needs, by game id.

#include "slots/engine/TitleMath.h"
#include "state/RandomSources.h"

#include <array>
#include <span>

namespace tav {

// The game ids of the six titles: 2 Orvellan, 4 Dravik, 9 Pelloro, 12 Skarnel, 20 Velvanta, 69 Hollorin.
std::span<const int> slotGameIds();

// Whether `gameId` names a slot title.
bool isSlotGame(int gameId);

// The pure outcome path of the title with this id (Orvellan's for an id that names no title),
// or the replacement installed for it.
const TitleMath& titleMath(int gameId);

// Replaces the outcome path of one title (nullptr puts the title's own back). Used by the
// tests and the scenario driver to hand out queued windows; the game never calls it.
void setTitleMathOverride(int gameId, const TitleMath* math);

// A window of 15 symbol indexes (cell = reel * 3 + row) that pays nothing on
// any line of the title with this id, drawn by that title's rule.
std::array<int, 15> getRandomNullSlots(int gameId, RandomSources& rand);

} // namespace tav
