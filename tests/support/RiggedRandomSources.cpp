/*
 * A draw is counted first, then served from the front of its own queue, or by the same kind of
 * draw on the wrapped sources once that queue is empty.
 */
#include "RiggedRandomSources.h"

namespace tav {

double RiggedRandomSources::direct() {
    ++directDraws_;
    if (direct_.empty()) return inner_->direct();
    const double v = direct_.front();
    direct_.pop_front();
    return v;
}

double RiggedRandomSources::pooled() {
    ++pooledDraws_;
    if (pool_.empty()) return inner_->pooled();
    const double v = pool_.front();
    pool_.pop_front();
    return v;
}

void RiggedRandomSources::queueDirect(std::span<const double> values) {
    direct_.insert(direct_.end(), values.begin(), values.end());
}

void RiggedRandomSources::queuePool(std::span<const double> values) {
    pool_.insert(pool_.end(), values.begin(), values.end());
}

// Drops the values still waiting; the draw counters keep their totals.
void RiggedRandomSources::clear() {
    direct_.clear();
    pool_.clear();
}

} // namespace tav
