#pragma once
// The client shell: lays the screen out (a 4:3 game screen in the middle, a
// column of control buttons on each side, backgrounds beyond them) and scales
// itself to the device; owns the terminal, the control input, the named timers
// and the page host for the whole run; shows short messages over the game
// screen; and switches between the pages. Every page is built with the shell
// as its holder (the PageHost it implements) and reaches everything shared
// through it.

#include "app/AppShell.h"
#include "display/Picture.h"
#include "platform/EventLoop.h"
#include "state/Terminal.h"
#include "ui/GameSettings.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageHost.h"
#include "ui/PageLoader.h"
#include "ui/SessionFigures.h"
#include "ui/SessionPanel.h"
#include "ui/SettingsPanel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class GameClient final : public AppShell, public PageHost {
public:
    static constexpr double kStickTimeMs = 2000;
    static constexpr double kButtonRowPitch = 96;

    // displayWidth/Height: the landscape screen in pixels; terminalData: the
    // saved terminal record, if any; saveData: the save callback; bonusInterval:
    // seconds between two free tickets.
    GameClient(int displayWidth, int displayHeight, const std::optional<std::string>& terminalData,
               std::function<void(const std::string&)> saveData, double bonusInterval);
    ~GameClient() override;
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    // --- page switches
    void initGame(int id) override;
    void initGameSelector() override;
    void initGambleBonus(int win, int fromPage = 0, int fromGame = 0) override;
    void initCardsBonus() override;

    // Shows a message over the game screen for 3000 ms; the empty text hides it.
    void showMessage(const std::string& text) override;
    // Adds bonus credits from a notification (chips in bet units); 0 or less,
    // or not a number, does nothing.
    void showNotificationResult(double chips) override;

    // --- accessors
    Terminal& terminal() const override { return *terminal_; }
    InputInterface& inputInterface() const override { return *inputInterface_; }
    IntervalsHolder& intervalsHolder() const override { return *intervalsHolder_; }
    KeyRouter& keyRouter() const override { return keyRouter_; }
    // A key pressed: offered to the overlays' handlers, topmost first, then to the current
    // page. True when one of them took it.
    bool handleKey(const KeyPress& key);
    PageLoader& pageLoader() const { return *pageLoader_; }
    // Whether the page shown waits for the player (Page::waitsForPlayer).
    bool pageWaitsForPlayer() const;
    // The slot titles (slots/catalog/TitleList.h): their number and game ids.
    int gamesNum() const override;
    const std::vector<int>& gamesIds() const override;

    const double screenAspectRatio = 0.75;
    const double hideMessageTimeoutDelay = 3000;
    TimerId hideMessageTimeoutID() const { return hideMessageTimeoutID_; }

    // --- the shell's picture (library symbol GameClient)
    PicturePtr picture() override { return view_; }
    Picture& view() const { return *view_; }
    Picture* pageFrame() const override; // screen_mc.page_frame_mc
    bool reducedMotion() const override { return settings_->values().reducedMotion; }
    void setReducedMotion(bool on);

    // --- the player's settings, the session and its reminder
    GameSettings& settings() const override { return *settings_; }
    SessionFigures& session() const override { return *session_; }
    void openSettings() override;
    void openSession() override;
    // The M key: sound off or on again, shown by the mute mark on every page.
    void toggleMute();
    // The mark shown over the game screen while the sound is off.
    Picture* muteMark() const { return muteMark_.get(); }
    SettingsPanel* settingsPanel() const { return settingsPanel_.get(); }
    SessionPanel* sessionPanel() const { return sessionPanel_.get(); }
    RealityCheckPanel* realityCheck() const { return realityCheck_.get(); }
    // When the next reminder is due on the loop's clock; 0 when none is.
    std::int64_t realityCheckDueMs() const { return realityCheckDueMs_; }
    Picture* messageBox() const; // screen_mc.message_box_mc
    const std::vector<PicturePtr>& ctrlBtns() const { return ctrlBtns_; }
    // The message shown, "" when hidden.
    std::string messageText() const;

    // Lays the shell out for a screen of width x height pixels and scales it to it.
    void recalculateSizes(int displayWidth, int displayHeight);

    // The layout arithmetic on its own (design pixels of the shell's artwork).
    struct Layout {
        double designWidth = 0; // Wd
        double room = 0;        // R, between the columns
        double screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
        double leftX = 0, rightX = 0;     // the button columns
        double bgLeftX = 0, bgRightX = 0; // the side backgrounds
    };
    static Layout computeLayout(double displayWidth, double displayHeight, double designHeight,
                                double leftWidth, double rightWidth, double bgLeftWidth,
                                double aspect = 0.75);
    // Even scale of content bounded by boundsWidth x boundsHeight to a screen
    // displayHeight pixels high: {scaleX, scaleY}.
    static std::pair<double, double> computeScale(double displayHeight, double boundsWidth,
                                                  double boundsHeight);
    // The whole number nearest to x, halves rounded up.
    static double nearest(double x);

    // Asks the installed drawing preparer for the drawings of every page the player can open
    // next, at the size the page frame shows them, within kPrepareBytes. Of an art library still
    // being read (ArtLibrary::loadInSteps) only what is read so far: a front end asks again once
    // the rest is in.
    void prepareAhead() const;

private:
    void createButtons();
    void onActivate();
    void onVisibility(bool visible);
    void createMuteMark();
    void showMute();
    void applyReducedMotion();
    void scheduleRealityCheck();
    void showRealityCheck();
    std::int64_t nowMs() const;

    // Before everything that binds handlers on it, so that it ends after them.
    mutable KeyRouter keyRouter_;
    // Built in this order at construction.
    std::unique_ptr<IntervalsHolder> intervalsHolder_;
    std::vector<PicturePtr> ctrlBtns_;
    std::unique_ptr<InputInterface> inputInterface_;
    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<PageLoader> pageLoader_;

    PicturePtr view_;
    TimerId hideMessageTimeoutID_ = 0;

    std::unique_ptr<GameSettings> settings_;
    std::unique_ptr<SessionFigures> session_;
    bool creditingBonus_ = false;     // notification credits are not the session's winnings
    bool stageReducedMotion_ = false; // what the stage was last told
    PicturePtr muteMark_;
    std::unique_ptr<SettingsPanel> settingsPanel_;
    std::unique_ptr<SessionPanel> sessionPanel_;
    std::unique_ptr<RealityCheckPanel> realityCheck_;
    // The reminder: due every realityCheckMinutes of play after the last one (or the start).
    TimerId realityTimer_ = 0;
    std::int64_t lastReminderMs_ = 0;
    std::int64_t realityCheckDueMs_ = 0;
};

} // namespace tav
