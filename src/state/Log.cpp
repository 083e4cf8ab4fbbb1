/*
 * Stamps a message with the local time and passes it to the log service. The source filter and the
 * service check come first, so a dropped message costs no clock read or formatting.
 */
#include "state/Log.h"

#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Services.h"

#include <array>

namespace tav {

namespace {
constexpr std::array<std::string_view, 6> kSilenced{"GameClient", "PageLoader", "InputInterface",
                                                    "Common",     "Terminal",   ""};
}

bool Log::isSilenced(std::string_view message) {
    const auto arrow = message.find("->");
    if (arrow == std::string_view::npos) return false;
    // Compared exactly, spaces included: "Terminal-> x" is silenced, "Terminal -> x" is written.
    const std::string_view source = message.substr(0, arrow);
    for (auto s : kSilenced)
        if (source == s) return true;
    return false;
}

std::string Log::formatLine(int hours, int minutes, int seconds, int milliseconds, std::string_view message) {
    std::string line;
    // The longest stamp, "23:59:59.999" and its tab, takes 13 characters, so 16 spares a second
    // allocation.
    line.reserve(16 + message.size());
    line += std::to_string(hours);
    line.push_back(':');
    line += std::to_string(minutes);
    line.push_back(':');
    line += std::to_string(seconds);
    line.push_back('.');
    line += std::to_string(milliseconds);
    line.push_back('\t');
    line += message;
    return line;
}

void Log::write(std::string_view message) {
    if (isSilenced(message) || !hasServices()) return;
    Services& s = services();
    if (!s.log) return;
    // Without a wall clock the message is still written, stamped with a default LocalTime.
    LocalTime t = s.wallClock ? s.wallClock->localTime() : LocalTime{};
    s.log->write(formatLine(t.hours, t.minutes, t.seconds, t.milliseconds, message));
}

} // namespace tav
