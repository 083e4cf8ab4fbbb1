#pragma once
// Headless services for the sound tests: a virtual loop, a memory log, silent
// audio with its start/stop/end log and the project's art folder, and a run of
// its own: an empty sound registry and library at the start, every sound ended
// at the end.

#include "app/GameRun.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/headless/SilentAudio.h"
#include "platform/headless/VirtualLoop.h"
#include "ui/SoundLibrary.h"
#include "ui/SoundManager.h"

#include <optional>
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
        run_.emplace(s);
    }
    // Ends the run (every sound with it) and starts another on the same services.
    void restartRun() {
        run_.reset();
        run_.emplace(s);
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
    std::optional<GameRun> run_; // installs the services
};

} // namespace tav::test
