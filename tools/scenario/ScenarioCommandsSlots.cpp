// The slot titles: opening a title, rigged outcomes (queued windows and queued random
// values), waiting for a game status, and the names of the registered sounds
// (`soundNames`, beside the shell's detailed `sounds`). The open title's own fields
// (gameStatus, lines, betPerLine, paid, ...) come from the page's writeState through the
// shell's state builder.
//
//   open-title ID|NAME            opens a title as the lobby does (2 or Orvellan, ...)
//   rig-window GAME_ID c0 .. c14  the next outcome draw of that title returns this window
//   rig-rand direct|pool U...     the next draws of that source return these values
//   advance-until-status S [MS]   moves the clock on in 10 ms steps until gameStatus is S
#include "scenario/ScenarioCommands.h"

#include "RiggedRandomSources.h"
#include "RiggedWindows.h"

#include "app/GameClient.h"
#include "slots/catalog/TitleRegistry.h"
#include "slots/engine/page/SlotGame.h"
#include "state/Common.h"
#include "ui/PageLoader.h"
#include "ui/SoundManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace tav::scenario {
namespace {

// Queued random values in front of the game's own sources, for the whole driver run.
RiggedRandomSources& rigged() {
    static RiggedRandomSources r(Common::defaultSources());
    return r;
}

int titleId(const Args& a, const std::string& word) {
    char* end = nullptr;
    const long id = std::strtol(word.c_str(), &end, 10);
    if (end && *end == '\0' && !word.empty()) {
        if (!isSlotGame(static_cast<int>(id))) throw ScriptError(a.command + ": no title with id " + word);
        return static_cast<int>(id);
    }
    if (const auto gameId = slotGameIdOfWord(word)) return *gameId;
    throw ScriptError(a.command + ": no title named " + word);
}

double unitValue(const Args& a, const std::string& word) {
    char* end = nullptr;
    const double u = std::strtod(word.c_str(), &end);
    if (!end || *end != '\0' || word.empty() || !(u >= 0.0 && u < 1.0))
        throw ScriptError(a.command + ": " + word + " is not a value in [0, 1)");
    return u;
}

SlotGame* slotPage(Context& ctx) {
    if (!ctx.gameClient) return nullptr;
    return dynamic_cast<SlotGame*>(ctx.gameClient->pageLoader().current());
}

} // namespace

void registerSlots(Registry& r) {
    r.addSetup([](Context&) {
        rigged().setInner(Common::defaultSources());
        rigged().clear();
        Common::setSources(&rigged());
        RiggedWindows::install();
    });
    r.addTeardown([](Context&) {
        RiggedWindows::resetForRestart();
        rigged().clear();
        Common::setSources(nullptr);
    });

    r.addCommand("open-title", "open-title ID|NAME", "opens a slot title as the lobby does (2 or Orvellan)",
                 [](Context& ctx, const Args& a) {
                     GameClient& shell = ctx.shell(a);
                     shell.initGame(titleId(a, a.word(0, "ID|NAME")));
                     ctx.settle();
                 });
    r.addCommand(
        "rig-window", "rig-window GAME_ID c0 .. c14",
        "queues a window that the next outcome draw of that title returns (still under the forced-loss "
        "test and the bank check)",
        [](Context& ctx, const Args& a) {
            (void)ctx;
            const int id = titleId(a, a.word(0, "GAME_ID"));
            if (a.words.size() != 16) throw ScriptError("rig-window: GAME_ID and 15 symbol indexes");
            SlotWindow w{};
            for (std::size_t i = 0; i < w.size(); ++i)
                w[i] = static_cast<int>(a.integer(i + 1, "symbol index"));
            if (!RiggedWindows::push(id, w))
                throw ScriptError("rig-window: a cell holds no symbol of that title");
        });
    r.addCommand(
        "rig-rand", "rig-rand direct|pool U...",
        "queues uniform values in [0, 1) that the direct generator or the pool returns before its own",
        [](Context& ctx, const Args& a) {
            (void)ctx;
            const std::string& which = a.word(0, "direct|pool");
            if (which != "direct" && which != "pool") throw ScriptError("rig-rand: direct or pool");
            if (a.words.size() < 2) throw ScriptError("rig-rand: at least one value");
            std::vector<double> values;
            for (std::size_t i = 1; i < a.words.size(); ++i) values.push_back(unitValue(a, a.words[i]));
            if (which == "direct")
                rigged().queueDirect(values);
            else
                rigged().queuePool(values);
        });
    r.addCommand(
        "advance-until-status", "advance-until-status S [MAX_MS]",
        "moves the clock on in 10 ms steps until the slot page's gameStatus is S (fails after MAX_MS, "
        "default 600000)",
        [](Context& ctx, const Args& a) {
            const std::int64_t status = a.integer(0, "S");
            const std::int64_t limit = a.words.size() > 1 ? a.duration(1, "MAX_MS") : 600000;
            std::int64_t waited = 0;
            for (;;) {
                SlotGame* page = slotPage(ctx);
                if (!page) throw ScriptError("advance-until-status: no slot page is open");
                if (page->gameStatus() == status) break;
                if (waited >= limit) {
                    ctx.fail("advance-until-status " + std::to_string(status) + ": still " +
                             std::to_string(page->gameStatus()) + " after " + std::to_string(limit) + " ms");
                    break;
                }
                ctx.loop().advance(10);
                waited += 10;
            }
        });
    r.addState([](Context& ctx, nlohmann::json& s) {
        if (!ctx.gameClient) return;
        nlohmann::json sounds = nlohmann::json::array();
        for (const auto& e : SoundManager::registered()) sounds.push_back(e.name);
        s["soundNames"] = sounds;
        std::size_t windows = 0; // queued for any title
        for (int gameId : slotGameIds()) windows += RiggedWindows::pending(gameId);
        s["riggedWindows"] = windows;
        s["riggedPool"] = rigged().pendingPool();
        s["riggedDirect"] = rigged().pendingDirect();
    });
}

} // namespace tav::scenario
