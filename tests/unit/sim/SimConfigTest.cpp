// The simulator's command line: what it accepts and the clear refusals (exit code 2).

#include "sim/SimConfig.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tav::sim {
namespace {

TEST(SimConfigTest, ReadsEveryOption) {
    // A spin count may be written with an exponent: 2.5e8 is read as the whole number 250000000,
    // while the refusal table below turns away 1.5.
    const auto p =
        parseArgs({"--title", "skarnel", "--spins", "2.5e8", "--bet", "10", "--lines", "5", "--bank", "20000",
                   "--gamble", "3", "--threads", "4", "--seed", "77", "--fast", "--exact"});
    // Stops the test when the arguments are refused, since the next line dereferences the
    // optional; the message then says why.
    ASSERT_TRUE(p.config) << p.message;
    const SimConfig& c = *p.config;
    EXPECT_EQ(c.gameId, 12);
    EXPECT_EQ(c.spins, 250000000u);
    EXPECT_EQ(c.betPerLine, 10);
    EXPECT_EQ(c.lines, 5);
    ASSERT_TRUE(c.bank);
    EXPECT_DOUBLE_EQ(*c.bank, 20000.0);
    EXPECT_EQ(c.gambleLimit, 3);
    EXPECT_EQ(c.threads, 4);
    EXPECT_EQ(c.seed, 77u);
    EXPECT_TRUE(c.fast);
    EXPECT_TRUE(c.exact);
    // The stake is the bet per line times the lines: 10 x 5 = 50 bet units.
    EXPECT_EQ(c.stakeBetUnits(), 50);
}

TEST(SimConfigTest, DefaultsAndNamesOfTitles) {
    // A title can be given by its number as well as by its name.
    const auto p = parseArgs({"--title", "69", "--spins", "1000"});
    ASSERT_TRUE(p.config) << p.message;
    EXPECT_EQ(p.config->gameId, 69);
    EXPECT_EQ(p.config->betPerLine, 1);
    EXPECT_EQ(p.config->lines, 9);
    // With no --bank the optional stays empty, the same value that Unlimited gives below, so empty
    // means no limit and not a bank of 0.
    EXPECT_FALSE(p.config->bank);
    EXPECT_EQ(p.config->gambleLimit, 0);
    EXPECT_EQ(p.config->threads, 1);
    // Names match whatever their letter case.
    EXPECT_EQ(titleIdOf("Orvellan"), 2);
    EXPECT_EQ(titleIdOf("VELVANTA"), 20);
    // The word always stands for 5 double-ups, the highest count accepted: 6 is refused below.
    EXPECT_EQ(parseArgs({"--title", "Pelloro", "--spins", "1", "--gamble", "always"}).config->gambleLimit, 5);
    EXPECT_EQ(parseArgs({"--title", "Pelloro", "--spins", "1", "--bank", "Unlimited"}).config->bank,
              std::nullopt);
    // --exact alone needs no spins.
    EXPECT_TRUE(parseArgs({"--title", "Dravik", "--exact"}).config);
}

TEST(SimConfigTest, RefusesBadInputWithExitCodeTwo) {
    // The parent folder does not exist, so no report can be created there.
    const std::string missing = "/nonexistent-folder-for-sim/report.json";
    // Each row pairs a command line with a piece of the message it must produce. The --plot row
    // names a folder, /tmp, where a file is needed.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--spins", "10"}, "title"},
        {{"--title", "Zorro", "--spins", "10"}, "unknown title"},
        {{"--title", "3", "--spins", "10"}, "unknown title"},
        {{"--title", "Orvellan"}, "--spins"},
        {{"--title", "Orvellan", "--spins", "0"}, "positive"},
        {{"--title", "Orvellan", "--spins", "-5"}, "positive"},
        {{"--title", "Orvellan", "--spins", "1.5"}, "positive"},
        {{"--title", "Orvellan", "--spins", "ten"}, "positive"},
        {{"--title", "Orvellan", "--spins", "10", "--bet", "7"}, "bet ladder"},
        {{"--title", "Orvellan", "--spins", "10", "--bet", "0"}, "bet ladder"},
        {{"--title", "Orvellan", "--spins", "10", "--lines", "4"}, "--lines"},
        {{"--title", "Orvellan", "--spins", "10", "--lines", "11"}, "--lines"},
        {{"--title", "Orvellan", "--spins", "10", "--bank", "-1"}, "--bank"},
        {{"--title", "Orvellan", "--spins", "10", "--bank", "lots"}, "--bank"},
        {{"--title", "Orvellan", "--spins", "10", "--gamble", "6"}, "--gamble"},
        {{"--title", "Orvellan", "--spins", "10", "--gamble", "sometimes"}, "--gamble"},
        {{"--title", "Orvellan", "--spins", "10", "--threads", "0"}, "--threads"},
        {{"--title", "Orvellan", "--spins", "10", "--seed", "x1"}, "--seed"},
        {{"--title", "Orvellan", "--spins", "10", "--json", missing}, "cannot write"},
        {{"--title", "Orvellan", "--spins", "10", "--plot", "/tmp"}, "cannot write"},
        {{"--title", "Orvellan", "--spins", "10", "--frobnicate"}, "frobnicate"},
    };
    for (const auto& [args, fragment] : cases) {
        const auto p = parseArgs(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(p.config) << joined;
        EXPECT_EQ(p.exitCode, 2) << joined;
        // Every row ends with exit code 2, so only the fragment shows that the intended check
        // refused the arguments and not another one.
        EXPECT_NE(p.message.find(fragment), std::string::npos) << joined << "-> " << p.message;
    }
    // The refused --json path must not have been created on the way.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(SimConfigTest, CheckingAnOutputPathLeavesNothingBehind) {
    const test::TempDir scratch("tavrenne-sim-config");
    const auto& dir = scratch.path();
    const auto p = parseArgs({"--title", "Orvellan", "--spins", "10", "--json", (dir / "r.json").string()});
    EXPECT_TRUE(p.config) << p.message;
    // The path was accepted as writable, yet no r.json may remain, not even an empty one.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(SimConfigTest, HelpIsNotAnError) {
    const auto p = parseArgs({"--help"});
    // An empty config alone does not mean failure: help returns none either, and exit code 0 sets
    // it apart from a refusal.
    EXPECT_FALSE(p.config);
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_NE(p.message.find("--gamble"), std::string::npos);
}

} // namespace
} // namespace tav::sim
