#pragma once
// Platform services for display tests: a virtual loop, a memory log and the
// project's art folder, and a run of its own: the stage and the art library
// start afresh and end before the services go.

#include "app/GameRun.h"
#include "display/ArtLibrary.h"
#include "display/Stage.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/headless/VirtualLoop.h"

#include <optional>

namespace tav::test {

class DisplayTestEnv {
public:
    explicit DisplayTestEnv(std::string artDir = TAVRENNE_DEFAULT_ART_DIR) {
        services_.loop = &loop;
        services_.log = &log;
        services_.artDir = std::move(artDir);
        run_.emplace(services_);
    }
    // Ends the run and starts another on the same services.
    void restartRun() {
        run_.reset();
        run_.emplace(services_);
    }
    DisplayTestEnv(const DisplayTestEnv&) = delete;
    DisplayTestEnv& operator=(const DisplayTestEnv&) = delete;

    VirtualLoop loop;
    MemoryLogSink log;

private:
    Services services_;
    std::optional<GameRun> run_; // installs the services
};

} // namespace tav::test
