/*
 * Plays registered samples on SDL_mixer channels and falls back to loop timers when nothing can be
 * mixed, so a playback runs its time either way. start chooses between the two. A natural end is
 * reported on the mixer's thread and posted to the loop with the channel's generation;
 * channelEnded then starts the passes still due or calls finish, which runs the end callback. stop
 * removes a playback without that callback. Playbacks and busy flags are touched on the game
 * thread, while the audio thread reads only atomics and its own halting flag.
 */
#include "platform/sdl/SdlAudio.h"

#include "platform/LogSink.h"
#include "platform/Services.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// The instance the static callback reaches. It is null until a device is open and again after the
// destructor, which turns late reports and tasks still queued in the loop into no-ops.
std::atomic<SdlAudio*> g_audio{nullptr};
// Set on the game thread around our own halts and frees: SDL_mixer reports
// those through the finished callback synchronously, and they are not natural ends.
thread_local bool t_halting = false;

// Scopes must not nest: the inner destructor would clear the flag while the outer one still needs
// it.
struct HaltScope {
    HaltScope() { t_halting = true; }
    ~HaltScope() { t_halting = false; }
    HaltScope(const HaltScope&) = delete;
    HaltScope& operator=(const HaltScope&) = delete;
};

// A frame is one sample for each channel, so 16-bit stereo takes 4 bytes. Offsets must be whole
// frames, or left and right would swap.
constexpr std::size_t kFrameBytes = sizeof(std::int16_t) * kAudioChannels;

} // namespace

SdlAudio::SdlAudio(EventLoop& loop) : loop_(loop) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            writeLogLine(std::string("SdlAudio->no audio subsystem, playing silent: ") + SDL_GetError());
            return;
        }
        ownsSubsystem_ = true;
    }
    // Exactly our sample format; SDL converts for the device.
    if (Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, kAudioChannels, 1024, nullptr, 0) != 0) {
        writeLogLine(std::string("SdlAudio->cannot open the audio device, playing silent: ") +
                     Mix_GetError());
        return;
    }
    open_ = true;
    // playOnChannel uses the channel number as an index into generations_ and channelBusy_, which
    // have kMixChannels entries.
    Mix_AllocateChannels(kMixChannels);
    // Set before the callback is installed, so that a report never finds the callback without its
    // instance.
    g_audio = this;
    Mix_ChannelFinished(&SdlAudio::channelFinished);
    applyVolume();
}

SdlAudio::~SdlAudio() {
    // stop erases from playbacks_, so the ids are gathered first instead of stopping inside the
    // loop over the map. This happens while the device is still open, because release calls the
    // mixer.
    std::vector<PlaybackId> ids;
    for (const auto& [id, p] : playbacks_) ids.push_back(id);
    for (PlaybackId id : ids) stop(id);
    if (open_) {
        Mix_ChannelFinished(nullptr);
        g_audio = nullptr;
        Mix_CloseAudio();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::registerSound(const std::string& name, double lengthMs, std::shared_ptr<const PcmBuffer> pcm) {
    Sound& s = sounds_[name];
    // Registering a name again replaces its entry. Playbacks already started keep their own length
    // and their own share of the old samples.
    s.lengthMs = std::max(0.0, lengthMs);
    s.pcm = std::move(pcm);
}

double SdlAudio::soundLengthMs(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? 0.0 : it->second.lengthMs;
}

// Audio thread (or inside our own halt on the game thread).
void SdlAudio::channelFinished(int channel) {
    if (t_halting) return;
    SdlAudio* self = g_audio.load();
    if (!self || channel < 0 || channel >= kMixChannels) return;
    // Read now and not when the task runs: by then stop may have freed the channel and a later
    // playback may hold it under a higher generation.
    std::uint64_t generation = self->generations_[channel].load();
    self->loop_.postFromAnyThread([channel, generation] {
        if (SdlAudio* a = g_audio.load()) a->channelEnded(channel, generation);
    });
}

// Starts p at offsetFrames on a free channel. loops counts the extra passes, so 0 plays the chunk
// once. On false, p's channel, generation and view are unchanged and the caller falls back to a
// timer.
bool SdlAudio::playOnChannel(Playback& p, std::size_t offsetFrames, int loops) {
    std::size_t frames = p.pcm->size() / kAudioChannels;
    if (offsetFrames >= frames) return false;
    auto* bytes =
        reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(p.pcm->data())) + offsetFrames * kFrameBytes;
    // QuickLoad does not copy: p.pcm keeps the samples alive as long as the chunk.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>((frames - offsetFrames) * kFrameBytes));
    if (!chunk) return false;
    // Pick the channel ourselves and advance its generation before it plays, so
    // that a finished report is always matched to the playback it belongs to.
    int channel = -1;
    for (int c = 0; c < kMixChannels; ++c) {
        // Both tests matter. A channel whose sound has ended is no longer playing for the mixer,
        // but it stays reserved until channelEnded has handled the report.
        if (!channelBusy_[c] && !Mix_Playing(c)) {
            channel = c;
            break;
        }
    }
    if (channel < 0) {
        Mix_FreeChunk(chunk);
        return false;
    }
    // fetch_add returns the old value, so 1 is added to get the number now stored. A start that
    // fails below merely uses up a number.
    std::uint64_t generation = generations_[channel].fetch_add(1) + 1;
    Mix_Volume(channel, channelVolume(p.kind));
    if (Mix_PlayChannel(channel, chunk, loops) != channel) {
        Mix_FreeChunk(chunk);
        return false;
    }
    channelBusy_[channel] = true;
    p.channel = channel;
    p.generation = generation;
    p.view = chunk;
    return true;
}

PlaybackId SdlAudio::start(const std::string& name, double positionMs, int repeats,
                           std::function<void()> onEnd) {
    // An id is handed out even for an unknown name. Its length is then 0, and it ends through a
    // timer with no delay.
    PlaybackId id = nextId_++;
    Playback& p = playbacks_[id];
    p.name = name;
    auto it = sounds_.find(name);
    if (it != sounds_.end()) {
        p.lengthMs = it->second.lengthMs;
        p.pcm = it->second.pcm;
    }
    p.startPositionMs = std::clamp(positionMs, 0.0, p.lengthMs);
    p.repeats = std::max(repeats, 0);
    p.startedAtMs = loop_.nowMs();
    p.onEnd = std::move(onEnd);

    bool playing = false;
    if (open_ && p.pcm && !p.pcm->empty() && p.repeats > 0) {
        // Milliseconds to frames: at 44100 Hz, 500 ms is frame 22050.
        auto offset = static_cast<std::size_t>(std::llround(p.startPositionMs * kAudioSampleRate / 1000.0));
        if (offset == 0) {
            playing = playOnChannel(p, 0, p.repeats - 1);
        } else {
            // The mixer would loop the view from its offset, not from the start of the sound. So
            // the first pass plays once and channelEnded starts the others: with 3 repeats, 2
            // whole passes remain.
            p.repeatsAfterFirst = p.repeats - 1;
            playing = playOnChannel(p, offset, 0);
        }
    }
    if (!playing) {
        // Timed only: no device, no samples or no free channel.
        double total = p.repeats > 0 ? p.lengthMs * p.repeats - p.startPositionMs : 0.0;
        // A 2000 ms sound started at 500 ms with 3 repeats lasts 2000 * 3 - 500 = 5500 ms.
        p.timer = loop_.setTimeout(std::llround(std::max(0.0, total)), [this, id] { finish(id); });
    }
    return id;
}

void SdlAudio::channelEnded(int channel, std::uint64_t generation) {
    // An older generation means the channel has since been given to another playback, whose
    // reservation must stay.
    if (generation == generations_[channel].load()) channelBusy_[channel] = false;
    for (auto& [id, p] : playbacks_) {
        if (p.channel != channel || p.generation != generation || p.timer != 0) continue;
        if (p.repeatsAfterFirst > 0) {
            // The offset first pass is over; the rest are whole passes.
            int loops = p.repeatsAfterFirst - 1;
            p.repeatsAfterFirst = 0;
            {
                HaltScope halting;
                Mix_FreeChunk(p.view);
            }
            p.view = nullptr;
            p.channel = -1;
            if (playOnChannel(p, 0, loops)) return;
            // No channel could be had for the remaining passes, so they are only timed. loops + 1
            // is the earlier repeatsAfterFirst: 2 passes of 2000 ms wait 4000 ms.
            double rest = p.lengthMs * (loops + 1);
            PlaybackId pid = id;
            p.timer = loop_.setTimeout(std::llround(rest), [this, pid] { finish(pid); });
            return;
        }
        // finish erases the entry this loop stands on, and its callback may change the map
        // further, so the loop must end here.
        finish(id);
        return;
    }
}

void SdlAudio::release(Playback& p) {
    if (p.timer) loop_.cancel(p.timer);
    p.timer = 0;
    if (p.view) {
        HaltScope halting;
        if (p.channel >= 0 && Mix_GetChunk(p.channel) == p.view && Mix_Playing(p.channel))
            Mix_HaltChannel(p.channel);
        Mix_FreeChunk(p.view);
        p.view = nullptr;
    }
    // Reports of our own halts are ignored, so channelEnded will not free this channel; it has to
    // be done here.
    if (p.channel >= 0) channelBusy_[p.channel] = false;
    p.channel = -1;
}

void SdlAudio::finish(PlaybackId id) {
    auto it = playbacks_.find(id);
    if (it == playbacks_.end()) return;
    // Moved out and called last, when the entry is gone. The callback can therefore start or stop
    // playbacks without disturbing this one.
    auto onEnd = std::move(it->second.onEnd);
    // If a timer led here it has already fired; zero keeps release from cancelling it.
    it->second.timer = 0;
    release(it->second);
    playbacks_.erase(it);
    if (onEnd) onEnd();
}

void SdlAudio::stop(PlaybackId id) {
    auto it = playbacks_.find(id);
    if (it == playbacks_.end()) return;
    release(it->second);
    playbacks_.erase(it);
}

// Worked out from the loop's clock, not the mixer, so timed playbacks have a position too. With a
// length of 2000, a start at 500 and 3 repeats, 1700 ms later pos is 2200, which is 200 into the
// second pass. From 6000 on the result stays at 2000.
double SdlAudio::positionOf(const Playback& p) const {
    if (p.lengthMs <= 0) return 0;
    double pos = p.startPositionMs + static_cast<double>(loop_.nowMs() - p.startedAtMs);
    if (pos >= p.lengthMs * p.repeats) return p.lengthMs;
    return std::fmod(pos, p.lengthMs);
}

double SdlAudio::positionMs(PlaybackId id) const {
    auto it = playbacks_.find(id);
    return it == playbacks_.end() ? 0.0 : positionOf(it->second);
}

void SdlAudio::applyVolume() {
    if (!open_) return;
    // Muting leaves volume_ alone, so unmuting brings the old level back. This level applies on
    // top of the channel volumes set for each kind.
    Mix_MasterVolume(muted_ ? 0 : static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void SdlAudio::setMuted(bool muted) {
    muted_ = muted;
    applyVolume();
}

void SdlAudio::setMasterVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    applyVolume();
}

int SdlAudio::channelVolume(SoundKind kind) const {
    return static_cast<int>(std::lround(kindVolume(kind) * MIX_MAX_VOLUME));
}

void SdlAudio::setKindVolume(SoundKind kind, double volume) {
    (kind == SoundKind::Music ? musicVolume_ : effectsVolume_) = std::clamp(volume, 0.0, 1.0);
    if (!open_) return;
    // Timed playbacks have channel -1 and are passed over.
    for (const auto& [id, p] : playbacks_)
        if (p.kind == kind && p.channel >= 0) Mix_Volume(p.channel, channelVolume(kind));
}

void SdlAudio::setPlaybackKind(PlaybackId id, SoundKind kind) {
    auto it = playbacks_.find(id);
    if (it == playbacks_.end()) return;
    it->second.kind = kind;
    if (open_ && it->second.channel >= 0) Mix_Volume(it->second.channel, channelVolume(kind));
}

} // namespace tav
