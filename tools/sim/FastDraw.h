#pragma once
// The fast outcome draw (--fast): each column of a window drawn with one uniform value
// from an alias table over its ordered triples (ColumnDistribution.h), so a window costs 5
// draws instead of the rejection loops' 20 to 40. The same distribution as the game's draw,
// not the same code: the game's path stays the reference.

#include "sim/ColumnDistribution.h"
#include "sim/FastEvaluation.h"
#include "sim/FastSources.h"

#include "slots/engine/DrawArgs.h"
#include "slots/engine/RandomDraw.h"
#include "slots/engine/SlotWindow.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace tav::sim {

// Walker's alias table over ordered columns. A slot is 12 bytes (its threshold in 32-bit fixed
// point, its own column and its alias), so the table of a reel stays in the first-level cache.
class ColumnAliasTable {
public:
    ColumnAliasTable() = default;
    explicit ColumnAliasTable(const std::vector<ColumnTriple>& triples);

    // The column for one uniform value in [0, 1): its 53 bits times the table's size pick a slot
    // by their integer part and the slot's own column or its alias by their fraction.
    // The column's rows 0, 1, 2 are the three values from the pointer on.
    const std::int8_t* pick(double u) const {
        // u < 1, so its 53 bits fit a signed conversion (the fast one).
        return pickBits(static_cast<std::uint64_t>(static_cast<std::int64_t>(u * 0x1.0p53)));
    }
    // The same for the 53 bits of the value as a whole number below 2^53.
    const std::int8_t* pickBits(std::uint64_t bits) const {
        const std::uint64_t scaled = bits * size_;
        auto i = static_cast<std::uint32_t>(scaled >> 53);
        if (i >= size_) i = size_ - 1;
        const Slot& s = slots_[i];
        const auto fraction = static_cast<std::uint32_t>((scaled & ((std::uint64_t{1} << 53) - 1)) >> 21);
        // Without a branch (which of the two is taken is a coin flip for the processor): the
        // borrow of fraction - threshold is 1 when the slot's own column is kept.
        const auto own = static_cast<std::size_t>(
            (static_cast<std::uint64_t>(fraction) - static_cast<std::uint64_t>(s.threshold)) >> 63);
        return s.columns.data() + 3 - 3 * own;
    }

    std::size_t size() const { return size_; }
    // The probability the table gives the column `rows` (for the checks against the exact one).
    double probabilityOf(const std::array<int, 3>& rows) const;
    // Whether two tables hand out the same columns for the same values.
    bool operator==(const ColumnAliasTable& o) const;

private:
    struct Slot {
        // The share of the slot that keeps its own column, in units of 2^-32; a slot with no
        // alias has its own column as alias.
        std::uint32_t threshold = 0xFFFFFFFFu;
        // The own column's rows, then the alias's.
        std::array<std::int8_t, 6> columns{};
    };
    std::vector<Slot> slots_;
    std::uint32_t size_ = 0;
};

template <class Title> class FastDraw {
public:
    // Alias tables of the five reels for one set of draw arguments, built on first use; reels
    // with the same column distribution share one table.
    struct ReelTables {
        std::vector<ColumnAliasTable> tables;
        std::array<const ColumnAliasTable*, kReels> reels{};
    };

    static std::unique_ptr<ReelTables> buildTables(const DrawArgs& a) {
        auto t = std::make_unique<ReelTables>();
        std::array<std::size_t, kReels> tableOf{};
        t->tables.reserve(kReels);
        for (int reel = 0; reel < kReels; ++reel) {
            ColumnAliasTable table(columnDistribution<Title>(Title::columnArgs(reel, a)));
            std::size_t k = 0;
            while (k < t->tables.size() && !(t->tables[k] == table)) ++k;
            if (k == t->tables.size()) t->tables.push_back(std::move(table));
            tableOf[static_cast<std::size_t>(reel)] = k;
        }
        for (int reel = 0; reel < kReels; ++reel)
            t->reels[static_cast<std::size_t>(reel)] = &t->tables[tableOf[static_cast<std::size_t>(reel)]];
        return t;
    }

    template <class Src> [[gnu::always_inline]] void operator()(Src& src, const DrawArgs& a, SlotWindow& w) {
        const ReelTables& t = tablesFor(a);
        for (int reel = 0; reel < kReels; ++reel) {
            const ColumnAliasTable& table = *t.reels[static_cast<std::size_t>(reel)];
            // Sources that hand out the 53 bits of a value (the fast mode's) skip the double.
            const std::int8_t* col;
            if constexpr (requires { src.bits53(); })
                col = table.pickBits(src.bits53());
            else
                col = table.pick(drawUnit(src, a.direct));
            const auto c = static_cast<std::size_t>(reel * kRows);
            w[c] = col[0];
            w[c + 1] = col[1];
            w[c + 2] = col[2];
        }
    }

    // A losing window (forced loss, fallback): fast windows drawn until one pays nothing on
    // any line, as the game's losing-window draw does with its own windows.
    template <class Src> SlotWindow operator()(Src& src, const DrawArgs& a) {
        SlotWindow w;
        do {
            (*this)(src, a, w);
        } while (!evaluation_.paysNothing(w));
        return w;
    }

    // One losing window for these arguments, drawn as above on first use from a fixed seed and
    // kept (for the forced losses of the fast mode, see Simulator.h).
    const SlotWindow& keptLosingWindow(const DrawArgs& a) {
        if (lastLosing_ != nullptr && sameArgs(a, lastLosingArgs_)) return *lastLosing_;
        return keptLosingWindowFor(a);
    }

    // The evaluation of the fast mode's windows (the game's pay, from tables).
    const FastEvaluation<Title>& evaluation() const { return evaluation_; }

private:
    // Two argument sets differ in their draws only through the range cut and the title's
    // own switches, so those form the key.
    using Key = std::tuple<int, bool, bool>;

    static Key keyOf(const DrawArgs& a) {
        return {SlotDraw<Title>::drawableLength(a), a.gorrelAllowed, a.wholeStrip};
    }
    // Arguments that read as the same key without working the key out (the common case: the
    // same arguments as the window before).
    static bool sameArgs(const DrawArgs& a, const DrawArgs& b) {
        return a.freeGamesCount == b.freeGamesCount && a.gorrelAllowed == b.gorrelAllowed &&
               a.wholeStrip == b.wholeStrip;
    }

    [[gnu::noinline]] const SlotWindow& keptLosingWindowFor(const DrawArgs& a) {
        const Key key = keyOf(a);
        auto it = losing_.find(key);
        if (it == losing_.end()) {
            FastSources src(0x4C4F5353ull);
            it = losing_.emplace(key, (*this)(src, a)).first;
        }
        lastLosingArgs_ = a;
        lastLosing_ = &it->second;
        return *lastLosing_;
    }

    [[gnu::always_inline]] const ReelTables& tablesFor(const DrawArgs& a) {
        if (last_ != nullptr && sameArgs(a, lastArgs_)) return *last_;
        return tablesOf(a);
    }
    [[gnu::noinline]] const ReelTables& tablesOf(const DrawArgs& a) {
        const Key key = keyOf(a);
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, buildTables(a)).first;
        lastArgs_ = a;
        last_ = it->second.get();
        return *last_;
    }

    FastEvaluation<Title> evaluation_;
    std::map<Key, std::unique_ptr<ReelTables>> cache_;
    std::map<Key, SlotWindow> losing_;
    DrawArgs lastLosingArgs_{};
    const SlotWindow* lastLosing_ = nullptr;
    DrawArgs lastArgs_{};
    const ReelTables* last_ = nullptr;
};

} // namespace tav::sim
