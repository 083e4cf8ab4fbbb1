#pragma once
// Uniform generator over [0, 1).

#include <cstdint>
#include <random>

namespace tav {

class UniformSource {
public:
    virtual ~UniformSource() = default;
    virtual double next() = 0;
};

// 64-bit Mersenne Twister, seeded from the system unless a seed is given.
class SystemRandom final : public UniformSource {
public:
    SystemRandom();
    explicit SystemRandom(std::uint64_t seed) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    double next() override {
        // 53 random bits scaled into [0, 1).
        return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }

private:
    std::mt19937_64 engine_;
};

} // namespace tav
