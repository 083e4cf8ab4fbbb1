/*
 * Binds the run-time interface to one title's compile-time engine: the virtual calls land in
 * static functions of the draw, evaluation, outcome, double-up and win-list templates for Title.
 * The class holds no data, so what a spin changes lives in the SpinState and TerminalMoney that
 * the caller passes in. Calls that may need random numbers go through withSources; the rest go
 * straight to the engine.
 */
#pragma once
// TitleMath of a title type (see EngineRules.h). Each call picks the inlined path
// when the sources are the game's StandardRandomSources and the generic one otherwise
// (queued test values).

#include "slots/engine/DoubleUp.h"
#include "slots/engine/SlotDraw.h"
#include "slots/engine/SlotEvaluation.h"
#include "slots/engine/SpinOutcomeControl.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/WinActions.h"

namespace tav {

template <class Title> class TitleMathOf : public TitleMath {
public:
    using Draw = SlotDraw<Title>;
    using Eval = SlotEvaluation<Title>;
    using Control = SpinOutcomeControl<Title>;

    const TitleParams& params() const override { return Title::params; }

    SlotWindow getRandomNullSlots(RandomSources& src) const override {
        return withSources(src, [](auto& s) { return Draw::getRandomNullSlots(s); });
    }
    int fillerSymbol(int reel, int freeGames, RandomSources& src) const override {
        return withSources(
            src, [&](auto& s) { return Draw::getRandomSlot(s, Title::fillerArgs(reel, freeGames)); });
    }
    int entrySymbol(int reel, RandomSources& src) const override {
        return withSources(src, [&](auto& s) { return Draw::getRandomSlot(s, Title::entryArgs(reel)); });
    }
    LineResult getLineWin(const std::array<int, kReels>& lineSymbols) const override {
        return Eval::getLineWin(lineSymbols);
    }
    // The default for hearts stands on the interface only, so a call through this type itself must
    // pass them.
    int getWin(const SlotWindow& w, int lines, const Hearts& hearts) const override {
        return Eval::getWin(w, lines, hearts);
    }
    int bonusCount(const SlotWindow& w) const override { return Eval::bonusCount(w); }

    SpinStart startScrolling(SpinState& s, TerminalMoney& m) const override {
        return Control::startScrolling(s, m);
    }
    SpinOutcome getScrollingGameResult(SpinState& s, const TerminalMoney& m,
                                       RandomSources& src) const override {
        return withSources(src, [&](auto& r) { return Control::getScrollingGameResult(s, m, r); });
    }
    void takeWin(SpinState& s, TerminalMoney& m) const override { Control::takeWin(s, m); }
    void endBonus(SpinState& s) const override { Control::endBonus(s); }
    GambleResult selectCard(SpinState& s, const TerminalMoney& m, int colour,
                            RandomSources& src) const override {
        return withSources(src, [&](auto& r) { return DoubleUp<Title>::selectCard(s, m, colour, r); });
    }
    // Call it on the settled record: in a free game a gorrel's win is half of s.paid as it then
    // stands, 300 giving 150. That gorrel's type is also the only thing drawn here.
    WinList showWin(const SpinState& s, RandomSources& src) const override {
        return withSources(src, [&](auto& r) { return WinActions<Title>::showWin(s, r); });
    }

protected:
    // fn is instantiated for both source types, hence the generic lambdas, and both must return
    // the same type. The pointer form of the cast yields null for other sources instead of
    // throwing.
    template <class Fn> static decltype(auto) withSources(RandomSources& src, Fn&& fn) {
        if (auto* standard = dynamic_cast<StandardRandomSources*>(&src)) return fn(*standard);
        return fn(src);
    }
};

} // namespace tav
