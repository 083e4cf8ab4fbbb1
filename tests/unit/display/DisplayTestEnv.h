#pragma once
// Platform services for display tests: a virtual loop, a memory log and the
// project's art folder; the stage and the art library start afresh.

#include "display/ArtLibrary.h"
#include "display/Stage.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/headless/VirtualLoop.h"

namespace tav::test {

class DisplayTestEnv {
  public:
    explicit DisplayTestEnv(std::string artDir = TAVRENNE_DEFAULT_ART_DIR) {
        previous_ = hasServices() ? &services() : nullptr;
        services_.loop = &loop;
        services_.log = &log;
        services_.artDir = std::move(artDir);
        Stage::resetForRestart();
        ArtLibrary::resetForRestart();
        installServices(&services_);
    }
    ~DisplayTestEnv() {
        Stage::resetForRestart();
        ArtLibrary::resetForRestart();
        installServices(previous_);
    }
    DisplayTestEnv(const DisplayTestEnv&) = delete;
    DisplayTestEnv& operator=(const DisplayTestEnv&) = delete;

    VirtualLoop loop;
    MemoryLogSink log;

  private:
    Services services_;
    Services* previous_ = nullptr;
};

} // namespace tav::test
