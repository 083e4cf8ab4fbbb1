// Costs of the account state: pooled and direct draws, one refill of the pool,
// and reading and writing the terminal record.

#include "state/RandomSources.h"
#include "state/TerminalRecord.h"

#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tav;

// One pooled draw, refills included at their true rate (one per 100000 draws).
void BM_PooledDraw(benchmark::State& state) {
    SystemRandom gen(1);
    StandardRandomSources src(gen);
    for (auto _ : state) benchmark::DoNotOptimize(src.pooled());
}
BENCHMARK(BM_PooledDraw);

void BM_PooledRandRange(benchmark::State& state) {
    SystemRandom gen(1);
    StandardRandomSources src(gen);
    for (auto _ : state) benchmark::DoNotOptimize(src.randRange(0, 354, false));
}
BENCHMARK(BM_PooledRandRange);

void BM_DirectDraw(benchmark::State& state) {
    SystemRandom gen(1);
    StandardRandomSources src(gen);
    for (auto _ : state) benchmark::DoNotOptimize(src.direct());
}
BENCHMARK(BM_DirectDraw);

// The burst at an empty pool: 100000 direct draws appended.
void BM_PoolRefill(benchmark::State& state) {
    SystemRandom gen(1);
    StandardRandomSources src(gen);
    for (auto _ : state) {
        src.clearPool();
        benchmark::DoNotOptimize(src.pooled());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(RandomSources::kPoolSize));
}
BENCHMARK(BM_PoolRefill)->Unit(benchmark::kMillisecond);

void BM_RecordParse(benchmark::State& state) {
    const std::string text = "5000#20000.5#1,2,3,1700000000#0#1#4";
    for (auto _ : state) benchmark::DoNotOptimize(TerminalRecord::parse(text));
}
BENCHMARK(BM_RecordParse);

void BM_RecordFormat(benchmark::State& state) {
    const TerminalRecord r = TerminalRecord::parse("5000#20000.5#1,2,3,1700000000#0#1#4");
    for (auto _ : state) benchmark::DoNotOptimize(r.toString());
}
BENCHMARK(BM_RecordFormat);

void BM_RecordParseFormat(benchmark::State& state) {
    const std::string text = "123456#98765.4321#11,22,33,1700000000#1#0#17";
    for (auto _ : state) benchmark::DoNotOptimize(TerminalRecord::parse(text).toString());
}
BENCHMARK(BM_RecordParseFormat);

} // namespace
