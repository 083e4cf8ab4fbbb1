/*
 * Drives the property store against real SQLite files, with a loop that runs only when a test
 * tells it to. A request returns at once. Its result arrives while the loop runs, a Recorder
 * collects it in order, and a second connection then reads the file to confirm what was written.
 * restartRun ends one run of the store and begins the next, on the same folder or on another. The
 * tests at the end make opening or writing fail and check that the retries write the latest values
 * once the cause is gone.
 */
#include "StoreTestServices.h"
#include "app/PropertiesHolder.h"
#include "app/SqliteDatabase.h"
#include "app/SqliteStatement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace tav;
namespace fs = std::filesystem;

namespace {

// Records every READ_RESULT and WRITE_RESULT in arrival order.
struct Recorder {
    std::vector<PropertiesEvent> events;
    // The object's own address is both the subscription key and what the handler captures. A
    // Recorder must therefore stay where it was built, neither copied nor moved, for as long as
    // results may arrive.
    explicit Recorder(PropertiesHolder& store) {
        for (auto kind : {PropertiesEvent::READ_RESULT, PropertiesEvent::WRITE_RESULT})
            store.subscribe(kind, this, [this](const PropertiesEvent& e) { events.push_back(e); });
    }
    // Returns copies in arrival order, so the result stays valid when events is cleared or grows.
    std::vector<PropertiesEvent> of(PropertiesEvent::Kind kind) const {
        std::vector<PropertiesEvent> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
};

// A missing file reads as an empty text, so a caller that must tell the two apart checks for the
// file first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The rows of the file as another connection sees them.
std::map<std::string, std::optional<std::string>> rowsOf(const fs::path& file) {
    SqliteDatabase db;
    std::string error;
    EXPECT_TRUE(db.open(file.string(), error)) << error;
    // Another connection sees only what has been committed. A NULL in the value column becomes an
    // empty optional, which differs from an empty text. The statement is declared after the
    // connection and so is finished before it closes.
    SqliteStatement select(db, "SELECT name, value FROM properties ORDER BY name");
    EXPECT_TRUE(select.ok()) << select.error();
    std::map<std::string, std::optional<std::string>> rows;
    while (select.step() == SqliteStatement::Step::Row) rows[*select.columnText(0)] = select.columnText(1);
    return rows;
}

class Store : public ::testing::Test {
protected:
    fs::path file() const { return env.dir() / "properties.db"; }
    // Asked for at each use and not held, because a test may end the run and go on with the next
    // one.
    PropertiesHolder& store() { return PropertiesHolder::instance(); }

    test::StoreTestServices env;
};

TEST_F(Store, FirstRequestCreatesFileAndTableThenCompletesLater) {
    ASSERT_FALSE(fs::exists(file()));
    Recorder rec(store());
    store().getValue("terminal_data");
    EXPECT_TRUE(rec.events.empty()) << "a completion must never arrive inside the call";
    env.loop.runUntilIdle();

    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].kind, PropertiesEvent::READ_RESULT);
    EXPECT_EQ(rec.events[0].data.name, "terminal_data");
    // A name that was never written still gets its result, without a value. Asking for it adds no
    // row, as the empty table below shows.
    EXPECT_FALSE(rec.events[0].data.value.has_value());
    EXPECT_TRUE(store().isOpen());
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_TRUE(rowsOf(file()).empty());
    EXPECT_TRUE(env.log.contains(fs::absolute(file()).string()));
    EXPECT_TRUE(env.log.contains("Database is opened"));

    // Open now: still delivered later, also for a request made inside a handler.
    bool chainedDone = false;
    // The local's address serves as the key. The handler removes itself while it is being called
    // and then asks for a read, which must not be delivered before the handler returns: the count
    // of reads is still the 1 from the first part.
    store().subscribe(PropertiesEvent::WRITE_RESULT, &chainedDone, [&](const PropertiesEvent&) {
        store().unsubscribe(PropertiesEvent::WRITE_RESULT, &chainedDone);
        store().getValue("k");
        EXPECT_EQ(rec.of(PropertiesEvent::READ_RESULT).size(), 1u);
        chainedDone = true;
    });
    store().setValue("k", "v");
    EXPECT_EQ(rec.events.size(), 1u);
    env.loop.runUntilIdle();
    EXPECT_TRUE(chainedDone);
    // The three are the read of terminal_data, the write of k and the read of k asked for inside
    // the handler.
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[2].data.value, std::optional<std::string>("v"));
}

TEST_F(Store, WrittenTextsReadBackExactly) {
    // Quotes and the DROP TABLE text would break a statement put together from the values. The
    // last case has its quotes in the name, which must be handled as carefully as the value.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"marker", "1101"},
        {"quotes", "it's \"quoted\" ''; DROP TABLE properties; --"},
        {"record", "10000#20000#0#1700000000#3#0"},
        {"lines and unicode", "a\nb\r\n\tc \xC3\xA9\xE2\x82\xAC"},
        {"long", std::string(100000, 'x')},
        {"it's a \"key\"", "key with quotes"},
    };
    Recorder rec(store());
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        rec.events.clear();
        store().setValue(name, value);
        // The write is completed before the read is asked for, so each case gives exactly one
        // write result followed by one read result.
        env.loop.runUntilIdle();
        store().getValue(name);
        env.loop.runUntilIdle();
        ASSERT_EQ(rec.events.size(), 2u);
        EXPECT_EQ(rec.events[0].kind, PropertiesEvent::WRITE_RESULT);
        EXPECT_EQ(rec.events[0].data.name, name);
        EXPECT_EQ(rec.events[0].data.value, std::optional<std::string>(value));
        EXPECT_EQ(rec.events[1].kind, PropertiesEvent::READ_RESULT);
        EXPECT_EQ(rec.events[1].data.name, name);
        ASSERT_TRUE(rec.events[1].data.value.has_value()) << "an empty text is a value, not an absent one";
        EXPECT_EQ(*rec.events[1].data.value, value);
    }
    // Seven different names leave seven rows: no case overwrote another and the table was not
    // dropped.
    EXPECT_EQ(rowsOf(file()).size(), cases.size());
}

TEST_F(Store, OverlappingWritesLeaveTheLaterValueAndCompleteWithTheLatestRequest) {
    Recorder rec(store());
    // Opens the database first, so the two writes below meet an open store and not the queue kept
    // while it opens.
    store().getValue("warm-up");
    env.loop.runUntilIdle();
    rec.events.clear();

    store().setValue("terminal_data", "first");
    store().setValue("terminal_data", "second");
    env.loop.runUntilIdle();
    // Both requests are made before the loop runs. Each gets a completion of its own, but by then
    // the latest value is "second", so the first request reports that as well and not "first".
    ASSERT_EQ(rec.events.size(), 2u);
    for (const auto& e : rec.events) {
        EXPECT_EQ(e.kind, PropertiesEvent::WRITE_RESULT);
        EXPECT_EQ(e.data.name, "terminal_data");
        EXPECT_EQ(e.data.value, std::optional<std::string>("second"));
    }
    const auto rows = rowsOf(file());
    // One row, since the warm-up read stored nothing under its name.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at("terminal_data"), std::optional<std::string>("second"));
}

TEST_F(Store, KindsAreSeparateAndSubscribingTwiceDeliversOnce) {
    int reads = 0, writes = 0, unsubscribedCalls = 0;
    // Only the addresses matter: three separate objects give three different keys, whatever their
    // values.
    const int readKey = 0, writeKey = 0, goneKey = 0;
    store().subscribe(PropertiesEvent::READ_RESULT, &readKey, [&](const PropertiesEvent& e) {
        EXPECT_EQ(e.kind, PropertiesEvent::READ_RESULT);
        ++reads;
    });
    // The same kind and key as above. Both handlers add to reads, so if the two were kept, one
    // read would count 2 and not the 1 expected below.
    store().subscribe(PropertiesEvent::READ_RESULT, &readKey, [&](const PropertiesEvent&) { ++reads; });
    store().subscribe(PropertiesEvent::WRITE_RESULT, &writeKey, [&](const PropertiesEvent& e) {
        EXPECT_EQ(e.kind, PropertiesEvent::WRITE_RESULT);
        ++writes;
    });
    store().subscribe(PropertiesEvent::WRITE_RESULT, &goneKey,
                      [&](const PropertiesEvent&) { ++unsubscribedCalls; });
    store().unsubscribe(PropertiesEvent::WRITE_RESULT, &goneKey);
    store().unsubscribe(PropertiesEvent::READ_RESULT, &writeKey); // not subscribed there: no effect

    store().setValue("a", "1");
    env.loop.runUntilIdle();
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(writes, 1);
    store().getValue("a");
    env.loop.runUntilIdle();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(unsubscribedCalls, 0);
}

TEST_F(Store, RequestsWhileOpeningKeepOnlyTheLatestReadAndNoWriteIsLost) {
    Recorder rec(store());
    // All four requests come before the first run of the loop, while the database is not open yet.
    // The read of b takes the place of the read of a, which gets no result, while both x and y
    // must reach the file.
    store().getValue("a");
    store().setValue("x", "1");
    store().getValue("b");
    store().setValue("y", "2");
    env.loop.runUntilIdle();

    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events[0].kind, PropertiesEvent::READ_RESULT) << "kinds run in the order first requested";
    EXPECT_EQ(rec.events[0].data.name, "b");
    EXPECT_FALSE(rec.events[0].data.value.has_value());
    ASSERT_EQ(rec.of(PropertiesEvent::READ_RESULT).size(), 1u);
    // At least one and not exactly two: how many completions the waiting writes give is left open
    // here. The first of them reports the latest request, y with "2".
    ASSERT_GE(rec.of(PropertiesEvent::WRITE_RESULT).size(), 1u);
    EXPECT_EQ(rec.events[1].data.name, "y");
    EXPECT_EQ(rec.events[1].data.value, std::optional<std::string>("2"));
    const auto rows = rowsOf(file());
    EXPECT_EQ(rows.at("x"), std::optional<std::string>("1"));
    EXPECT_EQ(rows.at("y"), std::optional<std::string>("2"));
}

TEST_F(Store, ReopeningOnALaterRunKeepsTheRows) {
    {
        // A file from an earlier version of the data, written by another connection.
        SqliteDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(file().string(), error));
        ASSERT_TRUE(db.exec("CREATE TABLE properties (name TEXT PRIMARY KEY, value TEXT);"
                            "INSERT INTO properties VALUES ('notifications_data', '1101');",
                            error))
            << error;
    }
    // Adds a row to a table the store did not create, so the next run has to find one row from
    // each writer.
    store().setValue("terminal_data", "saved");
    env.loop.runUntilIdle();
    env.restartRun();

    Recorder rec(store());
    store().getValue("notifications_data");
    env.loop.runUntilIdle();
    store().getValue("terminal_data");
    env.loop.runUntilIdle();
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[0].data.value, std::optional<std::string>("1101"));
    EXPECT_EQ(rec.events[1].data.value, std::optional<std::string>("saved"));
    // The log outlives the restart, so there is one line for each of the two runs. The connections
    // opened by the test itself add none.
    EXPECT_EQ(env.logCount("Database is opened"), 2u);

    SqliteDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(file().string(), error));
    // SQLite records the write-ahead mode in the database file, so a new connection can ask for
    // it.
    SqliteStatement mode(db, "PRAGMA journal_mode");
    ASSERT_EQ(mode.step(), SqliteStatement::Step::Row);
    EXPECT_EQ(mode.columnText(0), std::optional<std::string>("wal"));
}

// ---- faults ----

struct FaultCase {
    const char* name;
    // Makes the fault; returns the storage folder to use.
    std::function<fs::path(const fs::path& dir)> make;
    // Looked for as a part of the store's reason, so the rest of the text is free to change.
    const char* reasonFragment;
    // Clears the fault, as the player or the system would.
    std::function<void(const fs::path& dir)> clear;
};

TEST_F(Store, FaultsReportTheReasonLeaveTheFileAloneAndRetryUntilCleared) {
    const std::vector<FaultCase> cases = {
        {"not a database",
         [](const fs::path& dir) {
             // The stream is a temporary and is closed before the folder is returned. The text has
             // no SQLite header, so the file is refused as a database.
             std::ofstream(dir / "properties.db", std::ios::binary)
                 << std::string(4096, 'Q') << "not sqlite\n";
             return dir;
         },
         "not a database", [](const fs::path& dir) { fs::rename(dir / "properties.db", dir / "kept.db"); }},
        {"table of another layout",
         [](const fs::path& dir) {
             SqliteDatabase db;
             std::string error;
             EXPECT_TRUE(db.open((dir / "properties.db").string(), error));
             // A sound database with a table of the right name but with the columns id and data in
             // place of name and value. Clearing the fault renames that table, which frees the
             // name and keeps the player's rows.
             EXPECT_TRUE(db.exec("CREATE TABLE properties (id INTEGER PRIMARY KEY, data BLOB);"
                                 "INSERT INTO properties VALUES (1, x'00ff');",
                                 error));
             return dir;
         },
         "another layout",
         [](const fs::path& dir) {
             SqliteDatabase db;
             std::string error;
             EXPECT_TRUE(db.open((dir / "properties.db").string(), error));
             EXPECT_TRUE(db.exec("ALTER TABLE properties RENAME TO old_properties", error)) << error;
         }},
        {"folder that cannot be created",
         [](const fs::path& dir) {
             // A plain file where a parent folder is needed makes the creation fail for any user,
             // while missing permissions would not stop an administrator.
             std::ofstream(dir / "blocker") << "a file where the folder should be";
             return dir / "blocker" / "storage";
         },
         "cannot open the database",
         [](const fs::path& dir) {
             fs::remove(dir / "blocker");
             fs::create_directories(dir / "blocker" / "storage");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.restartRun(); // a store of the case's own
        test::TempDir dir("tavrenne-store-fault");
        const fs::path storage = c.make(dir.path());
        // Set before the first request of the new run, which is what makes the store open its
        // file.
        env.services.storageDir = storage.string();
        const fs::path db = storage / "properties.db";
        const bool existed = fs::exists(db);
        // Compared again after several failed attempts. Opening would normally switch the journal
        // mode or create the table, and any trace of that would show as a changed byte.
        const std::string before = existed ? readFile(db) : "";

        std::vector<PropertiesFailure> failures;
        store().onFailure = [&](const PropertiesFailure& f) { failures.push_back(f); };
        Recorder rec(store());
        // Two writes to one name while the database cannot be opened. They wait as one, so after
        // the fault clears there is a single completion, with "rec2".
        store().setValue("terminal_data", "rec1");
        store().setValue("terminal_data", "rec2");
        env.loop.runUntilIdle();
        // Long enough for three further attempts, each failing for the same reason. The single
        // report checked below depends on there having been repeats.
        env.loop.advance(3 * PropertiesHolder::kRetryDelayMs);

        EXPECT_TRUE(rec.events.empty());
        EXPECT_FALSE(store().isOpen());
        ASSERT_TRUE(store().lastFailure().has_value());
        EXPECT_EQ(store().lastFailure()->path, fs::absolute(db).string());
        EXPECT_NE(store().lastFailure()->reason.find(c.reasonFragment), std::string::npos)
            << store().lastFailure()->reason;
        EXPECT_EQ(failures.size(), 1u) << "one report per reason, not one per retry";
        EXPECT_TRUE(env.log.contains(store().lastFailure()->reason));
        if (existed) {
            EXPECT_EQ(readFile(db), before) << "the file must stay exactly as it was";
        }

        c.clear(dir.path());
        // One period is enough, because the store keeps trying without a new request.
        env.loop.advance(PropertiesHolder::kRetryDelayMs);
        ASSERT_EQ(rec.events.size(), 1u);
        EXPECT_EQ(rec.events[0].kind, PropertiesEvent::WRITE_RESULT);
        EXPECT_EQ(rec.events[0].data.value, std::optional<std::string>("rec2"));
        EXPECT_FALSE(store().lastFailure().has_value());
        EXPECT_EQ(rowsOf(db).at("terminal_data"), std::optional<std::string>("rec2"));
        env.restartRun(); // the store ends before its folder goes
    }
}

TEST_F(Store, WritesFailingOnALockAreRetriedWithTheLatestValues) {
    store().setBusyTimeoutMs(10);
    Recorder rec(store());
    // Written before the lock is taken, so the file and its table exist and there is a committed
    // value for the read further down.
    store().setValue("terminal_data", "v0");
    env.loop.runUntilIdle();
    ASSERT_EQ(rec.events.size(), 1u);
    rec.events.clear();

    SqliteDatabase other;
    std::string error;
    ASSERT_TRUE(other.open(file().string(), error));
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE", error)) << error; // holds the write lock

    store().setValue("terminal_data", "v1");
    store().setValue("notifications_data", "1101");
    env.loop.runUntilIdle();
    // Comes after v1 has failed and before the retry. The retry has to take the value current at
    // that moment, and v1 must not reach the file later.
    store().setValue("terminal_data", "v2");
    env.loop.advance(PropertiesHolder::kRetryDelayMs); // a retry while still locked fails again
    EXPECT_TRUE(rec.events.empty());
    ASSERT_TRUE(store().lastFailure().has_value());
    EXPECT_NE(store().lastFailure()->reason.find("locked"), std::string::npos)
        << store().lastFailure()->reason;

    // Reads are not held up by another writer.
    store().getValue("terminal_data");
    env.loop.runUntilIdle();
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].data.value, std::optional<std::string>("v0"));
    rec.events.clear();

    ASSERT_TRUE(other.exec("ROLLBACK", error)) << error;
    env.loop.advance(PropertiesHolder::kRetryDelayMs);
    // One completion for each waiting name, terminal_data and notifications_data, and not one for
    // each of the three setValue calls.
    EXPECT_EQ(rec.of(PropertiesEvent::WRITE_RESULT).size(), 2u);
    EXPECT_FALSE(store().lastFailure().has_value());
    const auto rows = rowsOf(file());
    EXPECT_EQ(rows.at("terminal_data"), std::optional<std::string>("v2"));
    EXPECT_EQ(rows.at("notifications_data"), std::optional<std::string>("1101"));

    // Nothing is retried once everything is written.
    rec.events.clear();
    env.loop.advance(5 * PropertiesHolder::kRetryDelayMs);
    EXPECT_TRUE(rec.events.empty());
}

} // namespace
