#include "sim/GameSources.h"

#include <algorithm>
#include <cstring>

namespace tav::sim {

namespace {

constexpr std::size_t kN = BlockTwister::kStateSize;
constexpr std::size_t kShift = 156;
constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ull;
constexpr std::uint64_t kUpper = 0xFFFFFFFF80000000ull;
constexpr std::uint64_t kLower = 0x7FFFFFFFull;
constexpr std::uint64_t kTemperB = 0x5555555555555555ull;
constexpr std::uint64_t kTemperC = 0x71D67FFFEDA60000ull;
constexpr std::uint64_t kTemperD = 0xFFF7EEE000000000ull;
// 2^52 as a bit pattern: a whole number below 2^32 in its low bits reads as 2^52 + that number.
constexpr std::uint64_t kTwoPow52Bits = 0x4330000000000000ull;

inline std::uint64_t twist(std::uint64_t hi, std::uint64_t lo, std::uint64_t far) {
    const std::uint64_t y = (hi & kUpper) | (lo & kLower);
    return far ^ (y >> 1) ^ ((0 - (y & 1)) & kMatrix);
}

// The same step and the tempering on L words at once. The words go through memory only, so
// that no vector crosses a function boundary: the kernel is inlined into each target below.
template <int L> struct Lanes;
template <> struct Lanes<2> {
    typedef std::uint64_t Words __attribute__((vector_size(16)));
    typedef double Values __attribute__((vector_size(16)));
};
template <> struct Lanes<4> {
    typedef std::uint64_t Words __attribute__((vector_size(32)));
    typedef double Values __attribute__((vector_size(32)));
};
template <> struct Lanes<8> {
    typedef std::uint64_t Words __attribute__((vector_size(64)));
    typedef double Values __attribute__((vector_size(64)));
};

// The tempering of L words and their values in [0, 1), static_cast<double>(z >> 11) * 2^-53.
// With a conversion of 64-bit integers to doubles in the instruction set (`Convert`) the
// compiler's one is used; otherwise the 53 bits as two exact doubles, 21 high bits and 32
// low bits, whose sum scaled by 2^-53 is the same value exactly.
template <int L, bool Convert, class V> [[gnu::always_inline]] inline void temperLanes(V z, double* out) {
    using D = typename Lanes<L>::Values;
    z ^= (z >> 29) & kTemperB;
    z ^= (z << 17) & kTemperC;
    z ^= (z << 37) & kTemperD;
    z ^= z >> 43;
    const V v = z >> 11;
    D u;
    if constexpr (Convert) {
        u = __builtin_convertvector(v, D) * 0x1.0p-53;
    } else {
        const D hi = reinterpret_cast<D>((v >> 32) | kTwoPow52Bits) - 0x1.0p52;
        const D lo = reinterpret_cast<D>((v & 0xFFFFFFFFull) | kTwoPow52Bits) - 0x1.0p52;
        u = hi * 0x1.0p-21 + lo * 0x1.0p-53;
    }
    std::memcpy(out, &u, sizeof u);
}

inline double temperOne(std::uint64_t z) {
    z ^= (z >> 29) & kTemperB;
    z ^= (z << 17) & kTemperC;
    z ^= (z << 37) & kTemperD;
    z ^= z >> 43;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// The words renewed L at a time, each tempered and scaled as soon as it is made, so that the
// block is read once.
template <int L, bool Convert = false>
[[gnu::always_inline]] inline void renewLanes(std::uint64_t* x, double* out) {
    using V = typename Lanes<L>::Words;
    // The words 0 to 155 from their successor and the word kShift ahead, L at a time.
    constexpr std::size_t kFirstEnd = kN - kShift;
    constexpr std::size_t kFirstLanes = kFirstEnd / L * L;
    for (std::size_t i = 0; i < kFirstLanes; i += L) {
        V a, b, far;
        std::memcpy(&a, x + i, sizeof a);
        std::memcpy(&b, x + i + 1, sizeof b);
        std::memcpy(&far, x + i + kShift, sizeof far);
        const V y = (a & kUpper) | (b & kLower);
        const V r = far ^ (y >> 1) ^ ((V{} - (y & 1)) & kMatrix);
        std::memcpy(x + i, &r, sizeof r);
        temperLanes<L, Convert>(r, out + i);
    }
    for (std::size_t i = kFirstLanes; i < kFirstEnd; ++i) {
        x[i] = twist(x[i], x[i + 1], x[i + kShift]);
        out[i] = temperOne(x[i]);
    }
    // The words 156 to 310 read words of the first part already renewed, kShift back.
    constexpr std::size_t kSecondEnd = kN - 1;
    constexpr std::size_t kSecondLanes = kFirstEnd + (kSecondEnd - kFirstEnd) / L * L;
    for (std::size_t i = kFirstEnd; i < kSecondLanes; i += L) {
        V a, b, far;
        std::memcpy(&a, x + i, sizeof a);
        std::memcpy(&b, x + i + 1, sizeof b);
        std::memcpy(&far, x + i - kShift, sizeof far);
        const V y = (a & kUpper) | (b & kLower);
        const V r = far ^ (y >> 1) ^ ((V{} - (y & 1)) & kMatrix);
        std::memcpy(x + i, &r, sizeof r);
        temperLanes<L, Convert>(r, out + i);
    }
    for (std::size_t i = kSecondLanes; i < kSecondEnd; ++i) {
        x[i] = twist(x[i], x[i + 1], x[i - kShift]);
        out[i] = temperOne(x[i]);
    }
    x[kN - 1] = twist(x[kN - 1], x[0], x[kShift - 1]);
    out[kN - 1] = temperOne(x[kN - 1]);
}

void renewGeneric(std::uint64_t* x, double* out) {
    renewLanes<2>(x, out);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TAV_SIM_VECTOR_TARGETS 1
[[gnu::target("avx2")]] void renewAvx2(std::uint64_t* x, double* out) {
    renewLanes<4>(x, out);
}
[[gnu::target("avx512f,avx512dq")]] void renewAvx512(std::uint64_t* x, double* out) {
    renewLanes<8, true>(x, out);
}
#endif

using RenewFn = void (*)(std::uint64_t*, double*);

struct Kernel {
    RenewFn fn;
    const char* name;
};

struct Kernels {
    std::array<Kernel, 3> list{};
    int count = 0;
};

Kernels availableKernels() {
    Kernels k;
#ifdef TAV_SIM_VECTOR_TARGETS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"))
        k.list[static_cast<std::size_t>(k.count++)] = {&renewAvx512, "avx512"};
    if (__builtin_cpu_supports("avx2")) k.list[static_cast<std::size_t>(k.count++)] = {&renewAvx2, "avx2"};
#endif
    k.list[static_cast<std::size_t>(k.count++)] = {&renewGeneric, "sse2"};
    return k;
}

const Kernels& kernels() {
    static const Kernels k = availableKernels();
    return k;
}

const Kernel& kernelAt(int k) {
    const Kernels& all = kernels();
    return all.list[static_cast<std::size_t>(std::clamp(k, 0, all.count - 1))];
}

} // namespace

BlockTwister::BlockTwister(std::uint64_t seed) {
    // The seeding of std::mt19937_64(seed), as SystemRandom::seed.
    state_[0] = seed;
    for (std::size_t i = 1; i < kStateSize; ++i) {
        const std::uint64_t prev = state_[i - 1];
        state_[i] = 6364136223846793005ull * (prev ^ (prev >> 62)) + i;
    }
}

void BlockTwister::renew(double* out) {
    kernels().list[0].fn(state_.data(), out);
}

void BlockTwister::renewWith(int k, double* out) {
    kernelAt(k).fn(state_.data(), out);
}

int BlockTwister::kernelCount() {
    return kernels().count;
}

const char* BlockTwister::kernelName(int k) {
    return kernelAt(k).name;
}

GameSources::GameSources(std::uint64_t seed) : twister_(seed), pool_(new double[kPoolSize]) {}

void GameSources::refillBlock() {
    twister_.renew(block_.data());
    pos_ = 0;
}

void GameSources::refillPool() {
    double* out = pool_.get();
    std::size_t n = kPoolSize;
    while (n > 0) {
        if (pos_ == BlockTwister::kStateSize && n >= BlockTwister::kStateSize) {
            // Whole blocks straight into the pool.
            twister_.renew(out);
            out += BlockTwister::kStateSize;
            n -= BlockTwister::kStateSize;
            continue;
        }
        if (pos_ == BlockTwister::kStateSize) refillBlock();
        const std::size_t k = std::min(n, BlockTwister::kStateSize - pos_);
        std::copy_n(block_.data() + pos_, k, out);
        out += k;
        n -= k;
        pos_ += k;
    }
    remaining_ = kPoolSize;
}

} // namespace tav::sim
