// The simulator's game-path sources hand out the values of the game's own sources, in the
// same order, whatever the mix of direct and pooled draws.

#include "sim/GameSources.h"

#include "platform/Random.h"
#include "state/RandomSources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace tav::sim {
namespace {

struct Mix {
    const char* name;
    std::uint64_t seed;
    // Every `directEvery`-th draw is direct, the others pooled (0: all direct).
    int directEvery;
};

TEST(GameSourcesTest, SameValuesInTheSameOrderAsTheGameSources) {
    const Mix mixes[] = {
        {"all direct", 1, 0},
        {"all pooled", 2026, 1 << 30},
        {"one direct in 7", 5489, 7},
        {"one direct in 2", 0, 2},
        {"one direct in 313", 0xFFFFFFFFFFFFFFFFull, 313},
    };
    for (const Mix& m : mixes) {
        SCOPED_TRACE(m.name);
        SystemRandom gen(m.seed);
        StandardRandomSources game(gen);
        GameSources sim(m.seed);
        // Past two refills of the pool, with direct draws between its blocks.
        constexpr int kDraws = 2 * static_cast<int>(RandomSources::kPoolSize) + 5000;
        int mismatches = 0;
        for (int i = 0; i < kDraws; ++i) {
            const bool direct = m.directEvery == 0 || i % m.directEvery == 0;
            const double want = direct ? game.direct() : game.pooled();
            const double got = direct ? sim.direct() : sim.pooled();
            if (want != got && ++mismatches <= 3)
                ADD_FAILURE() << "draw " << i << ": " << got << " != " << want;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Every vector code this processor runs makes the game generator's blocks, from seeds whose
// words set and clear the bits each step of the twist and the tempering looks at.
TEST(GameSourcesTest, EveryVectorKernelMakesTheGameGeneratorsBlocks) {
    ASSERT_GE(BlockTwister::kernelCount(), 1);
    for (int k = 0; k < BlockTwister::kernelCount(); ++k) {
        for (std::uint64_t seed : {0ull, 1ull, 5489ull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull}) {
            SCOPED_TRACE(std::string(BlockTwister::kernelName(k)) + " seed " + std::to_string(seed));
            SystemRandom game(seed);
            BlockTwister twister(seed);
            std::array<double, BlockTwister::kStateSize> block{};
            int mismatches = 0;
            for (int b = 0; b < 40; ++b) {
                twister.renewWith(k, block.data());
                for (double v : block) mismatches += v != game.next();
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

} // namespace
} // namespace tav::sim
