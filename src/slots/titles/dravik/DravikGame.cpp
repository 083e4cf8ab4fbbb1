/*
 * Gives the slot page Dravik's sound choices and fills its pay table for the current bet.
 * Free-spin set-up and reel stops both clear all sounds, and the bonus start sound depends on
 * whether the counted free games exceed one award.
 */
#include "slots/titles/dravik/DravikGame.h"

#include "slots/engine/page/SlotGameParts.h"
#include "state/GameProperties.h"

namespace tav {

DravikGame::DravikGame(PageHost& holder) : SlotGame(holder, DravikSlot::math()) {
    // In this constructor's body virtual calls reach DravikGame's overrides, which they would not
    // do from the base constructor.
    enterGame();
}

bool DravikGame::awardInsideSeries() const {
    return record().freeGames > params().freeGames[0];
}

std::string DravikGame::bonusStartSound() const {
    return awardInsideSeries() ? "SoundDRVBonusAdd" : "SoundDRVBonusStart";
}

void DravikGame::setUpFreeSpinPresentation() {
    removeAllSounds();
    backgroundSound("SoundReeling");
}

void DravikGame::reelStopSounds() {
    removeAllSounds();
}

void DravikGame::fillPayTable(Picture& page) const {
    const TitleParams& p = params();
    const GameProperties& rec = record();
    for (int sym = 0; sym < p.symbolCount; ++sym) {
        for (int count = 1; count <= 5; ++count) {
            Picture* t = slotgame::findNamed(page, "slot_" + std::to_string(sym) + "_" +
                                                       std::to_string(count) + "_txt");
            // Symbol and count pairs without a text field on the page are skipped.
            if (!t) continue;
            const long long pay =
                static_cast<long long>(
                    p.payTable[static_cast<std::size_t>(sym)][static_cast<std::size_t>(count - 1)]) *
                rec.betPerLine;
            // Bonus pays scale with the whole bet: a table value of 5 at 2 per line on 20 lines
            // shows 200, any other symbol 10.
            t->setText(std::to_string(sym == p.bonusSlotIndex ? pay * rec.lines : pay));
        }
    }
}

} // namespace tav
