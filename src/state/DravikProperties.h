#pragma once
// The in-memory record of the Dravik title (game id 4).

#include "state/GameProperties.h"

#include <functional>

namespace tav {

class DravikProperties : public GameProperties {
public:
    static constexpr int kGameId = 4;

    explicit DravikProperties(std::function<void()> save = {}) : GameProperties(kGameId, std::move(save)) {}
};

} // namespace tav
