#pragma once
// Sound playback as the game sees it. Sounds are registered by name once
// (16-bit stereo PCM at 44100 Hz, or only a length for services that play
// nothing); a playback starts at a position with a repeat count and reports its
// natural end as an event of the game loop, never inside a call of this
// interface. A stopped playback never reports an end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {

// What a playback is for the player's volumes: the music of a page (its looping
// background) or an effect. Every playback starts as an effect.
enum class SoundKind { Effect, Music };

// One playback; 0 is never handed out and stands for "none".
using PlaybackId = std::uint64_t;

inline constexpr int kAudioSampleRate = 44100;
inline constexpr int kAudioChannels = 2;

// Interleaved left/right samples.
using PcmBuffer = std::vector<std::int16_t>;

class AudioService {
public:
    virtual ~AudioService() = default;

    // Whether registered sounds need their samples. A service that plays
    // nothing takes lengths alone, so callers can skip synthesis.
    virtual bool wantsPcm() const = 0;

    // Registers (or replaces) a sound. pcm may be null when wantsPcm() is false.
    // A replaced sound keeps playing its old samples until its playbacks end.
    virtual void registerSound(const std::string& name, double lengthMs,
                               std::shared_ptr<const PcmBuffer> pcm) = 0;
    virtual bool hasSound(const std::string& name) const = 0;
    // Length of one pass in ms, 0 for an unknown name.
    virtual double soundLengthMs(const std::string& name) const = 0;

    // Starts a playback of a registered sound: the first pass from positionMs,
    // every further pass (repeats in all) from 0, so the whole playback lasts
    // length x repeats - position. onEnd runs on the game loop at its natural
    // end. An unknown name, a position past the end or repeats < 1 give a
    // playback that ends at once (on the next turn of the loop).
    virtual PlaybackId start(const std::string& name, double positionMs, int repeats,
                             std::function<void()> onEnd) = 0;
    // Stops a playback; its end is never reported. Unknown ids do nothing.
    virtual void stop(PlaybackId id) = 0;
    // Position within the sound (ms) of a playback under way; 0 for an unknown id.
    virtual double positionMs(PlaybackId id) const = 0;
    virtual bool isPlaying(PlaybackId id) const = 0;

    // Mute keeps playbacks (and their timing) running without output.
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
    void toggleMute() { setMuted(!muted()); }
    // Master volume 0..1 (clamped).
    virtual void setMasterVolume(double volume) = 0;
    virtual double masterVolume() const = 0;
    // The volume of a kind of playback 0..1 (clamped), under the master volume: a
    // playback is heard at master x its kind's volume, and a change reaches the
    // playbacks under way at once.
    virtual void setKindVolume(SoundKind kind, double volume) = 0;
    virtual double kindVolume(SoundKind kind) const = 0;
    // Makes a playback under way one of a kind; unknown ids do nothing.
    virtual void setPlaybackKind(PlaybackId id, SoundKind kind) = 0;
};

} // namespace tav
