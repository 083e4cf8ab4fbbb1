#include "state/CardsBonusProperties.h"

#include "state/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tav {

CardsBonusProperties::CardsBonusProperties(std::function<void()> save, const TerminalRecord::Cards& cards)
    : bronzeTicketsCount(cards.bronze), silverTicketsCount(cards.silver), goldTicketsCount(cards.gold),
      save_(std::move(save)), lastFreeTicketTime_(std::max<std::int64_t>(cards.lastFreeTicketTime, -1)) {}

void CardsBonusProperties::setLastFreeTicketTime(double seconds) {
    if (!std::isnan(seconds)) {
        // 9.2e18 is inside the int64 range; anything beyond it is held there.
        const double t = std::clamp(std::trunc(seconds), -1.0, 9.2e18);
        const auto value = static_cast<std::int64_t>(t);
        // A server time a day or more behind the saved one means the server's
        // scale moved (or it answers wrongly): say so, since the wait starts again.
        if (value > 0 && value < lastFreeTicketTime_ - kPullBackNoticeSeconds)
            Log::write("Free ticket time moved back from " + std::to_string(lastFreeTicketTime_) + " to " +
                       std::to_string(value) + " (" + std::to_string(lastFreeTicketTime_ - value) +
                       " s): the server time is earlier than the saved one");
        lastFreeTicketTime_ = value;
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
