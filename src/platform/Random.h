#pragma once
// Uniform generator over [0, 1).

#include <array>
#include <cstddef>
#include <cstdint>

namespace tav {

class UniformSource {
public:
    virtual ~UniformSource() = default;
    virtual double next() = 0;
    // `n` values of next() in order into out[0] to out[n - 1], in one call.
    virtual void fill(double* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out[i] = next();
    }
};

// 64-bit Mersenne Twister (the sequence of std::mt19937_64, seeded the same way from a number
// or from a std::seed_seq), seeded from the system unless a seed is given. Each value is 53
// random bits of one engine output scaled into [0, 1).
//
// The engine's state is renewed a whole block of 312 outputs at a time, as the standard engine
// does; here the block is tempered and scaled in the same pass into a block of values, so that
// next() costs one load and the loops run without a call per value.
class SystemRandom final : public UniformSource {
public:
    static constexpr std::size_t kStateSize = 312;

    SystemRandom();
    explicit SystemRandom(std::uint64_t seed) { this->seed(seed); }
    // The seed of std::mt19937_64(s).
    void seed(std::uint64_t s);
    // The seed of std::mt19937_64::seed(seq) with four 32-bit words in a std::seed_seq.
    void seedWords(const std::array<std::uint32_t, 4>& words);

    [[gnu::always_inline]] double next() override {
        if (pos_ == kStateSize) refillBlock();
        return block_[pos_++];
    }
    void fill(double* out, std::size_t n) override;

private:
    [[gnu::noinline]] void refillBlock() {
        makeValues(block_.data());
        pos_ = 0;
    }
    // Renews the state and writes its kStateSize values into out[0] to out[kStateSize - 1].
    void makeValues(double* out);

    std::array<std::uint64_t, kStateSize> state_{};
    std::array<double, kStateSize> block_{};
    std::size_t pos_ = kStateSize;
};

} // namespace tav
