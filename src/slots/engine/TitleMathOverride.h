#pragma once
// Replacement outcome paths by game id: tests and the scenario driver put one in place of
// a title's own to hand out queued windows; the game never does. The page asks here before
// it uses its title's own path, and so does the title registry (slots/catalog).

#include "slots/engine/TitleMath.h"

namespace tav {

// The replacement installed for this id, or nullptr.
const TitleMath* titleMathOverride(int gameId);
// Installs a replacement (nullptr removes it).
void setTitleMathOverride(int gameId, const TitleMath* math);

} // namespace tav
