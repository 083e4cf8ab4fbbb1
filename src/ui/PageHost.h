#pragma once
// What a page reaches of the shell it is shown in (the page's holder): the
// terminal, the control input, the named timers, the titles on offer, the page
// switches, the message over the game screen and the display callbacks. The
// shell (GameClient) implements it; pages and the page host see only this.

#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/KeyRouter.h"

#include <functional>
#include <string>
#include <vector>

namespace tav {

class Picture;
class GameSettings;
class SessionFigures;

class PageHost {
public:
    virtual Terminal& terminal() const = 0;
    virtual InputInterface& inputInterface() const = 0;
    virtual IntervalsHolder& intervalsHolder() const = 0;
    // The keyboard's way to what is shown over the page (overlays bind handlers on it);
    // presses none of them takes go to the current page's keyPressed.
    virtual KeyRouter& keyRouter() const = 0;
    // The slot titles on offer: their number and their game ids in lobby order.
    virtual int gamesNum() const = 0;
    virtual const std::vector<int>& gamesIds() const = 0;

    // --- page switches: the current page goes (see Page) and the new one is shown
    virtual void initGame(int id) = 0;
    virtual void initGameSelector() = 0;
    virtual void initGambleBonus(int win, int fromPage = 0, int fromGame = 0) = 0;
    virtual void initCardsBonus() = 0;

    // Shows a message over the game screen for a while; the empty text hides it.
    virtual void showMessage(const std::string& text) = 0;

    // The game-screen area the page host shows the current page in (null without the artwork).
    virtual Picture* pageFrame() const = 0;

    // The player's choice of stilled decorations (celebrations stand instead of moving).
    virtual bool reducedMotion() const = 0;

    // The player's settings (sound, motion, autoplay's limits, the reminder) and the figures of
    // the session under way.
    virtual GameSettings& settings() const = 0;
    virtual SessionFigures& session() const = 0;
    // Opens the settings panel, or the session panel, over the page.
    virtual void openSettings() = 0;
    virtual void openSession() = 0;

    // --- display callbacks, set by the current page; reset to no-ops by the page host
    std::function<void()> showCredits = [] {};
    std::function<void()> showCurrency = [] {};
    std::function<void()> showDenomination = [] {};
    std::function<void()> updateCardsBonus = [] {};
    void resetDisplayCallbacks() {
        showCredits = [] {};
        showCurrency = [] {};
        showDenomination = [] {};
        updateCardsBonus = [] {};
    }

protected:
    PageHost() = default;
    ~PageHost() = default;
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;
};

} // namespace tav
