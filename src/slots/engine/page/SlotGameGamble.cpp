// SlotGame: the double-up.
#include "slots/engine/page/SlotGame.h"

#include "slots/engine/page/SlotGameParts.h"

#include "display/ArtLibrary.h"
#include "slots/engine/TitleMath.h"
#include "state/Common.h"
#include "state/GameProperties.h"
#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageHost.h"
#include "ui/SoundManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tav {

using namespace slotgame;

// ---------------------------------------------------------------------------------------
// Double-up

void SlotGame::showGamble() {
    // The double-up opens on the waiting win. The status is busy and the ShowGamble block is set
    // until the panel has slid in and calls gambleShown, which lifts both, so no guess is taken
    // while it moves.
    setGameStatus(kBusy);
    setBlock("ShowGamble", true);
    setMessage(kMsgRunning);
    setMessageText("");
    doubleUp_.open(record_->paid(), record_->gambleIcons, holder().inputInterface(), kCtrlRed, kCtrlBlack,
                   holder().intervalsHolder(), word_ + "ShowGambleAnimation",
                   params().gambleAnnimationTotalFrames, [this] { gambleShown(); });
    removeAllSounds();
    simpleSound("SoundShowGamble");
}

// The panel has slid in: choose a colour or collect.
void SlotGame::gambleShown() {
    setMessage(kMsgChooseColour);
    removeAllSounds();
    backgroundSound("SoundChangeCard");
    setGameStatus(kGamble);
    setBlock("ShowGamble", false);
}

// The guess is decided, written back and recorded here, before the card is shown.
// continueGambleResult, run by a timeout, only moves the screen on from a result that is already
// stored.
void SlotGame::selectCard(int colour) {
    removeAllSounds();
    setBlock("SelectCard", true);
    doubleUp_.showChoice(colour);
    setMessage(kMsgRunning);
    setMessageText("");
    SpinState s = spinState();
    const TerminalMoney m = money();
    const GambleResult r = math().selectCard(s, m, colour, Common::sources());
    // Must come before showResult and the win text: both read the record, which from here on holds
    // the amount after the guess.
    writeBack(s, m);
    recorder_.doubleUp(colour, r, s);
    // A wrong guess ends the game with nothing collected. After a right one the game stays open,
    // and takeWin records its end on the collect.
    if (r.gambleResult != 1) recordGameEnd(0);
    gambleResult_ = r.gambleResult;
    doubleUp_.showResult(r.card, record_->paid(), record_->gambleIcons);
    setWinText(gambleResult_ == 1 ? "WIN " + std::to_string(record_->paid()) : "");
    if (gambleResult_ == 1) simpleSound("SoundGambleWin" + std::to_string(record_->gamble));
    holder().intervalsHolder().addTimeout(word_ + "ContinueGamble", params().waitContinueGambleTimeout,
                                          guard([this] { continueGambleResult(); }));
}

// Three ways on: a wrong guess goes to idle, a right one below the limit asks again, and a right
// one at the limit is collected. With kDoubleUpsPerWin at 5, a count of 4 allows another guess and
// a count of 5 does not.
void SlotGame::continueGambleResult() {
    const bool right = gambleResult_ == 1;
    const bool last = record_->gamble >= kDoubleUpsPerWin;
    if (!right || last) {
        setMessage(kMsgGambleOver);
        doubleUp_.close();
    } else {
        setMessage(kMsgChooseColour);
    }
    if (right && last) {
        // No status is set on this path, because takeWin chooses its own: busy while it counts, or
        // win waiting if the credits cannot take the win.
        takeWin();
    } else if (!right) {
        reels_.stopWinAnimations(); // the win is gone: its symbols rest
        setGameStatus(kIdle);
    } else {
        doubleUp_.readyForNextGuess();
        removeAllSounds();
        backgroundSound("SoundChangeCard");
        setGameStatus(kGamble);
    }
    setBlock("SelectCard", false);
}

// Collects instead of guessing again. The sounds are cleared first, since clearing them after
// takeWin would also cut off what the collect has started.
void SlotGame::takeGambleWin() {
    doubleUp_.close();
    removeAllSounds();
    takeWin();
}

} // namespace tav
