#pragma once
// Random sources for the bonus tests whose direct draws can be queued by the
// whole numbers that randRange is to give.

#include "RiggedRandomSources.h"

#include "platform/Random.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <vector>

namespace tav::test {

struct BonusRandom {
    SystemRandom gen{7};
    StandardRandomSources base{gen};
    RiggedRandomSources src{base};

    // The direct draw that makes randRange(lo, hi) give v.
    static double unitFor(int lo, int hi, int v) {
        return (static_cast<double>(v - lo) + 0.5) / static_cast<double>(hi - lo + 1);
    }
    // Queues direct draws giving these results of randRange(lo, hi).
    void range(int lo, int hi, std::initializer_list<int> values) {
        for (int v : values) src.queueDirect({unitFor(lo, hi, v)});
    }
    // Queues the comparisons that make Common::shuffleIndexes give `order`
    // (the game's bottom-up merge sort, led by the places in `order`).
    void deal(const std::vector<int>& order) {
        const std::size_t n = order.size();
        std::vector<std::size_t> rank(n);
        for (std::size_t i = 0; i < n; ++i) rank[static_cast<std::size_t>(order[i])] = i;
        std::vector<int> v(n), buffer(n);
        std::iota(v.begin(), v.end(), 0);
        for (std::size_t width = 1; width < n; width *= 2) {
            for (std::size_t lo = 0; lo < n; lo += 2 * width) {
                const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
                std::size_t i = lo, j = mid, k = lo;
                while (i < mid && j < hi) {
                    const bool left =
                        rank[static_cast<std::size_t>(v[i])] < rank[static_cast<std::size_t>(v[j])];
                    src.queueDirect({left ? 0.25 : 0.75});
                    buffer[k++] = left ? v[i++] : v[j++];
                }
                while (i < mid) buffer[k++] = v[i++];
                while (j < hi) buffer[k++] = v[j++];
            }
            v.swap(buffer);
        }
    }
};

} // namespace tav::test
