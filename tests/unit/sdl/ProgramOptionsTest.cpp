/*
 * Checks how the program's settings come out of the command line and the environment: an option
 * beats an environment variable, which beats the built-in default. Parsing gives the options when
 * the program is to run and nothing when it is to end; the exit code and the text come back
 * through the two reference arguments. The tests fix the environment variables they depend on, so
 * the settings of the shell they run in do not change the result.
 */
#include "platform/sdl/ProgramOptions.h"

#include "platform/Services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace tav;

namespace {

// Sets or clears an environment variable for one test, restoring it afterwards.
class EnvVar {
public:
    // Keeps the name as a bare pointer, so it must outlive the object; the literals used here do.
    // A null value clears the variable.
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv() or unsetenv() may make the
        // pointer from getenv() invalid.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty, which old_ alone could not.
    bool had_ = false;
};

// Puts the program's name in front, as in argv, so that tests list only the options.
std::optional<ProgramOptions> parse(std::vector<std::string> args, int& code, std::string& out) {
    args.insert(args.begin(), "tavrenne");
    return ProgramOptions::parse(args, code, out);
}

} // namespace

TEST(ProgramOptions, DefaultsComeFromTheEnvironmentOrTheBuild) {
    int code = -1;
    std::string out;
    {
        EnvVar ts("TAVRENNE_TIME_SERVER", nullptr);
        EnvVar art("TAVRENNE_ART_DIR", nullptr);
        auto o = parse({}, code, out);
        ASSERT_TRUE(o);
        // The code started at -1, so parsing sets it on success too.
        EXPECT_EQ(code, 0);
        EXPECT_EQ(o->timeServer, kDefaultTimeServerUrl);
        EXPECT_EQ(o->artDir, TAVRENNE_DEFAULT_ART_DIR);
        EXPECT_EQ(o->dataDir, "");
        EXPECT_EQ(o->windowWidth, 1280);
        EXPECT_EQ(o->windowHeight, 720);
        EXPECT_FALSE(o->fullscreen);
        EXPECT_FALSE(o->mute);
        EXPECT_FALSE(o->fromNotification);
        EXPECT_FALSE(o->seed);
    }
    {
        // The first pair has gone out of scope and put the old values back before this pair saves
        // them.
        EnvVar ts("TAVRENNE_TIME_SERVER", "http://10.0.0.2:9000/");
        EnvVar art("TAVRENNE_ART_DIR", "/opt/art");
        auto o = parse({}, code, out);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->timeServer, "http://10.0.0.2:9000/");
        EXPECT_EQ(o->artDir, "/opt/art");
        // An option beats the environment.
        o = parse({"--time-server", "http://127.0.0.1:1/", "--art-dir", "/a"}, code, out);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->timeServer, "http://127.0.0.1:1/");
        EXPECT_EQ(o->artDir, "/a");
    }
}

// The art folder and time server options are covered by the test above. "800x600" is split into
// width 800 and height 600.
TEST(ProgramOptions, EveryOption) {
    int code = -1;
    std::string out;
    auto o = parse({"--data-dir", "/tmp/d", "--window", "800x600", "--fullscreen", "--mute",
                    "--from-notification", "1102", "--seed", "42"},
                   code, out);
    ASSERT_TRUE(o) << out;
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->windowWidth, 800);
    EXPECT_EQ(o->windowHeight, 600);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_TRUE(o->mute);
    EXPECT_EQ(o->fromNotification, 1102);
    EXPECT_EQ(o->seed, 42u);
}

// Help and version end the program with success, bad arguments with another status whose exact
// value is left open. The text for a bad argument must name the option at fault.
TEST(ProgramOptions, HelpVersionAndBadArgumentsEndTheProgram) {
    struct Case {
        std::vector<std::string> args;
        bool success; // the exit status is 0
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {{"--help"},
         true,
         {"--data-dir", "--time-server", "--window", "--from-notification", "--seed", "F11", "Esc"}},
        {{"--version"}, true, {std::string("tavrenne ") + TAVRENNE_VERSION}},
        {{"--window", "1280"}, false, {"--window"}},
        {{"--window", "0x720"}, false, {"--window"}},
        {{"--seed", "many"}, false, {"--seed"}},
        {{"--bogus"}, false, {"--bogus"}},
    };
    for (const Case& c : cases) {
        // Starting from -1, a success can only be seen if parsing sets the code to 0.
        int code = -1;
        std::string out;
        EXPECT_FALSE(parse(c.args, code, out)) << c.args[0];
        EXPECT_EQ(code == 0, c.success) << c.args[0] << ": " << out;
        for (const auto& m : c.mentions)
            EXPECT_NE(out.find(m), std::string::npos) << c.args[0] << " lacks " << m;
    }
}

// Each side may be from 1 to 16384, so 16384 passes and 16385 does not. The x may be a capital,
// but nothing may follow the second number, not even a space.
TEST(ProgramOptions, WindowSize) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    const Case cases[] = {
        {"1280x720", true, 1280, 720}, {"720X1280", true, 720, 1280},
        {"1x1", true, 1, 1},           {"16384x16384", true, 16384, 16384},
        {"16385x720", false, 0, 0},    {"0x720", false, 0, 0},
        {"-5x720", false, 0, 0},       {"1280x", false, 0, 0},
        {"x720", false, 0, 0},         {"1280*720", false, 0, 0},
        {"12a0x720", false, 0, 0},     {"1280x720 ", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(ProgramOptions::parseWindowSize(c.text, w, h), c.ok) << c.text;
        // After a refusal the test leaves open what w and h hold.
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.text;
            EXPECT_EQ(h, c.h) << c.text;
        }
    }
}
