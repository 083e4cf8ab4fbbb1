// The account: state keys for the terminal's fields, its cards-bonus record and
// the shell's message, read from the running shell, and a command that saves.
#include "scenario/ScenarioCommands.h"

#include "app/GameClient.h"
#include "state/Terminal.h"

namespace tav::scenario {

// Both parts work on the terminal that the running shell holds, so what they show or save is the
// live account and not the stored copy.
void registerTerminal(Registry& r) {
    r.addCommand("terminal-save", "terminal-save", "the terminal saves its record now, as after any change",
                 [](Context& ctx, const Args& a) {
                     if (!ctx.gameClient) throw ScriptError(a.command + ": the shell is not built yet");
                     // Saving goes through the terminal's own handler; settle then lets the work
                     // it started finish before the next command.
                     ctx.gameClient->terminal().onSave();
                     ctx.settle();
                 });
    r.addState([](Context& ctx, nlohmann::json& s) {
        // Without a shell the account keys are left out, not set to zero.
        if (!ctx.gameClient) return;
        const Terminal& t = ctx.gameClient->terminal();
        s["credits"] = t.credits();
        s["maxWin"] = t.maxWin;
        s["currencyId"] = t.currencyId;
        s["denomination"] = t.denomination;
        s["percentage"] = t.percentage;
        s["gameId"] = t.gameId;
        s["allinCounter"] = t.allinCounter;
        // The braces make a text of the two flags in this order: 'A' and 'B' give "AB".
        s["recordFlags"] = std::string{t.recordFlag1, t.recordFlag2};
        const CardsBonusProperties& c = t.cardsBonusProperties;
        s["bronzeTicketsCount"] = c.bronzeTicketsCount;
        s["silverTicketsCount"] = c.silverTicketsCount;
        s["goldTicketsCount"] = c.goldTicketsCount;
        s["lastFreeTicketTime"] = c.lastFreeTicketTime();
        s["terminalRecord"] = t.buildRecord();
        s["message"] = ctx.gameClient->messageText();
    });
}

} // namespace tav::scenario
