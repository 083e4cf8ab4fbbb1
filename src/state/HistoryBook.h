#pragma once
// The game histories of one run (state/GameHistory.h): each list is read from the
// saved values when it is first used and saved again whenever a game is added. A
// list whose saved text is damaged starts empty (logged), alone: the other lists
// and the terminal's record are not touched. A list that cannot be saved is kept in
// memory and the game goes on as before.
//
// The run object (app/GameRun.h) owns it; instance() reaches the current run's.

#include "state/GameHistory.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tav {

class SavedValues;

class HistoryBook {
public:
    // The current run's; a std::logic_error outside of a run.
    static HistoryBook& instance();
    // The current run's, or nullptr outside of a run.
    static HistoryBook* current();

    // Over the run's saved values (reached at each read and write, so a book made before
    // them uses them once they are there), or over the given ones.
    HistoryBook() = default;
    explicit HistoryBook(SavedValues& values) : values_(&values) {}

    // The local wall time now (history::localTimeMs), 0 without a wall clock.
    static std::int64_t nowMs();

    const history::List<history::SlotGame>& slotGames(const std::string& titleWord);
    const history::List<history::GamblePick>& gamblePicks();
    const history::List<history::CardsPlay>& cardsPlays();

    void addSlotGame(const std::string& titleWord, history::SlotGame game);
    void addGamblePick(history::GamblePick pick);
    void addCardsPlay(history::CardsPlay play);

private:
    SavedValues* values() const;
    std::optional<std::string> read(const std::string& key) const;
    void write(const std::string& key, const std::string& text);

    SavedValues* values_ = nullptr;
    std::map<std::string, history::List<history::SlotGame>> slots_;
    std::optional<history::List<history::GamblePick>> gamble_;
    std::optional<history::List<history::CardsPlay>> cards_;
};

} // namespace tav
