#pragma once
// A complete headless set of platform services for a test: a virtual-clock
// loop, a wall clock that moves with it, a seeded direct generator and a
// memory log, optionally a fresh temporary storage folder. Installs itself at
// construction and puts back whatever was installed before at destruction.
// Class-wide random state (Common) is reset on both ends, so each test starts
// with an empty pool drawn from this generator.
//
//   tav::test::HeadlessServices env;            // seed 1, no storage folder
//   tav::test::HeadlessServices env({.seed = 7, .withStorageDir = true});
//   env.loop.advance(40);

#include "TestSupport.h"

#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/headless/VirtualLoop.h"

#include <cstdint>
#include <memory>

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

private:
    Services* previous_ = nullptr;
};

} // namespace tav::test
