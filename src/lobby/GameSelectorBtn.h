#pragma once
// A title tile of the lobby: the title's picture (game_image_mc on the frame
// whose number is the game id), frame 1 normal and 2 selected. A tap opens the
// title straight through the shell, whatever the enable mask and blocks say.
// A coming-soon tile (a slot beyond the last title) ignores taps.

#include "display/Picture.h"

#include <memory>

namespace tav {

class PageHost;

class GameSelectorBtn {
public:
    static constexpr int kFrameNormal = 1;
    static constexpr int kFrameSelected = 2;

    GameSelectorBtn(int gameId, PageHost& holder, bool comingSoon);
    GameSelectorBtn(const GameSelectorBtn&) = delete;
    GameSelectorBtn& operator=(const GameSelectorBtn&) = delete;
    ~GameSelectorBtn() = default;

    int gameId() const { return gameId_; }
    bool comingSoon() const { return comingSoon_; }
    PageHost& holder() const { return *holder_; }

    void setSelected(bool selected);
    bool selected() const;

    Picture& view() const { return *view_; }
    const PicturePtr& viewPtr() const { return view_; }

private:
    int gameId_;
    bool comingSoon_;
    PageHost* holder_;
    PicturePtr view_;
};

} // namespace tav
