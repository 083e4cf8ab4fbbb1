// The win bands of the report: each limit belongs to the band below it.

#include "sim/SimStats.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tav::sim {
namespace {

TEST(SimStatsTest, AWinFallsInTheBandWhoseUpperLimitItReaches) {
    struct Case {
        std::uint64_t win;
        std::int64_t stake;
        int band;
    };
    const Case cases[] = {
        {0, 9, 0},     {1, 9, 1},     {9, 9, 1},       {10, 9, 2},      {45, 9, 2},
        {46, 9, 3},    {180, 9, 3},   {181, 9, 4},     {900, 9, 4},     {901, 9, 5},
        {1, 1, 1},     {2, 1, 2},     {100, 1, 4},     {101, 1, 5},     {1ull << 40, 45, 5},
        {450, 450, 1}, {451, 450, 2}, {45000, 450, 4}, {45001, 450, 5}, {0, 450, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bandOf(c.win, c.stake), c.band) << "win " << c.win << " at stake " << c.stake;
    }
}

} // namespace
} // namespace tav::sim
