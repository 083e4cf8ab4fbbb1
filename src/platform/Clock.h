#pragma once
// Wall clock: Unix time and the local time of day. Separate from the loop's
// monotonic time, which is the only clock timers use.

#include <cstdint>

namespace tav {

class EventLoop;

struct LocalTime {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::int64_t unixMs() const = 0;
    virtual LocalTime localTime() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    std::int64_t unixMs() const override;
    LocalTime localTime() const override;
};

// Wall time that moves with a loop's clock from a fixed starting instant, in UTC.
class LoopWallClock final : public WallClock {
public:
    LoopWallClock(const EventLoop& loop, std::int64_t startUnixMs) : loop_(loop), startUnixMs_(startUnixMs) {}
    std::int64_t unixMs() const override;
    LocalTime localTime() const override;
    void setStart(std::int64_t startUnixMs) { startUnixMs_ = startUnixMs - elapsed(); }

private:
    std::int64_t elapsed() const;
    const EventLoop& loop_;
    std::int64_t startUnixMs_;
};

} // namespace tav
