#pragma once
// Reads a scenario script one command a line and runs it on a Context.

#include "scenario/ScenarioContext.h"

#include <istream>

namespace tav::scenario {

class ScenarioRunner {
public:
    explicit ScenarioRunner(Context& ctx) : ctx_(ctx) {}
    // Runs every line; returns the exit code: 0 all expectations held, 1 some
    // failed, 2 the script itself is wrong (the line is reported and the run ends).
    int run(std::istream& script);
    // Runs one line (blank lines and # comments do nothing).
    void runLine(const std::string& line);

private:
    Context& ctx_;
};

} // namespace tav::scenario
