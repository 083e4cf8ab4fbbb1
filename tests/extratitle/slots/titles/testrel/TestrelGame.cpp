/*
 * Builds Testrel's page on its shared maths, then enters the game.
 */
#include "slots/titles/testrel/TestrelGame.h"

namespace tav {

TestrelGame::TestrelGame(PageHost& holder) : SlotGame(holder, TestrelSlot::math()) {
    enterGame();
}

} // namespace tav
