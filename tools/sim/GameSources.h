#pragma once
// The random sources of the simulator's game path: the values of the game's own sources
// (StandardRandomSources over a SystemRandom seeded with the same number), the direct
// generator and the pool of 100000 values, in the same order; only faster to make.
//
// The Mersenne Twister's block of 312 words is renewed, tempered and scaled with vector
// instructions (AVX-512 or AVX2 when the processor has them, else two lanes), and the pool is
// filled from whole blocks. The game itself keeps SystemRandom: its outcomes are not touched.

#include "state/RandomSources.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tav::sim {

// The 64-bit Mersenne Twister of SystemRandom(seed), block by block.
class BlockTwister {
public:
    static constexpr std::size_t kStateSize = 312;

    explicit BlockTwister(std::uint64_t seed);

    // Renews the state and writes its kStateSize values in [0, 1) into out[0] to out[311].
    void renew(double* out);

    // The vector codes this processor can run, widest first ("avx512", "avx2", "sse2"); renew()
    // uses the first. renewWith(k, out) renews with the k-th, for the checks of each.
    static int kernelCount();
    static const char* kernelName(int k);
    void renewWith(int k, double* out);

private:
    alignas(64) std::array<std::uint64_t, kStateSize> state_{};
};

class GameSources {
public:
    static constexpr std::size_t kPoolSize = RandomSources::kPoolSize;

    explicit GameSources(std::uint64_t seed);

    [[gnu::always_inline]] double direct() {
        if (pos_ == BlockTwister::kStateSize) refillBlock();
        return block_[pos_++];
    }
    [[gnu::always_inline]] double pooled() {
        if (remaining_ == 0) refillPool();
        return pool_[--remaining_];
    }

private:
    [[gnu::noinline]] void refillBlock();
    // The next kPoolSize values of the generator into the pool, as SystemRandom::fill does.
    [[gnu::noinline]] void refillPool();

    BlockTwister twister_;
    alignas(64) std::array<double, BlockTwister::kStateSize> block_{};
    std::size_t pos_ = BlockTwister::kStateSize;
    std::unique_ptr<double[]> pool_;
    std::size_t remaining_ = 0;
};

} // namespace tav::sim
