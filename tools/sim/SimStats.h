#pragma once
// The figures of a simulator run. Every sum is an integer in bet units (squares in 128
// bits), so that the results of several threads merge exactly and in any order.

#include <array>
#include <cstdint>
#include <vector>

namespace tav::sim {

__extension__ typedef unsigned __int128 U128;

// Win bands in multiples of the total bet: 0, up to 1, 1-5, 5-20, 20-100, over 100.
inline constexpr int kBandCount = 6;
// Upper limits (included) of bands 1-4 in multiples of the total bet.
inline constexpr std::array<int, kBandCount - 2> kBandLimits{1, 5, 20, 100};

// Running sums at one point of a run, for the convergence plot.
struct Checkpoint {
    std::uint64_t spins = 0;
    std::uint64_t win = 0;
    U128 winSq = 0;
};

struct SimStats {
    std::int64_t stakeBetUnits = 0; // stake of one paid spin, bet units
    std::uint64_t paidSpins = 0;
    // What the player collected, in bet units, and its square per paid spin.
    std::uint64_t totalWin = 0;
    U128 totalWinSq = 0;
    // The paid spin's own window pay, and its square per paid spin.
    std::uint64_t baseWin = 0;
    U128 baseWinSq = 0;
    // What the free-games series added to the win of the spin that awarded them.
    std::uint64_t freeWin = 0;
    // What the double-up added (negative when it lost more than it won).
    std::int64_t gambleNet = 0;

    std::uint64_t hits = 0;         // paid spins with a win (before the double-up)
    std::uint64_t forcedLosses = 0; // paid spins the forced-loss test made lose
    std::uint64_t fallbacks = 0;    // spins (paid or free) whose every draw the bank refused
    std::uint64_t draws = 0;        // outcome windows drawn
    std::uint64_t series = 0;       // free-games series awarded by a paid spin
    std::uint64_t freeSpins = 0;    // free spins played
    std::uint64_t retriggers = 0;   // free spins that awarded more free games
    std::uint64_t gambles = 0;      // double-up guesses
    std::uint64_t gamblesWon = 0;
    std::uint64_t largestWin = 0; // largest collected win of one paid spin, bet units
    std::array<std::uint64_t, kBandCount> bands{};

    // Bank, terminal units (each thread plays its own terminal from the same start).
    double bankStart = 0.0;
    double bankEndSum = 0.0; // sum over threads of the bank at the end
    double bankMin = 0.0;    // lowest bank any thread saw before a result was chosen
    int terminals = 0;

    std::vector<Checkpoint> checkpoints;

    // Adds another run's figures (checkpoints pointwise).
    void merge(const SimStats& o);
    bool operator==(const SimStats& o) const;

    // Derived figures; returns are in multiples of the stake.
    double staked() const { return static_cast<double>(paidSpins) * static_cast<double>(stakeBetUnits); }
    double rtp() const;
    double baseShare() const;
    double freeShare() const;
    double gambleShare() const;
    // Standard deviation of one paid spin's return (volatility).
    double stdDev() const;
    double baseStdDev() const;
    // Half-width of the 95 % confidence interval of the return.
    double ci95() const;
    double baseCi95() const;
    double hitRate() const;
    double forcedLossShare() const;
    double freeGamesFrequency() const;
    double averageSeriesLength() const;
    // Average free-games pay of a series, in multiples of the stake.
    double averageSeriesPay() const;
    double largestWinMultiple() const;
    double bandShare(int band) const;
};

// The band of a win of `win` bet units at a stake of `stake` bet units: the number of the
// band limits (0 and kBandLimits times the stake) it passes, counted without a branch (the band
// of a spin is as random as its win).
inline int bandOf(std::uint64_t win, std::int64_t stake) {
    const auto s = static_cast<std::uint64_t>(stake);
    int band = static_cast<int>(win > 0);
    for (int limit : kBandLimits) band += static_cast<int>(win > s * static_cast<std::uint64_t>(limit));
    return band;
}

// Mean and standard deviation from a count, a sum and a sum of squares, all scaled by `unit`.
double meanOf(std::uint64_t n, double sum, double unit);
double stdDevOf(std::uint64_t n, double sum, U128 sumSq, double unit);

} // namespace tav::sim
