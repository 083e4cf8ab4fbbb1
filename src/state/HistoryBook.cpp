/*
 * Keeps the run's game lists in memory over their saved texts. A getter reads and parses its list
 * on first use and serves the copy in memory from then on. An adder calls that getter first, puts
 * the new game in front and writes the whole list back. Store exceptions and refused texts are
 * logged and go no further, so play continues on the lists in memory.
 */
#include "state/HistoryBook.h"

#include "platform/Clock.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"
#include "state/Log.h"
#include "state/SavedValues.h"

#include <exception>

namespace tav {

namespace {

// No text gives an empty list silently; a refused one gives an empty list and a log line with the
// parser's reason. Nothing is written here, so a refused text stays stored until the next add
// replaces it.
template <class List, class Read>
List load(const std::optional<std::string>& text, const std::string& key, Read r) {
    if (!text) return List{};
    std::string why;
    if (std::optional<List> list = r(*text, &why)) return std::move(*list);
    Log::write("HistoryBook-> the saved \"" + key + "\" is damaged (" + why + "); it starts empty");
    return List{};
}

} // namespace

std::int64_t HistoryBook::nowMs() {
    if (!hasServices() || !services().wallClock) return 0;
    const WallClock& clock = *services().wallClock;
    const LocalTime t = clock.localTime();
    // The second argument is the time of day in milliseconds: 11:05:09.250 gives 39909250.
    return history::localTimeMs(clock.unixMs(),
                                ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 1000 + t.milliseconds);
}

HistoryBook& HistoryBook::instance() {
    return RunSlot<HistoryBook>::require("the game histories").get([] { return new HistoryBook(); });
}

HistoryBook* HistoryBook::current() {
    RunSlot<HistoryBook>* slot = RunSlot<HistoryBook>::current();
    return slot ? &slot->get([] { return new HistoryBook(); }) : nullptr;
}

SavedValues* HistoryBook::values() const {
    if (values_) return values_;
    // Outside of a run there is no slot to ask; the catch below covers a run whose saved values
    // have not been made yet.
    if (!RunSlot<SavedValues>::current()) return nullptr;
    try {
        return &SavedValues::instance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::optional<std::string> HistoryBook::read(const std::string& key) const {
    SavedValues* v = values();
    if (!v) return std::nullopt;
    try {
        return v->value(key);
    } catch (const std::exception& e) {
        Log::write("HistoryBook-> \"" + key + "\" could not be read (" + e.what() + "); it starts empty");
        return std::nullopt;
    }
}

void HistoryBook::write(const std::string& key, const std::string& text) {
    SavedValues* v = values();
    if (!v) {
        Log::write("HistoryBook-> no saved values: \"" + key + "\" is kept for this run only");
        return;
    }
    // Each text holds the whole list, so a later add that succeeds also stores a game whose own
    // save failed here, as long as it is still among those kept.
    try {
        v->setValue(key, text);
    } catch (const std::exception& e) {
        Log::write("HistoryBook-> \"" + key + "\" could not be saved (" + e.what() + ")");
    }
}

const history::List<history::SlotGame>& HistoryBook::slotGames(const std::string& titleWord) {
    const std::string key = history::slotKey(titleWord);
    auto it = slots_.find(key);
    // Looked up first because emplace would evaluate its arguments, reading and parsing the saved
    // text, even for a key already present.
    if (it == slots_.end())
        it = slots_
                 .emplace(key,
                          load<history::List<history::SlotGame>>(read(key), key,
                                                                 [](std::string_view t, std::string* e) {
                                                                     return history::slotGamesFromText(t, e);
                                                                 }))
                 .first;
    // The reference survives the loading of other titles, since std::map does not move its
    // elements.
    return it->second;
}

const history::List<history::GamblePick>& HistoryBook::gamblePicks() {
    // An unset optional means not read yet; a list that was read and found empty is set, so it is
    // not read again.
    if (!gamble_)
        gamble_ = load<history::List<history::GamblePick>>(
            read(history::kGambleKey), history::kGambleKey,
            [](std::string_view t, std::string* e) { return history::gamblePicksFromText(t, e); });
    return *gamble_;
}

const history::List<history::CardsPlay>& HistoryBook::cardsPlays() {
    if (!cards_)
        cards_ = load<history::List<history::CardsPlay>>(
            read(history::kCardsKey), history::kCardsKey,
            [](std::string_view t, std::string* e) { return history::cardsPlaysFromText(t, e); });
    return *cards_;
}

void HistoryBook::addSlotGame(const std::string& titleWord, history::SlotGame game) {
    // Loads the saved games first. Without this, slots_[key] would create an empty list and the
    // write below would replace the stored games with this one alone.
    slotGames(titleWord);
    const std::string key = history::slotKey(titleWord);
    history::List<history::SlotGame>& list = slots_[key];
    list.add(std::move(game));
    write(key, history::toText(list));
}

void HistoryBook::addGamblePick(history::GamblePick pick) {
    // Makes sure gamble_ is set before it is dereferenced, with the saved picks in it.
    gamblePicks();
    gamble_->add(pick);
    write(history::kGambleKey, history::toText(*gamble_));
}

void HistoryBook::addCardsPlay(history::CardsPlay play) {
    cardsPlays();
    cards_->add(play);
    write(history::kCardsKey, history::toText(*cards_));
}

} // namespace tav
