/*
 * Wraps a tile's picture, whose current frame is the one record of the selection: setSelected
 * moves it and selected reads it back.
 */
#include "lobby/GameSelectorBtn.h"

#include "display/ArtLibrary.h"
#include "ui/PageHost.h"

namespace tav {

GameSelectorBtn::GameSelectorBtn(int gameId, PageHost& holder, bool comingSoon)
    : gameId_(gameId), comingSoon_(comingSoon), holder_(&holder),
      view_(ArtLibrary::instance().create("GameSelectorBtn")) {
    // An empty picture replaces a missing one, so the methods can use view_ unchecked.
    if (!view_) view_ = std::make_shared<Picture>();
    view_->setName("game_btn_" + std::to_string(gameId));
    view_->gotoAndStop(kFrameNormal);
    if (Picture* soon = view_->part("coming_soon_mc")) soon->setVisible(comingSoon);
    if (Picture* image = view_->part("game_image_mc")) {
        // An id outside the frames, such as 0 for a slot past the title list, leaves the frame
        // alone.
        if (gameId >= 1 && gameId <= image->totalFrames()) image->gotoAndStop(gameId);
        image->setVisible(!comingSoon);
    }
    if (!comingSoon) {
        // Only the shell and the id are captured: the tap may unload the lobby
        // that holds this tile.
        PageHost* shell = holder_;
        view_->setOnTap([shell, gameId] { shell->initGame(gameId); });
        view_->setButtonMode(true);
    }
}

void GameSelectorBtn::setSelected(bool selected) {
    view_->gotoAndStop(selected ? kFrameSelected : kFrameNormal);
}

bool GameSelectorBtn::selected() const {
    return view_->currentFrame() == kFrameSelected;
}

} // namespace tav
