#pragma once
// The slot titles by game id, built from the title list (TitleList.h), for the code
// above the titles that picks a title by id: the shell, the terminal's builder, the
// tools and the tests. An id that names no title gets nothing here (nullptr, false or
// an empty answer), never another title's path.

#include "slots/engine/TitleMath.h"
#include "state/Terminal.h"

#include <optional>
#include <span>
#include <string_view>

namespace tav {

// The game ids of the titles from the smallest up (2, 4, 9, 12, 20, 69).
std::span<const int> slotGameIds();
// The same ids in the lobby's order, best rated first (2, 9, 20, 12, 4, 69).
std::span<const int> slotGameIdsByRating();

// Whether `gameId` names a slot title.
bool isSlotGame(int gameId);

// The id of the title whose title word is `word`, in any case ("orvellan" gives 2).
std::optional<int> slotGameIdOfWord(std::string_view word);

// The outcome path of the title with this id, or the replacement installed for it
// (TitleMathOverride.h); nullptr for an id that names no title.
const TitleMath* titleMath(int gameId);
// The title's own outcome path, never a replacement; nullptr for an id that names no title.
const TitleMath* ownTitleMath(int gameId);

// The game records a terminal is built with: one per title, in the list's order.
std::span<const GameRecordSpec> slotGameRecords();

} // namespace tav
