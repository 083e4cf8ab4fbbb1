// The scenario driver's own command parser on any script, run against the
// started game: every line is split and dispatched as the driver does it; a
// misused command ends with a script error (caught, as the driver reports it),
// never with a crash. Commands that reach outside the run's own folder (a data
// folder or a screenshot at any path, a real time server) or that would move
// the clock by a second or more are left out; start and restart are
// too, since the game is started once for all inputs.
#include "FuzzGame.h"

#include <cstdint>
#include <set>
#include <sstream>
#include <string>

using namespace tav;

namespace {

bool smallNumber(const std::string& w) {
    if (w.empty() || w.size() > 3) return false;
    for (char c : w)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whether the line may run here, judged on its words as the driver splits them.
bool allowed(const std::string& line) {
    static const std::set<std::string> outside = {"data-dir", "screenshot", "time-server-url", "start",
                                                  "restart"};
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "on-page") {
        // Judged by the command it runs: what follows the page name.
        std::string page, rest;
        in >> page;
        std::getline(in, rest);
        return allowed(rest);
    }
    if (outside.count(command)) return false;
    std::string first, second;
    in >> first >> second;
    if (command == "advance") return smallNumber(first);
    if (command == "press" || command == "press-leave") return second.empty() || smallNumber(second);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Game& g = fuzz::Game::instance();
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(script);
    int count = 0;
    for (std::string line; std::getline(lines, line) && count < 64; ++count) {
        if (!allowed(line)) continue;
        ++g.ctx.line;
        try {
            g.runner.runLine(line);
        } catch (const scenario::ScriptError&) {
            // a wrong script: the driver reports the line and ends the run
        } catch (const std::exception&) {
            // the driver reports these the same way
        }
    }
    FUZZ_CHECK(g.ctx.running() && g.ctx.gameClient != nullptr, script);
    g.ctx.log().clear();
    return 0;
}
