#pragma once
// The random sources of the fast mode (--fast): one xoshiro256** generator inlined for both
// the direct generator and the pool. The game's sources hand out the same uniform values in
// [0, 1) through a virtual generator and a refilled pool; for a simulation both are i.i.d.
// uniform streams, so the figures keep their distribution.

#include <cstdint>

namespace tav::sim {

class FastSources {
public:
    explicit FastSources(std::uint64_t seed) {
        // splitmix64 spreads the seed over the four words (never all zero).
        for (auto& w : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            w = z ^ (z >> 31);
        }
    }

    double direct() { return static_cast<double>(bits53()) * 0x1.0p-53; }
    // The 53 bits of the next value, direct() x 2^53.
    std::uint64_t bits53() { return next() >> 11; }
    double pooled() { return direct(); }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    std::uint64_t s_[4];
};

} // namespace tav::sim
