/*
 * Adapts the slot page to Pelloro's single bonus stop sound and its animated bonus message. The
 * closing figures are turned into text when a series ends, and the message's frame handler writes
 * them into whichever text fields exist at that moment. The message picture may be absent, so its
 * uses are all guarded.
 */
#include "slots/titles/pelloro/PelloroGame.h"

#include "slots/engine/page/ReelsView.h"
#include "state/GameProperties.h"
#include "ui/SoundManager.h"

#include <nlohmann/json.hpp>

namespace tav {

namespace {
constexpr const char* kBonusStopSound = "SoundPLRBonusSlot";
} // namespace

PelloroGame::PelloroGame(PageHost& holder) : SlotGame(holder, PelloroSlot::math()) {
    // The reels name a bonus stop sound with the count of bonus symbols so far; Pelloro
    // has one bonus stop sound for every count.
    reelsView().playSound = [](const std::string& name) {
        // A prefix test: "SoundPLRBonusSlot2" is played as "SoundPLRBonusSlot", while other names
        // pass through unchanged.
        const bool bonusStop =
            name.compare(0, std::char_traits<char>::length(kBonusStopSound), kBonusStopSound) == 0;
        SoundManager::initSimpleSound(bonusStop ? std::string(kBonusStopSound) : name);
    };
    mainBonus_ = part("main_bonus_message_mc");
    if (mainBonus_) mainBonus_->setOnFrame(guard([this](int, int) { writeMessageTexts(); }));
    enterGame();
}

void PelloroGame::writeMessageTexts() {
    if (!mainBonus_) return;
    // The fields are looked up on every call and skipped when absent, since a frame need not
    // contain them.
    if (Picture* t = mainBonus_->child("win_txt")) t->setText(bonusWinText_);
    if (Picture* t = mainBonus_->child("free_games_txt")) t->setText(bonusFreeGamesText_);
}

void PelloroGame::awardMessageShown() {
    if (mainBonus_) mainBonus_->gotoAndPlay("f1");
    writeMessageTexts();
}

void PelloroGame::seriesEnding() {
    // Kept as text, so later frames show the figures taken here even if the record changes.
    bonusWinText_ = std::to_string(record().paid());
    bonusFreeGamesText_ = std::to_string(record().freeGames);
}

void PelloroGame::showSeriesEndMessage() {
    if (Picture* red = part("red_bonus_message_mc")) red->setVisible(false);
    if (Picture* win = part("win_bonus_message_mc")) win->setVisible(false);
    if (mainBonus_) {
        mainBonus_->setVisible(true);
        mainBonus_->gotoAndPlay("f2");
        writeMessageTexts();
    }
    setMessage(kMsgRunning);
    setMessageText("");
}

void PelloroGame::writeState(nlohmann::json& out) const {
    SlotGame::writeState(out);
    out["bonusWinText"] = bonusWinText_;
    out["bonusFreeGamesText"] = bonusFreeGamesText_;
    if (mainBonus_) {
        out["mainBonusOwnFrame"] = mainBonus_->currentFrame();
        out["mainBonusPlaying"] = mainBonus_->isPlaying();
    }
}

} // namespace tav
