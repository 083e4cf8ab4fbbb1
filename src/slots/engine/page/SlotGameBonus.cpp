// SlotGame: free games and info pages.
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
// Free games

int SlotGame::awardMessageFrame() const {
    // With a first table entry of 15, a record of 15 free games shows frame 1 and one of 30 shows
    // frame 3.
    return record_->freeGames > params().freeGames[0] ? kBonusMsgWonAgain : kBonusMsgWon;
}

void SlotGame::startBonusSounds() {
    backgroundSound(std::string(params().bonusLoopSound));
}

// Starts the award sequence: the status stays busy while the message stands, then the timer runs
// waitBonus, which opens the controls, and startBonus goes on from the player's press.
void SlotGame::showBonusWin() {
    setGameStatus(kBusy);
    setBlock("Bonus", true);
    // A free game already played means that this award came during a running series; the title's
    // separate wait then applies, but only if it is above 0.
    const bool again = record_->freeGame > 0;
    if (mainBonusMc_) {
        mainBonusMc_->setVisible(true);
        if (Picture* inner = mainBonusMc_->child("message_mc")) inner->gotoAndStop(awardMessageFrame());
    }
    if (winBonusMc_) {
        winBonusMc_->setVisible(true);
        setText(winBonusMc_->find("win_txt"), runningTotalText(record_->paid()));
    }
    if (redBonusMc_) redBonusMc_->setVisible(true);
    setMessage(kMsgBonusWaits);
    // Held on its first frame here; waitBonus sets it moving once a press is accepted.
    if (messageMc_)
        if (Picture* inner = messageMc_->child("message_mc")) inner->gotoAndStop(1);
    awardMessageShown();
    removeAllSounds();
    simpleSound(bonusStartSound());
    const TitleParams& p = params();
    const int wait =
        again && p.waitShowAddBonusTimeout > 0 ? p.waitShowAddBonusTimeout : p.waitShowBonusTimeout;
    holder().intervalsHolder().addTimeout(word_ + "WaitBonus", wait, guard([this] { waitBonus(); }));
}

void SlotGame::waitBonus() {
    // Free games won stop autoplay when the player asked so: the series waits for a press.
    if (autoPlay_ && autoStopOnFreeGames_) endAutoPlay();
    // Parks autoplay while the series waits for a press; startBonus puts it back. This comes after
    // the possible stop above, so an autoplay ended there is not the one carried over.
    tmpAutoPlay_ = autoPlay_;
    autoPlay_ = false;
    holder().inputInterface().stopCtrlBlocking = false;
    setBlock("Bonus", false);
    if (messageMc_)
        if (Picture* inner = messageMc_->child("message_mc")) {
            // Without an "f1" label the clip plays on from the frame where showBonusWin held it.
            if (inner->hasLabel("f1"))
                inner->gotoAndPlay("f1");
            else
                inner->play();
        }
    setGameStatus(kBonusWaits);
}

void SlotGame::startBonus() {
    autoPlay_ = tmpAutoPlay_;
    tmpAutoPlay_ = false;
    InputInterface& input = holder().inputInterface();
    if (autoPlay_) {
        input.stopCtrlBlocking = true;
        input.setCtrlBtnsEnabled(maskOf({kCtrlStopAutoPlay}));
    }
    setGameStatus(kBusy);
    if (mainBonusMc_) mainBonusMc_->setVisible(false);
    startBonusSounds();
    startScrolling();
}

// Closes a played-out series: the counters are settled, the total is shown, and the timer leads to
// hideBonus, which offers or collects the win.
void SlotGame::endBonus() {
    setBlock("Bonus", true);
    // Must run before the counters are written back below, because the title's override may still
    // read them from the record.
    seriesEnding();
    // The title's math works on a copy, and only the two free-game counters return to the record;
    // any other change it makes to the copy is dropped.
    SpinState s = spinState();
    math().endBonus(s);
    record_->freeGame = s.freeGame;
    record_->freeGames = s.freeGames;
    setGameStatus(kBusy);
    showSeriesEndMessage();
    removeAllSounds();
    simpleSound(std::string(params().bonusEndSound));
    holder().intervalsHolder().addTimeout(word_ + "WaitBonus", params().waitHideBonusTimeout,
                                          guard([this] { hideBonus(); }));
}

void SlotGame::showSeriesEndMessage() {
    if (redBonusMc_) redBonusMc_->setVisible(false);
    if (winBonusMc_) winBonusMc_->setVisible(false);
    if (mainBonusMc_) {
        mainBonusMc_->setVisible(true);
        if (Picture* inner = mainBonusMc_->child("message_mc")) inner->gotoAndStop(kBonusMsgTotal);
        setText(mainBonusMc_->find("win_txt"), std::to_string(record_->paid()));
    }
    setMessage(kMsgRunning);
    setMessageText("");
}

void SlotGame::hideBonus() {
    setBlock("Bonus", false);
    seriesEndHidden();
    if (mainBonusMc_) mainBonusMc_->setVisible(false);
    setMessage(kMsgWinWaits);
    // The doublings still open for this win: with a limit of 5 and 2 already used, the text is 3.
    if (messageMc_)
        setText(messageMc_->child("multi_txt"), std::to_string(kDoubleUpsPerWin - record_->gamble));
    // Under autoplay the win is collected at once, so the status never becomes kWinWaits and no
    // waiting sound starts.
    if (autoPlay_) {
        takeWin();
        return;
    }
    removeAllSounds();
    backgroundSound("SoundWait");
    setGameStatus(kWinWaits);
}

// ---------------------------------------------------------------------------------------
// Info pages

void SlotGame::fillPayTable(Picture& page) const {
    const TitleParams& p = params();
    const GameProperties& rec = *record_;
    for (int sym = 0; sym < p.symbolCount; ++sym) {
        const bool plain = sym != p.wildSlotIndex && sym != p.bonusSlotIndex;
        for (int count = 1; count <= 5; ++count) {
            // Symbol 3 with a count of 5 gives the base "slot_3_5", so its field is
            // "slot_3_5_txt". Fields the page lacks are skipped.
            const std::string base = "slot_" + std::to_string(sym) + "_" + std::to_string(count);
            const int pay = p.payTable[static_cast<std::size_t>(sym)][static_cast<std::size_t>(count - 1)];
            // Widened before multiplying, so that a large pay times the bet does not overflow int.
            const long long single = static_cast<long long>(pay) * rec.betPerLine;
            // The bonus symbol pays on the whole bet, the others on the line bet: a pay of 2 at 10
            // per line on 9 lines shows 180 for the bonus symbol and 20 for another.
            if (Picture* t = findNamed(page, base + "_txt"))
                t->setText(std::to_string(sym == p.bonusSlotIndex ? single * rec.lines : single));
            if (plain)
                if (Picture* t = findNamed(page, base + "_double_txt"))
                    t->setText(std::to_string(single * 2));
        }
    }
}

void SlotGame::initInfoPage() {
    setGameStatus(kBusy);
    // Paired with the release in infoPageShown, under the same key; both must keep that key or the
    // block would stay on.
    holder().inputInterface().setCtrlBlocking("showPayTable", true);
    removeAllSounds();
    simpleSound("SoundInfo");
    infoPages_.openNext(holder().intervalsHolder(), word_ + "InfoPageAnimation",
                        params().infoPageAnimationTotalFrames, [this] { infoPageShown(); });
}

void SlotGame::infoPageShown() {
    setGameStatus(kInfo);
    holder().inputInterface().setCtrlBlocking("showPayTable", false);
}

// After the last page the same control closes them all (no sound).
void SlotGame::initNextInfoPage() {
    if (infoPages_.allOpened()) {
        infoPages_.close();
        setGameStatus(kIdle);
        return;
    }
    initInfoPage();
}

} // namespace tav
