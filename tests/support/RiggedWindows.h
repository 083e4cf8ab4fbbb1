#pragma once
// Queued outcome windows per game id, for tests and the scenario driver's
// `rig-window GAME_ID c0 .. c14`. Once `install()` has run, the next outcome draw of
// a title returns the oldest window queued for its id instead of a fresh one; the
// window still goes through the forced-loss test (a forced loss draws no outcome and
// leaves the queue as it is) and the bank check (a refused window is used up and the
// next draw takes the next queued window or a fresh one).

#include "slots/engine/SlotWindow.h"

#include <cstddef>

namespace tav {

class RiggedWindows {
public:
    // Queues a window for the title with this id. Refused (false, and a log line) when the
    // id names no title or a cell holds no symbol index of that title.
    static bool push(int gameId, const SlotWindow& window);
    // Takes the oldest window queued for the id; false when none is queued.
    static bool pop(int gameId, SlotWindow& window);
    static std::size_t pending(int gameId);

    // Puts the queue-reading outcome path in place for every title.
    static void install();
    // Removes it and empties every queue.
    static void resetForRestart();
};

} // namespace tav
