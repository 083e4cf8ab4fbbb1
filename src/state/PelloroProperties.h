#pragma once
// The in-memory record of the Pelloro title (game id 9).

#include "state/GameProperties.h"

#include <functional>

namespace tav {

class PelloroProperties : public GameProperties {
public:
    static constexpr int kGameId = 9;

    explicit PelloroProperties(std::function<void()> save = {}) : GameProperties(kGameId, std::move(save)) {}
};

} // namespace tav
