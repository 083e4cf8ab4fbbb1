/*
 * Builds a title's starting record and saves when its win changes.
 */
#include "state/GameProperties.h"

#include "state/Common.h"

namespace tav {

GameProperties::GameProperties(int gameId, const std::array<int, 15>& firstWindow, std::function<void()> save)
    : slots(firstWindow), gameId_(gameId), save_(std::move(save)) {
    for (int& icon : gambleIcons) icon = Common::randRange(0, 3);
}

void GameProperties::setPaid(int value) {
    if (value == paid_) return;
    // Stored before the callback runs, so a save that reads paid() sees the new win.
    paid_ = value;
    if (save_) save_();
}

} // namespace tav
