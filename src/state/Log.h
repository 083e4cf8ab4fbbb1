#pragma once
// Time-stamped lines to the debug log (services().log), with whole sources
// silenced: a message whose text before its first "->" is "GameClient",
// "PageLoader", "InputInterface", "Common", "Terminal" or empty is dropped.
// A message without "->" is always written. The line is the local time as
// H:M:S.ms (no leading zeros), a tab, then the message.

#include <string>
#include <string_view>

namespace tav {

class Log {
public:
    Log() = delete;

    static void write(std::string_view message);

    // True when write() drops the message.
    static bool isSilenced(std::string_view message);
    // The line write() hands to the sink at the given local time.
    static std::string formatLine(int hours, int minutes, int seconds, int milliseconds,
                                  std::string_view message);
};

} // namespace tav
