#pragma once
// What one simulator run plays: the title, the paid spins, the bet, the bank and the
// double-up policy, the threads and the seed, and where the reports go.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tav::sim {

struct SimConfig {
    int gameId = 2;
    std::uint64_t spins = 0;
    int betPerLine = 1;
    int lines = 9;
    // Starting bank in terminal units; empty: unlimited (the game's own math, no bank cap).
    std::optional<double> bank;
    // Double-ups played on every win: 0 never, 5 always (the fifth right guess collects).
    int gambleLimit = 0;
    int threads = 1;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    // Spins drawn column by column from alias tables instead of the game's rejection draws.
    bool fast = false;
    // Also compute the exact expected return of one base-game spin.
    bool exact = false;
    // Also measure the game's path on one thread against the same number of random draws alone.
    bool floor = false;
    // Progress line on standard error for runs longer than a second.
    bool progress = true;
    std::string jsonPath;
    std::string plotPath;
    // Draw the plot again from a JSON report instead of running.
    std::string replotPath;

    std::int64_t stakeBetUnits() const { return static_cast<std::int64_t>(betPerLine) * lines; }
};

// The result of reading the command line: a config to run, or a message and the exit code
// (0 for --help, 2 for bad input).
struct ParsedArgs {
    std::optional<SimConfig> config;
    int exitCode = 0;
    std::string message;
};

ParsedArgs parseArgs(const std::vector<std::string>& args);

// The game id of a title given by name (any case) or id; empty when it names no title.
std::optional<int> titleIdOf(const std::string& nameOrId);
// The title word of a game id ("Orvellan").
std::string titleName(int gameId);

// A spin count written as a whole number or in scientific notation (1e9, 2.5e8); empty when it
// is not a positive whole number.
std::optional<std::uint64_t> parseCount(const std::string& text);

} // namespace tav::sim
