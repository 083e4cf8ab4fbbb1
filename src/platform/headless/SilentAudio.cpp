#include "platform/headless/SilentAudio.h"

#include "platform/Services.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace tav {

SilentAudio::SilentAudio(EventLoop* loop) : loop_(loop) {}

SilentAudio::~SilentAudio() {
    if (!hasServices() && !loop_) return;
    for (auto& [id, p] : playbacks_) loop().cancel(p.timer);
}

EventLoop& SilentAudio::loop() const {
    return loop_ ? *loop_ : *services().loop;
}

void SilentAudio::registerSound(const std::string& name, double lengthMs, std::shared_ptr<const PcmBuffer>) {
    lengths_[name] = std::max(0.0, lengthMs);
}

bool SilentAudio::hasSound(const std::string& name) const {
    return lengths_.count(name) != 0;
}

double SilentAudio::soundLengthMs(const std::string& name) const {
    auto it = lengths_.find(name);
    return it == lengths_.end() ? 0.0 : it->second;
}

PlaybackId SilentAudio::start(const std::string& name, double positionMs, int repeats,
                              std::function<void()> onEnd) {
    Playback p;
    p.name = name;
    p.lengthMs = soundLengthMs(name);
    p.startPositionMs = std::clamp(positionMs, 0.0, p.lengthMs);
    p.repeats = std::max(repeats, 0);
    p.startedAtMs = loop().nowMs();
    p.onEnd = std::move(onEnd);
    double total = p.repeats > 0 ? p.lengthMs * p.repeats - p.startPositionMs : 0.0;
    auto delay = static_cast<std::int64_t>(std::llround(std::max(0.0, total)));

    PlaybackId id = nextId_++;
    p.timer = loop().setTimeout(delay, [this, id] { ended(id); });
    log_.push_back({p.startedAtMs, Event::Start, id, name, p.startPositionMs, p.repeats});
    playbacks_.emplace(id, std::move(p));
    return id;
}

void SilentAudio::ended(PlaybackId id) {
    auto it = playbacks_.find(id);
    if (it == playbacks_.end()) return;
    auto onEnd = std::move(it->second.onEnd);
    log_.push_back(
        {loop().nowMs(), Event::End, id, it->second.name, it->second.lengthMs, it->second.repeats});
    playbacks_.erase(it);
    if (onEnd) onEnd();
}

void SilentAudio::stop(PlaybackId id) {
    auto it = playbacks_.find(id);
    if (it == playbacks_.end()) return;
    loop().cancel(it->second.timer);
    log_.push_back(
        {loop().nowMs(), Event::Stop, id, it->second.name, positionOf(it->second), it->second.repeats});
    playbacks_.erase(it);
}

double SilentAudio::positionOf(const Playback& p) const {
    if (p.lengthMs <= 0) return 0;
    double elapsed = static_cast<double>(loop().nowMs() - p.startedAtMs);
    double pos = p.startPositionMs + elapsed;
    double total = p.lengthMs * p.repeats;
    if (pos >= total) return p.lengthMs;
    return std::fmod(pos, p.lengthMs);
}

double SilentAudio::positionMs(PlaybackId id) const {
    auto it = playbacks_.find(id);
    return it == playbacks_.end() ? 0.0 : positionOf(it->second);
}

void SilentAudio::setMasterVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
}

std::string SilentAudio::formatEntry(const LogEntry& e) {
    const char* kind = e.event == Event::Start ? "start" : e.event == Event::Stop ? "stop" : "end";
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

std::vector<std::string> SilentAudio::playingNames() const {
    std::vector<std::string> names;
    for (const auto& [id, p] : playbacks_) names.push_back(p.name);
    return names;
}

} // namespace tav
