#pragma once
// Random sources for the bonus tests whose direct draws can be queued by the
// whole numbers that randRange is to give.

#include "RiggedRandomSources.h"

#include "platform/Random.h"

#include <initializer_list>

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
};

} // namespace tav::test
