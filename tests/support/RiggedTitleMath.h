#pragma once
// A title's outcome path whose outcome draw first takes the windows queued in
// RiggedWindows for the title's id.

#include "RiggedWindows.h"

#include "slots/engine/SlotDraw.h"
#include "slots/engine/TitleMathOf.h"

namespace tav {

template <class Title> struct QueuedDraw {
    template <class Src> void operator()(Src& src, const DrawArgs& a, SlotWindow& w) {
        if (!RiggedWindows::pop(Title::params.gameId, w)) SlotDraw<Title>::getRandomSlots(src, a, w);
    }
};

template <class Title> class RiggedTitleMath final : public TitleMathOf<Title> {
public:
    SpinOutcome getScrollingGameResult(SpinState& s, const TerminalMoney& m,
                                       RandomSources& src) const override {
        return this->withSources(src, [&](auto& r) {
            return SpinOutcomeControl<Title>::getScrollingGameResult(s, m, r, QueuedDraw<Title>{});
        });
    }
};

} // namespace tav
