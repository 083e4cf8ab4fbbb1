// The generator's values are those of std::mt19937_64, value for value, however they are taken.

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tav {
namespace {

double reference(std::mt19937_64& e) {
    return static_cast<double>(e() >> 11) * 0x1.0p-53;
}

// Draws `total` values alternating next() and fill() in chunks of the given sizes, over the
// block boundaries and across whole blocks.
std::vector<double> drawMixed(SystemRandom& g, std::size_t total, const std::vector<std::size_t>& chunks) {
    std::vector<double> out;
    std::size_t c = 0;
    while (out.size() < total) {
        const std::size_t n = std::min(chunks[c++ % chunks.size()], total - out.size());
        if (c % 2 == 0) {
            for (std::size_t i = 0; i < n; ++i) out.push_back(g.next());
        } else {
            const std::size_t at = out.size();
            out.resize(at + n);
            g.fill(out.data() + at, n);
        }
    }
    return out;
}

TEST(SystemRandom, SameValuesAsTheStandardEngineFromANumberSeed) {
    for (std::uint64_t seed : {0ull, 1ull, 5489ull, 2026ull, 0xFFFFFFFFFFFFFFFFull}) {
        std::mt19937_64 e(seed);
        SystemRandom g(seed);
        const std::vector<double> got = drawMixed(g, 5000, {1, 311, 312, 1000, 7, 624, 2});
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], reference(e)) << seed << " " << i;
    }
}

TEST(SystemRandom, SameValuesAsTheStandardEngineFromASeedSequence) {
    const std::array<std::uint32_t, 4> words{0x12345678u, 0u, 0xFFFFFFFFu, 42u};
    std::seed_seq seq(words.begin(), words.end());
    std::mt19937_64 e(seq);
    SystemRandom g(1);
    (void)g.next();
    g.seedWords(words);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(g.next(), reference(e)) << i;
}

TEST(SystemRandom, ReseedingMidBlockStartsTheNewSequence) {
    SystemRandom g(3);
    for (int i = 0; i < 100; ++i) (void)g.next();
    g.seed(9);
    std::mt19937_64 e(9);
    std::vector<double> out(700);
    g.fill(out.data(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], reference(e)) << i;
    // Values stay within [0, 1).
    for (double v : out) EXPECT_TRUE(v >= 0.0 && v < 1.0);
}

} // namespace
} // namespace tav
