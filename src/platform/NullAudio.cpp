/*
 * Imitates playback with timers: start() works out when a sound would end and sets a timeout, and
 * positions are computed from the loop's clock when asked for. A playback stays in the map until
 * ended() or stop() removes it, and later calls with its id find nothing and do no harm. Volumes
 * and kinds are kept as numbers and do not affect timing.
 */
#include "platform/NullAudio.h"

#include "platform/Services.h"

#include <algorithm>
#include <cmath>

namespace tav {

NullAudio::NullAudio(EventLoop* loop) : loop_(loop) {}

NullAudio::~NullAudio() {
    if (!hasServices() && !loop_) return;
    // The timers capture this, so none may outlive the object. The end handlers are not called.
    for (auto& [id, p] : playbacks_) loop().cancel(p.timer);
}

EventLoop& NullAudio::loop() const {
    return loop_ ? *loop_ : *services().loop;
}

void NullAudio::changed(Change, PlaybackId, const std::string&, double, int) {}

void NullAudio::registerSound(const std::string& name, double lengthMs, std::shared_ptr<const PcmBuffer>) {
    // Playbacks under way keep the length they started with.
    lengths_[name] = std::max(0.0, lengthMs);
}

bool NullAudio::hasSound(const std::string& name) const {
    return lengths_.count(name) != 0;
}

double NullAudio::soundLengthMs(const std::string& name) const {
    auto it = lengths_.find(name);
    return it == lengths_.end() ? 0.0 : it->second;
}

PlaybackId NullAudio::start(const std::string& name, double positionMs, int repeats,
                            std::function<void()> onEnd) {
    Playback p;
    p.name = name;
    p.lengthMs = soundLengthMs(name);
    p.startPositionMs = std::clamp(positionMs, 0.0, p.lengthMs);
    p.repeats = std::max(repeats, 0);
    p.startedAtMs = loop().nowMs();
    p.onEnd = std::move(onEnd);
    // 1000 ms played 3 times from 400 gives 3000 - 400 = 2600. No repeats or an unknown sound
    // gives 0, and the end still comes through the timer.
    double total = p.repeats > 0 ? p.lengthMs * p.repeats - p.startPositionMs : 0.0;
    auto delay = static_cast<std::int64_t>(std::llround(std::max(0.0, total)));

    PlaybackId id = nextId_++;
    p.timer = loop().setTimeout(delay, [this, id] { ended(id); });
    changed(Change::Start, id, name, p.startPositionMs, p.repeats);
    playbacks_.emplace(id, std::move(p));
    return id;
}

void NullAudio::ended(PlaybackId id) {
    auto it = playbacks_.find(id);
    if (it == playbacks_.end()) return;
    // Moved out because the erase destroys the entry. The handler runs last, when the playback is
    // gone, so it can start another.
    auto onEnd = std::move(it->second.onEnd);
    changed(Change::End, id, it->second.name, it->second.lengthMs, it->second.repeats);
    playbacks_.erase(it);
    if (onEnd) onEnd();
}

void NullAudio::stop(PlaybackId id) {
    auto it = playbacks_.find(id);
    if (it == playbacks_.end()) return;
    // Without this the timer would still fire later; the end handler is dropped uncalled.
    loop().cancel(it->second.timer);
    changed(Change::Stop, id, it->second.name, positionOf(it->second), it->second.repeats);
    playbacks_.erase(it);
}

double NullAudio::positionOf(const Playback& p) const {
    // Also avoids fmod() by zero, which gives NaN.
    if (p.lengthMs <= 0) return 0;
    double elapsed = static_cast<double>(loop().nowMs() - p.startedAtMs);
    double pos = p.startPositionMs + elapsed;
    double total = p.lengthMs * p.repeats;
    // The end reads as the full length, where fmod() would give 0. Earlier, 1000 ms at 2100 gives
    // 100.
    if (pos >= total) return p.lengthMs;
    return std::fmod(pos, p.lengthMs);
}

double NullAudio::positionMs(PlaybackId id) const {
    auto it = playbacks_.find(id);
    return it == playbacks_.end() ? 0.0 : positionOf(it->second);
}

void NullAudio::setMasterVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
}

void NullAudio::setKindVolume(SoundKind kind, double volume) {
    (kind == SoundKind::Music ? musicVolume_ : effectsVolume_) = std::clamp(volume, 0.0, 1.0);
}

void NullAudio::setPlaybackKind(PlaybackId id, SoundKind kind) {
    auto it = playbacks_.find(id);
    if (it != playbacks_.end()) it->second.kind = kind;
}

SoundKind NullAudio::playbackKind(PlaybackId id) const {
    auto it = playbacks_.find(id);
    return it == playbacks_.end() ? SoundKind::Effect : it->second.kind;
}

double NullAudio::heardVolume(PlaybackId id) const {
    if (muted_ || playbacks_.count(id) == 0) return 0;
    return volume_ * kindVolume(playbackKind(id));
}

std::vector<std::string> NullAudio::playingNames() const {
    std::vector<std::string> names;
    // Ids grow with each start and the map is sorted by id, which gives start order.
    for (const auto& [id, p] : playbacks_) names.push_back(p.name);
    return names;
}

} // namespace tav
