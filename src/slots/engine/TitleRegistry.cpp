#include "slots/engine/TitleRegistry.h"

namespace tav {

// Provisional: replaced by the titles' own losing-window draws.
std::array<int, 15> getRandomNullSlots(int gameId, RandomSources& rand) {
    (void)gameId;
    (void)rand;
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5};
}

} // namespace tav
