/*
 * Keeps one copy of the player's settings in step with the audio service and the saved values. A
 * change goes through set(), which stores, applies and saves it before the listeners hear of it,
 * so they already read the new values. toggleMute() takes the same path.
 */
#include "ui/GameSettings.h"

#include "platform/Audio.h"
#include "state/SavedValues.h"
#include "ui/SoundManager.h"

#include <algorithm>

namespace tav {

GameSettings::GameSettings() {
    const SavedValues& saved = SavedValues::instance();
    if (auto object = saved.jsonValue(PlayerSettings::kKey, PlayerSettings::kVersion))
        values_ = PlayerSettings::fromJson(*object);
    AudioService& audio = SoundManager::audio();
    if (audio.muted()) values_.muted = true; // shown as it is heard; saved with the next change
    applyTo(values_, audio);
}

void GameSettings::applyTo(const PlayerSettings& s, AudioService& audio) {
    audio.setMuted(s.muted);
    // The cast keeps the division fractional: half of kVolumeSteps gives 0.5.
    audio.setKindVolume(SoundKind::Music, static_cast<double>(s.musicVolume) / PlayerSettings::kVolumeSteps);
    audio.setKindVolume(SoundKind::Effect,
                        static_cast<double>(s.effectsVolume) / PlayerSettings::kVolumeSteps);
}

void GameSettings::set(const PlayerSettings& values) {
    // This also ends the round when a listener calls set() with the values it was just told about.
    if (values == values_) return;
    values_ = values;
    applyTo(values_, SoundManager::audio());
    SavedValues::instance().setJsonValue(PlayerSettings::kKey, PlayerSettings::kVersion, values_.toJson());
    changed();
}

void GameSettings::toggleMute() {
    // The change is made on a copy because set() compares with values_; flipped in place, it would
    // look like no change and be neither applied nor saved.
    PlayerSettings next = values_;
    next.muted = !next.muted;
    set(next);
}

void GameSettings::subscribe(ListenerKey key, std::function<void()> listener) {
    for (auto& entry : listeners_)
        if (entry.first == key) {
            // Replaced in place, so the listener keeps its turn in the calling order.
            entry.second = std::move(listener);
            return;
        }
    listeners_.emplace_back(key, std::move(listener));
}

void GameSettings::unsubscribe(ListenerKey key) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [key](const auto& entry) { return entry.first == key; }),
                     listeners_.end());
}

void GameSettings::changed() {
    const auto listeners = listeners_; // a listener may unsubscribe while it runs
    for (const auto& [key, listener] : listeners)
        if (listener) listener();
}

} // namespace tav
