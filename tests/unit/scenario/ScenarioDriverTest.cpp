// The scenario driver as a program: exit codes, failure reports, the scratch folder.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tav::test {
namespace {

// The code stays -1 when the pipe could not be opened or the shell did not exit normally. Exit
// statuses run from 0 to 255, so -1 can never match an expected one.
struct RunResult {
    int code = -1;
    std::string output; // standard output and standard error together
};

// Runs the driver on the script through the shell. The scratch folder's place depends on dir
// alone, so two calls with the same dir meet in the same scratch folder.
RunResult runDriver(const TempDir& dir, const std::string& script) {
    const auto scriptPath = dir.path() / "script.scn";
    { std::ofstream(scriptPath) << script; }
    // The stream above is a temporary, destroyed at the end of its statement, so the script is
    // written out and closed before the driver opens it.
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                            TAVRENNE_SCENARIO_BIN + " --script " + scriptPath.string() + " --scratch " +
                            (dir.path() / "scratch").string() + " 2>&1";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    // Read to the end before closing: a driver with more to say than the pipe holds would
    // otherwise wait or be cut off. The bytes carry no terminating zero, hence the append by
    // count.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.output.append(buf, n);
    const int status = ::pclose(pipe);
    // pclose() gives a wait status, not the exit code, which has to be taken out of it.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ScenarioDriver, ExitCodesAndReports) {
    struct Case {
        std::string script;
        int code;
        std::string output; // a fragment the output must hold
    } cases[] = {
        {"start\nexpect credits 10000\necho done\n", 0, "done"},
        {"# comment\n\nstart\nexpect credits 9999\nexpect maxWin 20000\n", 1,
         "line 4: expect credits: expected 9999, actual 10000"},
        {"start\nexpect noSuchKey absent\nexpect notifications.1101.extra.chips 1000\n", 0, ""},
        {"start\nexpect notifications.9.extra absent\nexpect savedRecord absent\n", 1,
         "line 3: expect savedRecord: expected absent, actual null"},
        {"frobnicate 1\n", 2, "line 1: unknown command \"frobnicate\""},
        {"advance soon\n", 2, "line 1: advance: MS must be a whole number"},
        // Durations are bounded by a year of virtual time, so a script cannot run for ever.
        {"advance 9223372036854775807\n", 2, "line 1: advance: MS must be from 0 to 31536000000"},
        {"advance -1\n", 2, "line 1: advance: MS must be from 0"},
        {"advance 0\nadvance 31536000001\n", 2, "line 2: advance: MS must be from 0"},
        {"advance-until-status 9 99999999999999\n", 2, "advance-until-status: MAX_MS must be from 0"},
        {"press 0 9223372036854775807\n", 2, "press: MS must be from 0"},
        {"restart\n", 2, "not running"},
        {"store-set terminal_data 7#8\nstore-get terminal_data\nstore-get other\n", 0,
         "terminal_data=7#8\nother absent"},
    };
    for (const Case& c : cases) {
        TempDir dir("tavrenne-scenario-test");
        const RunResult r = runDriver(dir, c.script);
        EXPECT_EQ(r.code, c.code) << c.script << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << c.script << r.output;
    }
}

// The script reads the record before setting it. The first run leaves 1#2 behind, so the second
// run, in the same folder, finds the record absent only if the driver cleared it first.
TEST(ScenarioDriver, ScratchFolderIsEmptiedAtStart) {
    TempDir dir("tavrenne-scenario-test");
    const std::string script = "store-get terminal_data\nstore-set terminal_data 1#2\n";
    EXPECT_NE(runDriver(dir, script).output.find("terminal_data absent"), std::string::npos);
    EXPECT_NE(runDriver(dir, script).output.find("terminal_data absent"), std::string::npos);
}

// The second save is number 2, not 1 again, although a restart lies between. Credits go from 10000
// to 10050 after notify 5 and to 10120 after notify 7, so the restarted game went on from the
// saved 10050.
TEST(ScenarioDriver, SavesAreNumberedAcrossRestarts) {
    TempDir dir("tavrenne-scenario-test");
    const RunResult r = runDriver(dir, "print-saves on\nstart\nnotify 5\nrestart\nnotify 7\n");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("save 1 10050#20000#0,0,0,-1#0#0#-1\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("save 2 10120#20000#0,0,0,-1#0#0#-1\n"), std::string::npos) << r.output;
}

} // namespace
} // namespace tav::test

namespace tav::test {
namespace {

// Runs a command line through the shell; exit code and output together.
RunResult runCommand(const std::string& cmd) {
    RunResult r;
    // The redirection binds to the last command of the line, so in a pipeline only that command's
    // errors are caught.
    FILE* pipe = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.output.append(buf, n);
    const int status = ::pclose(pipe);
    // The shell reports the status of a pipeline's last command, here the driver, not echo.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ScenarioDriver, AScratchFolderItDidNotMakeIsRefusedAndKept) {
    TempDir dir("tavrenne-scenario-test");
    const auto foreign = dir.path() / "foreign";
    std::filesystem::create_directories(foreign);
    { std::ofstream(foreign / "notes.txt") << "keep"; }
    const std::string driver =
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + TAVRENNE_SCENARIO_BIN;
    struct Case {
        std::string scratch;
        std::string output;
    } cases[] = {
        {foreign.string(), "was not made by a Tavrenne tool"},
        {"''", "must not be an empty path"},
    };
    // The cd keeps any relative path inside the temporary folder. No script file is named, so the
    // one-line script comes in on standard input.
    for (const Case& c : cases) {
        const RunResult r = runCommand("cd " + dir.path().string() + " && echo start | " + driver +
                                       " --scratch " + c.scratch);
        EXPECT_EQ(r.code, 2) << c.scratch << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << c.scratch << r.output;
    }
    EXPECT_TRUE(std::filesystem::exists(foreign / "notes.txt"));
}

} // namespace
} // namespace tav::test
