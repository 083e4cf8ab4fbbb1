#include "sim/Simulator.h"

#include "sim/FastDraw.h"
#include "sim/FastSources.h"
#include "sim/GameSources.h"

#include "slots/catalog/TitleDispatch.h"
#include "state/Log.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace tav::sim {

void refuseTitle(int gameId) {
    const std::string why = "Simulator: no slot title has game id " + std::to_string(gameId);
    Log::write(why);
    throw std::invalid_argument(why);
}

std::vector<std::uint64_t> checkpointTargets(std::uint64_t threadSpins, std::uint64_t totalSpins) {
    constexpr int kPoints = 160;
    std::vector<std::uint64_t> targets;
    if (threadSpins == 0) return targets;
    // The first point at about a thousand spins of the whole run.
    const double first = std::min(1.0, 1000.0 / static_cast<double>(std::max<std::uint64_t>(totalSpins, 1)));
    for (int j = 0; j < kPoints; ++j) {
        const double f = first * std::pow(1.0 / first, static_cast<double>(j) / (kPoints - 1));
        auto t = static_cast<std::uint64_t>(std::ceil(f * static_cast<double>(threadSpins) - 1e-9));
        t = std::clamp<std::uint64_t>(t, 1, threadSpins);
        if (!targets.empty() && t <= targets.back()) t = targets.back();
        targets.push_back(t);
    }
    targets.back() = threadSpins;
    return targets;
}

std::uint64_t threadSeed(std::uint64_t seed, int t) {
    // splitmix64 of the seed and the thread number: well spread, never the same for two threads.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(t) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

template <class Title>
SimStats runThread(const SimConfig& c, std::uint64_t spins, std::uint64_t totalSpins, int t,
                   ThreadProgress* progress) {
    Simulator<Title> sim(c, checkpointTargets(spins, totalSpins));
    if (c.fast) {
        FastSources src(threadSeed(c.seed, t));
        FastDraw<Title> draw;
        sim.run(spins, src, draw, progress);
    } else {
        GameSources src(threadSeed(c.seed, t));
        sim.run(spins, src, progress);
    }
    return sim.stats();
}

template <class Title> SpeedFloor speedFloorOf(const SimConfig& c, std::uint64_t spins) {
    using Clock = std::chrono::steady_clock;
    SpeedFloor f;
    f.spins = spins;
    // How many values of each source one spin takes.
    std::uint64_t direct = 0, pooled = 0;
    {
        GameSources base(threadSeed(c.seed, 1000));
        CountingSources<GameSources> counting(base);
        Simulator<Title> sim(c, {});
        StandardDraw<Title> draw;
        for (std::uint64_t i = 0; i < spins; ++i) sim.paidSpin(counting, draw);
        direct = counting.directDraws;
        pooled = counting.pooledDraws;
        f.drawsPerSpin = static_cast<double>(direct + pooled) / static_cast<double>(spins);
    }
    GameSources src(threadSeed(c.seed, 1001));
    auto start = Clock::now();
    {
        Simulator<Title> sim(c, {});
        sim.run(spins, src);
        if (sim.stats().paidSpins != spins) return f;
    }
    const double pathSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    double sink = 0.0;
    for (std::uint64_t i = 0; i < direct; ++i) sink += src.direct();
    for (std::uint64_t i = 0; i < pooled; ++i) sink += src.pooled();
    const double floorSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Keeps the loop: the sum of uniform values is never negative.
    if (sink < 0.0) return f;
    f.spinsPerSecond = static_cast<double>(spins) / pathSeconds;
    f.floorSpinsPerSecond = static_cast<double>(spins) / floorSeconds;
    return f;
}

using ThreadFn = SimStats (*)(const SimConfig&, std::uint64_t, std::uint64_t, int, ThreadProgress*);

ThreadFn threadFnOf(int gameId) {
    ThreadFn fn = nullptr;
    if (!withSlotTitle(gameId, [&]<class Title>() { fn = &runThread<Title>; })) refuseTitle(gameId);
    return fn;
}

using FloorFn = SpeedFloor (*)(const SimConfig&, std::uint64_t);

FloorFn floorFnOf(int gameId) {
    FloorFn fn = nullptr;
    if (!withSlotTitle(gameId, [&]<class Title>() { fn = &speedFloorOf<Title>; })) refuseTitle(gameId);
    return fn;
}

void printProgress(std::uint64_t done, std::uint64_t total, double seconds, std::uint64_t win,
                   std::int64_t stake, bool tty) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    const double rtp = done > 0 ? static_cast<double>(win) / (static_cast<double>(done) * stake) : 0.0;
    const std::string line = fmt::format("{:9.2f} M of {:.2f} M spins  {:6.2f} M spins/s  return {:8.4f} %",
                                         done / 1e6, total / 1e6, rate / 1e6, rtp * 100.0);
    std::fprintf(stderr, tty ? "\r%s" : "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

SpeedFloor measureSpeedFloor(const SimConfig& c, std::uint64_t spins) {
    return floorFnOf(c.gameId)(c, spins);
}

RunResult runSimulation(const SimConfig& c) {
    using Clock = std::chrono::steady_clock;
    const int threads = std::max(1, c.threads);
    const ThreadFn fn = threadFnOf(c.gameId);
    std::vector<SimStats> results(static_cast<std::size_t>(threads));
    std::unique_ptr<ThreadProgress[]> progress(new ThreadProgress[static_cast<std::size_t>(threads)]);
    std::atomic<int> finished{0};

    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        const std::uint64_t share = c.spins / static_cast<std::uint64_t>(threads) +
                                    (static_cast<std::uint64_t>(t) < c.spins % threads);
        workers.emplace_back([&, t, share] {
            results[static_cast<std::size_t>(t)] =
                fn(c, share, c.spins, t, &progress[static_cast<std::size_t>(t)]);
            finished.fetch_add(1, std::memory_order_release);
        });
    }

    const bool tty = isatty(STDERR_FILENO) != 0;
    bool shown = false;
    auto lastShown = start;
    auto snapshot = [&](std::uint64_t& done, std::uint64_t& win) {
        done = 0;
        win = 0;
        for (int t = 0; t < threads; ++t) {
            done += progress[static_cast<std::size_t>(t)].spins.load(std::memory_order_relaxed);
            win += progress[static_cast<std::size_t>(t)].win.load(std::memory_order_relaxed);
        }
    };
    while (finished.load(std::memory_order_acquire) < threads) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        const double sinceShown = std::chrono::duration<double>(now - lastShown).count();
        if (c.progress && elapsed > 1.0 && sinceShown >= (tty ? 0.25 : 10.0)) {
            std::uint64_t done, win;
            snapshot(done, win);
            printProgress(done, c.spins, elapsed, win, c.stakeBetUnits(), tty);
            shown = true;
            lastShown = now;
        }
    }
    for (auto& w : workers) w.join();
    RunResult r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& s : results) r.stats.merge(s);
    if (shown) {
        printProgress(r.stats.paidSpins, c.spins, r.seconds, r.stats.totalWin, c.stakeBetUnits(), tty);
        if (tty) std::fprintf(stderr, "\n");
    }
    return r;
}

} // namespace tav::sim
