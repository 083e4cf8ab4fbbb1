#pragma once
// The figures of the session under way, since the shell was built: the time played on
// the loop's clock, the slot games played, and every movement of the credits, a drop
// counted as staked and a rise as won (bonus credits from a notification are neither).
// Amounts count terminal units.

#include <cstdint>
#include <string>

namespace tav {

class SessionFigures {
public:
    explicit SessionFigures(std::int64_t startMs) : startMs_(startMs) {}

    void gamePlayed() { ++games_; }
    void creditsChanged(std::int64_t before, std::int64_t after) {
        if (after < before) staked_ += before - after;
        if (after > before) won_ += after - before;
    }

    std::int64_t startMs() const { return startMs_; }
    std::int64_t playedMs(std::int64_t nowMs) const { return nowMs > startMs_ ? nowMs - startMs_ : 0; }
    std::int64_t games() const { return games_; }
    std::int64_t staked() const { return staked_; }
    std::int64_t won() const { return won_; }
    std::int64_t net() const { return won_ - staked_; }

    // "1 h 05 min", "12 min", "0 min": a time played as the panels show it.
    static std::string durationText(std::int64_t ms);

private:
    std::int64_t startMs_;
    std::int64_t games_ = 0;
    std::int64_t staked_ = 0;
    std::int64_t won_ = 0;
};

} // namespace tav
