/*
 * Windows wait in one map of queues by game id, filled by push after checking and emptied by the
 * outcome draw through pop. Queued windows have no effect on draws until install registers the
 * queue-reading math as the override of the listed titles. The map is shared by the whole process,
 * so a window left over from one test reaches the next unless resetForRestart runs.
 */
#include "RiggedWindows.h"

#include "RiggedTitleMath.h"

#include "slots/catalog/TitleList.h"
#include "slots/catalog/TitleRegistry.h"
#include "slots/engine/TitleMathOverride.h"
#include "state/Log.h"

#include <deque>
#include <map>
#include <string>

namespace tav {
namespace {

std::map<int, std::deque<SlotWindow>>& queues() {
    static std::map<int, std::deque<SlotWindow>> q;
    return q;
}

// The queue-reading path of every title of the list.
template <class Title> const TitleMath& rigged() {
    // One instance per title, static so that the pointer given to the override table stays valid
    // after install returns.
    static const RiggedTitleMath<Title> math;
    return math;
}

void refuse(int gameId, const char* why) {
    Log::write("RiggedWindows: window for game " + std::to_string(gameId) + " refused: " + why);
}

} // namespace

bool RiggedWindows::push(int gameId, const SlotWindow& window) {
    const TitleMath* math = ownTitleMath(gameId);
    if (!math) {
        refuse(gameId, "no title has this id");
        return false;
    }
    const int symbols = math->params().symbolCount;
    for (int s : window) {
        if (s < 0 || s >= symbols) {
            refuse(gameId, "a cell holds no symbol of the title");
            return false;
        }
    }
    queues()[gameId].push_back(window);
    return true;
}

bool RiggedWindows::pop(int gameId, SlotWindow& window) {
    auto it = queues().find(gameId);
    // The window is left untouched on false, so the caller can draw a fresh one into it.
    if (it == queues().end() || it->second.empty()) return false;
    window = it->second.front();
    it->second.pop_front();
    return true;
}

std::size_t RiggedWindows::pending(int gameId) {
    auto it = queues().find(gameId);
    return it == queues().end() ? 0 : it->second.size();
}

void RiggedWindows::install() {
    forEachType(SlotTitleMaths{},
                [&]<class Title>() { setTitleMathOverride(Title::params.gameId, &rigged<Title>()); });
}

void RiggedWindows::resetForRestart() {
    for (int id : slotGameIds()) setTitleMathOverride(id, nullptr);
    queues().clear();
}

} // namespace tav
