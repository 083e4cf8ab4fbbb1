// The saved record against damage while the game runs and between runs: a save that
// fails is shown over the page until one succeeds; quitting while saves fail keeps the
// latest record in properties.unsaved, which the next start takes up; a database file
// moved, deleted, replaced, cut or overwritten is followed by the latest values written
// to a database at the path; a properties.db that cannot be opened is moved aside and
// the game starts again from the kept copy; a -shm file cut short does not fault.
#include "StartupTestEnv.h"
#include "StoredValue.h"
#include "TestSupport.h"
#include "app/SqliteDatabase.h"
#include "app/SqliteWorker.h"
#include "app/StoreCopy.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace tav::test {
namespace {

namespace fs = std::filesystem;

// The three texts differ from the first field on (4321, 5555, 6060), so a comparison that passes
// with one of them cannot have passed with another.
const std::string kFirst = "4321#19000#1,2,3,100#0#1#2";
const std::string kSecond = "5555#18000.5#0,0,1,200#1#0#3";
const std::string kThird = "6060#17000#0,0,0,-1#0#0#-1";

// Truncates and refills the file in place, so the path keeps the same file and a store that has it
// open sees the change. The stream is a temporary and closes at the end of the statement, so the
// bytes are out before the caller goes on.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The extension test leaves out companions such as a "-wal" file of the same name, whose extension
// is ".db-wal". Directory order is unspecified, so callers check the size before they look at the
// first entry.
std::vector<fs::path> movedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(PropertiesHolder::kDamagedPrefix, 0) == 0 && e.path().extension() == ".db")
            found.push_back(e.path());
    }
    return found;
}

// One folder, several runs of the start-up on it.
class Runs {
public:
    // Also runs after a test has quit by itself: the application pointer is then empty and its
    // reset does nothing.
    ~Runs() { quit(); }

    fs::path dir() const { return t.env.storage->path(); }
    // Absolute, because the store's log lines and the banner are searched for this exact text.
    fs::path db() const { return fs::absolute(dir() / "properties.db"); }
    fs::path kept() const { return dir() / StoreCopy::kKeptFileName; }
    fs::path unsaved() const { return dir() / StoreCopy::kUnsavedFileName; }

    // Starts and waits until the shell is up (through retries and the splash's notice).
    void start(std::int64_t waitMs = 0) {
        t.start();
        t.settle();
        // With the default of 0 nothing is advanced here, so after a recovery the splash is still
        // up and its status can be read. The caller then moves the clock on.
        if (waitMs) t.env.loop.advance(waitMs);
    }
    void startAndWaitForShell() {
        t.start();
        // Gives up after 20 steps of 500 ms, that is 10000 ms of the loop's clock, and reports
        // nothing, so the caller has to check isStarted itself.
        for (int i = 0; i < 20 && !t.app->isStarted(); ++i) t.env.loop.advance(500);
    }
    // Needs a started shell. Returning means only that the write was tried: with the database
    // locked the record is still waiting in the store.
    void save(const std::string& record) {
        t.shell->args.saveData(record);
        t.settle();
    }
    // The game quits: the application, then its run (the store finishes its writes);
    // the next start is a new process on the same folder.
    void quit() {
        // The application pointer stays empty until the next start, a state that bannerShows
        // allows for.
        t.app.reset();
        t.env.restartRun();
    }
    // False covers four states: no application, no banner, a hidden banner, or another text. An
    // empty fragment matches any banner that is shown.
    bool bannerShows(const std::string& fragment) const {
        const StoreBanner* b = t.app ? t.app->storeBanner() : nullptr;
        return b && b->isShown() && b->text().find(fragment) != std::string::npos;
    }

    // One environment serves all the runs, so the folder, the clock and the log outlive a quit. A
    // log check may therefore be met by a line from an earlier run.
    StartupTestEnv t;
};

// Each case is two runs on one folder: the first leaves a database and a kept copy with the same
// record, the second starts on the damaged database. A file of 0 bytes is a valid empty database
// to SQLite, so that case loses its values but has nothing to move aside.
TEST(StoreRecovery, ADamagedDatabaseIsMovedAsideAndTheGameStartsAgainFromTheKeptRecord) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& db)> damage;
        bool movedAside; // the file could not be opened as a database
    };
    const std::vector<Case> cases = {
        {"cut to 0 bytes", [](const fs::path& db) { fs::resize_file(db, 0); }, false},
        {"first 100 bytes overwritten",
         [](const fs::path& db) {
             std::string bytes = readBytes(db);
             // Writes 0xa5, 0xa4, 0xa7 and so on over the text that marks a SQLite file, so SQLite
             // no longer takes it for a database.
             for (int i = 0; i < 100; ++i) bytes[i] = static_cast<char>(0xa5 ^ i);
             writeBytes(db, bytes);
         },
         true},
        {"overwritten by something else", [](const fs::path& db) { writeBytes(db, std::string(6000, 'x')); },
         true},
        {"cut in the middle of a page",
         [](const fs::path& db) { fs::resize_file(db, fs::file_size(db) / 2 + 100); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runs r;
        r.start();
        ASSERT_TRUE(r.t.app->isStarted());
        r.save(kFirst);
        r.quit();
        ASSERT_EQ(storedValue(r.db()), kFirst);
        ASSERT_TRUE(fs::exists(r.kept()));

        c.damage(r.db());
        // Read after the damage and before the start, since these are the bytes the moved file
        // must still hold.
        const std::string damaged = readBytes(r.db());
        r.start();
        ASSERT_NE(r.t.app->clientPreloader(), nullptr) << "the splash stays to say what was recovered";
        // Taken as a copy before the clock moves, because the start goes on afterwards and the
        // status is needed again further down.
        const std::string status = r.t.app->clientPreloader()->status();
        EXPECT_NE(status.find("Recovered the record saved at 2024-01-01 00:00:00 UTC from properties.kept"),
                  std::string::npos)
            << status;
        r.t.env.loop.advance(TavrenneAndroid::kRecoveryOnSplashMs);
        ASSERT_TRUE(r.t.app->isStarted());
        EXPECT_EQ(r.t.shell->args.terminalData, kFirst);
        EXPECT_EQ(storedValue(r.db()), kFirst);
        EXPECT_EQ(storedValue(r.db(), "notifications_data"), "1101");
        EXPECT_TRUE(r.bannerShows("Recovered the record"));
        const auto aside = movedAside(r.dir());
        if (c.movedAside) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readBytes(aside[0]), damaged) << "moved aside, never changed";
            EXPECT_NE(status.find(aside[0].filename().string()), std::string::npos) << status;
        } else {
            EXPECT_TRUE(aside.empty());
        }
        // One more save shows that the recovered database can be written as well as read.
        r.save(kSecond);
        EXPECT_EQ(storedValue(r.db()), kSecond);
    }
}

TEST(StoreRecovery, DamageWhileTheGameRunsIsFollowedByTheLatestRecordInADatabaseAtThePath) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& db)> damage;
        const char* notice; // on the banner and in the log
    };
    const std::vector<Case> cases = {
        {"deleted", [](const fs::path& db) { fs::remove(db); }, ""},
        {"moved", [](const fs::path& db) { fs::rename(db, db.parent_path() / "elsewhere.db"); },
         "is not the file the store had open"},
        {"replaced by an older database",
         [](const fs::path& db) {
             const fs::path older = db.parent_path() / "older.db";
             {
                 // The inner scope closes this connection before the rename, so a finished file
                 // takes over the path. A failed ASSERT here leaves only the lambda, not the test.
                 SqliteDatabase d;
                 std::string error;
                 ASSERT_TRUE(d.open(older.string(), error));
                 ASSERT_TRUE(
                     d.exec("CREATE TABLE properties (name TEXT PRIMARY KEY, value TEXT);"
                            "INSERT INTO properties VALUES ('terminal_data', '10000#20000#0,0,0,-1#0#0#-1');",
                            error));
             }
             fs::rename(older, db);
         },
         "is not the file the store had open"},
        {"cut to 0 bytes", [](const fs::path& db) { fs::resize_file(db, 0); }, "had lost values"},
        {"first 100 bytes overwritten",
         [](const fs::path& db) {
             std::string bytes = readBytes(db);
             // The header of a SQLite database is its first 100 bytes, so this wipes the header
             // and leaves the pages after it.
             bytes.replace(0, 100, std::string(100, '\x7f'));
             writeBytes(db, bytes);
         },
         "moved aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runs r;
        r.start();
        r.save(kFirst);
        ASSERT_EQ(storedValue(r.db()), kFirst);

        c.damage(r.db());
        r.save(kSecond);
        // The save above may be the one that runs into the damage. Two retry periods leave time
        // for that failure and for a later attempt that writes the values.
        r.t.env.loop.advance(2 * PropertiesHolder::kRetryDelayMs);
        EXPECT_EQ(storedValue(r.db()), kSecond);
        EXPECT_EQ(storedValue(r.db(), "notifications_data"), "1101") << "every value, not only the record";
        EXPECT_TRUE(r.t.env.log.contains("PropertiesHolder->" + r.db().string()));
        // Looks at the first character: the deleted case has an empty text and so expects no
        // particular notice.
        if (*c.notice) {
            EXPECT_TRUE(r.t.env.log.contains(c.notice));
            EXPECT_TRUE(r.bannerShows(c.notice)) << "the player is told";
        }
        EXPECT_FALSE(PropertiesHolder::instance().lastFailure().has_value());

        r.quit();
        r.start();
        ASSERT_TRUE(r.t.app->isStarted());
        EXPECT_EQ(r.t.shell->args.terminalData, kSecond) << "the next start finds it";
    }
}

TEST(StoreRecovery, ASaveFailingDuringPlayIsShownUntilOneSucceedsAndQuittingKeepsTheLatestRecord) {
    Runs r;
    // A write that meets a lock gives up after 10 ms, so the failing attempts below do not hold up
    // the test.
    PropertiesHolder::instance().setBusyTimeoutMs(10);
    r.start();
    r.save(kFirst);
    EXPECT_FALSE(r.t.app->storeBanner()->isShown());

    // This second connection plays another program on the same file. It is held by a pointer so
    // that it can be closed at a chosen point, before the next start.
    auto other = std::make_unique<SqliteDatabase>();
    std::string error;
    ASSERT_TRUE(other->open(r.db().string(), error));
    ASSERT_TRUE(other->exec("BEGIN IMMEDIATE", error)) << error; // saves cannot take the write lock
    r.save(kSecond);
    // The same banner has to carry three things: the fixed warning, SQLite's reason and the path
    // of the file.
    EXPECT_TRUE(r.bannerShows(TavrenneAndroid::kNotSavingText));
    EXPECT_TRUE(r.bannerShows("locked"));
    EXPECT_TRUE(r.bannerShows(r.db().string()));
    r.t.env.loop.advance(3 * PropertiesHolder::kRetryDelayMs);
    EXPECT_TRUE(r.bannerShows(TavrenneAndroid::kNotSavingText)) << "the retries fail as well";

    ASSERT_TRUE(other->exec("ROLLBACK", error));
    r.t.env.loop.advance(PropertiesHolder::kRetryDelayMs);
    EXPECT_FALSE(r.t.app->storeBanner()->isShown()) << "gone once a save succeeds";
    EXPECT_EQ(storedValue(r.db()), kSecond);

    // Quitting in the middle of a fault: one more try, then properties.unsaved.
    ASSERT_TRUE(other->exec("BEGIN IMMEDIATE", error)) << error;
    r.save(kThird);
    EXPECT_TRUE(r.bannerShows(TavrenneAndroid::kNotSavingText));
    r.t.env.loop.advance(1000);
    r.quit();
    EXPECT_TRUE(r.t.env.log.contains("the latest values are kept in " + r.unsaved().string()));
    std::string why;
    const auto copy = StoreCopy::readFile(r.unsaved().string(), why);
    ASSERT_TRUE(copy.has_value()) << why;
    EXPECT_EQ(copy->values.at("terminal_data"), kThird);
    // The two files now disagree: the database holds kSecond and properties.unsaved holds kThird.
    // The next start has to choose between them.
    EXPECT_EQ(storedValue(r.db()), kSecond);
    // Closing the connection drops its open transaction and with it the write lock. Otherwise the
    // next start could not write kThird to the database.
    other.reset();

    r.t.env.loop.advance(60000);
    // Set again for the store of the new run.
    PropertiesHolder::instance().setBusyTimeoutMs(10);
    r.start();
    ASSERT_NE(r.t.app->clientPreloader(), nullptr);
    EXPECT_NE(r.t.app->clientPreloader()->status().find("from properties.unsaved"), std::string::npos)
        << r.t.app->clientPreloader()->status();
    r.t.env.loop.advance(TavrenneAndroid::kRecoveryOnSplashMs);
    ASSERT_TRUE(r.t.app->isStarted());
    EXPECT_EQ(r.t.shell->args.terminalData, kThird) << "the newer of the two";
    EXPECT_EQ(storedValue(r.db()), kThird);
    EXPECT_FALSE(fs::exists(r.unsaved())) << "taken up once";
}

TEST(StoreRecovery, AnUnsavedCopyOlderThanTheKeptOneIsNotTaken) {
    Runs r;
    r.start();
    r.save(kFirst);
    r.quit();
    std::string why;
    auto kept = StoreCopy::readFile(r.kept().string(), why);
    ASSERT_TRUE(kept.has_value()) << why;
    // Built from the kept copy, so the file is well formed and can be turned down only for its
    // age. With the kept copy saved at T, this one says T - 1000 ms, and its different record
    // would show if it were taken.
    StoreCopy older = *kept;
    older.savedMs -= 1000;
    older.values["terminal_data"] = kThird;
    std::string error;
    ASSERT_TRUE(StoreCopy::writeFileAtomically(r.unsaved().string(), older.encode(), error)) << error;

    r.start();
    ASSERT_TRUE(r.t.app->isStarted()) << "nothing was recovered, so the splash does not wait";
    EXPECT_EQ(r.t.shell->args.terminalData, kFirst);
    EXPECT_TRUE(r.t.env.log.contains("is older than the kept copy"));
}

// Random damage to either copy, between two runs: the second run always starts, with
// the record of the first, and nothing is deleted. One exception is named: damage
// that leaves a sound database whose record reads as another text cannot be told
// from a save (SQLite keeps no checksum of a row), so that text is what starts.
TEST(StoreRecovery, RandomDamageToEitherCopyNeverLosesTheRecord) {
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937_64 rng(20261224);
    // Both ends are included, so an index is drawn up to size() - 1, and lo must not exceed hi.
    // That is why the bytes are asserted to be non-empty before the first draw.
    auto uniform = [&](std::size_t lo, std::size_t hi) {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
    };
    int databaseDamaged = 0, keptDamaged = 0, undetectable = 0;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Runs r;
        r.start();
        // A new record each round, so nothing left from another round could pass: round 7 saves
        // "1259#20000#0,0,2,-1#0#0#3" (1000 + 7 * 37, 7 % 5, 7 % 4).
        const std::string record = std::to_string(1000 + round * 37) + "#20000#0,0," +
                                   std::to_string(round % 5) + ",-1#0#0#" + std::to_string(round % 4);
        r.save(record);
        r.quit();

        // Even rounds damage the database and odd rounds the kept copy, so the other one is left
        // whole for the start to use.
        const bool database = round % 2 == 0;
        const fs::path target = database ? r.db() : r.kept();
        std::string bytes = readBytes(target);
        ASSERT_FALSE(bytes.empty());
        switch (uniform(0, 4)) {
        case 0:
            // The new length is at most size() - 1, so at least one byte is lost, and it may be 0.
            bytes.resize(uniform(0, bytes.size() - 1));
            break; // cut
        case 1: {  // random bytes over a range
            const std::size_t at = uniform(0, bytes.size() - 1);
            // Stops at the end of the file: in 8192 bytes with at = 8100, n is at most 92.
            const std::size_t n = uniform(1, std::min<std::size_t>(200, bytes.size() - at));
            for (std::size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(uniform(0, 255));
            break;
        }
        case 2: { // one flipped bit
            const std::size_t at = uniform(0, bytes.size() - 1);
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << uniform(0, 7)));
            break;
        }
        case 3: // zeros over a range
            // Runs from a random place to the end of the file. Bytes that were zero already stay
            // the same, so this may change nothing.
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(uniform(0, bytes.size() - 1)), bytes.end(),
                      '\0');
            break;
        default: // garbage appended
            bytes += std::string(uniform(1, 5000), static_cast<char>(uniform(0, 255)));
            break;
        }
        writeBytes(target, bytes);
        (database ? databaseDamaged : keptDamaged)++;

        // What the damaged database itself still reads as (on a copy, so it stays as it is).
        std::optional<std::string> readable;
        // Stays empty when the probe cannot be opened or fails the check, and the saved record is
        // then what must start. A damaged kept copy needs no probe, since the database still holds
        // the record.
        if (database) {
            const fs::path probe = r.dir() / "probe.db";
            writeBytes(probe, bytes);
            sqlite3* c = nullptr;
            if (sqlite3_open_v2(probe.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* s = nullptr;
                bool sound = false;
                // SQLite opens a file lazily, so damage often shows only here. quick_check gives
                // the single row "ok" when it finds nothing. If the prepare fails, s stays null,
                // which sqlite3_finalize accepts.
                if (sqlite3_prepare_v2(c, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
                    sqlite3_step(s) == SQLITE_ROW)
                    sound = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
                sqlite3_finalize(s);
                sqlite3_close(c);
                if (sound) readable = storedValue(probe);
            } else {
                // A failed open usually still hands back a handle, which has to be closed too.
                sqlite3_close(c);
            }
            fs::remove(probe);
        }

        r.startAndWaitForShell();
        ASSERT_TRUE(r.t.app->isStarted()) << "never left on the splash";
        std::string expected = record;
        if (readable && *readable != record) {
            expected = *readable;
            ++undetectable;
        }
        EXPECT_EQ(r.t.shell->args.terminalData, expected);
        // Unchanged bytes mean the start took the file as it was. Any difference means another
        // database is at the path, and the damaged one must then be found under its new name, byte
        // for byte.
        if (database && readBytes(r.db()) != bytes) {
            const auto aside = movedAside(r.dir());
            ASSERT_EQ(aside.size(), 1u) << "a database that is replaced is moved aside, not deleted";
            EXPECT_EQ(readBytes(aside[0]), bytes);
        }
        r.save(kSecond);
        EXPECT_EQ(storedValue(r.db()), kSecond);
    }
    // Guards against a change to the loop that would leave one of the two copies untested.
    EXPECT_GT(databaseDamaged, 0);
    EXPECT_GT(keptDamaged, 0);
    // Reported and not checked, since the number depends on where the random damage falls.
    RecordProperty("undetectable", undetectable);
}

// Cutting the -shm file short while the game runs: the next save must not fault.
bool savesWithACutShm() {
    Runs r;
    r.start();
    r.save(kFirst);
    // SQLite names its shared-memory index and its write-ahead log by adding these endings to the
    // database's path.
    const fs::path shm = r.db().string() + "-shm";
    const fs::path wal = r.db().string() + "-wal";
    // Round 0 empties the -shm file, round 1 empties it again and puts 32 zero bytes in place of
    // the log, and round 2 leaves 100 wrong bytes. The file is shortened in place under the
    // running store: touching a mapped page past the new end would raise a bus error.
    for (int i = 0; i < 3; ++i) {
        writeBytes(shm, std::string(i == 2 ? 100 : 0, 'z')); // empty, or short and wrong
        if (i == 1) writeBytes(wal, std::string(32, '\0'));
        r.save(std::to_string(100 + i) + "#20000#0,0,0,-1#0#0#-1");
        if (storedValue(r.db()) != std::to_string(100 + i) + "#20000#0,0,0,-1#0#0#-1") return false;
    }
    r.quit();
    r.start();
    return r.t.app->isStarted() && r.t.shell->args.terminalData == "102#20000#0,0,0,-1#0#0#-1";
}

TEST(StoreRecoveryDeathTest, ACutShmFileDoesNotFaultTheNextSave) {
    // This style runs the child as a fresh start of the test program instead of going on from a
    // bare fork, which matters when threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The check runs in a child process, so a fault ends the child and fails this test alone. The
    // result comes back as the exit code: 0 when every save was read back, 3 when one was not.
    EXPECT_EXIT(std::_Exit(savesWithACutShm() ? 0 : 3), ::testing::ExitedWithCode(0), "");
}

TEST(StoreRecovery, AStoreJobThatThrowsIsLogged) {
    HeadlessServices env;
    // Declared after env, so it is destroyed first, while the loop it was given still exists.
    SqliteWorker worker;
    worker.submit(env.loop, [](SqliteDatabase&) -> Task { throw std::runtime_error("the disk said no"); });
    env.loop.runUntilIdle();
    EXPECT_TRUE(env.log.contains("SqliteWorker->a store job failed and was dropped: the disk said no"));
}

} // namespace
} // namespace tav::test
