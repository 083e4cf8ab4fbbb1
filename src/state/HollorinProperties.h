#pragma once
// The in-memory record of the Hollorin title (game id 69).

#include "state/GameProperties.h"

#include <functional>

namespace tav {

class HollorinProperties : public GameProperties {
public:
    static constexpr int kGameId = 69;

    explicit HollorinProperties(std::function<void()> save = {}) : GameProperties(kGameId, std::move(save)) {}
};

} // namespace tav
