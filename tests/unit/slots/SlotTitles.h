#pragma once
// Every title type of the title list for typed tests, and helpers shared by the slot tests.

#include "slots/catalog/TitleList.h"

#include <gtest/gtest.h>

namespace tav::test {

template <class List> struct TestTypesOf;
template <class... Ts> struct TestTypesOf<TypeList<Ts...>> { using type = ::testing::Types<Ts...>; };
using AllSlotTitles = TestTypesOf<SlotTitleMaths>::type;

struct SlotTitleNames {
    template <class T> static std::string GetName(int) { return std::string(T::params.titleWord); }
};

// A window given reel by reel, top row first.
inline SlotWindow windowOf(std::array<std::array<int, 3>, 5> reels) {
    SlotWindow w{};
    for (int r = 0; r < 5; ++r)
        for (int row = 0; row < 3; ++row) w[static_cast<std::size_t>(r * 3 + row)] = reels[r][row];
    return w;
}

// The uniform value that makes randRange(0, n - 1) return i.
inline double unitFor(int i, int n) {
    return (i + 0.5) / n;
}

} // namespace tav::test
