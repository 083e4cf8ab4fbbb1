// SlotGame: the spin, the win presentation and the collect.
#include "slots/engine/page/SlotGame.h"

#include "slots/engine/page/SlotGameParts.h"

#include "display/ArtLibrary.h"
#include "slots/engine/TitleMath.h"
#include "state/Common.h"
#include "state/GameProperties.h"
#include "state/HistoryBook.h"
#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageHost.h"
#include "ui/SessionFigures.h"
#include "ui/SoundManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tav {

using namespace slotgame;

// ---------------------------------------------------------------------------------------
// Spin

SpinState SlotGame::spinState() const {
    // A copy for the math to work on. Nothing the math changes in it reaches the record until
    // writeBack, or startScrolling field by field, puts it there, so a refused step is undone by
    // dropping the copy.
    const GameProperties& r = *record_;
    SpinState s;
    s.lines = r.lines;
    s.betPerLine = r.betPerLine;
    s.isTaken = r.isTaken;
    s.freeGames = r.freeGames;
    s.freeGame = r.freeGame;
    s.gamble = r.gamble;
    s.paid = r.paid();
    s.slots = r.slots;
    s.gambleIcons = r.gambleIcons;
    // The title adds its own fields here; storeExtraState in writeBack is the way back for them.
    loadExtraState(s);
    return s;
}

// The terminal's side of the copy. Only credits and maxWin travel back through writeBack;
// denomination, percentage and otherWaiting are input to the math.
TerminalMoney SlotGame::money() const {
    TerminalMoney m;
    m.credits = terminal_->credits();
    m.maxWin = terminal_->maxWin;
    m.denomination = terminal_->denomination;
    m.percentage = terminal_->percentage;
    m.otherWaiting = terminal_->waitingUnits(record_);
    return m;
}

void SlotGame::writeBack(const SpinState& s, const TerminalMoney& m) {
    GameProperties& r = *record_;
    // Plain fields first (isTaken before the credits change, so a save never counts a
    // collected win twice), then the bank, the credits (which save) and paid (which saves).
    r.lines = s.lines;
    r.betPerLine = s.betPerLine;
    r.isTaken = s.isTaken;
    r.freeGames = s.freeGames;
    r.freeGame = s.freeGame;
    r.gamble = s.gamble;
    r.slots = s.slots;
    r.gambleIcons = s.gambleIcons;
    // Stands before the calls that save, so that the title's own fields are up to date by then.
    storeExtraState(s);
    terminal_->maxWin = m.maxWin;
    terminal_->setCredits(static_cast<double>(m.credits));
    r.setPaid(s.paid);
}

// Starts a paid spin or the next spin of a free series. The order is: check the stake, lock the
// controls, let the math take the stake, store that, choose the sounds, then draw the result.
// showWin and endWinCycle come back here by themselves while free games remain.
void SlotGame::startScrolling() {
    SpinState s = spinState();
    TerminalMoney m = money();
    // A pending free spin costs nothing, so it may start even when the credits no longer cover the
    // stake. This return comes before any status or block is changed.
    if (!s.freeSpinPending() && stake() > terminal_->credits()) return;
    // 2.
    setGameStatus(kBusy);
    // During auto play the stop button is the one control left on. The mask follows setGameStatus
    // so that it has the last word on the buttons.
    if (autoPlay_) holder().inputInterface().setCtrlBtnsEnabled(maskOf({kCtrlStopAutoPlay}));
    setBlock("Scrolling", true);
    initBetLines(false);
    setMessage(kMsgRunning);
    reels_.stopWinAnimations();
    // 3.
    const SpinStart start = math().startScrolling(s, m);
    // The math would not start the spin. The copies s and m are dropped, so only the block and the
    // status have to be put back.
    if (start == SpinStart::Refused) {
        setBlock("Scrolling", false);
        setGameStatus(kIdle);
        return;
    }
    // Counts paid and free spins alike; a refused one has returned above.
    holder().session().gamePlayed();
    // Free spins do not use up the auto play count: with 10 spins left, a series of free games
    // still leaves 10 when it ends.
    if (start == SpinStart::Paid && autoPlay_ && autoSpinsLeft_ > 0) {
        --autoSpinsLeft_;
        showSpinsLeft();
    }
    if (start == SpinStart::Paid) {
        // The stake is saved while the last win still counts as collected; then the new win
        // opens at 0, so that every later save folds exactly the win this spin brings.
        terminal_->maxWin = m.maxWin;
        terminal_->setCredits(static_cast<double>(m.credits));
        // Copied only after setCredits has saved. Nothing saves between here and setPaid, so the
        // new flag is not stored beside the old win.
        record_->isTaken = s.isTaken;
        record_->gamble = s.gamble;
        record_->setPaid(0);
        recorder_.paidSpin(HistoryBook::nowMs(), s, terminal_->denomination);
        holder().showCredits();
        setMessage(kMsgRunning);
        setMessageText("");
        setWinText("");
    } else {
        // A free spin takes over just its counter from the math. Stake, credits and the amount
        // paid so far stay as they are, so the wins of a series can add up.
        record_->freeGame = s.freeGame;
        setMessageText(freeGameText(record_->freeGame, record_->freeGames));
    }
    // 4.
    if (record_->freeGames == 0) {
        removeAllSounds();
        backgroundSound("SoundReeling");
    } else {
        setUpFreeSpinPresentation();
    }
    // 5.
    getScrollingGameResult();
}

// The whole result is drawn and stored here, before the reels are told where to stop, so what
// follows only reveals it. A fresh copy is taken because startScrolling has just changed the
// record. As m is const, writeBack returns the credits and maxWin as they were read, and the
// result travels in s.
void SlotGame::getScrollingGameResult() {
    SpinState s = spinState();
    const TerminalMoney m = money();
    const SpinOutcome outcome = math().getScrollingGameResult(s, m, Common::sources());
    writeBack(s, m);
    // Held until the reels have stopped, when showWin passes it to the recorder and sets it back
    // to 0.
    freeGamesJustAwarded_ = outcome.freeGamesAwarded;
    presentOutcome(outcome);
}

// The outcome is not needed here, since the window to stop on is read from the record that
// writeBack has filled. The interval then drives the reels until tick reports that they are done.
void SlotGame::presentOutcome(const SpinOutcome&) {
    reels_.prepareStop(record_->slots, std::string(params().bonusStopSoundPrefix));
    holder().intervalsHolder().addInterval(word_ + "EndScrolling", kReelTickMs,
                                           guard([this] { endScrollingTick(); }));
}

void SlotGame::endScrollingTick() {
    if (!reels_.tick()) return;
    // Has to go before stopScrolling. Without a win in a free series, the calls from there run
    // straight through showWin and startScrolling to presentOutcome, which adds an interval of the
    // same name; removing it afterwards would stop the next spin's reels.
    holder().intervalsHolder().removeInterval(word_ + "EndScrolling");
    stopScrolling();
}

// Draws again until the symbol is none of the first count entries of exclusions. The loop has no
// other way out, so the reel must be able to give at least one symbol outside that list.
int SlotGame::drawFiller(int reel, const int* exclusions, int count) const {
    const TitleMath& m = math();
    for (;;) {
        const int sym = m.fillerSymbol(reel, record_->freeGames, Common::sources());
        if (std::find(exclusions, exclusions + count, sym) == exclusions + count) return sym;
    }
}

// Puts a window on the reels without rolling them. Cells whose picture is missing are skipped.
void SlotGame::showWindowAtOnce(const SlotWindow& window) {
    for (int reel = 0; reel < kReels; ++reel) {
        for (int row = 0; row < kRows; ++row)
            if (Picture* p = getSlotMc(reel, row))
                ReelsView::showSymbol(*p, window[static_cast<std::size_t>(cellOf(reel, row))]);
        if (Picture* hidden = reels_.hiddenMc(reel)) {
            const int row0 = window[static_cast<std::size_t>(cellOf(reel, 0))];
            const int row1 = window[static_cast<std::size_t>(cellOf(reel, 1))];
            const int sym = ReelsView::symbolOf(*hidden);
            // The hidden picture must not repeat either of the two upper rows. With 3 and 5 in
            // rows 0 and 1 and a hidden 5, a new filler is drawn until it is neither 3 nor 5. Row
            // 2 is not compared.
            if (sym == row0 || sym == row1) {
                const int ex[2] = {row0, row1};
                ReelsView::showSymbol(*hidden, drawFiller(reel, ex, 2));
            }
        }
    }
}

void SlotGame::stopScrolling() {
    // Lifted before the win is shown, because showWin can start the next free spin at once, and
    // that spin sets the same block again.
    setBlock("Scrolling", false);
    reelStopSounds();
    afterReelsStop();
}

void SlotGame::afterReelsStop() {
    showWin();
}

void SlotGame::reelStopSounds() {
    // Within a running series the sounds play on from spin to spin. They are cut outside a series,
    // and also when free games have been won but none has been played yet (freeGame is 0).
    if (record_->freeGames == 0 || record_->freeGame == 0) removeAllSounds();
}

// ---------------------------------------------------------------------------------------
// Win presentation

void SlotGame::showWin() {
    // Resets the presentation, asks the math for the list of win actions and either steps through
    // them or, with an empty list, goes straight on to what follows the spin.
    setBlock("ShowWin", true);
    winActionIndex_ = 0;
    winnerPaid_ = 0;
    showWinStarted_ = false;
    animationEnded_ = false;
    winList_ = math().showWin(spinState(), Common::sources());
    // The recorder gets the awarded free games once. They are cleared on the next line so that
    // they are not reported with a later window.
    recorder_.spinShown(spinState(), winList_, freeGamesJustAwarded_);
    freeGamesJustAwarded_ = 0;
    GameProperties& rec = *record_;
    if (winList_.count == 0) {
        setBlock("ShowWin", false);
        // freeGames is the length of the series and freeGame the number played. At 10 and 10 the
        // series ends, at 10 and 4 the next free spin starts, and at 0 the game is over without a
        // win.
        if (rec.freeGames > 0 && rec.freeGames == rec.freeGame) {
            endBonus();
        } else if (rec.freeGames > 0) {
            startScrolling();
        } else {
            endWithoutWin();
        }
        return;
    }
    // Cells are numbered down each reel in turn, so cell / kRows is the reel and cell % kRows the
    // row.
    for (int cell = 0; cell < kCells; ++cell) {
        if (!winList_.winningCells[static_cast<std::size_t>(cell)]) continue;
        Picture* pic = getSlotMc(cell / kRows, cell % kRows);
        if (!pic) continue;
        if (Picture* anim = pic->childAt(0)) anim->gotoAndPlay("f1");
    }
    showWinAnimation();
}

// Shows one action per call and sets a timeout for the next. With three actions the index runs 1,
// 2, 0 after the first three calls, and the fourth call finds 0 with showWinStarted_ set and ends
// the cycle. A single action leaves the index at 0, so the second call ends it.
void SlotGame::showWinAnimation() {
    const int count = winList_.count;
    if (winActionIndex_ == 0 && showWinStarted_ && !animationEnded_) {
        endWinCycle();
        return;
    }
    if (showWinStarted_) {
        // The index already points at the action to come, so the one still on screen lies before
        // it; at 0 that is the last of the list.
        const int prev = winActionIndex_ == 0 ? count - 1 : winActionIndex_ - 1;
        hideWinAction(winList_.actions[static_cast<std::size_t>(prev)]);
    }
    const int d = showWinAction(winList_.actions[static_cast<std::size_t>(winActionIndex_)]);
    showWinStarted_ = true;
    winActionIndex_ = count > 1 ? (winActionIndex_ + 1) % count : 0;
    // showWinAction returns how long the action stays up. A negative time from a title's own
    // action counts as 0, which moves on without a pause.
    holder().intervalsHolder().addTimeout(word_ + "WinAnimation", std::max(d, 0),
                                          guard([this] { showWinAnimation(); }));
}

// Adds the action's win to the running sum, shows it and returns its display time in the unit of
// addTimeout. Types other than line and scatter are left to the title.
int SlotGame::showWinAction(const WinAction& a) {
    const TitleParams& p = params();
    winnerPaid_ += a.win;
    if (a.type != WinAction::Type::Line && a.type != WinAction::Type::Scatter) {
        showWinnerPaid();
        return showTitleAction(a);
    }
    const bool line = a.type == WinAction::Type::Line;
    setText(winActionTypeTxt_, std::string(line ? "LINE" : "SCATTER") + " PAYS");
    setText(winActionPaidTxt_, std::to_string(a.win));
    showWinnerPaid();
    if (line && linesWinMc_ && a.line >= 1 && a.line <= kPayLineCount) {
        // A line's picture is made the first time that line pays and kept in linePics_ for later
        // wins. Lines count from 1 and the array from 0.
        PicturePtr& pic = linePics_[static_cast<std::size_t>(a.line - 1)];
        if (!isChildOf(pic.get(), linesWinMc_)) {
            if (!pic) pic = ArtLibrary::instance().create("CommonGameLines");
            pic->gotoAndStop(a.line);
            linesWinMc_->addChild(pic);
        }
        // The inner frame is one above the number of matching symbols: three of a kind stands on
        // frame 4.
        if (Picture* inner = pic->child("line_mc")) inner->gotoAndStop(a.slots + 1);
    }
    // Duration and sound.
    const int row = line ? a.slot : p.bonusSlotIndex;
    int t = -1;
    if (row >= 0 && row < kMaxSymbols && a.slots >= 1 && a.slots <= 5)
        t = p.combsTimeoutIndexes[static_cast<std::size_t>(row)][static_cast<std::size_t>(a.slots - 1)];
    return playCombSound(t, a.win);
}

// Plays the sound for entry t and returns its length. From 100, 1000 and 10000 upwards a ring
// sound goes first and its time is added: a win of 1200 takes ringPositions[1], plays that sound,
// and then the combination's own.
int SlotGame::playCombSound(int t, int win) {
    const TitleParams& p = params();
    const int n = static_cast<int>(p.combsTimeouts.size());
    if (t < 0 || t >= n) return 0;
    int d = p.combsTimeouts[static_cast<std::size_t>(t)];
    int ring = -1;
    if (win >= 10000)
        ring = p.ringPositions[2];
    else if (win >= 1000)
        ring = p.ringPositions[1];
    else if (win >= 100)
        ring = p.ringPositions[0];
    const std::string comb = "Sound" + std::string(p.combsSounds[static_cast<std::size_t>(t)]);
    if (ring >= 0 && ring < n) {
        d += p.combsTimeouts[static_cast<std::size_t>(ring)];
        // The second sound starts from the first one's callback. The name is captured by value
        // because this method has returned by then.
        SoundManager::initSimpleSound("Sound" + std::string(p.combsSounds[static_cast<std::size_t>(ring)]), 0,
                                      [comb](const auto&) { SoundManager::initSimpleSound(comb); });
    } else {
        simpleSound(comb);
    }
    return d;
}

void SlotGame::hideWinAction(const WinAction& a) {
    setText(winActionTypeTxt_, "");
    setText(winActionPaidTxt_, "");
    if (a.type == WinAction::Type::Line) {
        // The picture only leaves linesWinMc_; linePics_ keeps it for the next time this line
        // pays.
        if (Picture* pic = lineMc(a.line)) linesWinMc_->removeChild(pic);
    } else if (a.type != WinAction::Type::Scatter) {
        hideTitleAction(a);
    }
}

void SlotGame::showWinnerPaid() {
    setMessage(kMsgRunning);
    setMessageText(creditsWonText(winnerPaid_));
    // paid() already includes the whole window, so its total is taken off and the actions shown so
    // far are put back. With 150 paid, a window total of 50 and a first action of 20, the text
    // reads 120; after the last action it reads 150.
    const int shown = record_->paid() + winnerPaid_ - winList_.totalWin;
    setWinText("WIN " + std::to_string(shown));
    if (winBonusMc_ && winBonusMc_->visible()) setText(winBonusMc_->find("win_txt"), runningTotalText(shown));
}

// Every action is hidden, not just the last, and the block is lifted before the next step is
// chosen, since that step may be another spin.
void SlotGame::endWinCycle() {
    for (const WinAction& a : winList_) hideWinAction(a);
    setBlock("ShowWin", false);
    GameProperties& rec = *record_;
    // The award message takes over from here. It returns before animationEnded_ is set, and the
    // next step is then up to showBonusWin.
    if (showsAwardMessage(winList_)) {
        showBonusWin();
        return;
    }
    animationEnded_ = true;
    if (rec.freeGames > 0 && rec.freeGames == rec.freeGame) {
        endBonus();
    } else if (rec.freeGames > 0) {
        startScrolling();
    } else if (rec.paid() == 0) {
        // Only actions that win nothing were shown (a title's symbol that only winks).
        endWithoutWin();
    } else {
        setMessage(kMsgWinWaits);
        // The number of double-ups still open on this win: after two of the five it shows 3.
        if (messageMc_)
            setText(messageMc_->child("multi_txt"), std::to_string(kDoubleUpsPerWin - rec.gamble));
        // Auto play never stops to offer the double-up; the win is collected at once.
        if (autoPlay_) {
            takeWin();
        } else {
            removeAllSounds();
            backgroundSound("SoundWait");
            setGameStatus(kWinWaits);
        }
    }
}

// Closes the game in the history with nothing collected, then picks the message by whether any
// credits are left.
void SlotGame::endWithoutWin() {
    recordGameEnd(0);
    setWinText("");
    setMessage(terminal_->credits() == 0 ? kMsgNoCredits : kMsgIdle);
    nextOrIdle();
}

// ---------------------------------------------------------------------------------------
// Collecting

void SlotGame::takeWin() {
    // Noted before the collect is tried, so a win that the credits cannot take still counts as the
    // biggest.
    if (autoPlay_) autoBiggestWin_ = std::max(autoBiggestWin_, record_->paid());
    SpinState s = spinState();
    TerminalMoney m = money();
    math().takeWin(s, m);
    if (!s.isTaken) {
        // The credits cannot take the win: it stays waiting, to be collected once they can.
        if (autoPlay_) endAutoPlay();
        setGameStatus(kWinWaits);
        return;
    }
    setGameStatus(kBusy);
    setBlock("TakeWin", true);
    // The balance is about to include the win, and a refresh would show the final figure at once.
    // The callback stays empty until takeWinDone puts it back.
    holder().showCredits = [] {};
    // The win is stored before the count-up starts, so the animation can be cut short without
    // losing it. paid() keeps its amount afterwards and isTaken marks it as collected, which is
    // why the lines below can still read the win from the record.
    writeBack(s, m);
    recordGameEnd(record_->paid());
    setMessage(kMsgRunning);
    setMessageText("");
    // The stake is widened before the multiplication so that the product is not formed in int.
    celebration_.show(record_->paid(), static_cast<long long>(record_->lines) * record_->betPerLine,
                      holder().reducedMotion());
    // The win is in the balance already: the display counts it over from the win text.
    countUp_.start(
        holder().intervalsHolder(), word_ + "TakeWin", record_->paid(),
        [this](long long win, long long counted) {
            // The count starts from the balance without the win. With 1000 credits after a win of
            // 200, the display runs from 800 to 1000 while the win text falls from 200 to 0.
            setText(creditsTxt_,
                    std::to_string(terminal_->credits() / terminal_->denomination - win + counted));
            setWinText("WIN " + std::to_string(win - counted));
        },
        [this] { takeWinDone(); }, params().takeVolume);
}

// Runs when the count-up is finished. Everything that takeWin changed for the duration is put back
// before nextOrIdle, which may go on to another spin.
void SlotGame::takeWinDone() {
    celebration_.hide();
    removeAllSounds();
    setMessage(idleFrameAfterWin());
    setWinText("WINNER PAID " + std::to_string(countUp_.amount()));
    reels_.stopWinAnimations(); // the win is in the balance: its symbols rest
    // The callback has to be in place again before it is called, as the one from takeWin does
    // nothing.
    holder().showCredits = guard([this] { showCredits(); });
    holder().showCredits();
    setBlock("TakeWin", false);
    nextOrIdle();
}

} // namespace tav
