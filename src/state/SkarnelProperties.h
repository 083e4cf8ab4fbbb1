#pragma once
// The in-memory record of the Skarnel title (game id 12).

#include "state/GameProperties.h"

#include <functional>

namespace tav {

class SkarnelProperties : public GameProperties {
public:
    static constexpr int kGameId = 12;

    explicit SkarnelProperties(std::function<void()> save = {}) : GameProperties(kGameId, std::move(save)) {}
};

} // namespace tav
