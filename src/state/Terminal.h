#pragma once
// The player's account: balance, bank, the fixed money settings, the cards-bonus
// record, one in-memory record per slot title and the gamble room's history.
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
#include "state/DravikProperties.h"
#include "state/GambleBonusProperties.h"
#include "state/HollorinProperties.h"
#include "state/OrvellanProperties.h"
#include "state/PelloroProperties.h"
#include "state/SkarnelProperties.h"
#include "state/TerminalRecord.h"
#include "state/VelvantaProperties.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tav {

class Terminal {
public:
    using SaveCallback = std::function<void(const std::string&)>;

    // Reads the record (absent reads like the empty text) and builds the game
    // records. Does not save.
    Terminal(const std::optional<std::string>& record, SaveCallback save);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Balance in terminal units.
    std::int32_t credits() const { return credits_; }
    // Stores the value as a 32-bit integer (fraction cut toward zero, held within
    // the 32-bit range; NaN is ignored) and saves when it differs from the current one.
    void setCredits(double value);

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

public:
    // Built in this order at construction (each draws its window and cards).
    OrvellanProperties orvellanProperties;
    PelloroProperties pelloroProperties;
    VelvantaProperties velvantaProperties;
    SkarnelProperties skarnelProperties;
    DravikProperties dravikProperties;
    HollorinProperties hollorinProperties;
    GambleBonusProperties gambleBonusProperties;
    CardsBonusProperties cardsBonusProperties;

    // Builds the terminal record and calls the save callback with it.
    void onSave();
    // The record a save writes now: every uncollected win counted as collected.
    std::string buildRecord() const;

    // The six game records in the order a save folds them: Orvellan, Pelloro,
    // Velvanta, Skarnel, Dravik, Hollorin.
    std::array<GameProperties*, 6> gamesProperties();
    // The record of the title with this id, or nullptr.
    GameProperties* gameProperties(int id);

private:
    Terminal(const TerminalRecord& parsed, SaveCallback save);
};

} // namespace tav
