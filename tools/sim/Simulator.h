#pragma once
// Plays a title's paid spins through the game's own outcome path (SpinOutcomeControl,
// DoubleUp and the title's draws) and gathers the figures of SimStats.
//
// One paid spin, with the terminal's money moving as in the game: the player's credits are
// topped up to the stake, `startScrolling` takes the stake and raises the bank by its share,
// `getScrollingGameResult` runs the forced-loss test and the draw loop under the bank; an
// award plays its free-games series spin by spin (retriggers included) and closes it with
// `endBonus`; the waiting win is doubled up by the policy and collected with `takeWin`,
// which moves it from the bank to the credits. What the player collected is read back from
// the credits.

#include "sim/SimConfig.h"
#include "sim/SimStats.h"

#include "slots/engine/DoubleUp.h"
#include "slots/engine/SpinOutcomeControl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace tav::sim {

// What a running thread publishes for the progress line.
struct alignas(64) ThreadProgress {
    std::atomic<std::uint64_t> spins{0};
    std::atomic<std::uint64_t> win{0};
};

inline constexpr double kUnlimitedBank = std::numeric_limits<double>::infinity();

// The spin counts of a thread at which its running sums are kept for the plot: the same
// fractions of every thread's count, spaced evenly on a log scale from the first thousand
// spins (or fewer) to the end, so that the threads' points merge exactly.
std::vector<std::uint64_t> checkpointTargets(std::uint64_t threadSpins, std::uint64_t totalSpins);

template <class Title> class Simulator {
public:
    using Control = SpinOutcomeControl<Title>;

    Simulator(const SimConfig& c, std::vector<std::uint64_t> targets)
        : config_(c), targets_(std::move(targets)) {
        state_.lines = c.lines;
        state_.betPerLine = c.betPerLine;
        money_.maxWin = c.bank ? *c.bank : kUnlimitedBank;
        stats_.stakeBetUnits = c.stakeBetUnits();
        stats_.bankStart = money_.maxWin;
        stats_.bankMin = kUnlimitedBank;
        stats_.terminals = 1;
        stats_.checkpoints.reserve(targets_.size());
    }

    // Plays `spins` more paid spins, on from those already played (a terminal may be played
    // in parts, each part going on where the last one stopped); the draw of an outcome window
    // is `draw` (the game's own by default), every other draw is the game's.
    template <class Src, class DrawFn>
    void run(std::uint64_t spins, Src& src, DrawFn&& draw, ThreadProgress* progress = nullptr) {
        constexpr std::uint64_t kPublishEvery = 1u << 16;
        const std::uint64_t end = played_ + spins;
        for (std::uint64_t i = played_ + 1; i <= end; ++i) {
            paidSpin(src, draw);
            while (nextTarget_ < targets_.size() && targets_[nextTarget_] == i) {
                stats_.checkpoints.push_back(Checkpoint{i, stats_.totalWin, stats_.totalWinSq});
                ++nextTarget_;
            }
            if (progress != nullptr && (i % kPublishEvery == 0 || i == end)) {
                progress->spins.store(i, std::memory_order_relaxed);
                progress->win.store(stats_.totalWin, std::memory_order_relaxed);
            }
        }
        played_ = end;
        stats_.bankEndSum = money_.maxWin;
    }
    template <class Src> void run(std::uint64_t spins, Src& src, ThreadProgress* progress = nullptr) {
        run(spins, src, StandardDraw<Title>{}, progress);
    }

    // Whether every count of bonus symbols that awards free games also pays as a scatter, so
    // that a window that pays nothing awards nothing, whatever the series so far.
    static constexpr bool losingWindowsAwardNothing() {
        for (int k = 0; k <= kReels * kRows; ++k) {
            for (int now = 0; now <= 4 * Title::params.freeGames[0]; ++now) {
                if (Title::freeGamesAward(k, now) > 0 && SlotEvaluation<Title>::scatterPay(k) == 0)
                    return false;
            }
        }
        return true;
    }

    const SimStats& stats() const { return stats_; }
    const SpinState& state() const { return state_; }
    const TerminalMoney& money() const { return money_; }

    // One paid spin from its start to the collect; returns what the player collected in bet units.
    template <class Src, class DrawFn> std::uint64_t paidSpin(Src& src, DrawFn& draw) {
        const std::int64_t stake = Control::stake(state_, money_);
        money_.credits = stake;
        Control::startScrolling(state_, money_);
        stats_.bankMin = std::min(stats_.bankMin, money_.maxWin);

        const SpinOutcome o = outcome(src, draw);
        ++stats_.paidSpins;
        stats_.forcedLosses += o.forcedLoss;
        stats_.fallbacks += o.fallback;
        stats_.draws += static_cast<std::uint64_t>(o.draws);
        const auto base = static_cast<std::uint64_t>(state_.paid);

        if (state_.freeSpinPending()) {
            ++stats_.series;
            while (state_.freeSpinPending()) {
                Control::startScrolling(state_, money_);
                const SpinOutcome f = outcome(src, draw);
                ++stats_.freeSpins;
                stats_.retriggers += f.freeGamesAwarded > 0;
                stats_.fallbacks += f.fallback;
                stats_.draws += static_cast<std::uint64_t>(f.draws);
            }
            Control::endBonus(state_);
        }
        const auto beforeGamble = static_cast<std::uint64_t>(state_.paid);
        stats_.hits += beforeGamble > 0;

        while (state_.gamble < config_.gambleLimit && state_.paid > 0) {
            const GambleResult g = DoubleUp<Title>::selectCard(state_, money_, kColourRed, src);
            ++stats_.gambles;
            stats_.gamblesWon += static_cast<std::uint64_t>(g.gambleResult);
        }
        // A lost double-up leaves nothing to collect; the game then does not collect.
        if (state_.paid > 0) Control::takeWin(state_, money_);

        const auto won = static_cast<std::uint64_t>(money_.credits / money_.denomination);
        stats_.baseWin += base;
        stats_.baseWinSq += static_cast<U128>(base) * base;
        stats_.freeWin += beforeGamble - base;
        stats_.gambleNet += static_cast<std::int64_t>(won) - static_cast<std::int64_t>(beforeGamble);
        stats_.totalWin += won;
        stats_.totalWinSq += static_cast<U128>(won) * won;
        stats_.largestWin = std::max(stats_.largestWin, won);
        ++stats_.bands[static_cast<std::size_t>(bandOf(won, stats_.stakeBetUnits))];
        return won;
    }

private:
    // The fast mode's draws of one spin. A forced loss (a losing window asked for before any
    // outcome draw: only a paid spin's forced-loss test does that) takes a losing window kept
    // from before instead of drawing windows until one pays nothing: it pays nothing, it awards
    // no free games (losingWindowsAwardNothing) and no figure of a paid spin reads its cells,
    // so the figures keep their distribution. A fallback (after refused outcome draws) draws.
    template <class DrawFn> struct FastSpinDraws {
        DrawFn& draw;
        bool outcomeDrawn = false;
        template <class Src> void operator()(Src& src, const DrawArgs& a, SlotWindow& w) {
            outcomeDrawn = true;
            draw(src, a, w);
        }
        template <class Src> SlotWindow operator()(Src& src, const DrawArgs& a) {
            return outcomeDrawn ? draw(src, a) : draw.keptLosingWindow(a);
        }
    };

    // The result of a spin: a draw that also draws losing windows (the fast draw) is used for
    // both, and its own evaluation when it has one; otherwise the game's losing-window draw.
    template <class Src, class DrawFn> SpinOutcome outcome(Src& src, DrawFn& draw) {
        if constexpr (requires { draw.keptLosingWindow(DrawArgs{}); } && losingWindowsAwardNothing()) {
            FastSpinDraws<DrawFn> spin{draw};
            return Control::getScrollingGameResult(state_, money_, src, spin, spin, draw.evaluation());
        } else if constexpr (requires { draw.evaluation(); })
            return Control::getScrollingGameResult(state_, money_, src, draw, draw, draw.evaluation());
        else if constexpr (std::is_invocable_r_v<SlotWindow, DrawFn&, Src&, const DrawArgs&>)
            return Control::getScrollingGameResult(state_, money_, src, draw, draw);
        else
            return Control::getScrollingGameResult(state_, money_, src, draw);
    }

    SimConfig config_;
    std::vector<std::uint64_t> targets_;
    std::size_t nextTarget_ = 0;
    std::uint64_t played_ = 0;
    SpinState state_;
    TerminalMoney money_;
    SimStats stats_;
};

// A whole run: the title's paid spins split over the threads, each with its own generator
// and random sources seeded from the run's seed and the thread's number, merged in thread
// order. The same seed and threads give the same figures.
struct RunResult {
    SimStats stats;
    double seconds = 0.0;
    // The processor time of the workers, summed (0 where the system does not say).
    double cpuSeconds = 0.0;
};
// A config whose gameId names no slot title is refused: std::invalid_argument, logged.
RunResult runSimulation(const SimConfig& c);

// The refusal of a game id that names no slot title: a log line, then std::invalid_argument.
[[noreturn]] void refuseTitle(int gameId);

// The generator seed of thread `t` of a run with seed `seed`.
std::uint64_t threadSeed(std::uint64_t seed, int t);

// Random sources that count the values they hand out, for the speed floor.
template <class Src> class CountingSources {
public:
    explicit CountingSources(Src& inner) : inner_(&inner) {}
    double direct() {
        ++directDraws;
        return inner_->direct();
    }
    double pooled() {
        ++pooledDraws;
        return inner_->pooled();
    }
    std::uint64_t directDraws = 0;
    std::uint64_t pooledDraws = 0;

private:
    Src* inner_;
};

// The game's path on one thread against its floor: the same number of random values (direct
// and pooled in the path's proportion) drawn alone, measured one after the other.
struct SpeedFloor {
    std::uint64_t spins = 0;
    double drawsPerSpin = 0.0;
    double spinsPerSecond = 0.0;      // the game's path, one thread
    double floorSpinsPerSecond = 0.0; // the draws alone
    double ratio() const { return floorSpinsPerSecond > 0 ? spinsPerSecond / floorSpinsPerSecond : 0.0; }
};
SpeedFloor measureSpeedFloor(const SimConfig& c, std::uint64_t spins = 300000);

} // namespace tav::sim
