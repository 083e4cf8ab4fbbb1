/*
 * Checks the live terminal built on the saved record: how it starts, which assignments save it,
 * and what the saved text then holds. A terminal takes an optional record, a callback that
 * receives each new record, and the list of titles it should keep game records for. Setters save
 * through the callback, while plain fields wait for the next save. Wins not yet collected are
 * added to the credits and taken from maxWin in the saved text alone. Tests that replace the
 * random sources must reset them before those sources go out of scope.
 */
#include "state/Terminal.h"
#include "HeadlessServices.h"
#include "slots/catalog/TitleRegistry.h"
#include "state/Common.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace tav;

namespace {

// Collects the saved records in order, so a test can count saves as well as read them. The
// callback holds a pointer to the fixture, which outlives the terminals because they are local to
// the test bodies.
struct TerminalTest : ::testing::Test {
    test::HeadlessServices env;
    std::vector<std::string> saved;
    Terminal::SaveCallback saver() {
        return [this](const std::string& record) { saved.push_back(record); };
    }
    // A terminal with the records of every title, as the shell builds it.
    Terminal withTitles(const std::optional<std::string>& record) {
        return Terminal(record, saver(), slotGameRecords());
    }
};

// Turns a missing record into an exception that names the id, where using the null pointer would
// crash the whole test program.
GameProperties& game(Terminal& t, int id) {
    GameProperties* g = t.gameProperties(id);
    if (!g) throw std::logic_error("no record for game " + std::to_string(id));
    return *g;
}

} // namespace

TEST_F(TerminalTest, ReadsTheRecordAndWritesItBackUnchanged) {
    Terminal t = withTitles(std::string("5000#20000.5#1,2,3,14400#0#1#4"));
    EXPECT_EQ(t.credits(), 5000);
    // maxWin carries the second field of the record, the bank.
    EXPECT_EQ(t.maxWin, 20000.5);
    EXPECT_EQ(t.cardsBonusProperties.bronzeTicketsCount, 1);
    EXPECT_EQ(t.cardsBonusProperties.silverTicketsCount, 2);
    EXPECT_EQ(t.cardsBonusProperties.goldTicketsCount, 3);
    EXPECT_EQ(t.cardsBonusProperties.lastFreeTicketTime(), 14400);
    EXPECT_EQ(t.recordFlag1, '0');
    EXPECT_EQ(t.recordFlag2, '1');
    EXPECT_EQ(t.allinCounter, 4);
    EXPECT_TRUE(saved.empty()); // construction does not save
    t.onSave();
    EXPECT_EQ(saved, std::vector<std::string>{"5000#20000.5#1,2,3,14400#0#1#4"});
}

TEST_F(TerminalTest, AbsentRecordGivesTheFreshTerminal) {
    Terminal t = withTitles(std::nullopt);
    EXPECT_EQ(t.credits(), 10000);
    EXPECT_EQ(t.maxWin, 20000);
    EXPECT_EQ(t.currencyId, 0);
    EXPECT_EQ(t.denomination, 10);
    EXPECT_EQ(t.percentage, 95);
    EXPECT_EQ(t.gameId, 0);
    EXPECT_EQ(t.buildRecord(), "10000#20000#0,0,0,-1#0#0#-1");
}

// Walks through one terminal step by step, so the expected number of saves builds on the earlier
// steps. Credits save when the cut value differs from the present one.
TEST_F(TerminalTest, SavingAssignments) {
    Terminal t = withTitles(std::string("100#500"));
    t.setCredits(100); // same value: nothing
    EXPECT_TRUE(saved.empty());
    t.setCredits(150.9); // cut toward zero
    EXPECT_EQ(t.credits(), 150);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.back(), "150#500#0,0,0,-1#0#0#-1");
    t.setCredits(150.2); // same once cut
    // 150.2 is cut to 150, which is already the balance, and a value that is not a number is
    // ignored, so neither call saves.
    t.setCredits(std::nan(""));
    EXPECT_EQ(saved.size(), 1u);
    // Cutting goes toward zero, so -20.7 becomes -20 and not -21.
    t.setCredits(-20.7);
    EXPECT_EQ(t.credits(), -20);
    t.setCredits(1e12); // held at the 32-bit range
    EXPECT_EQ(t.credits(), 2147483647);
    EXPECT_EQ(saved.size(), 3u);

    // Plain fields save nothing by themselves but go out with the next save.
    t.maxWin = 42.5;
    t.allinCounter = 3;
    t.cardsBonusProperties.goldTicketsCount = 2;
    game(t, 2).lines = 5;
    EXPECT_EQ(saved.size(), 3u);

    // lastFreeTicketTime saves on every assignment, even the same value.
    t.cardsBonusProperties.setLastFreeTicketTime(-1);
    t.cardsBonusProperties.setLastFreeTicketTime(-1);
    t.cardsBonusProperties.setLastFreeTicketTime(1700000000.8);
    ASSERT_EQ(saved.size(), 6u);
    // The first save after the plain assignments carries all three that belong to the record:
    // 42.5, two gold tickets and the counter 3. The lines set for game 2 have no place in it.
    EXPECT_EQ(saved[3], "2147483647#42.5#0,0,2,-1#0#0#3");
    EXPECT_EQ(saved[5], "2147483647#42.5#0,0,2,1700000000#0#0#3");

    // paid saves only when it changes.
    game(t, 4).setPaid(0);
    EXPECT_EQ(saved.size(), 6u);
    // The first 7 saves and the second does not. The game still counts as taken, so the win adds
    // nothing to the saved credits.
    game(t, 4).setPaid(7);
    game(t, 4).setPaid(7);
    EXPECT_EQ(saved.size(), 7u);
}

// A win is kept in units of the denomination, 10 by default. For 12 paid, 12 * 10 = 120 moves
// over: the credits go from 100 to 220 and the bank from 500 to 380.
TEST_F(TerminalTest, UncollectedWinsFoldIntoCreditsAndOutOfTheBank) {
    Terminal t = withTitles(std::string("100#500"));
    // isTaken has to be set before setPaid, because setPaid does the saving and the plain field
    // saves nothing by itself.
    game(t, 2).isTaken = false;
    game(t, 2).setPaid(12);
    EXPECT_EQ(saved.back().substr(0, 8), "220#380#");
    EXPECT_EQ(t.credits(), 100); // the live state is untouched
    EXPECT_EQ(t.maxWin, 500);

    game(t, 69).isTaken = false;
    game(t, 69).setPaid(3);
    // Both open wins count together: 120 + 30 = 150, giving 250 and 350.
    EXPECT_EQ(saved.back(), "250#350#0,0,0,-1#0#0#-1");

    // Collected or non-positive wins add nothing.
    game(t, 20).isTaken = true;
    game(t, 20).setPaid(1000);
    game(t, 9).isTaken = false;
    game(t, 9).setPaid(-5);
    EXPECT_EQ(saved.back(), "250#350#0,0,0,-1#0#0#-1");

    // Folding past the 32-bit balance still writes the whole sum.
    t.setCredits(2147483000);
    game(t, 12).isTaken = false;
    game(t, 12).setPaid(2000000000);
    // The sum is 2147483000 + 150 + 20000000000 = 22147483150. The 32-bit limit applies to the
    // live balance and to reading, not to this text.
    EXPECT_EQ(saved.back(), "22147483150#-19999999650#0,0,0,-1#0#0#-1");
}

// Three card parts out of four drop the whole group, yet the flags behind it are read. The counter
// of -7 is below the lowest valid value and falls back to -1.
TEST_F(TerminalTest, DamagedFieldsKeepTheirDefaultsAndTheRestIsRead) {
    Terminal t = withTitles(std::string("abc#xyz#1,2,3#1#1#-7"));
    EXPECT_EQ(t.credits(), 10000);
    EXPECT_EQ(t.maxWin, 20000);
    EXPECT_EQ(t.cardsBonusProperties.bronzeTicketsCount, 0);
    EXPECT_EQ(t.cardsBonusProperties.lastFreeTicketTime(), -1);
    EXPECT_EQ(t.recordFlag1, '1');
    EXPECT_EQ(t.recordFlag2, '1');
    EXPECT_EQ(t.allinCounter, -1);
}

TEST_F(TerminalTest, FaultyTicketValuesNeverMakeTheCardsRecordUnreadable) {
    Terminal t = withTitles(std::nullopt);
    t.cardsBonusProperties.silverTicketsCount = -1;
    t.cardsBonusProperties.bronzeTicketsCount = 4;
    // This assignment also saves, so the record read back below holds both counts set before it.
    // The time is raised to -1, the lowest value the reader accepts.
    t.cardsBonusProperties.setLastFreeTicketTime(-30);
    EXPECT_EQ(t.cardsBonusProperties.lastFreeTicketTime(), -1);
    EXPECT_EQ(t.cardsBonusProperties.toString(), "4,0,0,-1");
    // A negative count in the text would make the reader drop the whole group, and bronze would
    // come back as 0 instead of 4.
    Terminal back(saved.back(), {});
    EXPECT_EQ(back.cardsBonusProperties.bronzeTicketsCount, 4);
}

TEST_F(TerminalTest, RecordsStartFreshWithTheirIdsAndDrawInConstructionOrder) {
    // Replaying the same generator by hand must give every record's first window
    // and cards, in the order Orvellan, Pelloro, Velvanta, Skarnel, Dravik,
    // Hollorin, then the gamble room.
    SystemRandom a(77), b(77);
    // Two generators with the same seed give the same sequence. One feeds the terminal, the other
    // replays the draws for comparison.
    StandardRandomSources sa(a), sb(b);
    Common::setSources(&sa);
    Terminal t = withTitles(std::nullopt);
    // Switched after construction, so that Common::randRange below draws from the replay and not
    // from the terminal's used generator.
    Common::setSources(&sb);
    const std::vector<GameProperties*> games = t.gamesProperties();
    ASSERT_EQ(games.size(), 6u);
    const int ids[] = {2, 9, 20, 12, 4, 69};
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GameProperties& g = *games[i];
        EXPECT_EQ(g.gameId(), ids[i]);
        EXPECT_EQ(t.gameProperties(ids[i]), games[i]);
        // The window is drawn before the gamble icons. Both come from one sequence, so swapping
        // these checks would shift every later draw.
        EXPECT_EQ(g.slots, titleMath(ids[i])->getRandomNullSlots(sb));
        for (int icon : g.gambleIcons) EXPECT_EQ(icon, Common::randRange(0, 3));
        EXPECT_EQ(g.lines, 9);
        EXPECT_EQ(g.betPerLine, 1);
        EXPECT_TRUE(g.isTaken);
        EXPECT_EQ(g.paid(), 0);
        EXPECT_EQ(g.freeGames, 0);
        EXPECT_EQ(g.freeGame, 0);
        EXPECT_EQ(g.gamble, 0);
    }
    for (int icon : t.gambleBonusProperties.gambleIcons) EXPECT_EQ(icon, Common::randRange(0, 3));
    EXPECT_EQ(game(t, 20).hearts, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(t.gameProperties(1), nullptr);
    EXPECT_TRUE(saved.empty());
    // The sources are local to this test, so the global pointer must be cleared before they
    // disappear.
    Common::setSources(nullptr);
}

// A new terminal shows windows before any game is played, so none of them may look like a win,
// tried here for five seeds on nine lines.
TEST_F(TerminalTest, FreshRecordWindowsPayNothingOnAnyLine) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SystemRandom gen(seed);
        StandardRandomSources src(gen);
        Common::setSources(&src);
        Terminal t = withTitles(std::nullopt);
        for (const GameProperties* g : t.gamesProperties())
            EXPECT_EQ(titleMath(g->gameId())->getWin(g->slots, 9), 0) << "game " << g->gameId();
    }
    Common::setSources(nullptr);
}

TEST_F(TerminalTest, BuildsExactlyTheRecordsItIsHandedInTheirOrder) {
    // Two made-up titles whose windows say which draw they came from.
    static int draws = 0;
    // A static keeps its value if the test is repeated in one process, so it is set back by hand.
    draws = 0;
    // Each window begins with the number of its draw, which shows that the first entry was built
    // first, although its id is the higher one.
    const GameRecordSpec specs[] = {
        {7, [](RandomSources&) { return std::array<int, 15>{++draws}; }},
        {5, [](RandomSources&) { return std::array<int, 15>{++draws}; }},
    };
    Terminal t(std::string("100#500"), saver(), specs);
    const std::vector<GameProperties*> games = t.gamesProperties();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0]->gameId(), 7);
    EXPECT_EQ(games[0]->slots[0], 1);
    EXPECT_EQ(games[1]->gameId(), 5);
    EXPECT_EQ(games[1]->slots[0], 2);
    EXPECT_EQ(t.gameProperties(5), games[1]);
    // An id it was not handed has no record, a known title's included.
    EXPECT_EQ(t.gameProperties(2), nullptr);
    games[1]->isTaken = false;
    games[1]->setPaid(4);
    // The fold works for a made-up title as well: 4 * 10 = 40 moves from the bank to the credits.
    EXPECT_EQ(saved.back(), "140#460#0,0,0,-1#0#0#-1");

    // Without a list of titles the terminal has no game records, but it can still be built.
    Terminal none(std::string("100#500"), saver());
    EXPECT_TRUE(none.gamesProperties().empty());
    EXPECT_EQ(none.gameProperties(2), nullptr);
}

// A move back is logged when it exceeds 86400 seconds: exactly a day is quiet, one second more is
// not. Setting the time to 0 is exempt, however far back that is.
TEST_F(TerminalTest, AFreeTicketTimeMovedBackMoreThanADayIsLogged) {
    struct Case {
        std::int64_t from;
        double to;
        bool logged;
    } cases[] = {
        {1700000000, 1700000000 - 86400, false}, // a day back: the plain pull-back
        {1700000000, 1700000000 - 86401, true},
        {1800000000, 1700000000, true},
        {1700000000, 1700014400, false}, // forward, as a played ticket
        {1700000000, 0, false},          // a ticket played while the clock is unsynchronised
        {-1, 1700000000, false},
    };
    for (const Case& c : cases) {
        Terminal t(std::string("100#500#0,0,0,") + std::to_string(c.from) + "#0#0#0", saver());
        // Clears what construction may have logged, so the check sees the assignment alone.
        env.log.clear();
        t.cardsBonusProperties.setLastFreeTicketTime(c.to);
        // The log entry is a notice and no refusal: the new time is stored in every case.
        EXPECT_EQ(t.cardsBonusProperties.lastFreeTicketTime(), static_cast<std::int64_t>(c.to)) << c.from;
        EXPECT_EQ(env.log.contains("Free ticket time moved back from " + std::to_string(c.from)), c.logged)
            << c.from << " -> " << c.to;
    }
}
