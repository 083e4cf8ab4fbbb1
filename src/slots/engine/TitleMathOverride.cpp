#include "slots/engine/TitleMathOverride.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tav {
namespace {

// Few entries, none at all in the game: a plain list is the quickest lookup.
std::vector<std::pair<int, const TitleMath*>>& overrides() {
    static std::vector<std::pair<int, const TitleMath*>> list;
    return list;
}

} // namespace

const TitleMath* titleMathOverride(int gameId) {
    for (const auto& [id, math] : overrides())
        if (id == gameId) return math;
    return nullptr;
}

void setTitleMathOverride(int gameId, const TitleMath* math) {
    auto& list = overrides();
    std::erase_if(list, [gameId](const auto& entry) { return entry.first == gameId; });
    if (math) list.emplace_back(gameId, math);
}

} // namespace tav
