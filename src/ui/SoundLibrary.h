#pragma once
// The art library's sounds: the recipes of art/sounds.json, looked up by name
// ("SoundWin2"), synthesized on first use (or ahead of time on a worker) and
// handed to the audio service. One library per run.

#include "platform/Audio.h"
#include "ui/SoundSynth.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tav {

// An instance of a library sound class: what a playing sound object holds.
struct SoundClass {
    std::string name;
    double lengthMs = 0; // 0 for a name the library does not hold
    bool known = false;
};

class SoundLibrary {
public:
    static constexpr const char* kRecipeFile = "sounds.json";

    // The library of the current run (app/GameRun.h), loading services().artDir/sounds.json
    // on first use; its cached samples end with the run.
    static SoundLibrary& instance();

    explicit SoundLibrary(const std::string& recipeFile);
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    bool loaded() const { return loaded_; }
    bool hasSound(const std::string& name) const { return recipes_.count(name) != 0; }
    std::vector<std::string> soundNames() const;
    const SoundRecipe* recipe(const std::string& name) const;

    // Makes an instance of the sound class and makes sure the audio service can
    // play it. An unknown name is logged (once per name) and gives a silent,
    // zero-length instance.
    SoundClass instantiate(const std::string& name, AudioService& audio);

    // The sound's samples, synthesized once and cached; null for an unknown name.
    std::shared_ptr<const PcmBuffer> samples(const std::string& name);

    // Synthesizes every sound not yet cached on a worker thread, so that first
    // plays find their samples ready. Safe to call once; joined at destruction.
    void warmUpInBackground();
    // The same on the calling thread, for a platform without threads that spreads the work over
    // turns of its loop: one step of the next sound not yet cached (SoundSynth::Rendering, about
    // kStepFrames frames of work), the short ones first; false once every sound is cached. A
    // sound asked for by samples() (on the same thread) while it is under way is finished from
    // where it is.
    bool warmUpOne();
    // The sounds whose names begin with one of these go first in warmUpOne()'s order (a page
    // that opens names the sounds it plays), the shorter ones first among them too.
    void warmFirst(const std::vector<std::string>& namePrefixes);
    // warmFirst() on the run's library, when there is one and it has been made.
    static void warmFirstInRun(const std::vector<std::string>& namePrefixes);
    // Whether the sound's samples are cached.
    bool hasSamples(const std::string& name) const;

private:
    std::map<std::string, SoundRecipe> recipes_;
    bool loaded_ = false;
    mutable std::mutex cacheMutex_;
    std::map<std::string, std::shared_ptr<const PcmBuffer>> cache_;
    std::set<std::string> reportedUnknown_;
    std::thread worker_;
    std::atomic<bool> stopWorker_{false};
    std::vector<std::string> warmOrder_; // the order warmUpOne() takes the sounds in
    std::vector<std::string> warmFirst_; // the beginnings of the names it takes first
    std::string warmingName_;            // the sound warmUpOne() is rendering, in steps
    std::unique_ptr<SoundSynth::Rendering> warming_;
};

} // namespace tav
