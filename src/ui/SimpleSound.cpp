/*
 * Runs one playback at a time on the audio service and remembers where it was left, so that it can
 * resume. The constructor starts playing at once; after that either stop() saves the position or
 * the playback's own end runs the completion step.
 */
#include "ui/SimpleSound.h"

#include "ui/SoundManager.h"

namespace tav {

SimpleSound::SimpleSound(const std::string& soundClass, double startPosition, CompleteStep onSoundComplete)
    : onSoundComplete_(std::move(onSoundComplete)),
      sound_(SoundLibrary::instance().instantiate(soundClass, SoundManager::audio())) {
    play(startPosition);
}

SimpleSound::~SimpleSound() {
    stop();
}

void SimpleSound::play(double position) {
    // Stopping first saves the position, so play() called at 800 ms carries on from 800.
    if (isPlaying_) stop();
    if (position == -1) position = currentPosition_;
    isPlaying_ = true;
    channel_ = SoundManager::audio().start(sound_.name, position, 1, [this] { playbackEnded(); });
}

void SimpleSound::playbackEnded() {
    SoundCompleteEvent event{sound_.name, channel_};
    currentPosition_ = sound_.lengthMs;
    channel_ = 0;
    isPlaying_ = false;
    // The step usually unregisters (destroys) this sound: keep our own copy and
    // touch nothing of this object after calling it.
    CompleteStep step = onSoundComplete_;
    if (step) step(event);
}

void SimpleSound::stop() {
    if (!isPlaying_) return;
    AudioService& audio = SoundManager::audio();
    // Read before the stop, while channel_ still names the running playback.
    currentPosition_ = audio.positionMs(channel_);
    audio.stop(channel_);
    channel_ = 0;
    isPlaying_ = false;
}

} // namespace tav
