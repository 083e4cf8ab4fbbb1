// Speed of the slot outcome path: paid spins at bet 1 on 9 lines with an unlimited
// bank (forced-loss test, draw loop, settlement, award and collect), per title, beside
// the floor of the same number of random draws alone per spin, measured in this run.

#include "RiggedRandomSources.h"

#include "platform/Random.h"
#include "slots/catalog/TitleList.h"
#include "slots/engine/SpinOutcomeControl.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tav;

constexpr double kUnlimitedBank = 1e300;

template <class T, class Src> inline void paidSpin(SpinState& s, TerminalMoney& m, Src& src) {
    using Control = SpinOutcomeControl<T>;
    if (m.credits < 1'000'000) m.credits = 1'000'000'000;
    Control::startScrolling(s, m);
    Control::getScrollingGameResult(s, m, src);
    if (s.paid > 0) Control::takeWin(s, m);
    // Paid spins only: an award is settled, its series is not played.
    s.freeGames = 0;
    s.freeGame = 0;
}

// Average direct and pooled draws of one paid spin of a title.
template <class T> std::pair<double, double> drawsPerSpin() {
    SystemRandom gen(77);
    StandardRandomSources base(gen);
    RiggedRandomSources counting(base);
    SpinState s;
    TerminalMoney m{.credits = 0, .maxWin = kUnlimitedBank};
    constexpr int n = 200000;
    for (int i = 0; i < n; ++i) paidSpin<T>(s, m, counting);
    return {counting.directDraws() / double(n), counting.pooledDraws() / double(n)};
}

template <class T> void BM_PaidSpins(benchmark::State& state) {
    SystemRandom gen(2024);
    StandardRandomSources src(gen);
    SpinState s;
    TerminalMoney m{.credits = 0, .maxWin = kUnlimitedBank};
    for (auto _ : state) {
        paidSpin<T>(s, m, src);
        benchmark::DoNotOptimize(s.paid);
    }
    state.SetItemsProcessed(state.iterations());
    const auto [direct, pooled] = drawsPerSpin<T>();
    state.counters["drawsPerSpin"] = direct + pooled;
}

// The same number of draws as one paid spin of the title (direct and pooled in its
// proportion), with nothing else: the floor a spin cannot beat.
template <class T> void BM_DrawsAloneFloor(benchmark::State& state) {
    const auto [direct, pooled] = drawsPerSpin<T>();
    // Whole draws over a batch of 1000 spins.
    constexpr int kBatch = 1000;
    const long directBatch = static_cast<long>(direct * kBatch + 0.5);
    const long pooledBatch = static_cast<long>(pooled * kBatch + 0.5);
    SystemRandom gen(2024);
    StandardRandomSources src(gen);
    double sink = 0;
    for (auto _ : state) {
        for (long i = 0; i < directBatch; ++i) sink += src.direct();
        for (long i = 0; i < pooledBatch; ++i) sink += src.pooled();
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["drawsPerSpin"] = direct + pooled;
}

BENCHMARK_TEMPLATE(BM_DrawsAloneFloor, OrvellanSlot);
// Paid spins of every title of the list.
const bool kPaidSpinsRegistered = [] {
    forEachType(SlotTitleMaths{}, []<class T>() {
        const std::string name = "BM_PaidSpins<" + std::string(T::params.titleWord) + "Slot>";
        benchmark::RegisterBenchmark(name.c_str(), BM_PaidSpins<T>);
    });
    return true;
}();
BENCHMARK_TEMPLATE(BM_DrawsAloneFloor, SkarnelSlot);
BENCHMARK_TEMPLATE(BM_DrawsAloneFloor, VelvantaSlot);

} // namespace
