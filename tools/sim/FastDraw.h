#pragma once
// The fast outcome draw (--fast): each column of a window drawn with one uniform value
// from an alias table over its ordered triples (ColumnDistribution.h), so a window costs 5
// draws instead of the rejection loops' 20 to 40. The same distribution as the game's draw,
// not the same code: the game's path stays the reference.

#include "sim/ColumnDistribution.h"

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

// Walker's alias table over ordered columns.
class ColumnAliasTable {
public:
    ColumnAliasTable() = default;
    explicit ColumnAliasTable(const std::vector<ColumnTriple>& triples);

    // The column for one uniform value in [0, 1): its integer part over the table picks a slot,
    // its fraction the slot's own column or its alias.
    const std::array<std::int8_t, 3>& pick(double u) const {
        const double scaled = u * static_cast<double>(size_);
        auto i = static_cast<std::uint32_t>(scaled);
        if (i >= size_) i = size_ - 1;
        const Slot& s = slots_[i];
        return (scaled - static_cast<double>(i)) < s.threshold ? s.own : s.alias;
    }

    std::size_t size() const { return size_; }
    // The probability the table gives the column `rows` (for the checks against the exact one).
    double probabilityOf(const std::array<int, 3>& rows) const;

private:
    struct Slot {
        double threshold = 1.0;
        std::array<std::int8_t, 3> own{};
        std::array<std::int8_t, 3> alias{};
    };
    std::vector<Slot> slots_;
    std::uint32_t size_ = 0;
};

template <class Title> class FastDraw {
public:
    // Alias tables of the five reels for one set of draw arguments, built on first use.
    struct ReelTables {
        std::array<ColumnAliasTable, kReels> reels;
    };

    static ReelTables buildTables(const DrawArgs& a) {
        ReelTables t;
        for (int reel = 0; reel < kReels; ++reel) {
            t.reels[static_cast<std::size_t>(reel)] =
                ColumnAliasTable(columnDistribution<Title>(Title::columnArgs(reel, a)));
        }
        return t;
    }

    template <class Src> void operator()(Src& src, const DrawArgs& a, SlotWindow& w) {
        const ReelTables& t = tablesFor(a);
        for (int reel = 0; reel < kReels; ++reel) {
            const auto& col = t.reels[static_cast<std::size_t>(reel)].pick(drawUnit(src, a.direct));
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
        } while (!SlotEvaluation<Title>::paysNothing(w));
        return w;
    }

private:
    // Two argument sets differ in their draws only through the range cut and the title's
    // own switches, so those form the key.
    using Key = std::tuple<int, bool, bool>;

    const ReelTables& tablesFor(const DrawArgs& a) {
        const Key key{SlotDraw<Title>::drawableLength(a), a.gorrelAllowed, a.wholeStrip};
        if (last_ != nullptr && key == lastKey_) return *last_;
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, std::make_unique<ReelTables>(buildTables(a))).first;
        lastKey_ = key;
        last_ = it->second.get();
        return *last_;
    }

    std::map<Key, std::unique_ptr<ReelTables>> cache_;
    Key lastKey_{};
    const ReelTables* last_ = nullptr;
};

} // namespace tav::sim
