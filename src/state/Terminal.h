#pragma once
// The player's account: balance, bank, the fixed money settings, the cards-bonus
// record, one in-memory record per slot title and the gamble room's history.
// The terminal does not know the titles: its builder hands in the list of slot
// records to make (slots/catalog/TitleRegistry.h: slotGameRecords()), and a game id
// that is not on it has no record here.
// Built once from the saved terminal record; every saving change builds the
// whole record again and hands it to the save callback.
//
// Convention: fields whose assignment saves are accessor pairs named after the
// field (credits() / setCredits(v); a record's paid() / setPaid(v);
// cardsBonusProperties.setLastFreeTicketTime(v)). Every other field is a plain
// public member: changing it saves nothing and reaches storage with the next save.
//
// The records keep a path back to this object, so a Terminal is neither copied
// nor moved; pages hold it and its records by reference.

#include "state/CardsBonusProperties.h"
#include "state/GambleBonusProperties.h"
#include "state/GameProperties.h"
#include "state/RandomSources.h"
#include "state/TerminalRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tav {

// One slot title's record as a terminal builds it: the title's game id and the title's
// losing-window draw, which gives the record its first window.
struct GameRecordSpec {
    int gameId = 0;
    std::array<int, 15> (*firstWindow)(RandomSources&) = nullptr;
};

class Terminal {
public:
    using SaveCallback = std::function<void(const std::string&)>;

    // Reads the record (absent reads like the empty text) and builds one game record
    // for each entry of `games`, in that order: each takes the window its entry draws
    // from Common::sources() and then draws its double-up cards. Does not save.
    Terminal(const std::optional<std::string>& record, SaveCallback save,
             std::span<const GameRecordSpec> games = {});
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() = default;

    // Balance in terminal units.
    std::int32_t credits() const { return credits_; }
    // Stores the value as a 32-bit integer (fraction cut toward zero, held within
    // the 32-bit range; NaN is ignored) and saves when it differs from the current one.
    void setCredits(double value);
    // Told of every change of the credits, before the save (the session's figures).
    std::function<void(std::int32_t before, std::int32_t after)> onCreditsChanged;

    double maxWin = TerminalRecord::kDefaultBank; // the bank, in terminal units
    int currencyId = 0;
    int denomination = 10;
    double percentage = 95;
    int gameId = 0;
    int allinCounter = -1;
    // The fourth and fifth record fields, kept as read and written back: '1' or '0'.
    char recordFlag1 = '0';
    char recordFlag2 = '0';

private:
    SaveCallback save_;
    std::int32_t credits_ = TerminalRecord::kDefaultCredits;

    // The slot records in the order they were handed in; built before the gamble
    // room's record, which draws its cards after theirs.
    std::vector<std::unique_ptr<GameProperties>> games_;

public:
    GambleBonusProperties gambleBonusProperties;
    CardsBonusProperties cardsBonusProperties;

    // The largest balance: credits are a 32-bit integer.
    static constexpr std::int64_t kMaxCredits = 2147483647;
    // Terminal units of every uncollected slot win, but that of except.
    std::int64_t waitingUnits(const GameProperties* except = nullptr) const;
    // What the credits can still take without leaving the 32-bit range, with every
    // uncollected slot win folded into them (as a save does).
    std::int64_t creditsRoom() const { return kMaxCredits - credits_ - waitingUnits(); }

    // Builds the terminal record and calls the save callback with it.
    void onSave();
    // The record a save writes now: every uncollected win counted as collected.
    std::string buildRecord() const;

    // The game records in the order they were built, which is the order a save folds them.
    std::vector<GameProperties*> gamesProperties();
    // The record of the title with this id, or nullptr when the terminal has none for it.
    GameProperties* gameProperties(int id);

private:
    Terminal(const TerminalRecord& parsed, SaveCallback save, std::span<const GameRecordSpec> games);
    std::vector<std::unique_ptr<GameProperties>> buildGames(std::span<const GameRecordSpec> games);
};

} // namespace tav
