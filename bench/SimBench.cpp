// Speed of the math simulator: paid spins per second of one thread through the game's own
// outcome path and through the fast alias draw (free-games series played out, unlimited bank,
// bet 1 on 9 lines), and of whole runs on 1 to all cores (spins per second of the run; with
// T threads, T times one thread's rate is perfect scaling).

#include "sim/FastDraw.h"
#include "sim/FastEvaluation.h"
#include "sim/FastSources.h"
#include "sim/GamePathDraw.h"
#include "sim/GameSources.h"
#include "sim/Simulator.h"

#include "platform/Random.h"
#include "slots/catalog/TitleList.h"
#include "state/RandomSources.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

namespace {

using namespace tav;
using namespace tav::sim;

// The game's path and the fast mode as the tool runs them, each over its own sources.
template <class T, bool Fast> void BM_SimSpinsOneThread(benchmark::State& state) {
    GameSources src(2024);
    FastSources fastSrc(2024);
    SimConfig c;
    Simulator<T> sim(c, {});
    FastDraw<T> fast;
    GamePathDraw<T> game;
    for (auto _ : state) {
        std::uint64_t won;
        if constexpr (Fast)
            won = sim.paidSpin(fastSrc, fast);
        else
            won = sim.paidSpin(src, game);
        benchmark::DoNotOptimize(won);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rtp"] = sim.stats().rtp();
}

// The parts of a spin: one window drawn by the game's rejection loops or by the alias tables,
// and one window's pay on 9 lines by the game's evaluation or the fast one (over 4096 windows
// drawn before).
template <class T, bool Fast> void BM_SimWindowDraw(benchmark::State& state) {
    GameSources src(7);
    FastSources fastSrc(7);
    FastDraw<T> fast;
    const DrawArgs a = T::outcomeArgs(SpinState{});
    SlotWindow w{};
    for (auto _ : state) {
        if constexpr (Fast)
            fast(fastSrc, a, w);
        else
            SlotDraw<T>::getRandomSlots(src, a, w);
        benchmark::DoNotOptimize(w);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class T, bool Fast> void BM_SimWindowEvaluation(benchmark::State& state) {
    SystemRandom gen(8);
    StandardRandomSources src(gen);
    std::vector<SlotWindow> windows(4096);
    for (auto& w : windows) SlotDraw<T>::getRandomSlots(src, T::outcomeArgs(SpinState{}), w);
    const FastEvaluation<T> fast;
    std::size_t i = 0;
    for (auto _ : state) {
        const SlotWindow& w = windows[i++ & 4095];
        const int pay = Fast ? fast(w, 9) : SlotEvaluation<T>::getWin(w, 9);
        benchmark::DoNotOptimize(pay);
    }
    state.SetItemsProcessed(state.iterations());
}

// A whole run of 2 million spins per thread on `threads` threads.
void BM_SimRunThreads(benchmark::State& state) {
    SimConfig c;
    c.gameId = 2;
    c.threads = static_cast<int>(state.range(0));
    c.spins = 2'000'000ull * static_cast<std::uint64_t>(c.threads);
    c.progress = false;
    for (auto _ : state) {
        const RunResult r = runSimulation(c);
        benchmark::DoNotOptimize(r.stats.totalWin);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(c.spins));
    state.counters["threads"] = c.threads;
}

void threadCounts(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int t = 1; t < cores; t *= 2) b->Arg(t);
    b->Arg(cores);
}

// One thread of the simulator, the game's draws and the fast mode, for every title of the list.
const bool kSpinsRegistered = [] {
    forEachType(SlotTitleMaths{}, []<class T>() {
        const std::string word(T::params.titleWord);
        benchmark::RegisterBenchmark(("BM_SimSpinsOneThread<" + word + "Slot, false>").c_str(),
                                     BM_SimSpinsOneThread<T, false>);
        benchmark::RegisterBenchmark(("BM_SimSpinsOneThread<" + word + "Slot, true>").c_str(),
                                     BM_SimSpinsOneThread<T, true>);
    });
    return true;
}();
BENCHMARK_TEMPLATE(BM_SimWindowDraw, OrvellanSlot, false);
BENCHMARK_TEMPLATE(BM_SimWindowDraw, OrvellanSlot, true);
BENCHMARK_TEMPLATE(BM_SimWindowEvaluation, OrvellanSlot, false);
BENCHMARK_TEMPLATE(BM_SimWindowEvaluation, OrvellanSlot, true);
BENCHMARK(BM_SimRunThreads)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
