#include "sim/FastDraw.h"

namespace tav::sim {

namespace {

std::array<std::int8_t, 3> packed(const std::array<int, 3>& rows) {
    return {static_cast<std::int8_t>(rows[0]), static_cast<std::int8_t>(rows[1]),
            static_cast<std::int8_t>(rows[2])};
}

} // namespace

ColumnAliasTable::ColumnAliasTable(const std::vector<ColumnTriple>& triples) {
    size_ = static_cast<std::uint32_t>(triples.size());
    slots_.resize(triples.size());
    if (triples.empty()) return;
    double total = 0.0;
    for (const auto& t : triples) total += t.probability;
    // Vose's method: scaled probabilities, small ones topped up from large ones.
    std::vector<double> scaled(triples.size());
    std::vector<std::uint32_t> small, large;
    for (std::uint32_t i = 0; i < size_; ++i) {
        scaled[i] = triples[i].probability / total * size_;
        slots_[i].own = packed(triples[i].rows);
        slots_[i].alias = slots_[i].own;
        (scaled[i] < 1.0 ? small : large).push_back(i);
    }
    while (!small.empty() && !large.empty()) {
        const std::uint32_t s = small.back();
        small.pop_back();
        const std::uint32_t l = large.back();
        slots_[s].threshold = scaled[s];
        slots_[s].alias = slots_[l].own;
        scaled[l] = (scaled[l] + scaled[s]) - 1.0;
        if (scaled[l] < 1.0) {
            large.pop_back();
            small.push_back(l);
        }
    }
    // What is left is 1 up to rounding.
    for (std::uint32_t i : small) slots_[i].threshold = 1.0;
    for (std::uint32_t i : large) slots_[i].threshold = 1.0;
}

double ColumnAliasTable::probabilityOf(const std::array<int, 3>& rows) const {
    const auto want = packed(rows);
    double p = 0.0;
    for (const auto& s : slots_) {
        if (s.own == want) p += s.threshold;
        if (s.alias == want && s.threshold < 1.0) p += 1.0 - s.threshold;
    }
    return size_ > 0 ? p / size_ : 0.0;
}

} // namespace tav::sim
