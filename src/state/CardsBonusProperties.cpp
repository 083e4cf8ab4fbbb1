#include "state/CardsBonusProperties.h"

#include <algorithm>
#include <cmath>

namespace tav {

CardsBonusProperties::CardsBonusProperties(std::function<void()> save, const TerminalRecord::Cards& cards)
    : bronzeTicketsCount(cards.bronze), silverTicketsCount(cards.silver), goldTicketsCount(cards.gold),
      save_(std::move(save)), lastFreeTicketTime_(std::max<std::int64_t>(cards.lastFreeTicketTime, -1)) {}

void CardsBonusProperties::setLastFreeTicketTime(double seconds) {
    if (!std::isnan(seconds)) {
        // 9.2e18 is inside the int64 range; anything beyond it is held there.
        const double t = std::clamp(std::trunc(seconds), -1.0, 9.2e18);
        lastFreeTicketTime_ = static_cast<std::int64_t>(t);
    }
    if (save_) save_();
}

TerminalRecord::Cards CardsBonusProperties::cards() const {
    return TerminalRecord::Cards{std::max(bronzeTicketsCount, 0), std::max(silverTicketsCount, 0),
                                 std::max(goldTicketsCount, 0), lastFreeTicketTime_};
}

std::string CardsBonusProperties::toString() const {
    return TerminalRecord::formatCards(cards());
}

} // namespace tav
