#include "RiggedWindows.h"

#include "RiggedTitleMath.h"

#include "slots/engine/TitleRegistry.h"
#include "slots/titles/dravik/DravikSlot.h"
#include "slots/titles/hollorin/HollorinSlot.h"
#include "slots/titles/orvellan/OrvellanSlot.h"
#include "slots/titles/pelloro/PelloroSlot.h"
#include "slots/titles/skarnel/SkarnelSlot.h"
#include "slots/titles/velvanta/VelvantaSlot.h"

#include <deque>
#include <map>

namespace tav {
namespace {

std::map<int, std::deque<SlotWindow>>& queues() {
    static std::map<int, std::deque<SlotWindow>> q;
    return q;
}

const RiggedTitleMath<OrvellanSlot> riggedOrvellan;
const RiggedTitleMath<DravikSlot> riggedDravik;
const RiggedTitleMath<PelloroSlot> riggedPelloro;
const RiggedTitleMath<SkarnelSlot> riggedSkarnel;
const RiggedTitleMath<VelvantaSlot> riggedVelvanta;
const RiggedTitleMath<HollorinSlot> riggedHollorin;

} // namespace

bool RiggedWindows::push(int gameId, const SlotWindow& window) {
    if (!isSlotGame(gameId)) return false;
    const int symbols = titleMath(gameId).params().symbolCount;
    for (int s : window) {
        if (s < 0 || s >= symbols) return false;
    }
    queues()[gameId].push_back(window);
    return true;
}

bool RiggedWindows::pop(int gameId, SlotWindow& window) {
    auto it = queues().find(gameId);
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
    setTitleMathOverride(OrvellanSlot::params.gameId, &riggedOrvellan);
    setTitleMathOverride(DravikSlot::params.gameId, &riggedDravik);
    setTitleMathOverride(PelloroSlot::params.gameId, &riggedPelloro);
    setTitleMathOverride(SkarnelSlot::params.gameId, &riggedSkarnel);
    setTitleMathOverride(VelvantaSlot::params.gameId, &riggedVelvanta);
    setTitleMathOverride(HollorinSlot::params.gameId, &riggedHollorin);
}

void RiggedWindows::resetForRestart() {
    for (int id : slotGameIds())
        setTitleMathOverride(id, nullptr);
    queues().clear();
}

} // namespace tav
