#pragma once
// The registry of the run's sounds, reached class-wide with no instances:
// looping sounds (BackgroundSound) that accompany a page state until removed,
// and one-shot sounds (SimpleSound) that play once and then leave by
// themselves. Keys start at 1, only grow and are never reused in a run; the
// counters are never reset by page changes.
//
// Every one-shot sound gets a completion step that unregisters it and then
// calls the caller's handler, so the handler runs exactly once: at the natural
// end, or when removeSimpleSounds() sweeps the sound, whichever comes first.
// A sweep runs the steps of the sounds registered when it began; sounds that a
// handler registers during the sweep (a ring's combination sound) are left
// playing.

#include "ui/BackgroundSound.h"
#include "ui/SimpleSound.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class AudioService;

class SoundManager {
public:
    using Key = std::uint32_t;
    using CompleteHandler = std::function<void(const std::optional<SoundCompleteEvent>&)>;

    SoundManager() = delete;

    // Starts a looping sound and returns its key (backgroundSoundIndex + 1).
    static Key initBackgroundSound(const std::string& soundClass, double startPosition = 0);
    // Starts a one-shot sound under the next one-shot key.
    static void initSimpleSound(const std::string& soundClass, double startTime = 0,
                                CompleteHandler soundCompleteHandler = {});

    static void removeBackgroundSound(Key key);
    // Stops and unregisters; the handler does not run.
    static void removeSimpleSound(Key key);
    static void removeBackgroundSounds();
    // Runs the completion step of every registered one-shot sound.
    static void removeSimpleSounds();
    static void removeAllSounds();

    static void stopBackgroundSound(Key key);
    static void stopSimpleSound(Key key);
    static void stopBackgroundSounds();
    static void stopSimpleSounds();
    static void stopAllSounds();

    // position -1: the position saved at the last stop.
    static void playBackgroundSound(Key key, double position = -1);
    static void playSimpleSound(Key key, double position = -1);
    static void playBackgroundSounds();
    static void playSimpleSounds();
    static void playAllSounds();

    static std::uint32_t backgroundSoundIndex();
    static std::uint32_t simpleSoundIndex();
    static const BackgroundSound* backgroundSound(Key key);
    static const SimpleSound* simpleSound(Key key);
    static std::vector<Key> backgroundKeys();
    static std::vector<Key> simpleKeys();

    // The registry as the scenario driver's `state` shows it.
    struct Entry {
        bool looping = false;
        Key key = 0;
        std::string name;
        bool isPlaying = false;
        double currentPosition = 0;
    };
    static std::vector<Entry> registered();

    // The audio service sounds play on: services().audio, or a silent one on
    // the game loop when none is installed.
    static AudioService& audio();

    // The registry of one run (app/GameRun.h holds it): every sound ends with the run,
    // and the next run's counters start again from 0.
    struct Registry;
};

} // namespace tav
