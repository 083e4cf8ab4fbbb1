#pragma once
// From a game id to the title's type, for code that is written once over the title types
// (the simulator's loops, its exact return).

#include "slots/catalog/TitleList.h"

namespace tav {

// Calls fn.template operator()<Title>() for the title of the list with this game id; false,
// and no call, when no title has the id.
template <class Fn> bool withSlotTitle(int gameId, Fn&& fn) {
    bool found = false;
    forEachType(SlotTitleMaths{}, [&]<class Title>() {
        if (found || Title::params.gameId != gameId) return;
        found = true;
        fn.template operator()<Title>();
    });
    return found;
}

} // namespace tav
