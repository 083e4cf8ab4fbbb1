#pragma once
// A one-shot sound: one playback of its sound class; at the playback's natural
// end the completion step runs with the completion event. Stopping never runs it.

#include "platform/Audio.h"
#include "ui/SoundLibrary.h"

#include <functional>
#include <optional>
#include <string>

namespace tav {

// What a one-shot sound reports at its natural end.
struct SoundCompleteEvent {
    std::string soundName;
    PlaybackId channel = 0;
};

class SimpleSound {
public:
    // Receives the completion event, or none when the step runs from a sweep.
    using CompleteStep = std::function<void(const std::optional<SoundCompleteEvent>&)>;

    // Stores the completion step, makes the sound class's instance and starts
    // playing at startPosition (ms).
    SimpleSound(const std::string& soundClass, double startPosition, CompleteStep onSoundComplete);
    ~SimpleSound();
    SimpleSound(const SimpleSound&) = delete;
    SimpleSound& operator=(const SimpleSound&) = delete;

    // Plays from position (ms); -1 takes the position saved at the last stop.
    void play(double position = -1);
    void stop();

    const SoundClass& sound() const { return sound_; }
    PlaybackId channel() const { return channel_; }
    double currentPosition() const { return currentPosition_; }
    bool isPlaying() const { return isPlaying_; }
    const CompleteStep& onSoundComplete() const { return onSoundComplete_; }

private:
    void playbackEnded();

    CompleteStep onSoundComplete_;
    SoundClass sound_;
    PlaybackId channel_ = 0;
    double currentPosition_ = 0;
    bool isPlaying_ = false;
};

} // namespace tav
