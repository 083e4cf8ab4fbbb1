#pragma once
// The pure part of the double-up guess (`selectCard`) for a title (see EngineRules.h).

#include "slots/engine/GambleResult.h"
#include "slots/engine/PayoutLimit.h"
#include "slots/engine/RandomDraw.h"
#include "slots/engine/SpinState.h"
#include "slots/engine/TerminalMoney.h"

#include <cstdint>

namespace tav {

inline constexpr int kColourRed = 0;
inline constexpr int kColourBlack = 1;
inline constexpr int kMaxGambles = 5;

template <class Title> class DoubleUp {
public:
    // One guess on the waiting win: counts the double-up, decides right or wrong, picks the
    // card shown, doubles or clears `paid` and puts the card first in the history. A doubled
    // win that the bank cannot hold, or the credits could not take, is always lost (and takes no chance
    // draw); otherwise the guess is right when randRange(1, 100) from the title's outcome source is at most
    // percentage / 2. The card's draw within its colour is from the direct generator.
    template <class Src>
    static GambleResult selectCard(SpinState& s, const TerminalMoney& m, int colour, Src& src) {
        colour = colour == kColourRed ? kColourRed : kColourBlack;
        ++s.gamble;
        const std::int64_t doubled = static_cast<std::int64_t>(s.paid) * 2;
        bool right = false;
        if (payoutFits(doubled * m.denomination, m.maxWin, m.creditsRoom())) {
            right = drawRange(src, 1, 100, Title::params.outcomeDirect) <= m.percentage / 2.0;
        }
        GambleResult r;
        r.gambleResult = right ? 1 : 0;
        r.card = (right ? colour : 1 - colour) * 2 + drawRange(src, 0, 1, true);
        s.paid = right ? static_cast<int>(doubled) : 0;
        for (std::size_t i = s.gambleIcons.size() - 1; i > 0; --i) s.gambleIcons[i] = s.gambleIcons[i - 1];
        s.gambleIcons[0] = r.card;
        return r;
    }
};

} // namespace tav
