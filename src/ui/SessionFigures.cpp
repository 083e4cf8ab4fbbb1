/*
 * Writes a time in whole minutes, rounded down, negatives as 0: 3900000 ms gives "1 H 05 MIN" and
 * 59999 ms "0 MIN".
 */
#include "ui/SessionFigures.h"

#include <cstdio>

namespace tav {

std::string SessionFigures::durationText(std::int64_t ms) {
    const std::int64_t minutes = (ms < 0 ? 0 : ms) / 60000;
    const std::int64_t hours = minutes / 60;
    if (hours == 0) return std::to_string(minutes) + " MIN";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld H %02lld MIN", static_cast<long long>(hours),
                  static_cast<long long>(minutes % 60));
    return buf;
}

} // namespace tav
