#include "state/Common.h"

#include "platform/Random.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace tav {

struct Common::RunState {
    RandomSources* override = nullptr;
    std::unique_ptr<StandardRandomSources> standard;
    UniformSource* standardGenerator = nullptr;
    double bonusInterval = kDefaultBonusInterval;
};

namespace {

Common::RunState& runState() {
    return RunSlot<Common::RunState>::require("the random sources").get([] {
        return new Common::RunState();
    });
}

// Merges the sorted runs [lo, mid) and [mid, hi) of src into dst.
template <typename Compare>
void mergeRuns(const std::vector<int>& src, std::vector<int>& dst, std::size_t lo, std::size_t mid,
               std::size_t hi, Compare& cmp) {
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) dst[k++] = cmp(src[i], src[j]) <= 0 ? src[i++] : src[j++];
    while (i < mid) dst[k++] = src[i++];
    while (j < hi) dst[k++] = src[j++];
}

// Bottom-up merge sort. Every index is bounded by the run limits alone, never by
// what the comparison answered, so any comparison (even a random one) is safe.
template <typename Compare> void mergeSort(std::vector<int>& v, Compare cmp) {
    const std::size_t n = v.size();
    std::vector<int> buffer(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            mergeRuns(v, buffer, lo, mid, hi, cmp);
        }
        v.swap(buffer);
    }
}

void appendPadded(std::string& out, std::int64_t v) {
    if (v < 10) out.push_back('0');
    out += std::to_string(v);
}

} // namespace

int Common::initKeswinBet(double balance, int lines) {
    for (auto it = keswinBets.rbegin(); it != keswinBets.rend(); ++it) {
        if (static_cast<double>(*it) * lines * 20 <= balance) return *it;
    }
    return keswinBets.front();
}

int Common::randCompare(int, int) {
    return rand(true) > 0.5 ? 1 : -1;
}

std::vector<int> Common::shuffleIndexes(int n) {
    std::vector<int> v;
    if (n <= 0) return v;
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v.push_back(i);
    mergeSort(v, [](int a, int b) { return randCompare(a, b); });
    return v;
}

std::string Common::secToString(double seconds) {
    constexpr double kMax = 1e15;
    double s = seconds >= 0 ? std::floor(seconds) : 0; // NaN fails the test and reads as 0
    if (s > kMax) s = kMax;
    auto total = static_cast<std::int64_t>(s);
    const std::int64_t h = total / 3600;
    total %= 3600;
    const std::int64_t m = total / 60;
    const std::int64_t sec = total % 60;
    std::string out = std::to_string(h);
    out.push_back(':');
    appendPadded(out, m);
    out.push_back(':');
    appendPadded(out, sec);
    return out;
}

double Common::rand(bool direct) {
    return sources().rand(direct);
}

int Common::randRange(int min, int max, bool direct) {
    return sources().randRange(min, max, direct);
}

StandardRandomSources& Common::defaultSources() {
    UniformSource* gen = services().random;
    if (!gen) {
        // Services without a generator: draw from a system-seeded one rather than fail.
        static SystemRandom fallback;
        gen = &fallback;
    }
    RunState& run = runState();
    if (!run.standard) {
        run.standard = std::make_unique<StandardRandomSources>(*gen);
        run.standardGenerator = gen;
    } else if (gen != run.standardGenerator) {
        // Another set of services was installed: values drawn from the old
        // generator belong to the old platform.
        run.standard->setGenerator(*gen);
        run.standard->clearPool();
        run.standardGenerator = gen;
    }
    return *run.standard;
}

RandomSources& Common::sources() {
    if (RandomSources* chosen = runState().override) return *chosen;
    return defaultSources();
}

void Common::setSources(RandomSources* sources) {
    runState().override = sources;
}

double Common::bonusInterval() {
    return runState().bonusInterval;
}

void Common::setBonusInterval(double seconds) {
    runState().bonusInterval = seconds;
}

} // namespace tav
