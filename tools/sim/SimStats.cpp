/*
 * Folds the counters of separately played terminals into one total and turns the total into rates
 * and spreads. Simulator fills one SimStats per terminal, and Workers::merged adds them into an
 * empty one. The derived figures are computed from the sums on demand and never stored, so they
 * are right both before and after a merge. Shares and spreads are scaled by the stake, so all
 * merged runs must have been played at the same one.
 */
#include "sim/SimStats.h"

#include <algorithm>
#include <cmath>

namespace tav::sim {

namespace {

// A zero or negative divisor gives 0, so the figures of an empty run read 0 instead of NaN.
double ratio(double a, double b) {
    return b > 0.0 ? a / b : 0.0;
}

} // namespace

void SimStats::merge(const SimStats& o) {
    if (stakeBetUnits == 0) stakeBetUnits = o.stakeBetUnits;
    paidSpins += o.paidSpins;
    totalWin += o.totalWin;
    totalWinSq += o.totalWinSq;
    baseWin += o.baseWin;
    baseWinSq += o.baseWinSq;
    freeWin += o.freeWin;
    gambleNet += o.gambleNet;
    hits += o.hits;
    forcedLosses += o.forcedLosses;
    fallbacks += o.fallbacks;
    draws += o.draws;
    series += o.series;
    freeSpins += o.freeSpins;
    retriggers += o.retriggers;
    gambles += o.gambles;
    gamblesWon += o.gamblesWon;
    largestWin = std::max(largestWin, o.largestWin);
    for (int b = 0; b < kBandCount; ++b)
        bands[static_cast<std::size_t>(b)] += o.bands[static_cast<std::size_t>(b)];
    // An empty target holds bankMin 0, which would win against any positive minimum, so the first
    // merge copies the bank figures. This must be tested before terminals is raised below.
    if (terminals == 0) {
        bankStart = o.bankStart;
        bankMin = o.bankMin;
    } else {
        bankMin = std::min(bankMin, o.bankMin);
    }
    // A floating-point sum: the merge order can change its last bits, so Workers::merged keeps to
    // slot order.
    bankEndSum += o.bankEndSum;
    terminals += o.terminals;
    // New points start at zero, so merging into an empty object copies the other's points.
    if (checkpoints.size() < o.checkpoints.size()) checkpoints.resize(o.checkpoints.size());
    for (std::size_t i = 0; i < o.checkpoints.size(); ++i) {
        checkpoints[i].spins += o.checkpoints[i].spins;
        checkpoints[i].win += o.checkpoints[i].win;
        checkpoints[i].winSq += o.checkpoints[i].winSq;
    }
}

bool SimStats::operator==(const SimStats& o) const {
    auto sameCheckpoints = [&] {
        if (checkpoints.size() != o.checkpoints.size()) return false;
        for (std::size_t i = 0; i < checkpoints.size(); ++i) {
            const auto& a = checkpoints[i];
            const auto& b = o.checkpoints[i];
            if (a.spins != b.spins || a.win != b.win || a.winSq != b.winSq) return false;
        }
        return true;
    };
    return stakeBetUnits == o.stakeBetUnits && paidSpins == o.paidSpins && totalWin == o.totalWin &&
           totalWinSq == o.totalWinSq && baseWin == o.baseWin && baseWinSq == o.baseWinSq &&
           freeWin == o.freeWin && gambleNet == o.gambleNet && hits == o.hits &&
           forcedLosses == o.forcedLosses && fallbacks == o.fallbacks && draws == o.draws &&
           series == o.series && freeSpins == o.freeSpins && retriggers == o.retriggers &&
           gambles == o.gambles && gamblesWon == o.gamblesWon && largestWin == o.largestWin &&
           bands == o.bands && bankStart == o.bankStart && bankEndSum == o.bankEndSum &&
           bankMin == o.bankMin && terminals == o.terminals && sameCheckpoints();
}

double meanOf(std::uint64_t n, double sum, double unit) {
    return n > 0 ? sum / unit / static_cast<double>(n) : 0.0;
}

// Example: wins of 0 and 4 at unit 2 give n = 2, sum 4, sumSq 16; the variance is (8 - 4) * 2 / 1
// = 8, and the result sqrt(8) / 2 = 1.41.
double stdDevOf(std::uint64_t n, double sum, U128 sumSq, double unit) {
    if (n < 2) return 0.0;
    const double nd = static_cast<double>(n);
    // Sample variance from the sums, in long double: the squares of a billion spins need it.
    const long double mean = static_cast<long double>(sum) / nd;
    const long double meanSq = static_cast<long double>(sumSq) / nd;
    // Rounding can push the difference just below zero when all wins are equal; the clamp keeps
    // the root from becoming NaN.
    const long double var = std::max<long double>(0.0L, (meanSq - mean * mean) * nd / (nd - 1.0));
    return static_cast<double>(std::sqrt(var)) / unit;
}

double SimStats::rtp() const {
    return ratio(static_cast<double>(totalWin), staked());
}
double SimStats::baseShare() const {
    return ratio(static_cast<double>(baseWin), staked());
}
double SimStats::freeShare() const {
    return ratio(static_cast<double>(freeWin), staked());
}
// Can be negative. Together with baseShare and freeShare it adds up to rtp, as each win is split
// into these three parts.
double SimStats::gambleShare() const {
    return ratio(static_cast<double>(gambleNet), staked());
}
double SimStats::stdDev() const {
    return stdDevOf(paidSpins, static_cast<double>(totalWin), totalWinSq, static_cast<double>(stakeBetUnits));
}
double SimStats::baseStdDev() const {
    return stdDevOf(paidSpins, static_cast<double>(baseWin), baseWinSq, static_cast<double>(stakeBetUnits));
}
// Shrinks with the root of the spin count: a stdDev of 10 over 1,000,000 spins gives about 0.0196.
double SimStats::ci95() const {
    return paidSpins > 0 ? 1.959964 * stdDev() / std::sqrt(static_cast<double>(paidSpins)) : 0.0;
}
double SimStats::baseCi95() const {
    return paidSpins > 0 ? 1.959964 * baseStdDev() / std::sqrt(static_cast<double>(paidSpins)) : 0.0;
}
double SimStats::hitRate() const {
    return ratio(static_cast<double>(hits), static_cast<double>(paidSpins));
}
double SimStats::forcedLossShare() const {
    return ratio(static_cast<double>(forcedLosses), static_cast<double>(paidSpins));
}
double SimStats::freeGamesFrequency() const {
    return ratio(static_cast<double>(series), static_cast<double>(paidSpins));
}
// Retriggered spins count towards the series that won them.
double SimStats::averageSeriesLength() const {
    return ratio(static_cast<double>(freeSpins), static_cast<double>(series));
}
double SimStats::averageSeriesPay() const {
    return ratio(static_cast<double>(freeWin),
                 static_cast<double>(series) * static_cast<double>(stakeBetUnits));
}
double SimStats::largestWinMultiple() const {
    return ratio(static_cast<double>(largestWin), static_cast<double>(stakeBetUnits));
}
// The band must be from 0 to kBandCount - 1, as the index is not checked.
double SimStats::bandShare(int band) const {
    return ratio(static_cast<double>(bands[static_cast<std::size_t>(band)]), static_cast<double>(paidSpins));
}

} // namespace tav::sim
