#include "slots/titles/skarnel/SkarnelGame.h"

#include "state/GameProperties.h"
#include "ui/PageHost.h"

#include <nlohmann/json.hpp>

namespace tav {

namespace {
// Entries of the combination sounds and times where the gorrel's types begin (type 0, the wink).
constexpr int kGorrelCombFirst = 7;
} // namespace

SkarnelGame::SkarnelGame(PageHost& holder) : SlotGame(holder, SkarnelSlot::math()) {
    top_ = part("background_mc.top_mc");
    redBonus_ = part("red_bonus_message_mc");
    actionTypeTxt_ = part("win_action_type_txt");
    actionPaidTxt_ = part("win_action_paid_txt");
    enterGame();
    const GameProperties& rec = record();
    showTop(rec.freeGames > rec.freeGame ? kTopFreeGames : kTopPlain);
}

void SkarnelGame::showTop(int frame) {
    if (top_) top_->gotoAndStop(frame);
}

void SkarnelGame::setUpFreeSpinPresentation() {
    // A free spin is an ordinary reel spin under the series' own reel sound.
    removeAllSounds();
    backgroundSound(std::string(params().bonusLoopSound));
}

bool SkarnelGame::showsAwardMessage(const WinList& list) const {
    // One award per series: a free spin pays its scatter and goes on.
    return list.bonusCount >= 3 && record().freeGame == 0;
}

void SkarnelGame::awardMessageShown() {
    showTop(kTopFreeGames);
}

void SkarnelGame::showSeriesEndMessage() {
    // The banner stays up through the closing message; the message area ends the series.
    setMessage(kMsgSeriesEnd);
}

void SkarnelGame::seriesEndHidden() {
    showTop(kTopPlain);
    if (redBonus_) redBonus_->setVisible(false);
}

int SkarnelGame::showTitleAction(const WinAction& a) {
    if (a.type != WinAction::Type::Gorrel) return 0;
    const bool doubling = a.mode > 0;
    if (actionTypeTxt_) actionTypeTxt_->setText(doubling ? "GORREL BONUS PAYS" : "");
    if (actionPaidTxt_) actionPaidTxt_->setText(doubling ? std::to_string(a.win) : "");
    if (Picture* pic = getSlotMc(a.slot / kRows, a.slot % kRows))
        if (Picture* anim = pic->childAt(0)) anim->gotoAndPlay("f" + std::to_string(a.mode + 1));
    return playCombSound(kGorrelCombFirst + a.mode, a.win);
}

void SkarnelGame::writeState(nlohmann::json& out) const {
    SlotGame::writeState(out);
    out["topFrame"] = top_ ? top_->currentFrame() : 0;
    // The frame of the gorrel's win animation, wherever it stands on reel 2 (0: none shown).
    int gorrelFrame = 0;
    for (int row = 0; row < kRows; ++row) {
        Picture* pic = getSlotMc(2, row);
        if (pic && ReelsView::symbolOf(*pic) == params().gorrelSlotIndex)
            if (Picture* anim = pic->childAt(0)) gorrelFrame = anim->currentFrame();
    }
    out["gorrelFrame"] = gorrelFrame;
}

} // namespace tav
