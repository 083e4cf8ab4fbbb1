#pragma once
// A complete headless set of platform services for a test: a virtual-clock
// loop, a wall clock that moves with it, a seeded direct generator and a
// memory log, optionally a fresh temporary storage folder, and a run of its own
// (app/GameRun.h) over them. Installs itself at construction and puts back whatever
// was installed before at destruction, after its run has ended; so each test
// starts with an empty pool drawn from this generator, a new store, stage and
// clock, and sees nothing of an earlier test.
//
//   tav::test::HeadlessServices env;            // seed 1, no storage folder
//   tav::test::HeadlessServices env({.seed = 7, .withStorageDir = true});
//   env.loop.advance(40);

#include "TestSupport.h"

#include "app/GameRun.h"

#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/headless/VirtualLoop.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tav::test {

struct HeadlessServices {
    struct Options {
        std::uint64_t seed = 1;
        bool withStorageDir = false;
        // Wall time at virtual time 0: 2024-01-01 00:00:00 UTC.
        std::int64_t startUnixMs = 1704067200000;
        bool echoLog = false;
    };

    HeadlessServices() : HeadlessServices(Options{}) {}
    explicit HeadlessServices(const Options& options);
    ~HeadlessServices();
    HeadlessServices(const HeadlessServices&) = delete;
    HeadlessServices& operator=(const HeadlessServices&) = delete;

    VirtualLoop loop;
    LoopWallClock wallClock;
    SystemRandom random;
    MemoryLogSink log;
    std::unique_ptr<TempDir> storage; // set when withStorageDir
    Services services;

    // Ends the run and starts another on the same services, as a process that
    // ends and starts again on the same device.
    void restartRun();

private:
    std::optional<GameRun> run_; // installs the services
};

} // namespace tav::test
