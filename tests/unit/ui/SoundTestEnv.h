#pragma once
// Headless services for the sound tests: a virtual loop, a memory log, silent
// audio with its start/stop/end log and the project's art folder. Starts and
// ends with an empty sound registry and library.

#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/headless/SilentAudio.h"
#include "platform/headless/VirtualLoop.h"
#include "ui/SoundLibrary.h"
#include "ui/SoundManager.h"

#include <string>
#include <vector>

namespace tav::test {

class SoundTestEnv {
public:
    SoundTestEnv() : audio(&loop) {
        s.loop = &loop;
        s.log = &log;
        s.audio = &audio;
        s.artDir = TAVRENNE_DEFAULT_ART_DIR;
        previous_ = hasServices() ? &services() : nullptr;
        installServices(&s);
        SoundManager::resetForRestart();
        SoundLibrary::resetForRestart();
    }
    ~SoundTestEnv() {
        SoundManager::resetForRestart();
        SoundLibrary::resetForRestart();
        installServices(previous_);
    }
    SoundTestEnv(const SoundTestEnv&) = delete;
    SoundTestEnv& operator=(const SoundTestEnv&) = delete;

    // The audio log as lines "<ms> start|stop|end <name> pos=<ms> x<repeats>".
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& e : audio.log()) out.push_back(SilentAudio::formatEntry(e));
        return out;
    }

    VirtualLoop loop;
    MemoryLogSink log;
    SilentAudio audio;
    Services s;

private:
    Services* previous_ = nullptr;
};

} // namespace tav::test
