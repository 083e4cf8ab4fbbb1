#pragma once
// The two random sources of the game: the direct generator (uniform values in
// [0, 1)) and the pool of pre-drawn values, refilled with 100000 direct draws
// each time it runs empty and used from its end.
//
// The game reaches one instance class-wide through Common::rand; a simulation
// makes one per thread. Code that must run fast is written as a template over
// the source type and given the final StandardRandomSources, so the calls inline.

#include "platform/Random.h"

#include <cmath>
#include <vector>

namespace tav {

class RandomSources {
public:
    static constexpr std::size_t kPoolSize = 100000;

    virtual ~RandomSources() = default;

    // One value of the direct generator.
    virtual double direct() = 0;
    // One value of the pool (filling it first when it is empty).
    virtual double pooled() = 0;

    double rand(bool useDirect = true) { return useDirect ? direct() : pooled(); }
    // A whole number from lo to hi, both included: floor(r * (hi - lo + 1)) + lo.
    // The width is taken in double so that the widest int ranges cannot overflow;
    // for r < 1 the product stays below the width, so the result never passes hi.
    int randRange(int lo, int hi, bool useDirect = true) {
        const double width = static_cast<double>(hi) - static_cast<double>(lo) + 1.0;
        return static_cast<int>(std::floor(rand(useDirect) * width) + static_cast<double>(lo));
    }
};

// The sources as the game runs them, over a generator it does not own.
class StandardRandomSources final : public RandomSources {
public:
    explicit StandardRandomSources(UniformSource& generator) : gen_(&generator) { pool_.reserve(kPoolSize); }

    double direct() override { return gen_->next(); }
    double pooled() override {
        if (pool_.empty()) refill();
        double v = pool_.back();
        pool_.pop_back();
        return v;
    }
    std::size_t poolRemaining() const { return pool_.size(); }
    std::size_t refills() const { return refills_; }
    void setGenerator(UniformSource& generator) { gen_ = &generator; }
    void clearPool() { pool_.clear(); }

private:
    void refill() {
        for (std::size_t i = 0; i < kPoolSize; ++i) pool_.push_back(gen_->next());
        ++refills_;
    }

    UniformSource* gen_;
    std::vector<double> pool_;
    std::size_t refills_ = 0;
};

} // namespace tav
