// The run's game histories over the saved values: read once per list, saved on every game,
// a damaged list started afresh on its own, a store that fails leaving the game alone.
#include "state/HistoryBook.h"

#include "state/SavedValues.h"

#include "../../support/HeadlessServices.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace tav::test {
namespace {

// A store held in maps that counts its reads and its successful writes per key. Its members are
// public so that a test can damage a text or make writing fail.
class MemoryValues final : public SavedValues {
public:
    std::optional<std::string> value(const std::string& key) const override {
        ++reads;
        const auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void setValue(const std::string& key, const std::string& v) override {
        // Throws before touching either map, so a failed write leaves the old value and the count
        // as they were.
        if (failWrites) throw std::runtime_error("the disk is full");
        values[key] = v;
        ++writes[key];
    }
    std::map<std::string, std::string> values;
    std::map<std::string, int> writes;
    // Mutable because value() is const and still has to count.
    mutable int reads = 0;
    bool failWrites = false;
};

// The amount serves as a label by which a test recognises the game after reading it back.
history::SlotGame gameWon(int collected) {
    history::SlotGame g;
    g.end = history::SlotGame::End::Collected;
    g.win = g.collected = collected;
    return g;
}

// The first book goes out of scope before the second is made, so what the second one returns can
// only have come through the stored texts.
TEST(HistoryBook, SavesEachListUnderItsKeyAndReadsItBackInTheNextRun) {
    HeadlessServices env;
    MemoryValues values;
    {
        HistoryBook book(values);
        book.addSlotGame("Orvellan", gameWon(20));
        book.addSlotGame("Orvellan", gameWon(30));
        book.addSlotGame("Skarnel", gameWon(5));
        book.addGamblePick(history::GamblePick{1, true, 10, false, 0, 1, true, 20, 0});
        book.addCardsPlay(history::CardsPlay{2, 1, 25, 3, 200, 5000});
        // Two games of one title mean two writes under its key; the other keys are written once
        // per game.
        EXPECT_EQ(values.writes["history_orvellan"], 2);
        EXPECT_EQ(values.writes["history_skarnel"], 1);
        EXPECT_EQ(values.writes["history_gamble"], 1);
        EXPECT_EQ(values.writes["history_cards"], 1);
    }
    HistoryBook next(values);
    const auto& orvellan = next.slotGames("Orvellan").games();
    ASSERT_EQ(orvellan.size(), 2u);
    EXPECT_EQ(orvellan[0].collected, 30); // newest first
    EXPECT_EQ(next.slotGames("Skarnel").size(), 1u);
    // A title without a stored text gives an empty list, not an error.
    EXPECT_TRUE(next.slotGames("Pelloro").empty());
    EXPECT_EQ(next.gamblePicks().games().at(0).result, 20);
    EXPECT_EQ(next.cardsPlays().games().at(0).win, 5000);
    // A list is read once, then kept.
    const int reads = values.reads;
    // The lists were already fetched above, so asking again must leave the read count unchanged.
    next.slotGames("Orvellan");
    next.gamblePicks();
    EXPECT_EQ(values.reads, reads);
}

// Damages one of the three lists per round and checks that the other two still hold their single
// game.
TEST(HistoryBook, ADamagedListStartsEmptyAloneAndIsLogged) {
    for (const char* key : {"history_orvellan", "history_gamble", "history_cards"}) {
        SCOPED_TRACE(key);
        HeadlessServices env;
        MemoryValues values;
        {
            HistoryBook book(values);
            book.addSlotGame("Orvellan", gameWon(20));
            book.addGamblePick(history::GamblePick{});
            book.addCardsPlay(history::CardsPlay{});
        }
        // The text is valid JSON of the right version, but its time is a word where a number
        // belongs, so the whole list is refused.
        values.values[key] = "{\"version\":1,\"games\":[{\"time\":\"noon\"}]}";
        // Forgets the writes of the first book, so the check further down sees those of the second
        // one alone.
        values.writes.clear();
        HistoryBook book(values);
        const std::string damaged = key;
        EXPECT_EQ(book.slotGames("Orvellan").size(), damaged == "history_orvellan" ? 0u : 1u);
        EXPECT_EQ(book.gamblePicks().size(), damaged == "history_gamble" ? 0u : 1u);
        EXPECT_EQ(book.cardsPlays().size(), damaged == "history_cards" ? 0u : 1u);
        EXPECT_TRUE(env.log.contains(std::string("the saved \"") + key + "\" is damaged"));
        // Reading wrote nothing, the terminal's record least of all.
        EXPECT_TRUE(values.writes.empty());
        // Looks with count() because operator[] would itself add the missing key.
        EXPECT_EQ(values.values.count("terminal_data"), 0u);
        // The next game replaces the damaged text.
        book.addSlotGame("Orvellan", gameWon(1));
        book.addGamblePick(history::GamblePick{});
        book.addCardsPlay(history::CardsPlay{});
        // Parsing the stored texts again shows that the damaged one was overwritten with a
        // readable list.
        EXPECT_TRUE(history::slotGamesFromText(values.values["history_orvellan"]));
        EXPECT_TRUE(history::gamblePicksFromText(values.values["history_gamble"]));
        EXPECT_TRUE(history::cardsPlaysFromText(values.values["history_cards"]));
    }
}

// The exception from setValue must stop inside the book: the caller sees no throw, the game stays
// in the list, and the log names the key.
TEST(HistoryBook, AStoreThatCannotWriteKeepsTheGamesForTheRun) {
    HeadlessServices env;
    MemoryValues values;
    values.failWrites = true;
    HistoryBook book(values);
    EXPECT_NO_THROW(book.addSlotGame("Orvellan", gameWon(20)));
    EXPECT_EQ(book.slotGames("Orvellan").size(), 1u);
    EXPECT_TRUE(env.log.contains("\"history_orvellan\" could not be saved"));
}

TEST(HistoryBook, TheRunsBookWithoutSavedValuesKeepsGamesInMemory) {
    HeadlessServices env;
    HistoryBook& book = HistoryBook::instance();
    EXPECT_EQ(HistoryBook::current(), &book);
    book.addCardsPlay(history::CardsPlay{});
    // A size of one also means that the shared book held no cards plays before this test added its
    // own.
    EXPECT_EQ(book.cardsPlays().size(), 1u);
    // The local time of the virtual clock (it runs in UTC).
    env.loop.advance(9000);
    // The virtual clock starts at midnight on 1 January 2024, so 9000 ms later it shows nine
    // seconds past.
    EXPECT_EQ(history::timeText(HistoryBook::nowMs()), "01.01.2024 00:00:09");
}

} // namespace
} // namespace tav::test
