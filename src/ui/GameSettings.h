#pragma once
// The player's settings as the running game holds them: read from the saved values
// when the shell is built (defaults when absent or damaged), applied to the audio
// service (mute, music and effects volume) and saved again under "settings" when
// they change. Whoever shows a setting (the mute mark, the settings panel) listens
// for changes.

#include "ui/PlayerSettings.h"

#include <functional>
#include <utility>
#include <vector>

namespace tav {

class AudioService;

class GameSettings {
public:
    using ListenerKey = const void*;

    // Reads the run's saved values and applies them to the audio service. An audio
    // service muted before (the program's option) stays muted.
    GameSettings();
    ~GameSettings() = default;
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    const PlayerSettings& values() const { return values_; }
    // Applies and saves new settings and tells the listeners; the same settings do nothing.
    void set(const PlayerSettings& values);
    bool muted() const { return values_.muted; }
    void toggleMute();

    void subscribe(ListenerKey key, std::function<void()> listener);
    void unsubscribe(ListenerKey key);

    // The audio service's state for settings s: mute, and music and effects volume.
    static void applyTo(const PlayerSettings& s, AudioService& audio);

private:
    void changed();

    PlayerSettings values_;
    std::vector<std::pair<ListenerKey, std::function<void()>>> listeners_;
};

} // namespace tav
