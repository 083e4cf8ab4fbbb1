#pragma once
// Audio that plays nothing but keeps exact time: each playback ends after
// length x repeats - start position on the game loop's clock (virtual in the
// headless driver and tests, real time as the fallback of the window front end
// when no sound device opens). Every start, stop and end is logged with the
// loop time, for the scenario driver's `sounds` command.

#include "platform/Audio.h"
#include "platform/EventLoop.h"

#include <map>
#include <string>
#include <vector>

namespace tav {

class SilentAudio final : public AudioService {
public:
    enum class Event { Start, Stop, End };
    struct LogEntry {
        std::int64_t timeMs = 0;
        Event event = Event::Start;
        PlaybackId id = 0;
        std::string name;
        double positionMs = 0; // start position, or position at the stop/end
        int repeats = 0;
    };

    // Uses services().loop unless a loop is given.
    explicit SilentAudio(EventLoop* loop = nullptr);
    ~SilentAudio() override;
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;

    bool wantsPcm() const override { return false; }
    void registerSound(const std::string& name, double lengthMs,
                       std::shared_ptr<const PcmBuffer> pcm) override;
    bool hasSound(const std::string& name) const override;
    double soundLengthMs(const std::string& name) const override;

    PlaybackId start(const std::string& name, double positionMs, int repeats,
                     std::function<void()> onEnd) override;
    void stop(PlaybackId id) override;
    double positionMs(PlaybackId id) const override;
    bool isPlaying(PlaybackId id) const override { return playbacks_.count(id) != 0; }

    void setMuted(bool muted) override { muted_ = muted; }
    bool muted() const override { return muted_; }
    void setMasterVolume(double volume) override;
    double masterVolume() const override { return volume_; }

    const std::vector<LogEntry>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // The log as text, one line per entry: "<ms> start|stop|end <name> pos=<ms> x<repeats>".
    std::string formatLog() const;
    static std::string formatEntry(const LogEntry& e);
    // Names of the playbacks under way, in start order.
    std::vector<std::string> playingNames() const;

private:
    struct Playback {
        std::string name;
        double lengthMs = 0;
        double startPositionMs = 0;
        int repeats = 1;
        std::int64_t startedAtMs = 0;
        TimerId timer = 0;
        std::function<void()> onEnd;
    };

    EventLoop& loop() const;
    double positionOf(const Playback& p) const;
    void ended(PlaybackId id);

    EventLoop* loop_;
    std::map<std::string, double> lengths_;
    std::map<PlaybackId, Playback> playbacks_;
    std::vector<LogEntry> log_;
    PlaybackId nextId_ = 1;
    bool muted_ = false;
    double volume_ = 1.0;
};

} // namespace tav
