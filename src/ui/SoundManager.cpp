/*
 * Owns the run's looping and one-shot sounds in two maps and reaches them by key. Starting a sound
 * takes a key, builds the sound, which begins to play, and then registers it. Stopping leaves a
 * sound registered so that it can be played again, while removing takes it out of its map and
 * destroys it. A one-shot sound also leaves by its completion step, which unregisters it before
 * calling the caller's handler. Handlers may therefore change the registry, and the loops over all
 * sounds are built to allow that.
 */
#include "ui/SoundManager.h"

#include "platform/NullAudio.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"

namespace tav {

struct SoundManager::Registry {
    std::uint32_t backgroundSoundIndex = 0;
    std::map<SoundManager::Key, std::unique_ptr<BackgroundSound>> backgroundSounds;
    std::uint32_t simpleSoundIndex = 0;
    std::map<SoundManager::Key, std::unique_ptr<SimpleSound>> simpleSounds;
    std::unique_ptr<NullAudio> fallbackAudio;

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    // Ends every sound while the run's services still exist. The sounds are moved out
    // first, so that a sound that stops finds an empty registry, not a half-cleared one.
    ~Registry() {
        auto background = std::move(backgroundSounds);
        auto simple = std::move(simpleSounds);
        backgroundSounds.clear();
        simpleSounds.clear();
        background.clear();
        simple.clear();
    }
};

namespace {

// Made on first use within a run; require() names what is asked for.
SoundManager::Registry& reg() {
    return RunSlot<SoundManager::Registry>::require("the sound registry").get([] {
        return new SoundManager::Registry();
    });
}

// A copy of the keys, in ascending order. The loops below walk this copy because removing a sound
// would invalidate an iterator into the map itself.
template <class Map> std::vector<SoundManager::Key> keysOf(const Map& m) {
    std::vector<SoundManager::Key> keys;
    keys.reserve(m.size());
    for (const auto& [k, v] : m) keys.push_back(k);
    return keys;
}

template <class Map> auto* find(Map& m, SoundManager::Key key) {
    auto it = m.find(key);
    return it == m.end() ? nullptr : it->second.get();
}

} // namespace

// The silent service is made only when needed and kept in the registry, so later calls within the
// run get the same one.
AudioService& SoundManager::audio() {
    if (services().audio) return *services().audio;
    auto& fb = reg().fallbackAudio;
    if (!fb) fb = std::make_unique<NullAudio>();
    return *fb;
}

SoundManager::Key SoundManager::initBackgroundSound(const std::string& soundClass, double startPosition) {
    // Incremented before use, so the first key is 1 and 0 does not name a sound.
    Key key = ++reg().backgroundSoundIndex;
    auto sound = std::make_unique<BackgroundSound>(soundClass, startPosition);
    reg().backgroundSounds[key] = std::move(sound);
    return key;
}

void SoundManager::initSimpleSound(const std::string& soundClass, double startTime,
                                   CompleteHandler soundCompleteHandler) {
    Key k = ++reg().simpleSoundIndex;
    SimpleSound::CompleteStep step =
        [k, handler = std::move(soundCompleteHandler)](const std::optional<SoundCompleteEvent>& event) {
            // Unregistering destroys the sound together with its stored step. Callers must
            // therefore run a copy of the step, or the handler captured here would be gone before
            // the next line.
            removeSimpleSound(k);
            if (handler) handler(event);
        };
    auto sound = std::make_unique<SimpleSound>(soundClass, startTime, std::move(step));
    reg().simpleSounds[k] = std::move(sound);
    ++reg().simpleSoundIndex;
}

void SoundManager::removeBackgroundSound(Key key) {
    auto& m = reg().backgroundSounds;
    auto it = m.find(key);
    if (it == m.end()) return;
    // Taken out of the map before it is stopped, so the registry no longer lists the sound while
    // it stops. An unknown key has already returned.
    std::unique_ptr<BackgroundSound> sound = std::move(it->second);
    m.erase(it);
    sound->stop();
}

void SoundManager::removeSimpleSound(Key key) {
    auto& m = reg().simpleSounds;
    auto it = m.find(key);
    if (it == m.end()) return;
    // Unregister first and destroy last: this may run from inside the sound's own end.
    std::unique_ptr<SimpleSound> sound = std::move(it->second);
    m.erase(it);
    // After a natural end the sound is already marked as not playing and this does nothing;
    // otherwise it silences the playback.
    sound->stop();
}

void SoundManager::removeBackgroundSounds() {
    for (Key k : keysOf(reg().backgroundSounds)) removeBackgroundSound(k);
}

// Each key is looked up again just before its turn. If the handler of sound A removes B and starts
// D, B is skipped and D, absent from the copied keys, plays on.
void SoundManager::removeSimpleSounds() {
    // Only the sounds registered now are swept; a handler may add or remove sounds meanwhile.
    for (Key k : keysOf(reg().simpleSounds)) {
        SimpleSound* sound = find(reg().simpleSounds, k);
        if (!sound) continue;
        // Copied, because the step destroys the sound that holds the original.
        SimpleSound::CompleteStep step = sound->onSoundComplete();
        if (step)
            step(std::nullopt);
        else
            removeSimpleSound(k);
    }
}

// The looping sounds go first, so one that a handler starts during the one-shot sweep is left
// playing.
void SoundManager::removeAllSounds() {
    removeBackgroundSounds();
    removeSimpleSounds();
}

void SoundManager::stopBackgroundSound(Key key) {
    if (auto* s = find(reg().backgroundSounds, key)) s->stop();
}

// The completion step does not run and the sound stays registered with its position saved, ready
// for playSimpleSound().
void SoundManager::stopSimpleSound(Key key) {
    if (auto* s = find(reg().simpleSounds, key)) s->stop();
}

void SoundManager::stopBackgroundSounds() {
    for (Key k : keysOf(reg().backgroundSounds)) stopBackgroundSound(k);
}

void SoundManager::stopSimpleSounds() {
    for (Key k : keysOf(reg().simpleSounds)) stopSimpleSound(k);
}

void SoundManager::stopAllSounds() {
    stopBackgroundSounds();
    stopSimpleSounds();
}

void SoundManager::playBackgroundSound(Key key, double position) {
    if (auto* s = find(reg().backgroundSounds, key)) s->play(position);
}

void SoundManager::playSimpleSound(Key key, double position) {
    if (auto* s = find(reg().simpleSounds, key)) s->play(position);
}

void SoundManager::playBackgroundSounds() {
    for (Key k : keysOf(reg().backgroundSounds)) playBackgroundSound(k);
}

// Uses the default position of -1: a stopped sound resumes where it was left, and one still
// playing is restarted from its present position.
void SoundManager::playSimpleSounds() {
    for (Key k : keysOf(reg().simpleSounds)) playSimpleSound(k);
}

void SoundManager::playAllSounds() {
    playBackgroundSounds();
    playSimpleSounds();
}

std::uint32_t SoundManager::backgroundSoundIndex() {
    return reg().backgroundSoundIndex;
}
std::uint32_t SoundManager::simpleSoundIndex() {
    return reg().simpleSoundIndex;
}

// The registry keeps ownership; the pointer holds only until the sound is removed, and is null for
// an unknown key.
const BackgroundSound* SoundManager::backgroundSound(Key key) {
    return find(reg().backgroundSounds, key);
}
const SimpleSound* SoundManager::simpleSound(Key key) {
    return find(reg().simpleSounds, key);
}

std::vector<SoundManager::Key> SoundManager::backgroundKeys() {
    return keysOf(reg().backgroundSounds);
}
std::vector<SoundManager::Key> SoundManager::simpleKeys() {
    return keysOf(reg().simpleSounds);
}

// Looping sounds come first, then one-shot ones, each group by ascending key. A one-shot sound's
// position is the one saved at its last stop or end, so it does not move during playback.
std::vector<SoundManager::Entry> SoundManager::registered() {
    std::vector<Entry> out;
    for (const auto& [k, s] : reg().backgroundSounds)
        out.push_back({true, k, s->sound().name, s->isPlaying(), s->currentPosition()});
    for (const auto& [k, s] : reg().simpleSounds)
        out.push_back({false, k, s->sound().name, s->isPlaying(), s->currentPosition()});
    return out;
}

} // namespace tav
