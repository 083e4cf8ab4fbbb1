#pragma once
// A looping sound: plays its sound class maxLoop times in one playback and,
// when that playback has run out, starts over from position 0, so it never
// ends by itself. stop() keeps the position; play() resumes from it.

#include "platform/Audio.h"
#include "ui/SoundLibrary.h"

#include <string>

namespace tav {

class BackgroundSound {
public:
    static constexpr int maxLoop = 1000;

    // Makes the sound class's instance and starts playing at startPosition (ms).
    explicit BackgroundSound(const std::string& soundClass, double startPosition = 0);
    ~BackgroundSound();
    BackgroundSound(const BackgroundSound&) = delete;
    BackgroundSound& operator=(const BackgroundSound&) = delete;

    // Plays from position (ms); -1 takes the position saved at the last stop.
    // A playback under way is stopped first.
    void play(double position = -1);
    // Saves the position and stops; nothing happens when not playing.
    void stop();

    const SoundClass& sound() const { return sound_; }
    PlaybackId channel() const { return channel_; }
    double currentPosition() const { return currentPosition_; }
    bool isPlaying() const { return isPlaying_; }

private:
    void playbackEnded();

    SoundClass sound_;
    PlaybackId channel_ = 0;
    double currentPosition_ = 0;
    bool isPlaying_ = false;
};

} // namespace tav
