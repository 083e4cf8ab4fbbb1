/*
 * Turns script text into calls on the command registry. Each line read advances the context's line
 * counter and is split into an Args, which goes to the function registered under its first word.
 * Any exception ends the script at once, while a failed expectation only raises the context's
 * counter, so the lines after it still run.
 */
#include "scenario/ScenarioRunner.h"

#include <sstream>

namespace tav::scenario {

void ScenarioRunner::runLine(const std::string& raw) {
    std::string line = raw;
    // getline removes only the newline, so a script with CRLF endings would otherwise leave the
    // carriage return in rest.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return;
    line = line.substr(first);

    Args a;
    a.line = ctx_.line;
    std::istringstream words(line);
    words >> a.command;
    for (std::string w; words >> w;) a.words.push_back(w);
    // rest keeps the inner spacing that words loses: "say a  b" gives the words a and b, but the
    // rest "a  b".
    const auto restStart = line.find_first_not_of(" \t", a.command.size());
    a.rest = restStart == std::string::npos ? "" : line.substr(restStart);

    const Registry::CommandInfo* info = Registry::instance().command(a.command);
    if (!info) throw ScriptError("unknown command \"" + a.command + "\"");
    info->run(ctx_, a);
}

int ScenarioRunner::run(std::istream& script) {
    std::string line;
    while (std::getline(script, line)) {
        ++ctx_.line;
        try {
            runLine(line);
        } catch (const ScriptError& e) {
            ctx_.err << "line " << ctx_.line << ": " << e.what() << std::endl;
            return 2;
        } catch (const std::exception& e) {
            ctx_.err << "line " << ctx_.line << ": " << e.what() << std::endl;
            return 2;
        }
    }
    return ctx_.failures ? 1 : 0;
}

} // namespace tav::scenario
