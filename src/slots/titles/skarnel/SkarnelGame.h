#pragma once
// The page of Skarnel (game id 12): the slot engine's page with Skarnel's sounds and
// messages. The gorrel on the middle reel winks in paid spins and doubles the series
// total in free spins; free spins are ordinary reel spins under their own reel sound,
// and background_mc's sky turns to night while free games are won and under way.

#include "slots/engine/page/SlotGame.h"
#include "slots/titles/skarnel/SkarnelSlot.h"

namespace tav {

class SkarnelGame final : public SlotGame {
public:
    static constexpr int kGameId = kSkarnelParams.gameId;
    // The message area's own frame for the end of the free games.
    static constexpr int kMsgSeriesEnd = 9;
    // Frames of background_mc.top_mc.
    static constexpr int kTopPlain = 1;
    static constexpr int kTopFreeGames = 2;

    explicit SkarnelGame(PageHost& holder);

    void writeState(nlohmann::json& out) const override;

protected:
    void setUpFreeSpinPresentation() override;
    void startBonusSounds() override {}
    bool showsAwardMessage(const WinList& list) const override;
    void awardMessageShown() override;
    void showSeriesEndMessage() override;
    void seriesEndHidden() override;
    int showTitleAction(const WinAction& action) override;

private:
    void showTop(int frame);

    Picture* top_ = nullptr;
    Picture* redBonus_ = nullptr;
    Picture* actionTypeTxt_ = nullptr;
    Picture* actionPaidTxt_ = nullptr;
};

} // namespace tav
