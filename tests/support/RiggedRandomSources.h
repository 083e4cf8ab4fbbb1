#pragma once
// Random sources that hand out queued values first: values queued for the direct
// generator are returned by the next direct draws, values queued for the pool by the
// next pooled draws, each in the order queued; when a queue is empty the draw goes to
// the wrapped sources. For tests and the scenario driver's `rig-rand direct|pool U...`.

#include "state/RandomSources.h"

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <span>

namespace tav {

class RiggedRandomSources final : public RandomSources {
public:
    explicit RiggedRandomSources(RandomSources& inner) : inner_(&inner) {}

    double direct() override;
    double pooled() override;

    void queueDirect(std::span<const double> values);
    void queuePool(std::span<const double> values);
    void queueDirect(std::initializer_list<double> values) {
        queueDirect(std::span(values.begin(), values.size()));
    }
    void queuePool(std::initializer_list<double> values) {
        queuePool(std::span(values.begin(), values.size()));
    }

    std::size_t pendingDirect() const { return direct_.size(); }
    std::size_t pendingPool() const { return pool_.size(); }
    // Draws answered so far, queued or not.
    std::size_t directDraws() const { return directDraws_; }
    std::size_t pooledDraws() const { return pooledDraws_; }
    void clear();

    RandomSources& inner() { return *inner_; }
    void setInner(RandomSources& inner) { inner_ = &inner; }

private:
    RandomSources* inner_;
    std::deque<double> direct_;
    std::deque<double> pool_;
    std::size_t directDraws_ = 0;
    std::size_t pooledDraws_ = 0;
};

} // namespace tav
