// The game histories' record: what a stored list reads back as, what it refuses, and its bounds.
#include "state/GameHistory.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tav::history {
namespace {

// Builds a game with nested parts filled in, so a field lost in writing or reading shows up in a
// comparison. The amounts agree with each other: two line pays of 50 and the scatter pay of 225
// make 325, and the series win of 40 brings the win to 365.
SlotGame sampleSlotGame() {
    SlotGame g;
    g.timeMs = 1766574309000; // 24.12.2025 11:05:09
    g.betPerLine = 5;
    g.lines = 9;
    g.denomination = 10;
    // The value 12 occurs three times in this window, in step with the scatterCount of 3 below.
    g.spin.window = {2, 12, 1, 2, 3, 12, 4, 5, 6, 12, 7, 8, 9, 1, 2};
    g.spin.lines = {{1, 2, 3, 50}, {4, 2, 3, 50}};
    g.spin.scatterCount = 3;
    g.spin.scatterPay = 225;
    g.spin.total = 325;
    g.spin.freeGamesAwarded = 15;
    SpinRecord free;
    free.window = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
    free.hearts = {-1, 2, -1, 0, -1};
    free.multiplier = 3;
    free.extraPay = 40;
    free.total = 40;
    // Two free spins are kept although 15 were played. Fewer kept than played is valid; the
    // opposite is one of the refused cases further down.
    g.freeSpins = {free, SpinRecord{}};
    g.freeSpinsPlayed = 15;
    g.seriesWin = 40;
    g.win = 365;
    // The first double-up turns 365 into 730 and the second loses it, which is why the game ends
    // as LostDoubleUp with nothing collected.
    g.doubleUps = {{0, 1, true, 730}, {1, 0, false, 0}};
    g.end = SlotGame::End::LostDoubleUp;
    g.collected = 0;
    return g;
}

// Compares whole lists, so both the field values and the order of the games have to survive the
// trip through text.
TEST(GameHistory, EachListReadsBackAsItWasWritten) {
    List<SlotGame> slots;
    slots.add(sampleSlotGame());
    // A game left almost entirely at its defaults, to show that unset parts can be written and
    // read too.
    SlotGame plain;
    plain.end = SlotGame::End::Collected;
    plain.collected = 20;
    slots.add(plain);
    const auto slotsBack = slotGamesFromText(toText(slots));
    // An assertion, not an expectation, because the next line dereferences the result.
    ASSERT_TRUE(slotsBack);
    EXPECT_EQ(slotsBack->games(), slots.games());

    List<GamblePick> picks;
    // The two picks take opposite branches: a colour pick that wins, 1234 doubled to 2468, and a
    // suit pick that loses and leaves 0. Choice 3 is valid for a suit, while a colour choice of 2
    // is refused below.
    picks.add(GamblePick{1000, true, 1234, false, 1, 2, true, 2468, 1});
    picks.add(GamblePick{2000, false, 800, true, 3, 0, false, 0, 0});
    const auto picksBack = gamblePicksFromText(toText(picks));
    ASSERT_TRUE(picksBack);
    EXPECT_EQ(picksBack->games(), picks.games());

    List<CardsPlay> plays;
    // The win is the multiplier times the value: 150 * 1000 = 150000.
    plays.add(CardsPlay{3000, 3, 150, 6, 1000, 150000});
    const auto playsBack = cardsPlaysFromText(toText(plays));
    ASSERT_TRUE(playsBack);
    EXPECT_EQ(playsBack->games(), plays.games());
}

TEST(GameHistory, KeepsTheTenNewestFirst) {
    List<CardsPlay> plays;
    // The time doubles as a serial number. After 13 additions the games 13 down to 4 remain, and 1
    // to 3 have dropped off the end.
    for (int i = 1; i <= 13; ++i) plays.add(CardsPlay{i, 0, 1, 0, 50, 50});
    ASSERT_EQ(plays.size(), kGamesKept);
    EXPECT_EQ(plays.games().front().timeMs, 13);
    EXPECT_EQ(plays.games().back().timeMs, 4);
    // A list read back is held to the same bound.
    EXPECT_EQ(List<CardsPlay>(std::vector<CardsPlay>(12)).size(), kGamesKept);
}

// Each case departs from a valid text in one respect or is no record at all, and the reader must
// return nothing and fill in a reason.
TEST(GameHistory, DamagedTextsAreRefusedWithTheirReason) {
    const std::string good = toText([] {
        List<SlotGame> l;
        l.add(sampleSlotGame());
        return l;
    }());
    // Parses the good text anew on each call, so one case's edit can't leak into the next.
    auto edited = [&](auto edit) {
        nlohmann::json j = nlohmann::json::parse(good);
        edit(j);
        return j.dump();
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"version\":1,"},
        {"not an object", "[1,2]"},
        {"another version", edited([](auto& j) { j["version"] = 2; })},
        {"no version", edited([](auto& j) { j.erase("version"); })},
        {"games not a list", edited([](auto& j) { j["games"] = 7; })},
        {"eleven games", edited([](auto& j) {
             // One game plus ten copies makes eleven. The text reader refuses a list that is too
             // long, whereas the List constructor cuts it down to the bound.
             for (int i = 0; i < 10; ++i) j["games"].push_back(j["games"][0]);
         })},
        {"a window too short", edited([](auto& j) { j["games"][0]["spin"]["window"].erase(0); })},
        {"a symbol out of range", edited([](auto& j) { j["games"][0]["spin"]["window"][3] = 99; })},
        {"a text for a number", edited([](auto& j) { j["games"][0]["betPerLine"] = "5"; })},
        {"lines above nine", edited([](auto& j) { j["games"][0]["lines"] = 10; })},
        {"a negative pay", edited([](auto& j) { j["games"][0]["spin"]["lines"][0]["pay"] = -1; })},
        {"an unknown end", edited([](auto& j) { j["games"][0]["end"] = "won"; })},
        {"more free spins kept than played", edited([](auto& j) { j["games"][0]["freeSpinsPlayed"] = 1; })},
        {"six double-ups", edited([](auto& j) {
             // The sample already has two double-ups, so four more make six.
             for (int i = 0; i < 4; ++i) j["games"][0]["doubleUps"].push_back(j["games"][0]["doubleUps"][0]);
         })},
        {"a card out of range", edited([](auto& j) { j["games"][0]["doubleUps"][0]["card"] = 4; })},
        {"too long", std::string(kMaxTextSize + 1, ' ')},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(slotGamesFromText(c.text, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    std::string why;
    // With "suit" false the choice is a colour, and 2 is out of range there although it is a
    // number a suit pick could hold.
    EXPECT_FALSE(gamblePicksFromText(R"({"version":1,"games":[{"time":1,"allIn":true,"stake":5,"suit":false,
        "choice":2,"card":0,"won":false,"result":0,"ticket":0}]})",
                                     &why))
        << "a colour pick of colour 2";
    // Ticket 3 was accepted in the round trip above, so 4 is the first value past the end.
    EXPECT_FALSE(cardsPlaysFromText(R"({"version":1,"games":[{"time":1,"ticket":4,"multiplier":1,"card":0,
        "value":50,"win":50}]})",
                                    &why))
        << "ticket 4";
    // An empty list is a valid record, not a damaged one.
    EXPECT_TRUE(cardsPlaysFromText(R"({"version":1,"games":[]})"));
}

TEST(GameHistory, KeysAndTimes) {
    EXPECT_EQ(slotKey("Orvellan"), "history_orvellan");
    EXPECT_EQ(slotKey("HOLLORIN"), "history_hollorin");
    const std::int64_t noon = 1766577600000; // 24.12.2025 12:00:00 UTC
    const struct {
        int localMsOfDay;
        const char* text;
    } cases[] = {
        {12 * 3600000, "24.12.2025 12:00:00"},          // UTC
        {13 * 3600000 + 7, "24.12.2025 13:00:00"},      // one hour east (ms jitter dropped)
        {(5 * 60 + 30) * 60000, "24.12.2025 05:30:00"}, // six and a half hours west
        {1 * 3600000, "25.12.2025 01:00:00"},           // thirteen hours east, across midnight
        {2 * 3600000, "24.12.2025 02:00:00"},           // ten hours west, not fourteen east
    };
    // Only the local time of day is given, so the offset from UTC has to be worked out and folded
    // into one day. At noon UTC, a local 01:00 could be 11 hours west or 13 east and is taken as
    // east, while 02:00 is taken as 10 west.
    for (const auto& c : cases) EXPECT_EQ(timeText(localTimeMs(noon, c.localMsOfDay)), c.text);
    EXPECT_EQ(timeText(0), "01.01.1970 00:00:00");
    // The year 2000 is divisible by 400 and so has a leap day, unlike other century years such as
    // 1900.
    EXPECT_EQ(timeText(951782400000), "29.02.2000 00:00:00");
}

} // namespace
} // namespace tav::history
