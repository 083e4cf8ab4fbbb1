#pragma once
// One title's pure outcome path behind a run-time interface, for the page and other
// code that picks a title by game id (slots/catalog/TitleRegistry.h: `titleMath(gameId)`).
//
// The page's part: copy the record into a SpinState and the terminal into a
// TerminalMoney, call, then write back in this order: the record's plain fields
// (`isTaken` before any credits change, so a save never counts a collected win
// twice), the bank, the credits, and `paid`. The random sources are the game's
// (`Common::sources()`); with the final StandardRandomSources the draws run
// without virtual calls.

#include "slots/engine/GambleResult.h"
#include "slots/engine/LineResult.h"
#include "slots/engine/SlotWindow.h"
#include "slots/engine/SpinOutcome.h"
#include "slots/engine/SpinState.h"
#include "slots/engine/TerminalMoney.h"
#include "slots/engine/TitleParams.h"
#include "slots/engine/WinAction.h"
#include "state/RandomSources.h"

#include <array>

namespace tav {

class TitleMath {
public:
    virtual ~TitleMath() = default;

    virtual const TitleParams& params() const = 0;

    // A window that pays nothing on any line (forced loss, first window of a record).
    virtual SlotWindow getRandomNullSlots(RandomSources& src) const = 0;
    // The symbol that passes by on `reel` while the reels stop (record's free-games count given).
    virtual int fillerSymbol(int reel, int freeGames, RandomSources& src) const = 0;
    // The hidden top symbol of `reel` when the page is entered.
    virtual int entrySymbol(int reel, RandomSources& src) const = 0;

    virtual LineResult getLineWin(const std::array<int, kReels>& lineSymbols) const = 0;
    virtual int getWin(const SlotWindow& w, int lines, const Hearts& hearts = kNoHearts) const = 0;
    // The title's bonus count of a window (anywhere, or on consecutive reels).
    virtual int bonusCount(const SlotWindow& w) const = 0;

    // Money part of `startScrolling`.
    virtual SpinStart startScrolling(SpinState& s, TerminalMoney& m) const = 0;
    // `getScrollingGameResult`: chooses and settles the result; reads the bank only.
    virtual SpinOutcome getScrollingGameResult(SpinState& s, const TerminalMoney& m,
                                               RandomSources& src) const = 0;
    // Money part of `takeWin`.
    virtual void takeWin(SpinState& s, TerminalMoney& m) const = 0;
    // Counters' part of `endBonus`.
    virtual void endBonus(SpinState& s) const = 0;
    // The pure part of a double-up guess (`selectCard`), colour 0 red, 1 black.
    virtual GambleResult selectCard(SpinState& s, const TerminalMoney& m, int colour,
                                    RandomSources& src) const = 0;
    // The pure part of `showWin`: win actions, total and winning cells of the record's window.
    virtual WinList showWin(const SpinState& s, RandomSources& src) const = 0;
};

} // namespace tav
