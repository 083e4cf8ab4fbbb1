// How fast the win cycle's line and scatter boxes change: each stays for its action's time
// (combsTimeouts, a ring only adds to it) before the next replaces it, so the shortest such
// time bounds how often a box can come and go. Three flashes a second allow a change every
// 1000 / 6 ms at most.

#include "SlotTitles.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tav {
namespace {

template <class T> struct WinCycleFlashes : ::testing::Test {};
TYPED_TEST_SUITE(WinCycleFlashes, test::AllSlotTitles, test::SlotTitleNames);

TYPED_TEST(WinCycleFlashes, NoLineOrScatterBoxChangesFasterThanThreeFlashesASecond) {
    const TitleParams& p = TypeParam::params;
    int shortest = 1 << 30;
    for (int row = 0; row < p.symbolCount && row < kMaxSymbols; ++row)
        for (int slots = 1; slots <= 5; ++slots) {
            const int t =
                p.combsTimeoutIndexes[static_cast<std::size_t>(row)][static_cast<std::size_t>(slots - 1)];
            if (t < 0 || t >= static_cast<int>(p.combsTimeouts.size())) continue;
            // A paying line or the scatter is shown for its entry's time.
            const bool pays =
                p.payTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(slots - 1)] > 0;
            if (!pays) continue;
            shortest = std::min(shortest, p.combsTimeouts[static_cast<std::size_t>(t)]);
        }
    std::printf("%s: the shortest line or scatter shown lasts %d ms (%.2f changes a second)\n",
                std::string(p.titleWord).c_str(), shortest, 1000.0 / shortest);
    EXPECT_GE(shortest, 1000 / 6);
}

} // namespace
} // namespace tav
