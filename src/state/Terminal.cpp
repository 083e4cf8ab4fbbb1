/*
 * Holds the player's money state and writes it out as one text record. The saved text is parsed
 * once, at construction; after that the live values here and in the game records count, and a
 * saving change in either goes through onSave, which rebuilds the whole record for the callback.
 * Uncollected wins stay in their game records and are folded into the balance only in the text, so
 * a win waiting at the last save comes back as credits.
 */
#include "state/Terminal.h"

#include "state/Common.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tav {

Terminal::Terminal(const std::optional<std::string>& record, SaveCallback save,
                   std::span<const GameRecordSpec> games)
    : Terminal(TerminalRecord::parse(record ? std::string_view(*record) : std::string_view{}),
               std::move(save), games) {}

Terminal::Terminal(const TerminalRecord& parsed, SaveCallback save, std::span<const GameRecordSpec> games)
    : maxWin(parsed.bank), allinCounter(parsed.allinCounter), recordFlag1(parsed.flag1),
      recordFlag2(parsed.flag2), save_(std::move(save)), credits_(static_cast<std::int32_t>(parsed.credits)),
      games_(buildGames(games)), cardsBonusProperties([this] { onSave(); }, parsed.cards) {}

std::vector<std::unique_ptr<GameProperties>> Terminal::buildGames(std::span<const GameRecordSpec> games) {
    std::vector<std::unique_ptr<GameProperties>> built;
    built.reserve(games.size());
    for (const GameRecordSpec& entry : games) {
        // The window first, then the record's cards: one title after the other.
        const std::array<int, 15> window = entry.firstWindow(Common::sources());
        built.push_back(std::make_unique<GameProperties>(entry.gameId, window, [this] { onSave(); }));
    }
    return built;
}

void Terminal::setCredits(double value) {
    if (std::isnan(value)) return;
    // Both bounds are exact as doubles. The clamp must come before the cast, since converting an
    // out-of-range double to an integer is undefined: 3e9 becomes 2147483647, -7.9 becomes -7.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    const auto v = static_cast<std::int32_t>(std::clamp(std::trunc(value), lo, hi));
    if (v == credits_) return;
    const std::int32_t before = credits_;
    credits_ = v;
    if (onCreditsChanged) onCreditsChanged(before, v);
    onSave();
}

std::string Terminal::buildRecord() const {
    TerminalRecord r;
    r.credits = credits_;
    r.bank = maxWin;
    for (const auto& g : games_) {
        // Moves the win from bank to credits in the written copy only: a win of 25 at denomination
        // 10 is 250 units, so 10000 and 20000 are written as 10250 and 19750.
        const std::int64_t win = static_cast<std::int64_t>(g->uncollectedWin()) * denomination;
        r.credits += win;
        r.bank -= static_cast<double>(win);
    }
    r.cards = cardsBonusProperties.cards();
    r.flag1 = recordFlag1;
    r.flag2 = recordFlag2;
    r.allinCounter = allinCounter;
    return r.toString();
}

std::int64_t Terminal::waitingUnits(const GameProperties* except) const {
    std::int64_t units = 0;
    for (const auto& g : games_) {
        if (g.get() != except) units += static_cast<std::int64_t>(g->uncollectedWin()) * denomination;
    }
    return units;
}

void Terminal::onSave() {
    if (save_) save_(buildRecord());
}

std::vector<GameProperties*> Terminal::gamesProperties() {
    std::vector<GameProperties*> all;
    all.reserve(games_.size());
    for (const auto& g : games_) all.push_back(g.get());
    return all;
}

GameProperties* Terminal::gameProperties(int id) {
    // If two records share an id, the one built first is found.
    for (const auto& g : games_)
        if (g->gameId() == id) return g.get();
    return nullptr;
}

} // namespace tav
