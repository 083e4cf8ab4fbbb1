// SlotGame: the double-up.
#include "slots/engine/page/SlotGame.h"

#include "slots/engine/page/SlotGameParts.h"

#include "ui/PageHost.h"
#include "display/ArtLibrary.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleRegistry.h"
#include "state/Common.h"
#include "state/GameProperties.h"
#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/SoundManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tav {

using namespace slotgame;

// ---------------------------------------------------------------------------------------
// Double-up

void SlotGame::showGamble() {
    setGameStatus(kBusy);
    setBlock("ShowGamble", true);
    setMessage(kMsgRunning);
    setMessageText("");
    removeGamblePanel();
    gamblePanel_ = ArtLibrary::instance().create(word_ + "Gamble");
    gamblePanel_->setName("gamble_mc");
    Picture& panel = *gamblePanel_;
    if (gambleLayer_) gambleLayer_->addChild(gamblePanel_);
    if (Picture* card = panel.find("card_mc")) {
        card->setVisible(false);
        card->gotoAndStop(1);
    }
    if (Picture* p = panel.find("select_red_mc")) p->setVisible(false);
    if (Picture* p = panel.find("select_black_mc")) p->setVisible(false);
    setText(panel.find("gamble_win_txt"), std::to_string(record_->paid() * 2));
    setText(panel.find("gamble_amount_txt"), std::to_string(record_->paid()));
    InputInterface* input = &holder().inputInterface();
    if (Picture* p = panel.find("red_btn")) {
        p->setOnTap([input] { input->ctrlInput(kCtrlRed); });
        p->setButtonMode(true);
    }
    if (Picture* p = panel.find("black_btn")) {
        p->setOnTap([input] { input->ctrlInput(kCtrlBlack); });
        p->setButtonMode(true);
    }
    showGambleIcons();
    removeAllSounds();
    simpleSound("SoundShowGamble");
    gambleTick_ = 0;
    if (gambleLayer_) gambleLayer_->setX(panel.width());
    holder().intervalsHolder().addInterval(word_ + "ShowGambleAnimation", kSlideTickMs,
                                           guard([this] { showGambleAnimation(); }));
}

void SlotGame::showGambleAnimation() {
    const int total = params().gambleAnnimationTotalFrames;
    const double width = gamblePanel_ ? gamblePanel_->width() : 0;
    if (gambleTick_ < total) {
        ++gambleTick_;
        if (gambleLayer_) gambleLayer_->setX(slideOffset(width, gambleTick_, total));
        return;
    }
    holder().intervalsHolder().removeInterval(word_ + "ShowGambleAnimation");
    setMessage(kMsgChooseColour);
    removeAllSounds();
    backgroundSound("SoundChangeCard");
    if (gamblePanel_)
        if (Picture* card = gamblePanel_->find("card_mc")) card->setVisible(true);
    if (gambleLayer_) gambleLayer_->setX(0);
    gambleTick_ = 0;
    setGameStatus(kGamble);
    setBlock("ShowGamble", false);
}

void SlotGame::showGambleIcons() {
    if (!gamblePanel_) return;
    for (std::size_t i = 0; i < record_->gambleIcons.size(); ++i)
        if (Picture* icon = gamblePanel_->find("card_icon_" + std::to_string(i)))
            icon->gotoAndStop(record_->gambleIcons[i] + 1);
}

void SlotGame::selectCard(int colour) {
    removeAllSounds();
    setBlock("SelectCard", true);
    Picture* panel = gamblePanel_.get();
    Picture* card = panel ? panel->find("card_mc") : nullptr;
    if (card) card->setVisible(false);
    if (panel) {
        if (Picture* p = panel->find(colour == 0 ? "select_red_mc" : "select_black_mc")) p->setVisible(true);
    }
    setMessage(kMsgRunning);
    setMessageText("");
    SpinState s = spinState();
    const TerminalMoney m = money();
    const GambleResult r = math().selectCard(s, m, colour, Common::sources());
    writeBack(s, m);
    gambleResult_ = r.gambleResult;
    if (card) {
        card->gotoAndStop(r.card + 2);
        card->setVisible(true);
    }
    if (panel) {
        setText(panel->find("gamble_win_txt"), std::to_string(record_->paid() * 2));
        setText(panel->find("gamble_amount_txt"), std::to_string(record_->paid()));
    }
    setWinText(gambleResult_ == 1 ? "WIN " + std::to_string(record_->paid()) : "");
    showGambleIcons();
    if (gambleResult_ == 1) simpleSound("SoundGambleWin" + std::to_string(record_->gamble));
    holder().intervalsHolder().addTimeout(word_ + "ContinueGamble", params().waitContinueGambleTimeout,
                                          guard([this] { continueGambleResult(); }));
}

void SlotGame::continueGambleResult() {
    const bool right = gambleResult_ == 1;
    const bool last = record_->gamble >= kDoubleUpsPerWin;
    if (!right || last) {
        setMessage(kMsgGambleOver);
        removeGamblePanel();
    } else {
        setMessage(kMsgChooseColour);
    }
    if (right && last) {
        takeWin();
    } else if (!right) {
        reels_.stopWinAnimations(); // the win is gone: its symbols rest
        setGameStatus(kIdle);
    } else {
        if (gamblePanel_) {
            Picture& panel = *gamblePanel_;
            if (Picture* p = panel.find("select_red_mc")) p->setVisible(false);
            if (Picture* p = panel.find("select_black_mc")) p->setVisible(false);
            if (Picture* card = panel.find("card_mc")) {
                card->gotoAndStop(1);
                if (Picture* back = card->childAt(0)) back->gotoAndPlay(1);
            }
        }
        removeAllSounds();
        backgroundSound("SoundChangeCard");
        setGameStatus(kGamble);
    }
    setBlock("SelectCard", false);
}

void SlotGame::takeGambleWin() {
    removeGamblePanel();
    removeAllSounds();
    takeWin();
}

void SlotGame::removeGamblePanel() {
    if (!gamblePanel_) return;
    if (gambleLayer_) gambleLayer_->removeChild(gamblePanel_.get());
    gamblePanel_.reset();
}

} // namespace tav
