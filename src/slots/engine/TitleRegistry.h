#pragma once
// Per-title entry points that code outside the slot engine needs, by game id.

#include "state/RandomSources.h"

#include <array>

namespace tav {

// A window of 15 symbol indexes (cell = reel * 3 + row) that pays nothing on
// any line of the title with this id, drawn by that title's rule.
std::array<int, 15> getRandomNullSlots(int gameId, RandomSources& rand);

} // namespace tav
