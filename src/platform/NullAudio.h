#pragma once
// Audio that plays nothing but keeps exact time: each playback ends after
// length x repeats - start position on the game loop's clock. The sound
// manager falls back on it when the program installs no audio service (the
// window front end when no sound device opens); the headless driver's audio
// adds a log of every playback to it.

#include "platform/Audio.h"
#include "platform/EventLoop.h"

#include <map>
#include <string>
#include <vector>

namespace tav {

class NullAudio : public AudioService {
public:
    enum class Change { Start, Stop, End };

    // Uses services().loop unless a loop is given.
    explicit NullAudio(EventLoop* loop = nullptr);
    ~NullAudio() override;
    NullAudio(const NullAudio&) = delete;
    NullAudio& operator=(const NullAudio&) = delete;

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
    void setKindVolume(SoundKind kind, double volume) override;
    double kindVolume(SoundKind kind) const override {
        return kind == SoundKind::Music ? musicVolume_ : effectsVolume_;
    }
    void setPlaybackKind(PlaybackId id, SoundKind kind) override;

    // The kind of a playback under way (Effect for an unknown id), and the volume it is heard
    // at: 0 while muted, else the master volume times its kind's.
    SoundKind playbackKind(PlaybackId id) const;
    double heardVolume(PlaybackId id) const;

    // Names of the playbacks under way, in start order.
    std::vector<std::string> playingNames() const;

protected:
    EventLoop& loop() const;
    // Told of every start, stop and natural end (an end before its handler runs), with the
    // position (the start position, the position at the stop, the length at the end) and
    // the repeat count. Nothing by default.
    virtual void changed(Change change, PlaybackId id, const std::string& name, double positionMs,
                         int repeats);

private:
    struct Playback {
        std::string name;
        double lengthMs = 0;
        double startPositionMs = 0;
        int repeats = 1;
        std::int64_t startedAtMs = 0;
        TimerId timer = 0;
        std::function<void()> onEnd;
        SoundKind kind = SoundKind::Effect;
    };

    double positionOf(const Playback& p) const;
    void ended(PlaybackId id);

    EventLoop* loop_;
    std::map<std::string, double> lengths_;
    std::map<PlaybackId, Playback> playbacks_;
    PlaybackId nextId_ = 1;
    bool muted_ = false;
    double volume_ = 1.0;
    double musicVolume_ = 1.0;
    double effectsVolume_ = 1.0;
};

} // namespace tav
