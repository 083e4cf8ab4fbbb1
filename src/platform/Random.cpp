/*
 * Produces the twister's values a block at a time: seeding fills the state and marks the block as
 * used up, and the next draw renews the state and turns it into doubles. next() and fill() share
 * pos_, the index of the first unread value, so they can be mixed freely without skipping or
 * repeating one.
 */
#include "platform/Random.h"

#include <algorithm>
#include <random>

namespace tav {

namespace {

constexpr std::size_t kShift = 156;
constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ull;
constexpr std::uint64_t kUpper = 0xFFFFFFFF80000000ull;
constexpr std::uint64_t kLower = 0x7FFFFFFFull;

inline std::uint64_t twist(std::uint64_t hi, std::uint64_t lo, std::uint64_t far) {
    const std::uint64_t y = (hi & kUpper) | (lo & kLower);
    // 0 - (y & 1) is all ones for an odd y and 0 for an even one, which applies the matrix without
    // a branch.
    return far ^ (y >> 1) ^ ((0 - (y & 1)) & kMatrix);
}

inline double valueOf(std::uint64_t z) {
    z ^= (z >> 29) & 0x5555555555555555ull;
    z ^= (z << 17) & 0x71D67FFFEDA60000ull;
    z ^= (z << 37) & 0xFFF7EEE000000000ull;
    z ^= z >> 43;
    // 53 random bits scaled into [0, 1).
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

} // namespace

SystemRandom::SystemRandom() {
    std::random_device rd;
    seedWords({rd(), rd(), rd(), rd()});
}

void SystemRandom::seed(std::uint64_t s) {
    state_[0] = s;
    for (std::size_t i = 1; i < kStateSize; ++i) {
        const std::uint64_t prev = state_[i - 1];
        state_[i] = 6364136223846793005ull * (prev ^ (prev >> 62)) + i;
    }
    pos_ = kStateSize;
}

void SystemRandom::seedWords(const std::array<std::uint32_t, 4>& words) {
    std::seed_seq seq(words.begin(), words.end());
    std::array<std::uint32_t, 2 * kStateSize> a{};
    seq.generate(a.begin(), a.end());
    bool zero = true;
    for (std::size_t i = 0; i < kStateSize; ++i) {
        state_[i] = static_cast<std::uint64_t>(a[2 * i]) | (static_cast<std::uint64_t>(a[2 * i + 1]) << 32);
        zero = zero && ((i == 0 ? state_[i] & kUpper : state_[i]) == 0);
    }
    // twist() masks off the low 31 bits of word 0, so a state that is zero apart from them would
    // yield zeros forever.
    if (zero) state_[0] = 1ull << 63;
    pos_ = kStateSize;
}

void SystemRandom::makeValues(double* out) {
    auto& x = state_;
    for (std::size_t i = 0; i < kStateSize - kShift; ++i) x[i] = twist(x[i], x[i + 1], x[i + kShift]);
    // From here the far word is one already renewed in this pass: i = 156 reads the new x[0].
    for (std::size_t i = kStateSize - kShift; i < kStateSize - 1; ++i)
        x[i] = twist(x[i], x[i + 1], x[i + kShift - kStateSize]);
    x[kStateSize - 1] = twist(x[kStateSize - 1], x[0], x[kShift - 1]);
    for (std::size_t i = 0; i < kStateSize; ++i) out[i] = valueOf(x[i]);
}

void SystemRandom::fill(double* out, std::size_t n) {
    while (n > 0) {
        // Going direct is right only with no unread values left. From there n = 700 takes two
        // whole blocks and copies 76 values from a third.
        if (pos_ == kStateSize && n >= kStateSize) {
            // Whole blocks straight into `out`.
            makeValues(out);
            out += kStateSize;
            n -= kStateSize;
            continue;
        }
        if (pos_ == kStateSize) refillBlock();
        const std::size_t k = std::min(n, kStateSize - pos_);
        std::copy_n(block_.data() + pos_, k, out);
        out += k;
        n -= k;
        pos_ += k;
    }
}

} // namespace tav
