/*
 * Builds alias tables, from which a whole column can be picked with one slot and one comparison. A
 * slot holds its own column, an alias column and a 32-bit threshold that divides the slot between
 * them. The constructor fills small slots from large ones, and probabilityOf adds the shares up
 * again, giving back the distribution the table really represents after rounding.
 */
#include "sim/FastDraw.h"

#include <algorithm>
#include <cmath>

namespace tav::sim {

namespace {

// Narrowing to 8 bits needs symbol numbers of at most 127.
std::array<std::int8_t, 3> packed(const std::array<int, 3>& rows) {
    return {static_cast<std::int8_t>(rows[0]), static_cast<std::int8_t>(rows[1]),
            static_cast<std::int8_t>(rows[2])};
}

// The slot's own column is at 0 (elements 0 to 2) and its alias at 1 (elements 3 to 5).
void setColumn(std::array<std::int8_t, 6>& columns, int at, const std::array<std::int8_t, 3>& rows) {
    for (int r = 0; r < 3; ++r)
        columns[static_cast<std::size_t>(at * 3 + r)] = rows[static_cast<std::size_t>(r)];
}
std::array<std::int8_t, 3> columnOf(const std::array<std::int8_t, 6>& columns, int at) {
    return {columns[static_cast<std::size_t>(at * 3)], columns[static_cast<std::size_t>(at * 3 + 1)],
            columns[static_cast<std::size_t>(at * 3 + 2)]};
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
    std::vector<double> threshold(triples.size(), 1.0);
    std::vector<std::uint32_t> small, large;
    for (std::uint32_t i = 0; i < size_; ++i) {
        // Scaling makes the average slot 1: probabilities 0.5, 0.25 and 0.25 become 1.5, 0.75 and
        // 0.75.
        scaled[i] = triples[i].probability / total * size_;
        setColumn(slots_[i].columns, 0, packed(triples[i].rows));
        setColumn(slots_[i].columns, 1, packed(triples[i].rows));
        (scaled[i] < 1.0 ? small : large).push_back(i);
    }
    while (!small.empty() && !large.empty()) {
        const std::uint32_t s = small.back();
        small.pop_back();
        const std::uint32_t l = large.back();
        threshold[s] = scaled[s];
        // In that example slot 2 keeps 0.75 and takes slot 0 as alias, leaving slot 0 at 1.25;
        // slot 1 does the same, leaving it at 1.0. Position 0 is never overwritten here, so it
        // still holds the large slot's own column.
        setColumn(slots_[s].columns, 1, columnOf(slots_[l].columns, 0));
        scaled[l] = (scaled[l] + scaled[s]) - 1.0;
        if (scaled[l] < 1.0) {
            large.pop_back();
            small.push_back(l);
        }
    }
    // What is left is 1 up to rounding.
    for (std::uint32_t i : small) threshold[i] = 1.0;
    for (std::uint32_t i : large) threshold[i] = 1.0;
    for (std::uint32_t i = 0; i < size_; ++i) {
        if (threshold[i] >= 1.0) {
            // The largest 32-bit value is not below this threshold and would pick the alias, so
            // the alias must be the same column.
            setColumn(slots_[i].columns, 1, columnOf(slots_[i].columns, 0));
            slots_[i].threshold = 0xFFFFFFFFu;
        } else {
            // A threshold just under 1 can round to 2^32, which does not fit in 32 bits, hence the
            // cap.
            slots_[i].threshold = static_cast<std::uint32_t>(
                std::min<long long>(std::llround(threshold[i] * 0x1.0p32), 0xFFFFFFFFll));
        }
    }
}

// Compares slot by slot, so the same distribution built from triples in another order can come out
// unequal.
bool ColumnAliasTable::operator==(const ColumnAliasTable& o) const {
    if (size_ != o.size_) return false;
    for (std::uint32_t i = 0; i < size_; ++i) {
        const Slot& a = slots_[i];
        const Slot& b = o.slots_[i];
        if (a.threshold != b.threshold || a.columns != b.columns) return false;
    }
    return true;
}

double ColumnAliasTable::probabilityOf(const std::array<int, 3>& rows) const {
    const auto want = packed(rows);
    double p = 0.0;
    for (const auto& s : slots_) {
        // A value keeps the slot's own column when its 32-bit fraction is below the threshold
        // (a slot without an alias has its own column as alias).
        const double keep = s.threshold * 0x1.0p-32;
        // Two separate tests, so a slot whose alias equals its own column counts in full.
        if (columnOf(s.columns, 0) == want) p += keep;
        if (columnOf(s.columns, 1) == want) p += 1.0 - keep;
    }
    return size_ > 0 ? p / size_ : 0.0;
}

} // namespace tav::sim
