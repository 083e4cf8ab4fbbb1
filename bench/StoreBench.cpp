// The property store as the game thread sees it: the cost of asking for a save
// (which must never stall a frame) and of a save's full round trip to the file.

#include "HeadlessServices.h"
#include "app/PropertiesHolder.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tav;

namespace {

const std::string kRecord = "10000#20000#0#1700000000#3#0|" + std::string(200, '7');

void BM_StoreSetValueCall(benchmark::State& state) {
    test::HeadlessServices env({.withStorageDir = true});
    auto& store = PropertiesHolder::instance();
    store.setValue("terminal_data", kRecord);
    env.loop.runUntilIdle();
    int n = 0;
    for (auto _ : state) {
        store.setValue("terminal_data", kRecord); // returns once the statement is queued
        if (++n % 64 == 0) {
            state.PauseTiming();
            env.loop.runUntilIdle();
            state.ResumeTiming();
        }
    }
    env.loop.runUntilIdle();
}
BENCHMARK(BM_StoreSetValueCall)->Iterations(4096); // draining the queue is paused, so bound the run

void BM_StoreSaveRoundTrip(benchmark::State& state) {
    test::HeadlessServices env({.withStorageDir = true});
    auto& store = PropertiesHolder::instance();
    int done = 0;
    store.subscribe(PropertiesEvent::WRITE_RESULT, &done, [&](const PropertiesEvent&) { ++done; });
    for (auto _ : state) {
        store.setValue("terminal_data", kRecord);
        env.loop.runUntilIdle(); // waits for the durable write and its completion
    }
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_StoreSaveRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
