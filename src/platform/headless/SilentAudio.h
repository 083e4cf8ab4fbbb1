#pragma once
// The headless driver's and the tests' audio: plays nothing but keeps exact
// time (NullAudio) on the game loop's clock, and logs every start, stop and
// end with the loop time, for the scenario driver's `sounds` command.

#include "platform/NullAudio.h"

#include <string>
#include <vector>

namespace tav {

class SilentAudio final : public NullAudio {
public:
    using Event = Change;
    struct LogEntry {
        std::int64_t timeMs = 0;
        Event event = Event::Start;
        PlaybackId id = 0;
        std::string name;
        double positionMs = 0; // start position, or position at the stop/end
        int repeats = 0;
    };

    // Uses services().loop unless a loop is given.
    explicit SilentAudio(EventLoop* loop = nullptr) : NullAudio(loop) {}

    const std::vector<LogEntry>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // The log as text, one line per entry: "<ms> start|stop|end <name> pos=<ms> x<repeats>".
    std::string formatLog() const;
    static std::string formatEntry(const LogEntry& e);

private:
    void changed(Change change, PlaybackId id, const std::string& name, double positionMs,
                 int repeats) override;

    std::vector<LogEntry> log_;
};

} // namespace tav
