// The saved values beside the terminal record: read whole before the shell is built,
// written at the end of the turn with the latest value of each key, and never at the
// cost of another key or of the record.
#include "state/SavedValues.h"
#include "StartupTestEnv.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// The tests treat this record as one opaque string and compare it whole, so a single changed
// character in what the start-up hands on would fail them.
const char* const kRecord = "4321#19000#1,2,3,100#0#1#2";

// Values are seeded through a first run's store, and restartRun() then drops that run, so what
// SavedValues gives later must have come back from the file.
TEST(SavedValues, TheStartReadsEverySavedValueBeforeTheShellIsBuilt) {
    StartupTestEnv t;
    t.storeValue("terminal_data", kRecord);
    t.storeValue("settings", R"({"version":1,"music":40})");
    // An empty string is stored on purpose: it must come back as "" and not as nullopt, which is
    // kept for keys that have no saved value.
    t.storeValue("history", "");
    t.env.restartRun(); // a new process: nothing known in memory

    // start() only constructs the application. The store's answers arrive as the loop advances, so
    // isStarted() is still false until settle().
    t.start();
    EXPECT_FALSE(t.app->isStarted());
    t.settle();
    ASSERT_TRUE(t.app->isStarted());
    EXPECT_EQ(t.shell->args.terminalData, std::optional<std::string>(kRecord));
    SavedValues& saved = SavedValues::instance();
    EXPECT_EQ(saved.value("settings"), std::optional<std::string>(R"({"version":1,"music":40})"));
    EXPECT_EQ(saved.value("history"), std::optional<std::string>("")) << "empty is a value";
    EXPECT_EQ(saved.value("never_written"), std::nullopt);
    EXPECT_EQ(saved.value("terminal_data"), std::nullopt) << "the start-up's own keys are not given";
    EXPECT_EQ(saved.value("notifications_data"), std::nullopt);
}

// Each case makes the same calls at another moment of the run, then ends the run and reads the
// file through a new one.
TEST(SavedValues, KeysWrittenTogetherAllLandWithTheirLatestValues) {
    enum class When { BeforeTheStoreOpens, WhileItOpens, WhileItIsOpen, RightBeforeTheRunEnds };
    struct Case {
        const char* name;
        When when;
    };
    for (const Case& c :
         {Case{"before the store opens", When::BeforeTheStoreOpens},
          Case{"while it opens", When::WhileItOpens}, Case{"while it is open", When::WhileItIsOpen},
          Case{"in the run's last turn", When::RightBeforeTheRunEnds}}) {
        SCOPED_TRACE(c.name);
        StartupTestEnv t;
        // In the first case no application is ever made, so SavedValues has to get its values to
        // the file by itself. In the second, start() is called but the loop is not advanced before
        // the values are set.
        if (c.when != When::BeforeTheStoreOpens) t.start();
        if (c.when == When::WhileItIsOpen || c.when == When::RightBeforeTheRunEnds) {
            t.settle();
            ASSERT_TRUE(t.app->isStarted());
        }
        SavedValues& saved = SavedValues::instance();
        saved.setValue("settings", "first");
        saved.setValue("history", "h1");
        saved.setValue("settings", "second"); // the same turn: only the latest is written
        saved.setValue("session", "s1");
        saved.setValue("terminal_data", "1#1#0,0,0,-1#0#0#-1"); // refused
        EXPECT_EQ(saved.value("settings"), std::optional<std::string>("second")) << "seen at once";
        EXPECT_EQ(saved.value("terminal_data"), std::nullopt);
        // The last case skips this block, so the loop never turns between setValue() and the end
        // of the run. Ending the run must itself write what is queued, and "history" stays at "h1"
        // because "h2" is never set.
        if (c.when != When::RightBeforeTheRunEnds) {
            t.env.loop.advance(1);
            saved.setValue("history", "h2"); // a later turn, while the first ones may be in flight
            t.settle();
        }
        // The application ends before its run, the same order as in the destructor of
        // StartupTestEnv.
        t.app.reset();
        t.env.restartRun();
        const bool late = c.when == When::RightBeforeTheRunEnds;
        EXPECT_EQ(t.storedValue("settings"), std::optional<std::string>("second"));
        EXPECT_EQ(t.storedValue("history"), std::optional<std::string>(late ? "h1" : "h2"));
        EXPECT_EQ(t.storedValue("session"), std::optional<std::string>("s1"));
        // This rules out the refused text alone: it holds when there is no row as well as when the
        // start-up has written a record of its own.
        EXPECT_NE(t.storedValue("terminal_data"), std::optional<std::string>("1#1#0,0,0,-1#0#0#-1"));
        EXPECT_TRUE(t.env.log.contains("\"terminal_data\" is written by the start-up alone"));
    }
}

TEST(SavedValues, ADamagedKeyGivesItsDefaultsAloneAndLeavesTheRecordAsItWas) {
    // Read as version 1, each of these fails for another reason: no JSON at all, an array in place
    // of an object, a version of 7, no version, and a version that is a string and not a number.
    const char* const damages[] = {"not json {", "[1,2,3]", R"({"version":7,"music":40})", R"({"music":40})",
                                   R"({"version":"1"})"};
    for (const char* key : {"settings", "history"}) {
        // The key that is not damaged gets a sound value, so each of the ten combinations also
        // shows that damage does not spread from one key to the other.
        const std::string other = std::string(key) == "settings" ? "history" : "settings";
        for (const char* damage : damages) {
            SCOPED_TRACE(std::string(key) + " = " + damage);
            StartupTestEnv t;
            t.storeValue("notifications_data", "1101");
            t.storeValue("terminal_data", kRecord);
            t.storeValue(key, damage);
            t.storeValue(other, R"({"version":1,"kept":true})");
            t.env.restartRun();

            t.start();
            t.settle();
            ASSERT_TRUE(t.app->isStarted()) << "a damaged key does not hold the start back";
            EXPECT_EQ(t.shell->args.terminalData, std::optional<std::string>(kRecord));
            SavedValues& saved = SavedValues::instance();
            EXPECT_EQ(saved.jsonValue(key, 1), std::nullopt);
            EXPECT_TRUE(
                t.env.log.contains(std::string("SavedValues-> the saved \"") + key + "\" is damaged"));
            const auto kept = saved.jsonValue(other, 1);
            ASSERT_TRUE(kept.has_value()) << "the other key is read as it was";
            // The fallback is false, the opposite of what was stored, so a lost field cannot pass
            // for a kept one.
            EXPECT_EQ(kept->value("kept", false), true);

            // Reading through a new run shows what is in the file, not what the ended run held in
            // memory.
            t.app.reset();
            t.env.restartRun();
            EXPECT_EQ(t.storedValue("terminal_data"), std::optional<std::string>(kRecord));
            EXPECT_EQ(t.storedValue(key), std::optional<std::string>(damage)) << "not overwritten at start";
        }
    }
}

TEST(SavedValues, JsonValuesCarryTheirVersion) {
    StartupTestEnv t;
    t.start();
    t.settle();
    SavedValues& saved = SavedValues::instance();
    // The version is passed apart from the fields. The quotes inside the text check that it is
    // escaped on writing and restored on reading. No loop turn passes before the read below, so
    // the value must be visible at once.
    saved.setJsonValue("settings", 3, {{"music", 25}, {"quote", "a \"b\" 'c'"}});
    const auto read = saved.jsonValue("settings", 3);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value("music", 0), 25);
    EXPECT_EQ(read->value("quote", ""), "a \"b\" 'c'");
    EXPECT_EQ(saved.jsonValue("settings", 2), std::nullopt) << "another version is not read as this one";
}

} // namespace
} // namespace tav::test
