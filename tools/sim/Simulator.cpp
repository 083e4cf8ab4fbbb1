#include "sim/Simulator.h"

#include "sim/FastDraw.h"
#include "sim/FastSources.h"
#include "sim/GamePathDraw.h"
#include "sim/GameSources.h"

#include "slots/catalog/TitleDispatch.h"
#include "state/Log.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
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

// One terminal of a run: its simulator with the sources and the draw of its seed, played a
// part at a time by whichever worker takes it next. Its figures depend on its seed and its
// spin count only, never on the workers that played it.
class Terminal {
public:
    virtual ~Terminal() = default;
    virtual void play(std::uint64_t spins, ThreadProgress* progress) = 0;
    virtual const SimStats& stats() const = 0;
};

template <class Title, class Src, class DrawFn> class TerminalOf final : public Terminal {
public:
    TerminalOf(const SimConfig& c, std::uint64_t spins, std::uint64_t totalSpins, int t)
        : sim_(c, checkpointTargets(spins, totalSpins)), src_(threadSeed(c.seed, t)) {}
    void play(std::uint64_t spins, ThreadProgress* progress) override {
        sim_.run(spins, src_, draw_, progress);
    }
    const SimStats& stats() const override { return sim_.stats(); }

private:
    Simulator<Title> sim_;
    Src src_;
    DrawFn draw_;
};

template <class Title>
std::unique_ptr<Terminal> makeTerminal(const SimConfig& c, std::uint64_t spins, std::uint64_t totalSpins,
                                       int t) {
    if (c.fast)
        return std::make_unique<TerminalOf<Title, FastSources, FastDraw<Title>>>(c, spins, totalSpins, t);
    return std::make_unique<TerminalOf<Title, GameSources, GamePathDraw<Title>>>(c, spins, totalSpins, t);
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
        GamePathDraw<Title> draw;
        for (std::uint64_t i = 0; i < spins; ++i) sim.paidSpin(counting, draw);
        direct = counting.directDraws;
        pooled = counting.pooledDraws;
        f.drawsPerSpin = static_cast<double>(direct + pooled) / static_cast<double>(spins);
    }
    GameSources src(threadSeed(c.seed, 1001));
    auto start = Clock::now();
    {
        Simulator<Title> sim(c, {});
        GamePathDraw<Title> path;
        sim.run(spins, src, path);
        if (sim.stats().paidSpins != spins) return f;
    }
    const double pathSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    // Four sums, so that the time is the draws' and not one chain of additions waiting on
    // each other.
    std::array<double, 4> sums{};
    for (std::uint64_t i = 0; i < direct; ++i) sums[i & 3] += src.direct();
    for (std::uint64_t i = 0; i < pooled; ++i) sums[i & 3] += src.pooled();
    const double sink = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    const double floorSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Keeps the loop: the sum of uniform values is never negative.
    if (sink < 0.0) return f;
    f.spinsPerSecond = static_cast<double>(spins) / pathSeconds;
    f.floorSpinsPerSecond = static_cast<double>(spins) / floorSeconds;
    return f;
}

using TerminalFn = std::unique_ptr<Terminal> (*)(const SimConfig&, std::uint64_t, std::uint64_t, int);

TerminalFn terminalFnOf(int gameId) {
    TerminalFn fn = nullptr;
    if (!withSlotTitle(gameId, [&]<class Title>() { fn = &makeTerminal<Title>; })) refuseTitle(gameId);
    return fn;
}

// The terminals of a run and the workers that play them, one worker per terminal. A worker
// plays its own terminal in parts; a worker whose terminal is done takes over a terminal from
// the next slow worker that finishes a part, so that a worker slowed down (its core shared with
// another program) hands the rest of its terminal to one that is free. Each terminal is played
// by one worker at a time, its parts in order.
class Workers {
public:
    Workers(const SimConfig& c, TerminalFn make, ThreadProgress* progress)
        : config_(c), make_(make), progress_(progress),
          slots_(static_cast<std::size_t>(std::max(1, c.threads))), assigned_(slots_.size(), kNone) {
        const auto threads = static_cast<std::uint64_t>(slots_.size());
        for (std::size_t t = 0; t < slots_.size(); ++t) {
            Slot& s = slots_[t];
            s.spins = c.spins / threads + (t < c.spins % threads);
            // Parts of about a 64th of a terminal: the hand-over happens within one part.
            s.part = std::max<std::uint64_t>(s.spins / 64, 4096);
        }
    }

    // Starts one worker per terminal; join() waits for them.
    void start() {
        threads_.reserve(slots_.size());
        for (std::size_t t = 0; t < slots_.size(); ++t) threads_.emplace_back([this, t] { work(t); });
    }
    void join() {
        for (auto& w : threads_) w.join();
        threads_.clear();
    }
    // Waits until every terminal is done or `d` has passed; whether every terminal is done.
    bool waitFinished(std::chrono::milliseconds d) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, d, [&] { return finished_ == slots_.size(); });
    }
    // The workers' processor time, summed, once they are joined.
    double cpuSeconds() const { return cpuSeconds_; }
    // The figures of the whole run, merged in terminal order.
    SimStats merged() const {
        SimStats all;
        for (const auto& s : slots_) all.merge(s.terminal->stats());
        return all;
    }

private:
    struct Slot {
        std::unique_ptr<Terminal> terminal;
        std::uint64_t spins = 0;
        std::uint64_t played = 0;
        std::uint64_t part = 0;
    };

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // A part played at under this share of the fastest part's rate hands its terminal over.
    static constexpr double kSlowPart = 0.7;

    // The processor time of the calling thread so far, in seconds (0 where unknown).
    static double threadCpuSeconds() {
        timespec ts{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0.0;
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }

    void work(std::size_t me) {
        work(me, std::unique_lock(mutex_));
        const double cpu = threadCpuSeconds();
        const std::scoped_lock lock(mutex_);
        cpuSeconds_ += cpu;
    }
    void work(std::size_t me, std::unique_lock<std::mutex> lock) {
        std::size_t t = me;
        for (;;) {
            Slot& s = slots_[t];
            const std::uint64_t n = std::min(s.part, s.spins - s.played);
            lock.unlock();
            // A terminal is made by its first worker, on that worker's own heap.
            if (!s.terminal) s.terminal = make_(config_, s.spins, config_.spins, static_cast<int>(t));
            const auto partStart = std::chrono::steady_clock::now();
            s.terminal->play(n, &progress_[t]);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - partStart).count();
            const double rate = seconds > 0 ? static_cast<double>(n) / seconds : 0.0;
            lock.lock();
            s.played += n;
            bestRate_ = std::max(bestRate_, rate);
            if (s.played == s.spins) {
                ++finished_;
                changed_.notify_all();
            } else if (!waiting_.empty() && rate < kSlowPart * bestRate_) {
                // This worker is slow (its core shared): the worker waiting longest plays the
                // rest and this one waits in its turn. When every worker is as slow (the whole
                // machine busy) the terminal stays, since a waiting worker has to be woken
                // into the same crowd.
                assigned_[waiting_.front()] = t;
                waiting_.erase(waiting_.begin());
                changed_.notify_all();
            } else {
                continue;
            }
            waiting_.push_back(me);
            changed_.wait(lock, [&] { return assigned_[me] != kNone || finished_ == slots_.size(); });
            if (assigned_[me] == kNone) return;
            t = assigned_[me];
            assigned_[me] = kNone;
        }
    }

    const SimConfig& config_;
    TerminalFn make_;
    ThreadProgress* progress_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::size_t> waiting_;
    std::vector<std::size_t> assigned_;
    std::size_t finished_ = 0;
    double cpuSeconds_ = 0.0;
    double bestRate_ = 0.0;
    std::vector<std::thread> threads_;
};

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
    const TerminalFn make = terminalFnOf(c.gameId);
    std::unique_ptr<ThreadProgress[]> progress(new ThreadProgress[static_cast<std::size_t>(threads)]);
    Workers workers(c, make, progress.get());

    const auto start = Clock::now();
    workers.start();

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
    while (!workers.waitFinished(std::chrono::milliseconds(50))) {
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
    workers.join();
    RunResult r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.stats = workers.merged();
    r.cpuSeconds = workers.cpuSeconds();
    if (shown) {
        printProgress(r.stats.paidSpins, c.spins, r.seconds, r.stats.totalWin, c.stakeBetUnits(), tty);
        if (tty) std::fprintf(stderr, "\n");
    }
    return r;
}

} // namespace tav::sim
