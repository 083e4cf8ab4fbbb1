#pragma once
// The cards-bonus part of the account: the three ticket counts and the server
// time from which the next free ticket is counted. Saved with the terminal record.
//
// Fields whose assignment saves are accessor pairs named after the field
// (lastFreeTicketTime() / setLastFreeTicketTime(v)); every other field is a plain
// public member and reaches storage with the next save.

#include "state/TerminalRecord.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tav {

class CardsBonusProperties {
public:
    static constexpr std::int64_t kPullBackNoticeSeconds = 24 * 3600;

    // save: the terminal's save path, called by every assignment of lastFreeTicketTime.
    explicit CardsBonusProperties(std::function<void()> save = {}, const TerminalRecord::Cards& cards = {});
    CardsBonusProperties(const CardsBonusProperties&) = delete;
    CardsBonusProperties& operator=(const CardsBonusProperties&) = delete;
    ~CardsBonusProperties() = default;

    int bronzeTicketsCount = 0;
    int silverTicketsCount = 0;
    int goldTicketsCount = 0;

    // Server seconds; -1 while not yet set.
    std::int64_t lastFreeTicketTime() const { return lastFreeTicketTime_; }
    // Stores the value as a whole number (fraction cut toward zero, held at -1 or
    // above; NaN keeps the current value) and always saves, even when unchanged.
    // A positive value more than kPullBackNoticeSeconds below the current one is logged.
    void setLastFreeTicketTime(double seconds);

    // bronze,silver,gold,lastFreeTicketTime. A negative count is written as 0, so
    // that a faulty count can never make the whole cards record unreadable.
    std::string toString() const;
    TerminalRecord::Cards cards() const;

private:
    std::function<void()> save_;
    std::int64_t lastFreeTicketTime_ = -1;
};

} // namespace tav
