#include "ui/BackgroundSound.h"

#include "ui/SoundManager.h"

namespace tav {

BackgroundSound::BackgroundSound(const std::string& soundClass, double startPosition)
    : sound_(SoundLibrary::instance().instantiate(soundClass, SoundManager::audio())) {
    play(startPosition);
}

BackgroundSound::~BackgroundSound() {
    stop();
}

void BackgroundSound::play(double position) {
    if (isPlaying_) stop();
    if (position == -1) position = currentPosition_;
    isPlaying_ = true;
    // A sound without length has nothing to loop over: it stays "playing" silently.
    if (sound_.lengthMs <= 0) return;
    AudioService& audio = SoundManager::audio();
    channel_ = audio.start(sound_.name, position, maxLoop, [this] { playbackEnded(); });
    audio.setPlaybackKind(channel_, SoundKind::Music); // a page's looping background is its music
}

void BackgroundSound::playbackEnded() {
    // The playback has run through all its repetitions: start over from the top.
    channel_ = 0;
    isPlaying_ = false;
    currentPosition_ = 0;
    play(0);
}

void BackgroundSound::stop() {
    if (!isPlaying_) return;
    if (channel_ != 0) {
        AudioService& audio = SoundManager::audio();
        currentPosition_ = audio.positionMs(channel_);
        audio.stop(channel_);
    }
    channel_ = 0;
    isPlaying_ = false;
}

} // namespace tav
