#pragma once
// The page of a slot title: one skeleton that every title runs. It keeps the game
// status with the controls each status enables, the bet and line settings,
// autoplay and the credit, bet and message displays; it starts spins and has the
// title's pure outcome path choose their result; it shows the reels stopping, the
// win cycle, the count-up of a collected win, the double-up panel, the free-games
// messages and the info pages. Everything that outlives the page is in the title's
// game record, held by reference.
//
// A title derives from SlotGame, hands its own outcome path (and with it its table:
// page symbol, sound names, timings) to the constructor, overrides the variant steps
// it does in its own way (free-spin presentation, sounds, messages, pay-table
// filling) and calls enterGame() at the end of its own constructor, once its
// overrides are in place.
//
// All timers are named timers of the shell and all blocks named blocks, their
// names beginning with the title word ("OrvellanTakeWin", "OrvellanScrolling").

#include "slots/engine/GameRecorder.h"
#include "slots/engine/SpinOutcome.h"
#include "slots/engine/SpinState.h"
#include "slots/engine/TerminalMoney.h"
#include "slots/engine/TitleParams.h"
#include "slots/engine/WinAction.h"
#include "slots/engine/page/DoubleUpPanel.h"
#include "slots/engine/page/InfoPages.h"
#include "slots/engine/page/ReelsView.h"
#include "slots/engine/page/WinCelebration.h"
#include "ui/CountUp.h"
#include "ui/Page.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class GameProperties;
class PageHelp;
class Terminal;
class TitleMath;

class SlotGame : public Page {
public:
    // Game statuses (`gameStatus`), each with the controls it enables (statusMask).
    enum Status : int {
        kBusy = -1,      // spin, win presentation, count-up, slide-ins, messages: no control
        kIdle = 0,       // controls 0-9, 17, 18
        kWinWaits = 1,   // a win waits to be collected (7) or doubled (8)
        kBonusWaits = 2, // free games won: every control starts them
        kGamble = 3,     // double-up: red (2), black (6) or collect (7)
        kInfo = 4,       // an info page is shown: 1 opens the next
    };

    // Control indexes the page acts on: 0-9 a short press of button 0-9, 10-19 a long press.
    enum Control : int {
        kCtrlLobby = 0,
        kCtrlInfo = 1,
        kCtrlLines1 = 2, // 2-6 play 1, 3, 5, 7, 9 lines
        kCtrlLines9 = 6,
        kCtrlSpin = 7,
        kCtrlNextBet = 8,
        kCtrlMaxBet = 9,
        kCtrlAutoPlay = 17,     // long press of 7
        kCtrlDenomination = 18, // long press of 8, and denomination_btn: the denomination is fixed
        // A win waiting, and the double-up.
        kCtrlCollect = 7,
        kCtrlDouble = 8,
        kCtrlRed = 2,
        kCtrlBlack = 6,
        // Autoplay on: stops it in any status.
        kCtrlStopAutoPlay = 7,
    };

    // Frames of the message area.
    enum MessageFrame : int {
        kMsgRunning = 1,
        kMsgIdle = 2,
        kMsgNoCredits = 3,
        kMsgWinWaits = 4,
        kMsgGambleOver = 5,
        kMsgFreeGamesIdle = 6,
        kMsgBonusWaits = 7,
        kMsgChooseColour = 8,
    };

    // Frames of the inner message of main_bonus_message_mc.
    enum BonusMessageFrame : int {
        kBonusMsgWon = 1,
        kBonusMsgTotal = 2,
        kBonusMsgWonAgain = 3,
    };

    // Timer periods, ms.
    static constexpr int kReelTickMs = static_cast<int>(ReelsView::kTickMs);
    static constexpr int kAutoPlayDelayMs = 1000;

    // The 20-entry enable mask of a status (all off for anything else).
    static std::vector<int> statusMask(int status);
    // The running text of the message area: the amount + " CREDIT" + "S" + " WON", the "S"
    // left out when the amount ends in the digit 1.
    static std::string creditsWonText(int amount);
    // The free-game count of the message area: "3 OF 15 FREE GAMES".
    static std::string freeGameText(int freeGame, int freeGames);
    // One tick of the count-up: what moves with `rest` left at take volume `volume` (CountUp's step).
    static int countStep(int rest, int volume);
    // Position of the slide-ins after `count` of `total` ticks: round(extent x (total - count) / total).
    static double slideOffset(double extent, int count, int total);

    ~SlotGame() override;
    SlotGame(const SlotGame&) = delete;
    SlotGame& operator=(const SlotGame&) = delete;

    // --- Page
    // The title table's page symbol ("OrvellanGame").
    std::string pageName() const final;
    void writeState(nlohmann::json& out) const override;
    // H the history of the title's last games, F1 or ? the game facts (both only while help is
    // available), Esc closes the info pages at once.
    bool keyPressed(const KeyPress& key) override;

    // --- help over the game: the history of the last games and the game facts
    // Open only from the idle game or a waiting win, without autoplay or a series under way;
    // the marks in the page's top corner show just then.
    bool helpAvailable() const;
    void openHistory();
    void openFacts();
    // The marks, the keys and the panel they opened (nullptr before the page is entered).
    PageHelp* help() const { return help_.get(); }
    // The game being followed for the history (from its stake to its end).
    const GameRecorder& recorder() const { return recorder_; }
    // Autoplay stops as at the player's stop (and one asked for does not begin).
    void stopPlayingAlone() override;
    bool waitsForPlayer() const override { return gameStatus_ == kIdle; }

    // --- the control listener
    void onCtrlInput(int index);

    // --- state
    int gameStatus() const { return gameStatus_; }
    void setGameStatus(int status);
    bool autoPlay() const { return autoPlay_; }
    bool tmpAutoPlay() const { return tmpAutoPlay_; }
    // Paid autoplay spins still to run under the player's limit; -1 without one.
    int autoSpinsLeft() const { return autoSpinsLeft_; }
    GameProperties& record() const { return *record_; }
    const TitleParams& params() const;
    const std::string& titleWord() const { return word_; }
    int gameId() const { return gameId_; }
    const ReelsView& reels() const { return reels_; }
    const WinList& winList() const { return winList_; }
    int winActionIndex() const { return winActionIndex_; }
    int winnerPaid() const { return winnerPaid_; }
    int totalWin() const { return winList_.totalWin; }
    int infoPageNum() const { return infoPages_.opened(); }
    int gambleResult() const { return gambleResult_; }
    int takeWinCollected() const { return static_cast<int>(countUp_.counted()); }
    Picture* gamblePanel() const { return doubleUp_.panel(); }
    Picture* infoPageTop() const { return infoPages_.top(); }
    Picture* infoPageBelow() const { return infoPages_.below(); }
    const WinCelebration& celebration() const { return celebration_; }
    // Named parts of the page (nullptr when the layout lacks them).
    Picture* messageMc() const { return messageMc_; }
    Picture* part(const char* name) const;
    // The line picture of line 1-9 while it stands in lines_win_mc, or nullptr.
    Picture* lineMc(int line) const;
    // The bet marker of line 1-9 while it stands in lines_bet_mc, or nullptr.
    Picture* betMarker(int line) const;
    int stake() const; // terminal units

    // --- the engine's operations, in the order a game uses them
    void initBetLines(bool show);
    void setLines(int n);
    void setBet(int position);
    void setNextBet();
    void setMaxBet();
    void startAutoPlay();
    void beginAutoPlay();
    void endAutoPlay();
    void startScrolling();
    void stopScrolling();
    void showWin();
    void takeWin();
    void showGamble();
    void selectCard(int colour);
    void takeGambleWin();
    void showBonusWin();
    void waitBonus();
    void startBonus();
    void endBonus();
    void hideBonus();
    void initInfoPage();
    void initNextInfoPage();
    // `getSlotMc`: the symbol picture at reel, row (nullptr when none stands there).
    Picture* getSlotMc(int reel, int row) const { return reels_.getSlotMc(reel, row); }

protected:
    // math: the title's own outcome path, whose table names the page's library symbol; the
    // title's pictures are named from the title word: <word>Slot (symbols), <word>Gamble
    // (double-up panel); info pages from the table. The shell's terminal must hold the
    // title's record: without one the page is refused (std::invalid_argument, logged).
    SlotGame(PageHost& holder, const TitleMath& math);

    // Entering the game: sounds removed, the bet set from the credits, the reels and the
    // displays rebuilt from the record, the status it left restored, the shell connected.
    // The title's constructor calls it last.
    void enterGame();

    // --- variant steps of the titles
    // The award sound of a series (the engine's form: the table's bonusStartSound).
    virtual std::string bonusStartSound() const;
    // Spin start step 4 during free games (the engine's form: nothing).
    virtual void setUpFreeSpinPresentation() {}
    // Shows the chosen result; the engine's form runs the reel stop, which ends in stopScrolling().
    virtual void presentOutcome(const SpinOutcome& outcome);
    // The sounds at the end of a reel stop (the engine's form: all removed unless a series runs).
    virtual void reelStopSounds();
    // What follows the reel stop and its sounds (the engine's form: the win presentation at once).
    virtual void afterReelsStop();
    // Whether the end of the win cycle shows the award message (the engine's form: on any
    // window with 3 or more bonus symbols).
    virtual bool showsAwardMessage(const WinList& list) const { return list.bonusCount >= 3; }
    // The title's own parts of the award message, once the engine's are shown (nothing here).
    virtual void awardMessageShown() {}
    // The closing message of a series (the engine's form: the total in main_bonus_message_mc,
    // the banners hidden, an empty running message).
    virtual void showSeriesEndMessage();
    // The title's own parts when the closing message goes (nothing here).
    virtual void seriesEndHidden() {}
    // A series has been played out; its counters are still in the record (nothing here).
    virtual void seriesEnding() {}
    // The running total of a series as win_bonus_message_mc's win_txt shows it (the engine's
    // form: the number alone).
    virtual std::string runningTotalText(int total) const { return std::to_string(total); }
    // The award message's inner frame (the engine's form: 3 when more than one award is counted).
    virtual int awardMessageFrame() const;
    // The series' sounds when the player starts it (the engine's form: bonusLoopSound looping).
    virtual void startBonusSounds();
    // `initPayTable` on the pay-table page.
    virtual void fillPayTable(Picture& page) const;
    // A win action of a kind the engine does not know (a title's own symbol): shows it and
    // returns how long it stands, ms; and hides it. The engine's form: nothing, 0 ms.
    virtual int showTitleAction(const WinAction&) { return 0; }
    virtual void hideTitleAction(const WinAction&) {}
    // Extra fields a title keeps between the record and the pure path (hearts); nothing here.
    virtual void loadExtraState(SpinState&) const {}
    virtual void storeExtraState(const SpinState&) {}

    // --- for the title classes
    const TitleMath& math() const;
    SpinState spinState() const;
    TerminalMoney money() const;
    std::string timerName(const char* suffix) const { return word_ + suffix; }
    Picture* slotsLayer() const { return slotsLayer_; }
    ReelsView& reelsView() { return reels_; }
    void setMessage(int frame);
    void setMessageText(const std::string& text);
    void setWinText(const std::string& text);
    void showCredits();
    void showDenomination();
    void showCurrency();
    // The idle frame after a collected win: gamble > 0 gives 5, freeGames > 0 gives 6, else 2.
    int idleFrameAfterWin() const;
    // After a spin or a collect: the next autoplay spin, or status 0 (autoplay stopped if on).
    void nextOrIdle();
    void removeAllSounds();
    void backgroundSound(const std::string& name);
    void simpleSound(const std::string& name);
    // A filler symbol for `reel` that differs from the `count` symbols at `exclusions`.
    int drawFiller(int reel, const int* exclusions, int count) const;
    // Shows `window` on the reels at once, redrawing a hidden top picture that repeats row 0 or 1.
    void showWindowAtOnce(const SlotWindow& window);
    // Plays entry `comb` of the combination sounds for a win of `win` bet units, after the ring
    // sound that the win reaches; returns how long the action stands, ms (0 for no entry).
    int playCombSound(int comb, int win);

private:
    // The steps of enterGame, in order.
    void setBetFromCredits();
    void buildReels();
    void resetDisplays();
    void showRecordedWin();
    int restoreStatus(); // shows the status's message and returns the status
    void clearFinishedSeries();
    void connectShell();
    // Autoplay's limits from the player's settings, taken when it begins; whether one is met.
    void takeAutoPlayLimits();
    bool autoPlayLimitReached() const;
    void showSpinsLeft();
    // Free games awarded and not all played (freeGames > 0 and freeGame differs).
    bool seriesInProgress() const;

    void getScrollingGameResult();
    void endScrollingTick();
    void showWinAnimation();
    void endWinCycle();
    // A spin that leaves nothing to collect: empty win display, idle message, next autoplay spin.
    void endWithoutWin();
    int showWinAction(const WinAction& action);
    void hideWinAction(const WinAction& action);
    void showWinnerPaid();
    void takeWinDone();
    void gambleShown();
    void continueGambleResult();
    void infoPageShown();
    void setBlock(const char* suffix, bool on);
    // The game followed for the history is over: `collected` bet units reached the balance.
    void recordGameEnd(int collected);
    void addHelpMarks();
    void updateHelpMarks();
    void writeBack(const SpinState& s, const TerminalMoney& m);
    static void setText(Picture* field, const std::string& text);

    Terminal* terminal_;
    const TitleMath* ownMath_;
    GameProperties* record_;
    int gameId_;
    std::string word_;

    int gameStatus_ = kBusy;
    bool autoPlay_ = false;
    bool tmpAutoPlay_ = false;
    bool autoStarting_ = false; // asked for, waiting for its first spin
    // Autoplay's limits (the player's settings) while it runs.
    int autoSpinsLeft_ = -1;
    std::int64_t autoStartCredits_ = 0;
    std::int64_t autoLossLimit_ = 0; // terminal units; 0: none
    int autoWinLimit_ = 0;           // bet units; 0: none
    bool autoStopOnFreeGames_ = false;
    int autoBiggestWin_ = 0; // bet units, the largest win collected under autoplay
    PicturePtr spinsLeftTxt_;

    // Parts of the page.
    Picture* creditsTxt_ = nullptr;
    Picture* denominationTxt_ = nullptr;
    Picture* currencyMc_ = nullptr;
    Picture* denominationBtn_ = nullptr;
    Picture* betLineTxt_ = nullptr;
    Picture* linesBetTxt_ = nullptr;
    Picture* totalBetTxt_ = nullptr;
    Picture* winTxt_ = nullptr;
    Picture* winActionTypeTxt_ = nullptr;
    Picture* winActionPaidTxt_ = nullptr;
    Picture* messageMc_ = nullptr;
    Picture* autoMc_ = nullptr;
    Picture* slotsLayer_ = nullptr;
    Picture* linesWinMc_ = nullptr;
    Picture* linesBetMc_ = nullptr;
    Picture* mainBonusMc_ = nullptr;
    Picture* redBonusMc_ = nullptr;
    Picture* winBonusMc_ = nullptr;
    // Stands in for slots_mc.slots_layer when the layout lacks it.
    PicturePtr ownSlotsLayer_;

    ReelsView reels_;
    // Line pictures and bet markers, made once and put into / taken out of their layers.
    std::array<PicturePtr, kPayLineCount> linePics_{};
    std::array<PicturePtr, kPayLineCount> betMarkers_{};

    // Win presentation.
    WinList winList_{};
    int winActionIndex_ = 0;
    int winnerPaid_ = 0;
    bool showWinStarted_ = false;
    bool animationEnded_ = false;

    // The count-up of a collected win.
    CountUp countUp_;

    // The double-up panel and the result of the guess under way (1 right, 0 wrong).
    DoubleUpPanel doubleUp_;
    int gambleResult_ = 0;

    // Info pages.
    InfoPages infoPages_;

    // The celebration of a big win, over its count-up.
    WinCelebration celebration_;

    // The history of the last games: the game under way, and what its last window awarded.
    GameRecorder recorder_;
    int freeGamesJustAwarded_ = 0;
    // The marks that open the history and the facts, and the panel they opened.
    std::unique_ptr<PageHelp> help_;
};

} // namespace tav
