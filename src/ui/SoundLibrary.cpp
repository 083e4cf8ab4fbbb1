/*
 * Reads the sound recipes once, in the constructor, and turns them into samples on demand. The
 * samples reach the cache by three ways: a first request through samples(), the worker thread, or
 * warmUpOne() called in turns from a loop. Whichever finishes a sound first fills its cache entry,
 * and the others then use that one. The recipes do not change after construction, so they are read
 * without a lock; cacheMutex_ guards only the cache.
 */
#include "ui/SoundLibrary.h"

#include "platform/JsonFile.h"
#include "platform/LogSink.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace tav {

SoundLibrary& SoundLibrary::instance() {
    return RunSlot<SoundLibrary>::require("the sound library").get([] {
        return new SoundLibrary(services().artDir + "/" + kRecipeFile);
    });
}

SoundLibrary::SoundLibrary(const std::string& recipeFile) {
    std::ifstream in(recipeFile);
    // Tried before parsing so that a file that cannot be opened gets its own log line; the library
    // then stays empty and loaded_ stays false.
    if (!in) {
        writeLogLine("SoundLibrary->cannot open " + recipeFile);
        return;
    }
    in.close();
    try {
        nlohmann::json doc = readJsonFile(recipeFile);
        for (const auto& [name, j] : doc.at("sounds").items()) {
            // Caught per sound, so one bad recipe costs only that sound and loaded_ still becomes
            // true. A missing "sounds" entry ends in the outer catch instead.
            try {
                recipes_.emplace(name, SoundSynth::parseRecipe(name, j));
            } catch (const std::exception& e) {
                writeLogLine("SoundLibrary->bad recipe " + name + ": " + e.what());
            }
        }
        loaded_ = true;
    } catch (const std::exception& e) {
        writeLogLine("SoundLibrary->cannot read " + recipeFile + ": " + e.what());
    }
}

SoundLibrary::~SoundLibrary() {
    // Set before the join: the worker looks at the flag between sounds, so the wait lasts at most
    // for the sound it is rendering.
    stopWorker_ = true;
    if (worker_.joinable()) worker_.join();
}

std::vector<std::string> SoundLibrary::soundNames() const {
    std::vector<std::string> names;
    names.reserve(recipes_.size());
    for (const auto& [name, r] : recipes_) names.push_back(name);
    return names;
}

const SoundRecipe* SoundLibrary::recipe(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

// The lock is held for the lookup and the insertion but not for the rendering, so other sounds can
// be fetched meanwhile. Two threads may therefore render the same sound; emplace keeps the first
// result and both callers get that buffer.
std::shared_ptr<const PcmBuffer> SoundLibrary::samples(const std::string& name) {
    const SoundRecipe* r = recipe(name);
    if (!r) return nullptr;
    {
        std::lock_guard lock(cacheMutex_);
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
    }
    if (warming_ && warmingName_ == name) {
        // Asked for while warmUpOne() renders it (on the same thread): finished from where it is.
        while (!warming_->step()) {
        }
        auto pcm = std::make_shared<const PcmBuffer>(warming_->take());
        warming_.reset();
        std::lock_guard lock(cacheMutex_);
        return cache_.emplace(name, std::move(pcm)).first->second;
    }
    // Where the warm-up runs in steps on this thread, a sound played before its turn is worth a line.
    if (!warmOrder_.empty()) writeLogLine("SoundLibrary->" + name + " synthesized at its first play");
    auto pcm = std::make_shared<const PcmBuffer>(SoundSynth::render(*r));
    std::lock_guard lock(cacheMutex_);
    return cache_.emplace(name, std::move(pcm)).first->second; // the worker may have been first
}

SoundClass SoundLibrary::instantiate(const std::string& name, AudioService& audio) {
    SoundClass c;
    c.name = name;
    const SoundRecipe* r = recipe(name);
    if (!r) {
        // insert() reports true only for a name not seen before, which keeps the log to one line
        // per name.
        if (reportedUnknown_.insert(name).second) writeLogLine("SoundManager->unknown sound " + name);
        return c;
    }
    c.known = true;
    c.lengthMs = r->lengthMs;
    // Samples are rendered here only for a service that wants them; another gets the name and
    // length alone.
    if (!audio.hasSound(name))
        audio.registerSound(name, r->lengthMs, audio.wantsPcm() ? samples(name) : nullptr);
    return c;
}

namespace {

bool beginsWithOneOf(const std::string& name, const std::vector<std::string>& prefixes) {
    // An empty prefix is skipped, since every name starts with it and the whole library would
    // count as preferred.
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& p) { return !p.empty() && name.starts_with(p); });
}

} // namespace

// A rendering already under way is kept and finished first; the new order counts from the next
// sound on.
void SoundLibrary::warmFirst(const std::vector<std::string>& namePrefixes) {
    warmFirst_ = namePrefixes;
    warmOrder_.clear(); // ordered anew at the next step
}

void SoundLibrary::warmFirstInRun(const std::vector<std::string>& namePrefixes) {
    // Peeks rather than gets, so that naming preferred sounds does not load the library.
    if (RunSlot<SoundLibrary>* slot = RunSlot<SoundLibrary>::current())
        if (SoundLibrary* library = slot->peek()) library->warmFirst(namePrefixes);
}

bool SoundLibrary::hasSamples(const std::string& name) const {
    std::lock_guard lock(cacheMutex_);
    return cache_.count(name) != 0;
}

// Keeps its place between calls in warming_, and takes the next uncached sound when that is empty.
// The call that finishes the last sound still returns true; the one after it finds nothing to do
// and returns false.
bool SoundLibrary::warmUpOne() {
    if (warmOrder_.empty()) {
        // The short sounds first: the cues every spin plays are short, the titles' long tunes can
        // wait; by length times voices, about what each costs to synthesize. The sounds of the
        // page that asked (warmFirst) go before all others.
        for (const auto& [name, r] : recipes_) warmOrder_.push_back(name);
        // A sound of 500 ms with 3 voices costs 1500 and comes after one of 1200 ms with 1 voice.
        // A recipe without voices counts as having one, so its length still decides.
        const auto cost = [this](const std::string& name) {
            const SoundRecipe& r = recipes_.at(name);
            return r.lengthMs * static_cast<double>(std::max<std::size_t>(1, r.voices.size()));
        };
        std::stable_sort(warmOrder_.begin(), warmOrder_.end(),
                         [&](const std::string& a, const std::string& b) { return cost(a) < cost(b); });
        // The partition must be stable to keep the order by cost within both groups.
        std::stable_partition(warmOrder_.begin(), warmOrder_.end(),
                              [this](const std::string& name) { return beginsWithOneOf(name, warmFirst_); });
    }
    if (!warming_) {
        for (const std::string& name : warmOrder_) {
            std::lock_guard lock(cacheMutex_);
            if (cache_.count(name)) continue;
            warmingName_ = name;
            warming_ = std::make_unique<SoundSynth::Rendering>(recipes_.at(name));
            break;
        }
        if (!warming_) return false;
    }
    if (warming_->step()) {
        auto pcm = std::make_shared<const PcmBuffer>(warming_->take());
        warming_.reset();
        std::lock_guard lock(cacheMutex_);
        cache_.emplace(warmingName_, std::move(pcm)); // a first play may have made it meanwhile
    }
    return true;
}

void SoundLibrary::warmUpInBackground() {
    // The thread stays joinable after its work is done, so a second call starts nothing.
    if (worker_.joinable()) return;
    worker_ = std::thread([this] {
        for (const auto& [name, r] : recipes_) {
            if (stopWorker_) return;
            samples(name);
        }
    });
}

} // namespace tav
