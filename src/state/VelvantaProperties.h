#pragma once
// The in-memory record of the Velvanta title (game id 20).

#include "state/GameProperties.h"

#include <array>
#include <functional>

namespace tav {

class VelvantaProperties : public GameProperties {
public:
    static constexpr int kGameId = 20;

    explicit VelvantaProperties(std::function<void()> save = {}) : GameProperties(kGameId, std::move(save)) {}

    // Per reel, the row that a heart turns wild; -1 for none.
    std::array<int, 5> hearts{-1, -1, -1, -1, -1};
};

} // namespace tav
