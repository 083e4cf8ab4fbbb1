/*
 * Gives Unix milliseconds and a time of day from either the system clock, read in the local time
 * zone, or a loop's clock added to a start instant, read as UTC by plain arithmetic.
 */
#include "platform/Clock.h"

#include "platform/EventLoop.h"

#include <chrono>
#include <ctime>

namespace tav {

std::int64_t SystemWallClock::unixMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LocalTime SystemWallClock::localTime() const {
    // One reading feeds both the seconds and the milliseconds, so the two cannot straddle a second
    // boundary.
    std::int64_t ms = unixMs();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return LocalTime{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000)};
}

std::int64_t LoopWallClock::elapsed() const {
    return loop_.nowMs();
}

std::int64_t LoopWallClock::unixMs() const {
    return startUnixMs_ + elapsed();
}

LocalTime LoopWallClock::localTime() const {
    std::int64_t ms = unixMs();
    // The second modulo lifts the negative remainder of an instant before 1970: -1 gives 86399999,
    // which is 23:59:59.999.
    std::int64_t dayMs = ((ms % 86400000) + 86400000) % 86400000;
    return LocalTime{static_cast<int>(dayMs / 3600000), static_cast<int>(dayMs / 60000 % 60),
                     static_cast<int>(dayMs / 1000 % 60), static_cast<int>(dayMs % 1000)};
}

} // namespace tav
