/*
 * Turns each playback change into a log entry stamped with the loop's time, and prints entries as
 * text on request.
 */
#include "platform/headless/SilentAudio.h"

#include <cmath>
#include <fmt/format.h>

namespace tav {

void SilentAudio::changed(Change change, PlaybackId id, const std::string& name, double positionMs,
                          int repeats) {
    log_.push_back({loop().nowMs(), change, id, name, positionMs, repeats});
}

std::string SilentAudio::formatEntry(const LogEntry& e) {
    const char* kind = e.event == Event::Start ? "start" : e.event == Event::Stop ? "stop" : "end";
    // Positions are rounded to whole milliseconds, halves away from zero: 1234.5 prints as
    // pos=1235.
    return fmt::format("{} {} {} pos={} x{}", e.timeMs, kind, e.name, std::llround(e.positionMs), e.repeats);
}

std::string SilentAudio::formatLog() const {
    std::string out;
    for (const auto& e : log_) {
        out += formatEntry(e);
        out += '\n';
    }
    return out;
}

} // namespace tav
