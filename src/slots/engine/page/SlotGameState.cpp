// SlotGame: the state the scenario driver shows.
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
// State for the scenario driver

void SlotGame::writeState(nlohmann::json& out) const {
    // Reads the page and changes nothing. Pictures that are not there are reported as 0, an empty
    // string or false, so the set of keys is the same whatever is on screen.
    const GameProperties& r = *record_;
    out["gameStatus"] = gameStatus_;
    out["autoPlay"] = autoPlay_;
    out["tmpAutoPlay"] = tmpAutoPlay_;
    out["autoSpinsLeft"] = autoSpinsLeft_;
    out["betPerLine"] = r.betPerLine;
    out["lines"] = r.lines;
    out["paid"] = r.paid();
    out["isTaken"] = r.isTaken;
    out["freeGames"] = r.freeGames;
    out["freeGame"] = r.freeGame;
    out["gamble"] = r.gamble;
    out["slots"] = r.slots;
    out["gambleIcons"] = r.gambleIcons;
    out["gambleResult"] = gambleResult_;
    // The win fields follow the presentation: totalWin is the window's full sum, while winnerPaid
    // has grown only by the actions shown so far.
    out["totalWin"] = winList_.totalWin;
    out["winnerPaid"] = winnerPaid_;
    out["winActionIndex"] = winActionIndex_;
    nlohmann::json actions = nlohmann::json::array();
    for (const WinAction& a : winList_) {
        // Every type other than line and scatter is reported as "title", so a title's own actions
        // are not told apart here.
        const char* type = a.type == WinAction::Type::Line      ? "line"
                           : a.type == WinAction::Type::Scatter ? "scatter"
                                                                : "title";
        actions.push_back(
            {{"type", type}, {"line", a.line}, {"win", a.win}, {"slot", a.slot}, {"slots", a.slots}});
    }
    out["winActions"] = actions;
    out["takeWinCollected"] = takeWinCollected();
    out["infoPageNum"] = infoPageNum();
    out["messageFrame"] = messageMc_ ? messageMc_->currentFrame() : 0;
    // Turns a missing text picture into an empty string, so the keys below need no check of their
    // own.
    const auto text = [](const Picture* p) { return p ? p->text() : std::string(); };
    out["credits_txt"] = text(creditsTxt_);
    out["win_txt"] = text(winTxt_);
    out["bet_line_txt"] = text(betLineTxt_);
    out["lines_bet_txt"] = text(linesBetTxt_);
    out["total_bet_txt"] = text(totalBetTxt_);
    out["win_action_type_txt"] = text(winActionTypeTxt_);
    out["win_action_paid_txt"] = text(winActionPaidTxt_);
    out["message_txt"] = messageMc_ ? text(messageMc_->child("message_txt")) : std::string();
    out["multi_txt"] = messageMc_ ? text(messageMc_->child("multi_txt")) : std::string();
    nlohmann::json lines = nlohmann::json::array();
    // Lists the numbers of the pay lines, counted from 1, for which lineMc finds a picture.
    for (int i = 1; i <= kPayLineCount; ++i)
        if (lineMc(i)) lines.push_back(i);
    out["linesShown"] = lines;
    int markers = 0;
    // The comparison adds 1 for each marker found and 0 otherwise.
    for (int i = 1; i <= kPayLineCount; ++i) markers += betMarker(i) != nullptr;
    out["betMarkers"] = markers;
    // The reels: per reel the y of its four pictures from the top down and the window shown.
    nlohmann::json ys = nlohmann::json::array();
    nlohmann::json shown = nlohmann::json::array();
    // Per cell the frame its symbol's win animation stands on, negative while it plays.
    nlohmann::json anims = nlohmann::json::array();
    // Before the reels are built the loop below does not run: the three arrays stay empty and
    // reelsAtRest is false.
    bool atRest = reels_.built();
    for (int reel = 0; reel < kReels && reels_.built(); ++reel) {
        nlohmann::json col = nlohmann::json::array();
        std::array<double, ReelsView::kPicturesPerReel> y{};
        for (int k = 0; k < ReelsView::kPicturesPerReel; ++k)
            y[static_cast<std::size_t>(k)] = reels_.picture(reel, k)->y();
        // The index of a picture says nothing reliable about its height, so the positions are
        // sorted to read from the top down.
        std::sort(y.begin(), y.end());
        for (double v : y) col.push_back(v);
        ys.push_back(col);
        for (int row = 0; row < kRows; ++row) {
            // A cell without a picture is written as symbol -1 and animation frame 0, and it also
            // clears reelsAtRest. The entries run down each reel in turn, so the index is the same
            // cell number that the win presentation uses.
            Picture* p = getSlotMc(reel, row);
            shown.push_back(p ? ReelsView::symbolOf(*p) : -1);
            const Picture* anim = p ? p->childAt(0) : nullptr;
            // The sign carries the playing state: an animation running through frame 7 gives -7,
            // one standing on frame 7 gives 7. A cell without an animation gives 0.
            anims.push_back(!anim ? 0 : anim->isPlaying() ? -anim->currentFrame() : anim->currentFrame());
            // At rest means that getSlotMc finds a picture for every cell. A win animation that is
            // still playing does not count against it.
            atRest = atRest && p;
        }
    }
    out["reelYs"] = ys;
    out["reelsShown"] = shown;
    out["cellAnimFrames"] = anims;
    out["reelsAtRest"] = atRest;
    out["gambleLayerX"] = doubleUp_.layerX();
    out["gamblePanel"] = doubleUp_.panel() != nullptr;
    // The page on top and the one beneath it are reported by symbol, along with the height of the
    // top one, so that a page turn can be followed while it moves.
    const Picture* top = infoPages_.top();
    const Picture* below = infoPages_.below();
    out["infoPageTop"] = top ? top->symbol() : std::string();
    out["infoPageBelow"] = below ? below->symbol() : std::string();
    out["infoPageY"] = top ? top->y() : 0.0;
    // The bonus pictures are optional, so each flag asks first whether the picture exists. A
    // hidden one and a missing one both read false.
    out["mainBonusVisible"] = mainBonusMc_ && mainBonusMc_->visible();
    // The frame is that of the message inside the bonus picture, and 0 if either of the two is
    // missing.
    out["mainBonusFrame"] = mainBonusMc_ && mainBonusMc_->child("message_mc")
                                ? mainBonusMc_->child("message_mc")->currentFrame()
                                : 0;
    out["redBonusVisible"] = redBonusMc_ && redBonusMc_->visible();
    out["winBonusVisible"] = winBonusMc_ && winBonusMc_->visible();
    out["autoVisible"] = autoMc_ && autoMc_->visible();
}

} // namespace tav
