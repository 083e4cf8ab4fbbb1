/*
 * Runs a slot title's page: it binds the layout's named parts, restores the display from the
 * terminal's record of the game and turns control presses into actions. enterGame rebuilds
 * everything from the record and ends in a status. That status selects both the buttons that are
 * enabled and, through the rule table behind onCtrlInput, what a press does. Bets, lines and
 * autoplay all check their cost against the terminal's balance, which is kept in money units
 * rather than credits. Autoplay replaces the button mask with its own until endAutoPlay brings
 * back the one of the current status.
 */
#include "slots/engine/page/SlotGame.h"

#include "slots/engine/page/SlideIn.h"
#include "slots/engine/page/SlotGameParts.h"

#include "display/ArtLibrary.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleMathOverride.h"
#include "slots/engine/page/SlotPanels.h"
#include "state/Common.h"
#include "state/GameProperties.h"
#include "state/HistoryBook.h"
#include "state/Log.h"
#include "state/Terminal.h"
#include "ui/CountUp.h"
#include "ui/GameSettings.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/Overlay.h"
#include "ui/PageHelp.h"
#include "ui/PageHost.h"
#include "ui/SoundLibrary.h"
#include "ui/SoundManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace tav {

using namespace slotgame;

// ---------------------------------------------------------------------------------------
// Class-wide helpers

std::vector<int> SlotGame::statusMask(int status) {
    switch (status) {
    case kIdle: // every short press, autoplay and the denomination
        return maskOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, kCtrlAutoPlay, kCtrlDenomination});
    case kWinWaits:
        return maskOf({kCtrlCollect, kCtrlDouble});
    case kBonusWaits:
        // Every control is enabled because the rule for this status accepts any of them.
        return std::vector<int>(InputInterface::kMaskSize, 1);
    case kGamble:
        return maskOf({kCtrlRed, kCtrlBlack, kCtrlCollect});
    case kInfo:
        return maskOf({kCtrlInfo});
    default:
        // Any other status, such as kBusy, switches all the buttons off.
        return std::vector<int>(InputInterface::kMaskSize, 0);
    }
}

std::string SlotGame::creditsWonText(int amount) {
    const bool one = std::abs(amount) % 10 == 1;
    return std::to_string(amount) + " CREDIT" + (one ? "" : "S") + " WON";
}

std::string SlotGame::freeGameText(int freeGame, int freeGames) {
    return std::to_string(freeGame) + " OF " + std::to_string(freeGames) + " FREE GAMES";
}

int SlotGame::countStep(int rest, int volume) {
    return static_cast<int>(CountUp::step(rest, volume));
}

double SlotGame::slideOffset(double extent, int count, int total) {
    // The result is the distance still to go, not the distance covered: an extent of 300 after 5
    // of 20 ticks gives 225.
    return slideInOffset(extent, count, total);
}

namespace {
std::vector<std::string> infoPageNames(const TitleParams& p) {
    std::vector<std::string> names;
    for (std::string_view name : p.infoPagesClass) names.emplace_back(name);
    return names;
}
// The corner of the reel window in the page (the origin when the layout has none).
double reelWindowX(const Picture& page) {
    const Picture* slots = page.find("slots_mc");
    return slots ? slots->x() : 0;
}
double reelWindowY(const Picture& page) {
    const Picture* slots = page.find("slots_mc");
    return slots ? slots->y() : 0;
}
// The beginnings of the names of the sounds a title plays: the engine's around a spin and a win,
// and those its table names.
std::vector<std::string> titleSounds(const TitleParams& p) {
    std::vector<std::string> names{"SoundReeling",   "SoundStopSpin",     "SoundWait",        "SoundBet",
                                   "SoundGambleWin", CountUp::kSlowSound, CountUp::kFastSound};
    for (std::string_view name : p.combsSounds) names.push_back("Sound" + std::string(name));
    // The reels and the add-scroll timeout put "Sound" before these names when they play them, so
    // the same is done here. The stop sound prefix stays a mere beginning, since ReelsView adds a
    // number to it. The three bonus names below are complete already.
    for (std::string_view name : {p.addScrollSound, p.bonusStopSoundPrefix})
        if (!name.empty()) names.push_back("Sound" + std::string(name));
    for (std::string_view name : {p.bonusStartSound, p.bonusLoopSound, p.bonusEndSound})
        if (!name.empty()) names.emplace_back(name);
    return names;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Construction and entry

SlotGame::SlotGame(PageHost& shell, const TitleMath& math)
    : Page(shell, std::string(math.params().pageSymbol)), terminal_(&shell.terminal()), ownMath_(&math),
      gameId_(math.params().gameId), word_(math.params().titleWord),
      doubleUp_(view().find("gamble_layer_mc"), word_ + "Gamble"),
      infoPages_(view().find("pay_table_layer_mc"), infoPageNames(math.params()), word_ + "PayTable",
                 [this](Picture& payTable) { fillPayTable(payTable); }),
      celebration_(&view(), reelWindowX(view()), reelWindowY(view()), word_) {
    record_ = terminal_->gameProperties(gameId_);
    // Methods such as setBetFromCredits and stake use record_ without a check, so a page can't be
    // allowed to exist without one.
    if (!record_) {
        // Never another title's record: this page would play on, and save into, it.
        const std::string why = "SlotGame: the terminal has no record for game " + std::to_string(gameId_);
        Log::write(why);
        throw std::invalid_argument(why);
    }

    // A layout may lack any of these parts, and the pointer is then null. Code that uses one has
    // to check it first or go through setText, which accepts null. The reel layer is the
    // exception: it gets a substitute below, because buildReels dereferences it.
    Picture& v = view();
    creditsTxt_ = v.find("credits_txt");
    denominationTxt_ = v.find("denomination_txt");
    currencyMc_ = v.find("currency_mc");
    denominationBtn_ = v.find("denomination_btn");
    betLineTxt_ = v.find("bet_line_txt");
    linesBetTxt_ = v.find("lines_bet_txt");
    totalBetTxt_ = v.find("total_bet_txt");
    winTxt_ = v.find("win_txt");
    winActionTypeTxt_ = v.find("win_action_type_txt");
    winActionPaidTxt_ = v.find("win_action_paid_txt");
    messageMc_ = v.find("message_mc");
    autoMc_ = v.find("auto_mc");
    slotsLayer_ = v.find("slots_mc.slots_layer");
    linesWinMc_ = v.find("lines_win_mc");
    linesBetMc_ = v.find("lines_bet_mc");
    mainBonusMc_ = v.find("main_bonus_message_mc");
    redBonusMc_ = v.find("red_bonus_message_mc");
    winBonusMc_ = v.find("win_bonus_message_mc");
    if (!slotsLayer_) {
        // A layout without a reel area still gets working reels (drawn at the page's origin).
        ownSlotsLayer_ = std::make_shared<Picture>();
        v.addChild(ownSlotsLayer_);
        slotsLayer_ = ownSlotsLayer_.get();
    }

    // Where sounds are synthesized ahead in steps, the title's own go first.
    SoundLibrary::warmFirstInRun(titleSounds(math.params()));
    reels_.playSound = [](const std::string& name) { SoundManager::initSimpleSound(name); };
    reels_.addScrollSound = guard([this] {
        const TitleParams& tp = params();
        // The sound is played by a one-shot timeout that removes itself before it plays. The
        // sound's name is read from the title's parameters when the timeout fires.
        holder().intervalsHolder().addTimeout("PlayAddScrollSound", tp.addScrollSoundInterval, guard([this] {
                                                  holder().intervalsHolder().removeTimeout(
                                                      "PlayAddScrollSound");
                                                  simpleSound("Sound" + std::string(params().addScrollSound));
                                              }));
    });
    reels_.fillerDraw = [this](int reel, const int* exclusions, int count) {
        return drawFiller(reel, exclusions, count);
    };
}

SlotGame::~SlotGame() = default;

const TitleParams& SlotGame::params() const {
    // The title's own parameters apply even while math() returns a replacement, so layout, names
    // and sounds don't change with it.
    return ownMath_->params();
}

const TitleMath& SlotGame::math() const {
    // The override is looked up on each call, so setting or removing one takes effect at the next
    // use and no result should be kept across calls.
    const TitleMath* replacement = titleMathOverride(gameId_);
    return replacement ? *replacement : *ownMath_;
}

std::string SlotGame::pageName() const {
    return std::string(params().pageSymbol);
}

std::string SlotGame::bonusStartSound() const {
    return std::string(params().bonusStartSound);
}

bool SlotGame::seriesInProgress() const {
    // A record with freeGames 8 and freeGame 3 is still running. At 8 of 8 it is finished,
    // although both numbers stay in the record until they are cleared.
    return record_->freeGames > 0 && record_->freeGames != record_->freeGame;
}

// The order matters. The sounds stop before restoreStatus may start the waiting sound, and the bet
// is set before the markers and texts print it. restoreStatus still needs the numbers of a
// finished series to choose its message, so they are cleared only after it. The status comes last,
// when the help marks exist and can be updated with it.
void SlotGame::enterGame() {
    removeAllSounds();
    setBetFromCredits();
    buildReels();
    resetDisplays();
    showRecordedWin();
    const int status = restoreStatus();
    clearFinishedSeries();
    connectShell();
    addHelpMarks();
    setGameStatus(status);
}

// The bet per line is not kept between visits: it is set anew from the credits.
void SlotGame::setBetFromCredits() {
    // The balance divided by the denomination gives credits, and the cast keeps the fraction: 250
    // units at a denomination of 100 are passed on as 2.5.
    record_->betPerLine = Common::initKeswinBet(
        static_cast<double>(terminal_->credits()) / terminal_->denomination, record_->lines);
}

// The reels show the record's window again; the bet markers are built and the lines cleared.
void SlotGame::buildReels() {
    reels_.initSlots(*slotsLayer_, word_ + "Slot", params(), record_->slots,
                     [this](int reel, int row0, int row1) {
                         int sym = 0;
                         // Redraws until the hidden symbol differs from the two visible ones below
                         // it, as the fillers do while scrolling. The loop ends only if the reel
                         // can yield a third symbol.
                         do {
                             sym = math().entrySymbol(reel, Common::sources());
                         } while (sym == row0 || sym == row1);
                         return sym;
                     });
    initBetLines(false);
}

void SlotGame::resetDisplays() {
    doubleUp_.park();
    setText(winActionTypeTxt_, "");
    setText(winActionPaidTxt_, "");
    setText(betLineTxt_, std::to_string(record_->betPerLine));
    if (mainBonusMc_) mainBonusMc_->setVisible(false);
    if (autoMc_) autoMc_->setVisible(false);
    // A page entered in the middle of a series shows the bonus messages at once, with the total
    // paid so far.
    const bool seriesRuns = seriesInProgress();
    if (redBonusMc_) redBonusMc_->setVisible(seriesRuns);
    if (winBonusMc_) {
        winBonusMc_->setVisible(seriesRuns);
        if (seriesRuns) setText(winBonusMc_->find("win_txt"), runningTotalText(record_->paid()));
    }
}

// The wording follows isTaken: a paid amount of 40 reads "WINNER PAID 40" once collected and "WIN
// 40" while it still waits.
void SlotGame::showRecordedWin() {
    const GameProperties& rec = *record_;
    if (rec.paid() == 0)
        setWinText("");
    else
        setWinText((rec.isTaken ? "WINNER PAID " : "WIN ") + std::to_string(rec.paid()));
}

int SlotGame::restoreStatus() {
    const GameProperties& rec = *record_;
    // The running series is tested first, because its record may already hold a paid amount, which
    // would otherwise be offered for collecting or doubling before the series has ended.
    if (seriesInProgress()) {
        setMessage(kMsgBonusWaits);
        if (messageMc_)
            if (Picture* inner = messageMc_->child("message_mc")) inner->gotoAndStop(1);
        return kBonusWaits;
    }
    if (rec.paid() == 0 || rec.isTaken) {
        // An empty balance takes precedence over the other idle messages, and showCredits replaces
        // this one as soon as there is money again.
        if (terminal_->credits() == 0)
            setMessage(kMsgNoCredits);
        else if (rec.gamble > 0)
            setMessage(kMsgGambleOver);
        else if (rec.freeGames > 0)
            setMessage(kMsgFreeGamesIdle);
        else
            setMessage(kMsgIdle);
        return kIdle;
    }
    // A win still waits.
    backgroundSound("SoundWait");
    setMessage(kMsgWinWaits);
    // Shows the double-ups still left for this win: those already used, counted in gamble, are
    // taken off the allowance.
    if (messageMc_) setText(messageMc_->child("multi_txt"), std::to_string(kDoubleUpsPerWin - rec.gamble));
    return kWinWaits;
}

// Once the message frame is chosen, a series played out to its end leaves the record.
void SlotGame::clearFinishedSeries() {
    GameProperties& rec = *record_;
    // Left in place, the finished numbers would keep helpAvailable() false and make
    // idleFrameAfterWin() choose the free games message.
    if (rec.freeGames > 0 && rec.freeGames == rec.freeGame) {
        rec.freeGames = 0;
        rec.freeGame = 0;
    }
}

// The display callbacks (each called once), denomination_btn and the control listener.
void SlotGame::connectShell() {
    PageHost& shell = holder();
    // The callbacks are all set before the first is called, because showDenomination in turn calls
    // the shell's showCredits.
    shell.showCredits = guard([this] { showCredits(); });
    shell.showCurrency = guard([this] { showCurrency(); });
    shell.showDenomination = guard([this] { showDenomination(); });
    shell.showCredits();
    shell.showCurrency();
    shell.showDenomination();
    if (denominationBtn_) {
        InputInterface* input = &shell.inputInterface();
        // The tap goes through the shell's input as a control, and the handler holds that input
        // rather than the page.
        denominationBtn_->setOnTap([input] { input->ctrlInput(kCtrlDenomination); });
        denominationBtn_->setButtonMode(true);
    }
    shell.inputInterface().ctrlInputListener = guard([this](int index) { onCtrlInput(index); });
}

// ---------------------------------------------------------------------------------------
// Status, controls and displays

void SlotGame::setGameStatus(int status) {
    gameStatus_ = status;
    updateHelpMarks();
    // During autoplay the mask stays as beginAutoPlay set it, with only the stop control on. The
    // new status is stored all the same, and endAutoPlay applies its mask later.
    if (autoPlay_) return;
    holder().inputInterface().setCtrlBtnsEnabled(statusMask(status));
}

namespace {

// Matches every control index.
constexpr int kAnyControl = -100;

// What a control does in a status. The first rule whose status and control match applies;
// a control without a rule does nothing (18, the denomination, is fixed).
struct ControlRule {
    int status;
    int control;
    void (*run)(SlotGame& game, int control);
    bool leavesPage = false; // the "click" block is lifted before the page is left
};

// Controls 2-6 play 1, 3, 5, 7 or 9 lines.
int linesOf(int control) {
    // Control 4, for example, gives 2 x (4 - 2) + 1 = 5 lines.
    return 2 * (control - SlotGame::kCtrlLines1) + 1;
}

// kBusy has no rule, so a press that arrives in that status changes nothing here unless it stops
// autoplay. The info control appears twice: it opens the first page when idle and turns to the
// next one in kInfo.
const ControlRule kControlRules[] = {
    {SlotGame::kIdle, SlotGame::kCtrlLobby, [](SlotGame& g, int) { g.holder().initGameSelector(); }, true},
    {SlotGame::kIdle, SlotGame::kCtrlInfo, [](SlotGame& g, int) { g.initInfoPage(); }},
    {SlotGame::kIdle, SlotGame::kCtrlLines1 + 0, [](SlotGame& g, int c) { g.setLines(linesOf(c)); }},
    {SlotGame::kIdle, SlotGame::kCtrlLines1 + 1, [](SlotGame& g, int c) { g.setLines(linesOf(c)); }},
    {SlotGame::kIdle, SlotGame::kCtrlLines1 + 2, [](SlotGame& g, int c) { g.setLines(linesOf(c)); }},
    {SlotGame::kIdle, SlotGame::kCtrlLines1 + 3, [](SlotGame& g, int c) { g.setLines(linesOf(c)); }},
    {SlotGame::kIdle, SlotGame::kCtrlLines9, [](SlotGame& g, int c) { g.setLines(linesOf(c)); }},
    {SlotGame::kIdle, SlotGame::kCtrlSpin, [](SlotGame& g, int) { g.startScrolling(); }},
    {SlotGame::kIdle, SlotGame::kCtrlNextBet, [](SlotGame& g, int) { g.setNextBet(); }},
    {SlotGame::kIdle, SlotGame::kCtrlMaxBet, [](SlotGame& g, int) { g.setMaxBet(); }},
    {SlotGame::kIdle, SlotGame::kCtrlAutoPlay, [](SlotGame& g, int) { g.startAutoPlay(); }},
    {SlotGame::kWinWaits, SlotGame::kCtrlCollect, [](SlotGame& g, int) { g.takeWin(); }},
    {SlotGame::kWinWaits, SlotGame::kCtrlDouble, [](SlotGame& g, int) { g.showGamble(); }},
    {SlotGame::kBonusWaits, kAnyControl, [](SlotGame& g, int) { g.startBonus(); }},
    {SlotGame::kGamble, SlotGame::kCtrlRed, [](SlotGame& g, int) { g.selectCard(0); }},
    {SlotGame::kGamble, SlotGame::kCtrlBlack, [](SlotGame& g, int) { g.selectCard(1); }},
    {SlotGame::kGamble, SlotGame::kCtrlCollect, [](SlotGame& g, int) { g.takeGambleWin(); }},
    {SlotGame::kInfo, SlotGame::kCtrlInfo, [](SlotGame& g, int) { g.initNextInfoPage(); }},
};

const ControlRule* ruleFor(int status, int control) {
    for (const ControlRule& r : kControlRules)
        if (r.status == status && (r.control == control || r.control == kAnyControl)) return &r;
    return nullptr;
}

} // namespace

void SlotGame::onCtrlInput(int index) {
    InputInterface& input = holder().inputInterface();
    input.setCtrlBlocking("click", true);
    // Stopping autoplay is tested ahead of the table because it has to work in whatever status the
    // game has reached.
    if (autoPlay_ && index == kCtrlStopAutoPlay) {
        endAutoPlay();
    } else if (const ControlRule* rule = ruleFor(gameStatus_, index)) {
        if (rule->leavesPage) {
            // The shared block has to be released first here, as the normal release at the end is
            // skipped. Nothing of the page is used after such a rule has run.
            input.setCtrlBlocking("click", false);
            rule->run(*this, index);
            return;
        }
        rule->run(*this, index);
    }
    input.setCtrlBlocking("click", false);
}

void SlotGame::showCredits() {
    // Whole credits only: 250 units at a denomination of 100 show as 2. The denomination must not
    // be 0.
    setText(creditsTxt_, std::to_string(terminal_->credits() / terminal_->denomination));
    // Money that arrives while the page says there are no credits brings back the normal idle
    // message; other messages are left alone.
    if (terminal_->credits() > 0 && messageMc_ && messageMc_->currentFrame() == kMsgNoCredits)
        setMessage(kMsgIdle);
}

void SlotGame::showDenomination() {
    const int d = terminal_->denomination;
    // The value is written in tenths: 25 becomes "2.5", 5 becomes "0.5" and 10 becomes "1" without
    // a decimal.
    std::string text = std::to_string(d / 10);
    if (d % 10 != 0) text += "." + std::to_string(std::abs(d % 10));
    setText(denominationTxt_, text);
    // The number of credits depends on the denomination, so it is written again with it.
    holder().showCredits();
}

void SlotGame::showCurrency() {
    // Frames count from 1: currency 0 (CHP) is the first frame.
    if (currencyMc_) currencyMc_->gotoAndStop(terminal_->currencyId + 1);
}

void SlotGame::setMessage(int frame) {
    if (messageMc_) messageMc_->gotoAndStop(frame);
}

void SlotGame::setMessageText(const std::string& text) {
    if (messageMc_) setText(messageMc_->child("message_txt"), text);
}

void SlotGame::setWinText(const std::string& text) {
    setText(winTxt_, text);
}

void SlotGame::setText(Picture* field, const std::string& text) {
    // A missing part is passed over, and a text that is already shown is not set again.
    if (field && field->text() != text) field->setText(text);
}

Picture* SlotGame::part(const char* name) const {
    return view().find(name);
}

int SlotGame::stake() const {
    // The cost of one spin in the units of the balance: 2 credits on each of 9 lines at a
    // denomination of 100 come to 1800.
    return record_->betPerLine * record_->lines * terminal_->denomination;
}

int SlotGame::idleFrameAfterWin() const {
    // Keeps the order that restoreStatus uses, a double-up before free games, but without the test
    // for an empty balance.
    if (record_->gamble > 0) return kMsgGambleOver;
    if (record_->freeGames > 0) return kMsgFreeGamesIdle;
    return kMsgIdle;
}

void SlotGame::nextOrIdle() {
    // Autoplay goes on only if the next spin can be paid and no limit is reached; a stake equal to
    // the balance still counts as payable.
    if (autoPlay_ && stake() <= terminal_->credits() && !autoPlayLimitReached()) {
        startScrolling();
        return;
    }
    // endAutoPlay first applies the mask of the status still held, and the idle status then
    // replaces it.
    if (autoPlay_) endAutoPlay();
    setGameStatus(kIdle);
}

void SlotGame::setBlock(const char* suffix, bool on) {
    // The title's word in front keeps one title's blocks apart from those of another.
    holder().inputInterface().setCtrlBlocking(word_ + suffix, on);
}

void SlotGame::removeAllSounds() {
    SoundManager::removeAllSounds();
}
// An empty name is a title's "no sound here".
void SlotGame::backgroundSound(const std::string& name) {
    if (!name.empty()) SoundManager::initBackgroundSound(name);
}
void SlotGame::simpleSound(const std::string& name) {
    if (!name.empty()) SoundManager::initSimpleSound(name);
}

// ---------------------------------------------------------------------------------------
// Lines and bets

Picture* SlotGame::lineMc(int line) const {
    if (line < 1 || line > kPayLineCount) return nullptr;
    Picture* p = linePics_[static_cast<std::size_t>(line - 1)].get();
    // A line picture is kept in linePics_ after it leaves the layer, so having one doesn't mean
    // that it is shown. Only a picture on the layer is returned.
    return isChildOf(p, linesWinMc_) ? p : nullptr;
}

Picture* SlotGame::betMarker(int line) const {
    if (line < 1 || line > kPayLineCount) return nullptr;
    Picture* p = betMarkers_[static_cast<std::size_t>(line - 1)].get();
    return isChildOf(p, linesBetMc_) ? p : nullptr;
}

// Brings both layers in step with the record, while pictures are made on first need and then
// reused. With show set, going from 9 lines to 5 takes indexes 5 to 8 off both layers and returns
// the inner pictures of 0 to 4 to frame 1. With show false no line stays visible, but the bet
// markers still follow the number of lines.
void SlotGame::initBetLines(bool show) {
    GameProperties& rec = *record_;
    setText(linesBetTxt_, std::to_string(rec.lines));
    setText(totalBetTxt_, std::to_string(rec.lines * rec.betPerLine));
    const std::string bet = std::to_string(rec.betPerLine);
    for (int i = 0; i < kPayLineCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (linesWinMc_) {
            PicturePtr& line = linePics_[k];
            const bool present = isChildOf(line.get(), linesWinMc_);
            if (present && (i >= rec.lines || !show)) {
                linesWinMc_->removeChild(line.get());
            } else if (!present && show && i < rec.lines) {
                if (!line) line = ArtLibrary::instance().create("CommonGameLines");
                line->gotoAndStop(i + 1);
                if (Picture* inner = line->child("line_mc")) inner->gotoAndStop(1);
                linesWinMc_->addChild(line);
            } else if (present) {
                if (Picture* inner = line->child("line_mc")) inner->gotoAndStop(1);
            }
        }
        if (linesBetMc_) {
            PicturePtr& marker = betMarkers_[k];
            const bool present = isChildOf(marker.get(), linesBetMc_);
            if (i < rec.lines) {
                if (!marker) {
                    marker = ArtLibrary::instance().create("CommonGameLinesBet");
                    marker->gotoAndStop(i + 1);
                }
                if (!present) linesBetMc_->addChild(marker);
                // Written for markers already present as well, because the bet may have changed
                // since they were added.
                setText(marker->child("left_txt"), bet);
                setText(marker->child("right_txt"), bet);
            } else if (present) {
                linesBetMc_->removeChild(marker.get());
            }
        }
    }
}

void SlotGame::setLines(int n) {
    // The cast on the first factor makes the whole product 64-bit. A choice that costs more than
    // the balance is dropped without a sound or a change: 9 lines at bet 20 and denomination 10
    // cost 1800, too much for a balance of 1000.
    const std::int64_t cost = static_cast<std::int64_t>(terminal_->denomination) * record_->betPerLine * n;
    if (cost > terminal_->credits()) return;
    removeAllSounds();
    simpleSound("SoundBet");
    record_->lines = n;
    initBetLines(true);
}

void SlotGame::setBet(int position) {
    const auto& bets = Common::keswinBets;
    // position is an index into the table of bets, not a bet, and the table must not be empty. The
    // cost isn't checked here; the callers choose a position they can pay, or fall back to 0.
    position = std::clamp(position, 0, static_cast<int>(bets.size()) - 1);
    removeAllSounds();
    simpleSound("SoundBet");
    record_->betPerLine = bets[static_cast<std::size_t>(position)];
    setText(betLineTxt_, std::to_string(record_->betPerLine));
    setText(totalBetTxt_, std::to_string(record_->lines * record_->betPerLine));
    initBetLines(true);
}

void SlotGame::setNextBet() {
    const auto& bets = Common::keswinBets;
    const int last = static_cast<int>(bets.size()) - 1;
    // The search starts at 1, so a bet that isn't in the table counts as position 0.
    int p = 0;
    for (int i = 1; i <= last; ++i) {
        if (bets[static_cast<std::size_t>(i)] == record_->betPerLine) {
            p = i;
            break;
        }
    }
    const auto affordable = [&](int pos) {
        return static_cast<std::int64_t>(bets[static_cast<std::size_t>(pos)]) * terminal_->denomination *
                   record_->lines <=
               terminal_->credits();
    };
    // Past the end of the table, or when the next step is too dear, the bet returns to the lowest.
    // With 9 lines, denomination 10 and a balance of 1000, a next bet of 10 costs 900 and is
    // taken, while one of 20 costs 1800 and leads back to position 0.
    setBet(p < last && affordable(p + 1) ? p + 1 : 0);
}

void SlotGame::setMaxBet() {
    const auto& bets = Common::keswinBets;
    const int last = static_cast<int>(bets.size()) - 1;
    int p = 0;
    // Climbs until the next bet can't be paid, which finds the highest affordable one as long as
    // the table is in rising order. If even the second is too dear, the lowest is set.
    while (p < last && static_cast<std::int64_t>(bets[static_cast<std::size_t>(p) + 1]) *
                               terminal_->denomination * record_->lines <=
                           terminal_->credits())
        ++p;
    setBet(p);
}

// ---------------------------------------------------------------------------------------
// Autoplay

void SlotGame::startAutoPlay() {
    if (stake() > terminal_->credits()) return;
    // Marks the delay before the first spin. The busy status disables the controls meanwhile, and
    // stopPlayingAlone uses this flag to call the start off.
    autoStarting_ = true;
    setGameStatus(kBusy);
    if (autoMc_) autoMc_->setVisible(true);
    simpleSound("SoundAutoStart");
    holder().intervalsHolder().addTimeout(word_ + "BeginAutoPlay", kAutoPlayDelayMs,
                                          guard([this] { beginAutoPlay(); }));
}

void SlotGame::beginAutoPlay() {
    InputInterface& input = holder().inputInterface();
    holder().intervalsHolder().removeTimeout(word_ + "BeginAutoPlay");
    autoStarting_ = false;
    // Checked a second time because the balance may have changed during the delay.
    if (stake() > terminal_->credits()) {
        // The balance can no longer cover a spin: back to idle rather than wait for nothing.
        if (autoMc_) autoMc_->setVisible(false);
        setGameStatus(kIdle);
        return;
    }
    input.stopCtrlBlocking = true;
    // Set before the calls below: the help marks are withheld and the counter of spins is shown
    // only while this flag is true.
    autoPlay_ = true;
    updateHelpMarks();
    takeAutoPlayLimits();
    // The mask is set directly, since setGameStatus leaves it alone from now on.
    input.setCtrlBtnsEnabled(maskOf({kCtrlStopAutoPlay}));
    startScrolling();
}

void SlotGame::takeAutoPlayLimits() {
    const PlayerSettings& s = holder().settings().values();
    // -1 stands for no limit on spins. It can't be 0, which autoPlayLimitReached takes as all
    // spins used up.
    autoSpinsLeft_ = s.autoplaySpins > 0 ? s.autoplaySpins : -1;
    autoStartCredits_ = terminal_->credits();
    // The loss setting is in credits and is turned into money units: 50 at a denomination of 10 is
    // 500, so a start at 2000 stops at 1500 or less. Settings and denomination are read once here,
    // so later changes don't affect the running autoplay.
    autoLossLimit_ = static_cast<std::int64_t>(s.stopOnLoss) * terminal_->denomination;
    autoWinLimit_ = s.stopOnWin;
    autoStopOnFreeGames_ = s.stopOnFreeGames;
    autoBiggestWin_ = 0;
    showSpinsLeft();
}

bool SlotGame::autoPlayLimitReached() const {
    if (autoSpinsLeft_ == 0) return true;
    // A loss stops autoplay when it reaches its limit, but a win has to exceed its own. A limit of
    // 0 switches either test off.
    if (autoLossLimit_ > 0 && autoStartCredits_ - terminal_->credits() >= autoLossLimit_) return true;
    return autoWinLimit_ > 0 && autoBiggestWin_ > autoWinLimit_;
}

void SlotGame::showSpinsLeft() {
    // Without a limit on spins there is nothing to count down, so the text stays hidden.
    const bool shown = autoPlay_ && autoSpinsLeft_ >= 0;
    if (!shown) {
        if (spinsLeftTxt_) spinsLeftTxt_->setVisible(false);
        return;
    }
    if (!spinsLeftTxt_) {
        // Beside the autoplay mark, in the panel's own colours.
        TextStyle style = Overlay::textStyle(11, true, TextStyle::Align::Center);
        spinsLeftTxt_ = Overlay::makeText("", style, 96, 14);
        spinsLeftTxt_->setName("spins_left_txt");
        // The mark's coordinates belong to its parent, so the text has to be added to that same
        // parent to line up with it.
        Picture* parent = autoMc_ && autoMc_->parent() ? autoMc_->parent() : &view();
        // 48 is half the text's width of 96, which centres it on the mark: a mark at x = 500 that
        // is 40 wide puts the text at 472, with its middle at 520.
        const double x = autoMc_ ? autoMc_->x() + autoMc_->width() / 2 - 48 : 530;
        const double y = autoMc_ ? autoMc_->y() - 16 : 426;
        spinsLeftTxt_->setPosition(x, y);
        parent->addChild(spinsLeftTxt_);
    }
    spinsLeftTxt_->setText(std::to_string(autoSpinsLeft_) +
                           (autoSpinsLeft_ == 1 ? " SPIN LEFT" : " SPINS LEFT"));
    spinsLeftTxt_->setVisible(true);
}

void SlotGame::stopPlayingAlone() {
    // beginAutoPlay clears autoStarting_ before it sets autoPlay_, so the delay and the running
    // autoplay are told apart here and each is undone in its own way.
    if (autoPlay_) {
        endAutoPlay();
    } else if (autoStarting_) {
        // Autoplay asked for and not begun yet: it does not begin.
        holder().intervalsHolder().removeTimeout(word_ + "BeginAutoPlay");
        autoStarting_ = false;
        if (autoMc_) autoMc_->setVisible(false);
        setGameStatus(kIdle);
    }
    // Free games won under autoplay wait for the player and then run without it.
    tmpAutoPlay_ = false;
}

void SlotGame::endAutoPlay() {
    holder().inputInterface().stopCtrlBlocking = false;
    simpleSound("SoundAutoStop");
    // Cleared before the two calls below, as showSpinsLeft would otherwise keep the counter and
    // setGameStatus would not touch the mask.
    autoPlay_ = false;
    if (autoMc_) autoMc_->setVisible(false);
    showSpinsLeft();
    // The status itself doesn't change: if autoplay is stopped while the game is busy, the
    // controls stay off until the next status is set.
    setGameStatus(gameStatus_);
}

// ---------------------------------------------------------------------------------------
// The history of the last games and the game facts

namespace {
// The marks in the page's top right corner, clear of the title's texts and the reels.
constexpr double kMarksTop = 8;
// Places two marks and the gap between them so that they end 12 units before x = 640.
constexpr double kMarksX = 640 - 12 - 2 * PageHelp::kMarkSize - PageHelp::kMarkGap;
} // namespace

void SlotGame::addHelpMarks() {
    if (help_) return;
    // Each panel is built by its function when it is asked for, so the history is read afresh on
    // every opening. If there is no book, or reading it fails, the panel opens with an empty list.
    help_ = std::make_unique<PageHelp>(
        view(), kMarksX, kMarksTop,
        [this]() -> std::unique_ptr<Overlay> {
            std::vector<history::SlotGame> games;
            try {
                if (HistoryBook* book = HistoryBook::current()) games = book->slotGames(word_).games();
            } catch (const std::exception& e) {
                Log::write(std::string("SlotGame-> the history could not be read (") + e.what() + ")");
            }
            return std::make_unique<SlotHistoryPanel>(holder(), params(), std::move(games));
        },
        [this]() -> std::unique_ptr<Overlay> {
            return std::make_unique<GameFactsPanel>(holder(), params(), terminal_->percentage);
        },
        [this] { return helpAvailable(); });
}

bool SlotGame::helpAvailable() const {
    if (autoPlay_) return false;
    // The marks are offered only while the page stands still: idle or with a win waiting, outside
    // autoplay and free games, and with no bonus message in view.
    if (gameStatus_ != kIdle && gameStatus_ != kWinWaits) return false;
    if (record_->freeGames > 0) return false;
    for (const Picture* p : {mainBonusMc_, redBonusMc_, winBonusMc_})
        if (p && p->visible()) return false;
    return true;
}

void SlotGame::updateHelpMarks() {
    if (help_) help_->update();
}

void SlotGame::openHistory() {
    if (help_) help_->openHistory();
}

void SlotGame::openFacts() {
    if (help_) help_->openHelp();
}

bool SlotGame::keyPressed(const KeyPress& key) {
    if (key.is(KeyPress::Key::Escape) && gameStatus_ == kInfo) {
        // The info pages close at once, as after the last of them.
        infoPages_.close();
        setGameStatus(kIdle);
        return true;
    }
    // True tells the caller that the key has been used. Keys that don't close the info pages go to
    // the help marks, and before these exist the answer is false.
    return help_ && help_->keyPressed(key);
}

void SlotGame::recordGameEnd(int collected) {
    std::optional<history::SlotGame> game = recorder_.finish(collected);
    // An empty result means there is no game to add.
    if (!game) return;
    try {
        // Without a current book the entry is dropped silently. An error is logged and goes no
        // further, so the caller carries on as usual.
        if (HistoryBook* book = HistoryBook::current()) book->addSlotGame(word_, std::move(*game));
    } catch (const std::exception& e) {
        // The game itself is settled and saved: only its history entry is lost.
        Log::write(std::string("SlotGame-> the game could not be added to the history (") + e.what() + ")");
    }
}

} // namespace tav
