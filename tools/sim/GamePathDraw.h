#pragma once
// The draws of the simulator's game path: the game's own window draws (SlotDraw, the same
// values taken in the same order), with windows evaluated by the fast mode's tables, which give
// the game's pay for every window (FastEvaluationTest checks every line of five symbols and
// millions of drawn windows of each title against SlotEvaluation). The losing-window draw is
// the game's too: windows drawn until one pays nothing. So the outcomes and every figure are
// those of the game's own path, only reached faster.

#include "sim/FastEvaluation.h"

#include "slots/engine/DrawArgs.h"
#include "slots/engine/SlotDraw.h"
#include "slots/engine/SlotWindow.h"

namespace tav::sim {

template <class Title> class GamePathDraw {
public:
    template <class Src> void operator()(Src& src, const DrawArgs& a, SlotWindow& w) {
        SlotDraw<Title>::getRandomSlots(src, a, w);
    }
    // As SlotDraw::getRandomNullSlots.
    template <class Src> SlotWindow operator()(Src& src, const DrawArgs& a) {
        SlotWindow w;
        do {
            SlotDraw<Title>::getRandomSlots(src, a, w);
        } while (!evaluation_.paysNothing(w));
        return w;
    }
    const FastEvaluation<Title>& evaluation() const { return evaluation_; }

private:
    FastEvaluation<Title> evaluation_;
};

} // namespace tav::sim
