#pragma once
// The money and outcome of a spin for a title (see EngineRules.h): the money part
// of the spin start, the choice of the result under the bank with its settlement of
// `paid` and `freeGames`, the collect and the end of a free-games series.
//
// Use from the page: copy the record into a SpinState and the terminal into a
// TerminalMoney, call, and write back what changed (see SpinState.h). Use from a
// simulator: keep one SpinState and one TerminalMoney and call these directly with a
// StandardRandomSources of the thread.

#include "slots/engine/PayoutLimit.h"
#include "slots/engine/RandomDraw.h"
#include "slots/engine/SlotDraw.h"
#include "slots/engine/SlotEvaluation.h"
#include "slots/engine/SpinOutcome.h"
#include "slots/engine/SpinState.h"
#include "slots/engine/TerminalMoney.h"

#include <algorithm>
#include <cstdint>

namespace tav {

// The outcome draw as the game makes it: a fresh window from the title's strip.
// Tests and the scenario driver pass a draw of their own that may hand out queued windows.
template <class Title> struct StandardDraw {
    template <class Src> void operator()(Src& src, const DrawArgs& a, SlotWindow& w) {
        SlotDraw<Title>::getRandomSlots(src, a, w);
    }
};

// The losing-window draw as the game makes it (forced loss and fallback). A simulator may pass a
// draw of its own with the same distribution.
template <class Title> struct StandardNullDraw {
    template <class Src> SlotWindow operator()(Src& src, const DrawArgs& a) {
        return SlotDraw<Title>::getRandomNullSlots(src, a);
    }
};

// The window evaluation as the game makes it (getWin). A simulator may pass an evaluation of its
// own that gives the same pay for every window.
template <class Title> struct StandardEvaluation {
    int operator()(const SlotWindow& w, int lines, const Hearts& hearts) const {
        return SlotEvaluation<Title>::getWin(w, lines, hearts);
    }
};

template <class Title> class SpinOutcomeControl {
public:
    using Draw = SlotDraw<Title>;
    using Eval = SlotEvaluation<Title>;

    // Stake in terminal units: betPerLine x lines x denomination.
    static std::int64_t stake(const SpinState& s, const TerminalMoney& m) {
        return static_cast<std::int64_t>(s.betPerLine) * s.lines * m.denomination;
    }

    // The money part of `startScrolling`. A free spin counts one more free game; a paid
    // spin needs stake <= credits, raises the bank by the title's share of the stake, then
    // takes the stake from the credits and opens a new win (isTaken false, gamble 0).
    static SpinStart startScrolling(SpinState& s, TerminalMoney& m) {
        if (s.freeSpinPending()) {
            ++s.freeGame;
            return SpinStart::Free;
        }
        const std::int64_t st = stake(s, m);
        if (st > m.credits) return SpinStart::Refused;
        m.maxWin += static_cast<double>(st) * Title::bankShare(m.percentage);
        m.credits -= st;
        s.isTaken = false;
        s.gamble = 0;
        return SpinStart::Paid;
    }

    // `getScrollingGameResult`: the forced-loss test, else the draw loop under the bank (the
    // first draw and up to tryLimit redraws), else the losing-window fallback; then the
    // settlement of `slots`, `hearts`, `paid` and the free-games award. The bank is read, not
    // changed.
    template <class Src, class DrawFn>
    static SpinOutcome getScrollingGameResult(SpinState& s, const TerminalMoney& m, Src& src, DrawFn&& draw) {
        return getScrollingGameResult(s, m, src, draw, StandardNullDraw<Title>{});
    }

    // The same with the losing-window draw given too.
    template <class Src, class DrawFn, class NullDrawFn>
    static SpinOutcome getScrollingGameResult(SpinState& s, const TerminalMoney& m, Src& src, DrawFn&& draw,
                                              NullDrawFn&& nullDraw) {
        return getScrollingGameResult(s, m, src, draw, nullDraw, StandardEvaluation<Title>{});
    }

    // The same with the evaluation of a drawn window given too.
    template <class Src, class DrawFn, class NullDrawFn, class EvalFn>
    static SpinOutcome getScrollingGameResult(SpinState& s, const TerminalMoney& m, Src& src, DrawFn&& draw,
                                              NullDrawFn&& nullDraw, EvalFn&& evaluate) {
        const auto& p = Title::params;
        // The choice is made in locals and the outcome built once at the end: the draws cannot
        // see it, so nothing of it is written twice.
        SlotWindow window;
        const bool freeSpin = s.freeGamesCounted();
        const int multi = freeSpin ? Title::freeSpinMultiplier() : 1;
        Hearts hearts = kNoHearts;
        bool forcedLoss = false;
        bool fallback = false;
        int draws = 0;
        int windowPay = 0;

        // The forced-loss value is taken at every spin, paid or free.
        const double u = drawUnit(src, p.outcomeDirect);
        if (!freeSpin && u < 1.0 - m.percentage / p.nullSpinDivisor) {
            window = nullDraw(src, Title::nullArgs());
            forcedLoss = true;
        } else {
            const std::int64_t running = freeSpin ? s.paid : 0;
            const std::int64_t room = m.creditsRoom();
            const DrawArgs args = Title::outcomeArgs(s);
            SlotWindow& w = window;
            Hearts h = kNoHearts;
            bool taken = false;
            for (int i = 0; i <= p.tryLimit; ++i) {
                draw(src, args, w);
                ++draws;
                if constexpr (Title::kHasHearts) {
                    if (freeSpin) h = Draw::genHearts(w, src, p.outcomeDirect);
                }
                const int pay = evaluate(w, s.lines, h);
                std::int64_t payout =
                    (running + static_cast<std::int64_t>(multi) * s.betPerLine * pay) * m.denomination;
                if constexpr (Title::kHasGorrel) {
                    if (freeSpin && Eval::gorrelCell(w) >= 0) payout *= 2;
                }
                if (payoutFits(payout, m.maxWin, room)) {
                    hearts = h;
                    windowPay = pay;
                    taken = true;
                    break;
                }
            }
            if (!taken) {
                window = nullDraw(src, Title::fallbackArgs());
                hearts = kNoHearts;
                fallback = true;
            }
        }

        // Both copies read the drawn window itself.
        s.slots = window;
        if constexpr (Title::kHasHearts) s.hearts = hearts;
        SpinOutcome o{.window = window,
                      .hearts = hearts,
                      .windowPay = windowPay,
                      .freeSpin = freeSpin,
                      .forcedLoss = forcedLoss,
                      .fallback = fallback,
                      .draws = draws};
        // A losing window (forced loss or fallback) pays 0 on any number of lines.
        const std::int64_t win = static_cast<std::int64_t>(s.betPerLine) * o.windowPay;
        std::int64_t paid = o.freeSpin ? s.paid + multi * win : win;
        if constexpr (Title::kHasGorrel) {
            if (o.freeSpin && Eval::gorrelCell(window) >= 0) {
                paid *= 2;
                o.gorrelDoubled = true;
            }
        }
        s.paid = static_cast<int>(std::clamp<std::int64_t>(paid, 0, kMaxPayout));

        o.bonusCount = Eval::bonusCount(window);
        o.freeGamesAwarded = Title::freeGamesAward(o.bonusCount, s.freeGames);
        s.freeGames += o.freeGamesAwarded;
        o.paid = s.paid;
        return o;
    }

    template <class Src>
    static SpinOutcome getScrollingGameResult(SpinState& s, const TerminalMoney& m, Src& src) {
        return getScrollingGameResult(s, m, src, StandardDraw<Title>{});
    }

    // The money part of `takeWin`: the win reaches the credits and leaves the bank. A win
    // the credits cannot take (beyond the terminal's 32-bit range) stays waiting: nothing
    // moves and isTaken stays false.
    static void takeWin(SpinState& s, TerminalMoney& m) {
        const std::int64_t amount = static_cast<std::int64_t>(s.paid) * m.denomination;
        if (amount > 0 && amount > m.creditsRoom()) return;
        s.isTaken = true;
        m.maxWin -= static_cast<double>(amount);
        m.credits += amount;
    }

    // The counters' part of `endBonus`: the series is over, its total waits in `paid`.
    static void endBonus(SpinState& s) {
        s.freeGame = 0;
        s.freeGames = 0;
    }
};

} // namespace tav
