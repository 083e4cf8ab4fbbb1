/*
 * Maps a game id to its title's outcome path, looking first at a table of replacements. That table
 * is shared by the whole program and runs parallel to the id list, so lookup and installation both
 * turn the id into a position through the same search.
 */
#include "slots/engine/TitleRegistry.h"

#include "slots/titles/dravik/DravikSlot.h"
#include "slots/titles/hollorin/HollorinSlot.h"
#include "slots/titles/orvellan/OrvellanSlot.h"
#include "slots/titles/pelloro/PelloroSlot.h"
#include "slots/titles/skarnel/SkarnelSlot.h"
#include "slots/titles/velvanta/VelvantaSlot.h"

#include <algorithm>

namespace tav {
namespace {

constexpr std::array<int, 6> kGameIds{2, 4, 9, 12, 20, 69};

// Same order as kGameIds: id 12 uses entry 3. The pointers are borrowed, so a replacement must
// live as long as it is installed.
std::array<const TitleMath*, kGameIds.size()> overrides{};

int indexOf(int gameId) {
    const auto* it = std::find(kGameIds.begin(), kGameIds.end(), gameId);
    return it == kGameIds.end() ? -1 : static_cast<int>(it - kGameIds.begin());
}

const TitleMath& ownMath(int gameId) {
    switch (gameId) {
    case 4:
        return DravikSlot::math();
    case 9:
        return PelloroSlot::math();
    case 12:
        return SkarnelSlot::math();
    case 20:
        return VelvantaSlot::math();
    case 69:
        return HollorinSlot::math();
    // Id 2 lands here, and so does any id without a case above.
    default:
        return OrvellanSlot::math();
    }
}

} // namespace

std::span<const int> slotGameIds() {
    return kGameIds;
}

bool isSlotGame(int gameId) {
    return indexOf(gameId) >= 0;
}

const TitleMath& titleMath(int gameId) {
    const int i = indexOf(gameId);
    if (i >= 0 && overrides[static_cast<std::size_t>(i)] != nullptr)
        return *overrides[static_cast<std::size_t>(i)];
    return ownMath(gameId);
}

void setTitleMathOverride(int gameId, const TitleMath* math) {
    const int i = indexOf(gameId);
    if (i >= 0) overrides[static_cast<std::size_t>(i)] = math;
}

// Goes past the replacements to the title's own rule.
std::array<int, 15> getRandomNullSlots(int gameId, RandomSources& rand) {
    return ownMath(gameId).getRandomNullSlots(rand);
}

} // namespace tav
