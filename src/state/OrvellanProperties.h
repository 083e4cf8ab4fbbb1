#pragma once
// The in-memory record of the Orvellan title (game id 2).

#include "state/GameProperties.h"

#include <functional>

namespace tav {

class OrvellanProperties : public GameProperties {
public:
    static constexpr int kGameId = 2;

    explicit OrvellanProperties(std::function<void()> save = {}) : GameProperties(kGameId, std::move(save)) {}
};

} // namespace tav
