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
#include <cstddef>
#include <memory>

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

// The sources as the game runs them, over a generator it does not own. The game's own
// generator (SystemRandom) is called directly, the pool is filled in one call to the generator
// and read from a plain array: the values and their order are those of a pool filled with
// push_back(next()) and emptied with back()/pop_back().
class StandardRandomSources final : public RandomSources {
public:
    explicit StandardRandomSources(UniformSource& generator) : pool_(new double[kPoolSize]) {
        setGenerator(generator);
    }

    [[gnu::always_inline]] double direct() override {
        return system_ != nullptr ? system_->next() : gen_->next();
    }
    [[gnu::always_inline]] double pooled() override {
        if (remaining_ == 0) refill();
        return pool_[--remaining_];
    }
    std::size_t poolRemaining() const { return remaining_; }
    std::size_t refills() const { return refills_; }
    void setGenerator(UniformSource& generator) {
        gen_ = &generator;
        system_ = dynamic_cast<SystemRandom*>(&generator);
    }
    void clearPool() { remaining_ = 0; }

private:
    [[gnu::noinline]] void refill() {
        if (system_ != nullptr)
            system_->fill(pool_.get(), kPoolSize);
        else
            gen_->fill(pool_.get(), kPoolSize);
        remaining_ = kPoolSize;
        ++refills_;
    }

    UniformSource* gen_ = nullptr;
    // gen_ when it is the game's final generator type, so that its calls inline; else null.
    SystemRandom* system_ = nullptr;
    std::unique_ptr<double[]> pool_;
    std::size_t remaining_ = 0;
    std::size_t refills_ = 0;
};

} // namespace tav
