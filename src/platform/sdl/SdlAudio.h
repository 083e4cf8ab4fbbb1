#pragma once
// Sound on SDL2_mixer. Registered samples are 16-bit stereo at 44100 Hz and the
// device is opened in exactly that format (SDL converts for the hardware).
// A playback from a position plays a chunk view that starts at that offset;
// with repeats, later passes play the whole sound. Natural ends arrive on the
// audio thread and are posted to the game loop; the callbacks that SDL_mixer
// makes inside our own halts are ignored.
//
// When no device opens (no sound card, no driver), the failure is logged and
// every playback keeps its time on loop timers instead, without output.

#include "platform/Audio.h"
#include "platform/EventLoop.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace tav {

class SdlAudio final : public AudioService {
public:
    static constexpr int kMixChannels = 32;

    // Opens the audio device (initialising SDL's audio subsystem if needed).
    // One SdlAudio at a time.
    explicit SdlAudio(EventLoop& loop);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when the device did not open and playbacks are only timed.
    bool deviceOpen() const { return open_; }

    bool wantsPcm() const override { return open_; }
    void registerSound(const std::string& name, double lengthMs,
                       std::shared_ptr<const PcmBuffer> pcm) override;
    bool hasSound(const std::string& name) const override { return sounds_.count(name) != 0; }
    double soundLengthMs(const std::string& name) const override;

    PlaybackId start(const std::string& name, double positionMs, int repeats,
                     std::function<void()> onEnd) override;
    void stop(PlaybackId id) override;
    double positionMs(PlaybackId id) const override;
    bool isPlaying(PlaybackId id) const override { return playbacks_.count(id) != 0; }

    void setMuted(bool muted) override;
    bool muted() const override { return muted_; }
    void setMasterVolume(double volume) override;
    double masterVolume() const override { return volume_; }
    // Each kind's volume is the volume of the mixer channels its playbacks are on.
    void setKindVolume(SoundKind kind, double volume) override;
    double kindVolume(SoundKind kind) const override {
        return kind == SoundKind::Music ? musicVolume_ : effectsVolume_;
    }
    void setPlaybackKind(PlaybackId id, SoundKind kind) override;

private:
    struct Sound {
        double lengthMs = 0;
        std::shared_ptr<const PcmBuffer> pcm;
    };
    struct Playback {
        std::string name;
        std::shared_ptr<const PcmBuffer> pcm; // keeps the samples alive while mixed
        double lengthMs = 0;
        double startPositionMs = 0;
        int repeats = 1;
        int repeatsAfterFirst = 0; // whole passes still to start after an offset first pass
        std::int64_t startedAtMs = 0;
        Mix_Chunk* view = nullptr; // the chunk being mixed: a view into pcm (owned)
        int channel = -1;
        std::uint64_t generation = 0;
        TimerId timer = 0; // timed playback (no device or no free channel)
        std::function<void()> onEnd;
        SoundKind kind = SoundKind::Effect;
    };

    static void channelFinished(int channel);
    void channelEnded(int channel, std::uint64_t generation);
    bool playOnChannel(Playback& p, std::size_t offsetFrames, int loops);
    void finish(PlaybackId id);
    void release(Playback& p);
    void applyVolume();
    int channelVolume(SoundKind kind) const;
    double positionOf(const Playback& p) const;

    EventLoop& loop_;
    bool open_ = false;
    bool ownsSubsystem_ = false;
    std::map<std::string, Sound> sounds_;
    std::map<PlaybackId, Playback> playbacks_;
    std::atomic<std::uint64_t> generations_[kMixChannels] = {};
    bool channelBusy_[kMixChannels] = {}; // game thread: ours from start to end or halt
    PlaybackId nextId_ = 1;
    bool muted_ = false;
    double volume_ = 1.0;
    double musicVolume_ = 1.0;
    double effectsVolume_ = 1.0;
};

} // namespace tav
