/*
 * Runs a slot title's page as a set of statuses: control presses are dispatched by the current
 * status, the title's TitleMath settles the game, and pictures, sounds and named timers show it. A
 * spin goes from startScrolling to getScrollingGameResult, which stores the outcome while the
 * reels still turn, then through endScrollingTick and stopScrolling to showWin. From there it goes
 * on to collecting, doubling up, the next free game or idle. The numbers live in record_ and the
 * terminal; the maths works on copies from spinState and money, which writeBack stores. enterGame
 * must run after construction, since it builds the reels and sets the first status.
 */
#include "slots/engine/SlotGame.h"

#include "app/GameClient.h"
#include "display/ArtLibrary.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleRegistry.h"
#include "state/Common.h"
#include "state/GameProperties.h"
#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/SoundManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// The limit for one win: continueGambleResult collects by itself once gamble reaches it. The
// waiting message shows what is left, so with gamble at 2 it reads 3.
constexpr int kDoubleUpsPerWin = 5;

// Builds an enable mask indexed by control number, 1 for the listed controls and 0 for the rest.
// The indexes are not checked, so they have to be below kMaskSize.
std::vector<int> maskOf(std::initializer_list<int> on) {
    std::vector<int> mask(InputInterface::kMaskSize, 0);
    for (int i : on) mask[static_cast<std::size_t>(i)] = 1;
    return mask;
}

// The descendant with this instance name, searched depth first on the current frames.
Picture* findNamed(const Picture& root, const std::string& name) {
    // A child is tested before its own descendants, so the first match in that order wins. The
    // root itself is not tested, and empty child slots are skipped.
    for (std::size_t i = 0; i < root.numChildren(); ++i) {
        Picture* c = root.childAt(i);
        if (!c) continue;
        if (c->name() == name) return c;
        if (Picture* deeper = findNamed(*c, name)) return deeper;
    }
    return nullptr;
}

// False when either side is null, so callers may pass a picture not created yet or a layer the
// layout lacks.
bool isChildOf(const Picture* child, const Picture* parent) {
    return child && parent && child->parent() == parent;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Class-wide helpers

std::vector<int> SlotGame::statusMask(int status) {
    // The indexes match the cases of onCtrlInput, so a control added to one has to be added to the
    // other. kBonusWaits opens every control because any press starts the series. kBusy has no
    // case of its own and gets the default, which closes them all while something is running.
    switch (status) {
    case kIdle:
        return maskOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18});
    case kWinWaits:
        return maskOf({7, 8});
    case kBonusWaits:
        return std::vector<int>(InputInterface::kMaskSize, 1);
    case kGamble:
        return maskOf({2, 6, 7});
    case kInfo:
        return maskOf({1});
    default:
        return std::vector<int>(InputInterface::kMaskSize, 0);
    }
}

std::string SlotGame::creditsWonText(int amount) {
    // The last digit decides, so 1 and 21 take the singular and 10 and 12 the plural. abs makes
    // the remainder of a negative amount usable.
    const bool one = std::abs(amount) % 10 == 1;
    return std::to_string(amount) + " CREDIT" + (one ? "" : "S") + " WON";
}

std::string SlotGame::freeGameText(int freeGame, int freeGames) {
    return std::to_string(freeGame) + " OF " + std::to_string(freeGames) + " FREE GAMES";
}

// The step for one tick of a count, about a volume-th of what is left and rounded up so that the
// count keeps moving. With 25 left and volume 10 it is (25 + 9) / 10 = 3, and it shrinks to 1 near
// the end. The step does not pass rest, and a volume below 1 gives the whole rest at once.
int SlotGame::countStep(int rest, int volume) {
    if (rest <= 0) return 0;
    const int v = std::max(volume, 1);
    return std::min((rest + v - 1) / v, rest);
}

// The distance still to slide after count of total ticks, rounded to a whole number: an extent of
// 100 over 4 ticks gives 75 after the first and 0 after the fourth. A total of 0 or less means no
// slide and would otherwise divide by zero.
double SlotGame::slideOffset(double extent, int count, int total) {
    if (total <= 0) return 0;
    return std::floor(extent * (total - count) / total + 0.5);
}

// ---------------------------------------------------------------------------------------
// Construction and entry

SlotGame::SlotGame(GameClient& shell, int gameId, const std::string& pageSymbol)
    : Page(shell, pageSymbol), terminal_(&shell.terminal()), gameId_(gameId) {
    // An id with no record of its own uses orvellanProperties, so record_ is not null from here on
    // and the other methods read it unchecked.
    record_ = terminal_->gameProperties(gameId);
    if (!record_) record_ = &terminal_->orvellanProperties;
    const TitleParams& p = params();
    // word_ goes in front of timer names, control blocks and art symbols, so it has to be set
    // before any of them is used.
    word_ = std::string(p.titleWord);
    for (std::string_view name : p.infoPagesClass) infoPages_.emplace_back(name);

    // The parts are looked up once and kept as plain pointers. A part the layout lacks stays null,
    // hence the null tests in later methods.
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
    gambleLayer_ = v.find("gamble_layer_mc");
    payTableLayer_ = v.find("pay_table_layer_mc");
    mainBonusMc_ = v.find("main_bonus_message_mc");
    redBonusMc_ = v.find("red_bonus_message_mc");
    winBonusMc_ = v.find("win_bonus_message_mc");
    if (!slotsLayer_) {
        // A layout without a reel area still gets working reels (drawn at the page's origin).
        ownSlotsLayer_ = std::make_shared<Picture>();
        v.addChild(ownSlotsLayer_);
        slotsLayer_ = ownSlotsLayer_.get();
    }

    reels_.playSound = [](const std::string& name) { SoundManager::initSimpleSound(name); };
    reels_.addScrollSound = guard([this] {
        const TitleParams& tp = params();
        // The sound comes addScrollSoundInterval after the reels ask for it, and the callback
        // removes its own timeout by name before playing.
        holder().intervalsHolder().addTimeout("PlayAddScrollSound", tp.addScrollSoundInterval, guard([this] {
                                                  holder().intervalsHolder().removeTimeout(
                                                      "PlayAddScrollSound");
                                                  simpleSound("Sound" + std::string(params().addScrollSound));
                                              }));
    });
    // The reels ask the page for filler symbols because the draw depends on the title's maths and
    // on whether free games are running.
    reels_.fillerDraw = [this](int reel, const int* exclusions, int count) {
        return drawFiller(reel, exclusions, count);
    };
}

SlotGame::~SlotGame() = default;

const TitleParams& SlotGame::params() const {
    return math().params();
}

// Goes by gameId_, not by the record, so a game that fell back to orvellanProperties still uses
// the maths of its own id.
const TitleMath& SlotGame::math() const {
    return titleMath(gameId_);
}

// Rebuilds the page from whatever state the record was left in: an unfinished free series, a win
// not yet collected, or nothing open. The bet is worked out first because the texts and bet
// markers set below show it.
void SlotGame::enterGame() {
    GameClient& shell = holder();
    GameProperties& rec = *record_;
    const TitleParams& p = params();
    // 1.
    removeAllSounds();
    // 2.
    rec.betPerLine =
        Common::initKeswinBet(static_cast<double>(terminal_->credits()) / terminal_->denomination, rec.lines);
    // 3.
    reels_.initSlots(*slotsLayer_, word_ + "Slot", p, rec.slots, [this](int reel, int row0, int row1) {
        // Draws again until the symbol differs from both rows passed in. The loop ends only if
        // entrySymbol can give a third symbol for this reel.
        int sym = 0;
        do {
            sym = math().entrySymbol(reel, Common::sources());
        } while (sym == row0 || sym == row1);
        return sym;
    });
    // Takes the win lines off but puts up the bet markers of the played lines with the bet just
    // chosen.
    initBetLines(false);
    // 4.
    if (gambleLayer_) gambleLayer_->setX(kGambleLayerOffX);
    setText(winActionTypeTxt_, "");
    setText(winActionPaidTxt_, "");
    setText(betLineTxt_, std::to_string(rec.betPerLine));
    if (mainBonusMc_) mainBonusMc_->setVisible(false);
    if (autoMc_) autoMc_->setVisible(false);
    // True while awarded games are left, such as 3 of 10 played. At 10 of 10 the series is over
    // and only its total win may still be open.
    const bool seriesRuns = rec.freeGames > 0 && rec.freeGames != rec.freeGame;
    if (redBonusMc_) redBonusMc_->setVisible(seriesRuns);
    if (winBonusMc_) {
        winBonusMc_->setVisible(seriesRuns);
        if (seriesRuns) setText(winBonusMc_->find("win_txt"), std::to_string(rec.paid()));
    }
    // 5.
    if (rec.paid() == 0)
        setWinText("");
    else
        setWinText((rec.isTaken ? "WINNER PAID " : "WIN ") + std::to_string(rec.paid()));
    // 6.
    int status = kIdle;
    // An unfinished series does not go on by itself. The page waits in kBonusWaits until a press
    // calls startBonus.
    if (seriesRuns) {
        status = kBonusWaits;
        setMessage(kMsgBonusWaits);
        if (messageMc_)
            if (Picture* inner = messageMc_->child("message_mc")) inner->gotoAndStop(1);
    } else if (rec.paid() == 0 || rec.isTaken) {
        // No win is open, so only the message differs. An empty balance outranks the double-up
        // message, which outranks the free-games one.
        status = kIdle;
        if (terminal_->credits() == 0)
            setMessage(kMsgNoCredits);
        else if (rec.gamble > 0)
            setMessage(kMsgGambleOver);
        else if (rec.freeGames > 0)
            setMessage(kMsgFreeGamesIdle);
        else
            setMessage(kMsgIdle);
    } else {
        // The last win was left uncollected, so the player gets the same choice as after a spin:
        // collect it or double it up.
        status = kWinWaits;
        backgroundSound("SoundWait");
        setMessage(kMsgWinWaits);
        if (messageMc_)
            setText(messageMc_->child("multi_txt"), std::to_string(kDoubleUpsPerWin - rec.gamble));
    }
    // 7.
    if (rec.freeGames > 0 && rec.freeGames == rec.freeGame) {
        // Cleared only now because the message choice above still reads freeGames. From here on a
        // value above 0 means a series to startScrolling and showWin.
        rec.freeGames = 0;
        rec.freeGame = 0;
    }
    // 8.
    shell.showCredits = guard([this] { showCredits(); });
    shell.showCurrency = guard([this] { showCurrency(); });
    shell.showDenomination = guard([this] { showDenomination(); });
    // Called through the shell's hooks just set, so the fields are filled on entry.
    // showDenomination calls showCredits once more, because the credits are counted in units of
    // the denomination.
    shell.showCredits();
    shell.showCurrency();
    shell.showDenomination();
    // The button sends control 18 through the input interface like any other press, so it obeys
    // the same enable mask and status rules.
    if (denominationBtn_) {
        InputInterface* input = &shell.inputInterface();
        denominationBtn_->setOnTap([input] { input->ctrlInput(18); });
        denominationBtn_->setButtonMode(true);
    }
    shell.inputInterface().ctrlInputListener = guard([this](int index) { onCtrlInput(index); });
    // Comes last because it opens the controls, and by now the listener, the reels and the
    // displays are ready for a press.
    setGameStatus(status);
}

// ---------------------------------------------------------------------------------------
// Status, controls and displays

void SlotGame::setGameStatus(int status) {
    gameStatus_ = status;
    // During autoplay the status is still recorded but the mask is left alone, so that control 7
    // stays open to stop it. endAutoPlay calls this again with the same status to bring the mask
    // up to date.
    if (autoPlay_) return;
    holder().inputInterface().setCtrlBtnsEnabled(statusMask(status));
}

void SlotGame::onCtrlInput(int index) {
    InputInterface& input = holder().inputInterface();
    // The "click" block is held while a press is handled. Every way out has to lift it, including
    // an early return such as the one in case 0.
    input.setCtrlBlocking("click", true);
    // Tested before the status, because during autoplay control 7 means stop, where it would
    // otherwise spin or collect.
    if (autoPlay_ && index == 7) {
        endAutoPlay();
    } else {
        switch (gameStatus_) {
        case kIdle:
            switch (index) {
            case 0:
                // Lifted here because this case returns directly, so that nothing in this handler
                // runs on the page after the selector has been opened.
                input.setCtrlBlocking("click", false);
                holder().initGameSelector();
                return;
            case 1:
                initInfoPage();
                break;
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
                // Controls 2 to 6 choose 1, 3, 5, 7 and 9 lines: control 4 gives 2 * 2 + 1 = 5.
                setLines(2 * (index - 2) + 1);
                break;
            case 7:
                startScrolling();
                break;
            case 8:
                setNextBet();
                break;
            case 9:
                setMaxBet();
                break;
            case 17:
                startAutoPlay();
                break;
            default:
                // 18 (the denomination) is fixed: nothing changes.
                break;
            }
            break;
        case kWinWaits:
            if (index == 7)
                takeWin();
            else if (index == 8)
                showGamble();
            break;
        case kBonusWaits:
            // Any control will do, so the index is not looked at.
            startBonus();
            break;
        case kGamble:
            if (index == 2)
                selectCard(0);
            else if (index == 6)
                selectCard(1);
            else if (index == 7)
                takeGambleWin();
            break;
        case kInfo:
            if (index == 1) initNextInfoPage();
            break;
        default:
            break;
        }
    }
    input.setCtrlBlocking("click", false);
}

void SlotGame::showCredits() {
    // Turns the balance into credits of the current denomination, the unit the bets use: a balance
    // of 500 at denomination 25 shows as 20.
    setText(creditsTxt_, std::to_string(terminal_->credits() / terminal_->denomination));
    // Once there is money again the no-credits message gives way to the idle one. The frame test
    // keeps any other message standing.
    if (terminal_->credits() > 0 && messageMc_ && messageMc_->currentFrame() == kMsgNoCredits)
        setMessage(kMsgIdle);
}

// The denomination is held in tenths: 25 is shown as 2.5, and 10 as 1 without a decimal part.
void SlotGame::showDenomination() {
    const int d = terminal_->denomination;
    std::string text = std::to_string(d / 10);
    if (d % 10 != 0) text += "." + std::to_string(std::abs(d % 10));
    setText(denominationTxt_, text);
    // Uses the shell's hook and not the method, so the credits stay untouched while takeWin has
    // the hook emptied for its count.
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

// Ignores a part the layout lacks, so callers need no test of their own, and leaves a field alone
// when its text would not change.
void SlotGame::setText(Picture* field, const std::string& text) {
    if (field && field->text() != text) field->setText(text);
}

Picture* SlotGame::part(const char* name) const {
    return view().find(name);
}

// The price of one spin in the same unit as credits(), so the two can be compared: 5 per line on 9
// lines at denomination 10 costs 450.
int SlotGame::stake() const {
    return record_->betPerLine * record_->lines * terminal_->denomination;
}

// The order decides when both apply: a win that was doubled up shows the double-up message even if
// free games are recorded.
int SlotGame::idleFrameAfterWin() const {
    if (record_->gamble > 0) return kMsgGambleOver;
    if (record_->freeGames > 0) return kMsgFreeGamesIdle;
    return kMsgIdle;
}

// The end of a round with no win left open. Autoplay goes straight into the next spin while the
// balance covers the stake; otherwise the page turns idle.
void SlotGame::nextOrIdle() {
    if (autoPlay_ && stake() <= terminal_->credits()) {
        startScrolling();
        return;
    }
    // Autoplay has to end before the status is set, because setGameStatus does not touch the
    // controls while autoPlay_ is on.
    if (autoPlay_) endAutoPlay();
    setGameStatus(kIdle);
}

// A block is known by the title's word and the suffix, so one set with a suffix has to be lifted
// with the same suffix.
void SlotGame::setBlock(const char* suffix, bool on) {
    holder().inputInterface().setCtrlBlocking(word_ + suffix, on);
}

void SlotGame::removeAllSounds() {
    SoundManager::removeAllSounds();
}
void SlotGame::backgroundSound(const std::string& name) {
    SoundManager::initBackgroundSound(name);
}
void SlotGame::simpleSound(const std::string& name) {
    SoundManager::initSimpleSound(name);
}

// ---------------------------------------------------------------------------------------
// Lines and bets

Picture* SlotGame::lineMc(int line) const {
    // Lines count from 1 here and from 0 in linePics_. A picture that exists but is not attached
    // gives null, so a result means that the line is on show.
    if (line < 1 || line > kPayLineCount) return nullptr;
    Picture* p = linePics_[static_cast<std::size_t>(line - 1)].get();
    return isChildOf(p, linesWinMc_) ? p : nullptr;
}

Picture* SlotGame::betMarker(int line) const {
    if (line < 1 || line > kPayLineCount) return nullptr;
    Picture* p = betMarkers_[static_cast<std::size_t>(line - 1)].get();
    return isChildOf(p, linesBetMc_) ? p : nullptr;
}

// Brings both sets of pictures into step with the record: bet markers for the played lines in any
// case, win lines only when show is set. Pictures are created on first need and kept in linePics_
// and betMarkers_ after removal, so attaching them again needs no new art.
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
                // A line that stays on show returns to frame 1, because showWinAction may have
                // left it on the frame of a winning run.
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
                // Written even when the marker was already attached, since the bet may have
                // changed since the last call.
                setText(marker->child("left_txt"), bet);
                setText(marker->child("right_txt"), bet);
            } else if (present) {
                linesBetMc_->removeChild(marker.get());
            }
        }
    }
}

void SlotGame::setLines(int n) {
    // Widened to 64 bits before multiplying, so a large denomination and bet do not overflow int.
    // A count the balance cannot cover leaves the lines, the texts and the sounds as they were.
    const std::int64_t cost = static_cast<std::int64_t>(terminal_->denomination) * record_->betPerLine * n;
    if (cost > terminal_->credits()) return;
    removeAllSounds();
    simpleSound("SoundBet");
    record_->lines = n;
    initBetLines(true);
}

// The position is clamped into the bet table. The balance is not tested here: setNextBet and
// setMaxBet choose the position with it in mind.
void SlotGame::setBet(int position) {
    const auto& bets = Common::keswinBets;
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
    // Stays 0 for the first bet and also for a bet that is not in the table, which is why the
    // search starts at 1.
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
    // One step up if there is a next bet and the balance covers it on all played lines, otherwise
    // back to the first bet. The button thus cycles through the affordable bets.
    setBet(p < last && affordable(p + 1) ? p + 1 : 0);
}

void SlotGame::setMaxBet() {
    const auto& bets = Common::keswinBets;
    const int last = static_cast<int>(bets.size()) - 1;
    // Climbs from the first bet while the next one is affordable on the played lines. It stops at
    // the first that is not, so the result is the highest affordable bet only as long as the table
    // ascends.
    int p = 0;
    while (p < last && static_cast<std::int64_t>(bets[static_cast<std::size_t>(p + 1)]) *
                               terminal_->denomination * record_->lines <=
                           terminal_->credits())
        ++p;
    setBet(p);
}

// ---------------------------------------------------------------------------------------
// Autoplay

void SlotGame::startAutoPlay() {
    if (stake() > terminal_->credits()) return;
    // autoPlay_ is still off here, so this really closes the controls until beginAutoPlay runs.
    setGameStatus(kBusy);
    if (autoMc_) autoMc_->setVisible(true);
    simpleSound("SoundAutoStart");
    holder().intervalsHolder().addTimeout(word_ + "BeginAutoPlay", kAutoPlayDelayMs,
                                          guard([this] { beginAutoPlay(); }));
}

void SlotGame::beginAutoPlay() {
    InputInterface& input = holder().inputInterface();
    holder().intervalsHolder().removeTimeout(word_ + "BeginAutoPlay");
    if (stake() > terminal_->credits()) {
        // The balance can no longer cover a spin: back to idle rather than wait for nothing.
        if (autoMc_) autoMc_->setVisible(false);
        setGameStatus(kIdle);
        return;
    }
    // stopCtrlBlocking goes with autoPlay_: endAutoPlay and waitBonus turn both off, and
    // startBonus turns both on again.
    input.stopCtrlBlocking = true;
    autoPlay_ = true;
    // Set directly, because setGameStatus leaves the mask alone once autoPlay_ is on.
    input.setCtrlBtnsEnabled(maskOf({7}));
    startScrolling();
}

void SlotGame::endAutoPlay() {
    holder().inputInterface().stopCtrlBlocking = false;
    simpleSound("SoundAutoStop");
    autoPlay_ = false;
    if (autoMc_) autoMc_->setVisible(false);
    // Applies the mask that was held back during autoplay, so it has to follow autoPlay_ = false.
    // A spin still running has kBusy, so the controls stay closed until it has played out.
    setGameStatus(gameStatus_);
}

// ---------------------------------------------------------------------------------------
// Spin

SpinState SlotGame::spinState() const {
    const GameProperties& r = *record_;
    // A copy for the maths to change; the record stays as it is until the caller stores the
    // result. A field added here has to be stored in writeBack as well, or its change is lost.
    SpinState s;
    s.lines = r.lines;
    s.betPerLine = r.betPerLine;
    s.isTaken = r.isTaken;
    s.freeGames = r.freeGames;
    s.freeGame = r.freeGame;
    s.gamble = r.gamble;
    s.paid = r.paid();
    s.slots = r.slots;
    s.gambleIcons = r.gambleIcons;
    // Adds what a title keeps beyond the common fields. storeExtraState is the way back.
    loadExtraState(s);
    return s;
}

TerminalMoney SlotGame::money() const {
    TerminalMoney m;
    m.credits = terminal_->credits();
    m.maxWin = terminal_->maxWin;
    m.denomination = terminal_->denomination;
    m.percentage = terminal_->percentage;
    return m;
}

// Stores the result of a step of the maths. Of the money only maxWin and the credits are taken
// over; denomination and percentage are input.
void SlotGame::writeBack(const SpinState& s, const TerminalMoney& m) {
    GameProperties& r = *record_;
    // Plain fields first (isTaken before the credits change, so a save never counts a
    // collected win twice), then the bank, the credits (which save) and paid (which saves).
    r.lines = s.lines;
    r.betPerLine = s.betPerLine;
    r.isTaken = s.isTaken;
    r.freeGames = s.freeGames;
    r.freeGame = s.freeGame;
    r.gamble = s.gamble;
    r.slots = s.slots;
    r.gambleIcons = s.gambleIcons;
    storeExtraState(s);
    terminal_->maxWin = m.maxWin;
    terminal_->setCredits(static_cast<double>(m.credits));
    r.setPaid(s.paid);
}

// Starts one paid or free spin. Besides the button, showWin and endWinCycle call it for the next
// free game and nextOrIdle for autoplay, so spins can follow each other without going idle.
void SlotGame::startScrolling() {
    SpinState s = spinState();
    TerminalMoney m = money();
    // A pending free spin goes ahead whatever the balance. A paid one that is too dear returns
    // before anything has been blocked or changed.
    if (!s.freeSpinPending() && stake() > terminal_->credits()) return;
    // 2.
    setGameStatus(kBusy);
    // Opens control 7 again for stopping, since setGameStatus skips the mask during autoplay.
    if (autoPlay_) holder().inputInterface().setCtrlBtnsEnabled(maskOf({7}));
    setBlock("Scrolling", true);
    initBetLines(false);
    setMessage(kMsgRunning);
    reels_.stopWinAnimations();
    // 3.
    const SpinStart start = math().startScrolling(s, m);
    // The copies are dropped, so the record and the balance keep their values. Only the block and
    // the status have to be undone.
    if (start == SpinStart::Refused) {
        setBlock("Scrolling", false);
        setGameStatus(kIdle);
        return;
    }
    if (start == SpinStart::Paid) {
        // The stake is saved while the last win still counts as collected; then the new win
        // opens at 0, so that every later save folds exactly the win this spin brings.
        terminal_->maxWin = m.maxWin;
        terminal_->setCredits(static_cast<double>(m.credits));
        record_->isTaken = s.isTaken;
        record_->gamble = s.gamble;
        record_->setPaid(0);
        holder().showCredits();
        setMessage(kMsgRunning);
        setMessageText("");
        setWinText("");
    } else {
        // A free spin takes over only the game counter. paid is not reset as it is for a paid
        // spin, so the series goes on from the total won so far.
        record_->freeGame = s.freeGame;
        setMessageText(freeGameText(record_->freeGame, record_->freeGames));
    }
    // 4.
    if (record_->freeGames == 0) {
        removeAllSounds();
        backgroundSound("SoundReeling");
    } else {
        setUpFreeSpinPresentation();
    }
    // 5.
    getScrollingGameResult();
}

void SlotGame::getScrollingGameResult() {
    // Copied afresh because startScrolling has stored only part of its copy and, for a paid spin,
    // has set paid to 0.
    SpinState s = spinState();
    // Constant, so the draw leaves the balance alone: a win stays in paid until takeWin collects
    // it.
    const TerminalMoney m = money();
    const SpinOutcome outcome = math().getScrollingGameResult(s, m, Common::sources());
    writeBack(s, m);
    presentOutcome(outcome);
}

void SlotGame::presentOutcome(const SpinOutcome&) {
    // The reels are told to stop on the window already stored in the record. From here on the
    // animation only shows a settled result.
    reels_.prepareStop(record_->slots, bonusStopSoundPrefix());
    holder().intervalsHolder().addInterval(word_ + "EndScrolling", kReelTickMs,
                                           guard([this] { endScrollingTick(); }));
}

void SlotGame::endScrollingTick() {
    if (!reels_.tick()) return;
    // Removed before stopScrolling, which may lead straight into the next free game. That spin
    // adds an interval of the same name, and a later removal would stop its reels.
    holder().intervalsHolder().removeInterval(word_ + "EndScrolling");
    stopScrolling();
}

// Draws until the symbol is none of the first count exclusions, so the reel needs at least one
// symbol outside them. freeGames is passed on because the draw may differ during a series.
int SlotGame::drawFiller(int reel, const int* exclusions, int count) const {
    const TitleMath& m = math();
    for (;;) {
        const int sym = m.fillerSymbol(reel, record_->freeGames, Common::sources());
        if (std::find(exclusions, exclusions + count, sym) == exclusions + count) return sym;
    }
}

void SlotGame::showWindowAtOnce(const SlotWindow& window) {
    for (int reel = 0; reel < kReels; ++reel) {
        for (int row = 0; row < kRows; ++row)
            if (Picture* p = getSlotMc(reel, row))
                ReelsView::showSymbol(*p, window[static_cast<std::size_t>(cellOf(reel, row))]);
        if (Picture* hidden = reels_.hiddenMc(reel)) {
            const int row0 = window[static_cast<std::size_t>(cellOf(reel, 0))];
            const int row1 = window[static_cast<std::size_t>(cellOf(reel, 1))];
            const int sym = ReelsView::symbolOf(*hidden);
            // The hidden picture is redrawn only when it repeats one of the two top rows, which
            // keeps the window free of a symbol doubled from above.
            if (sym == row0 || sym == row1) {
                const int ex[2] = {row0, row1};
                ReelsView::showSymbol(*hidden, drawFiller(reel, ex, 2));
            }
        }
    }
}

void SlotGame::stopScrolling() {
    setBlock("Scrolling", false);
    reelStopSounds();
    showWin();
}

void SlotGame::reelStopSounds() {
    // Inside a series the sounds run on from game to game. They are cut for ordinary spins, and
    // also when a series has just been won and none of its games has been played.
    if (record_->freeGames == 0 || record_->freeGame == 0) removeAllSounds();
}

// ---------------------------------------------------------------------------------------
// Win presentation

void SlotGame::showWin() {
    setBlock("ShowWin", true);
    // The counters belong to one presentation. A leftover showWinStarted_ would make
    // showWinAnimation end the cycle before showing anything.
    winActionIndex_ = 0;
    winnerPaid_ = 0;
    showWinStarted_ = false;
    animationEnded_ = false;
    // Lists the wins of the stored window for display. The money is already in paid at this point,
    // so nothing is awarded here.
    winList_ = math().showWin(spinState(), Common::sources());
    GameProperties& rec = *record_;
    if (winList_.count == 0) {
        setBlock("ShowWin", false);
        // Without a win there is nothing to show: the last game of a series ends it, an earlier
        // one starts the next spin at once, and an ordinary spin ends the round.
        if (rec.freeGames > 0 && rec.freeGames == rec.freeGame) {
            endBonus();
        } else if (rec.freeGames > 0) {
            startScrolling();
        } else {
            setWinText("");
            setMessage(terminal_->credits() == 0 ? kMsgNoCredits : kMsgIdle);
            nextOrIdle();
        }
        return;
    }
    for (int cell = 0; cell < kCells; ++cell) {
        if (!winList_.winningCells[static_cast<std::size_t>(cell)]) continue;
        // Cells run down one reel after another, so with 3 rows cell 7 is reel 2, row 1, both
        // counted from 0.
        Picture* pic = getSlotMc(cell / kRows, cell % kRows);
        if (!pic) continue;
        if (Picture* anim = pic->childAt(0)) anim->gotoAndPlay("f1");
    }
    showWinAnimation();
}

void SlotGame::showWinAnimation() {
    const int count = winList_.count;
    // The index wraps to 0 after the last action, so finding it at 0 again means that all have
    // been shown. With three actions it goes 1, 2, 0 and the fourth call ends the cycle; with a
    // single action the second call does.
    if (winActionIndex_ == 0 && showWinStarted_ && !animationEnded_) {
        endWinCycle();
        return;
    }
    // Takes down the action shown by the previous call before the next one goes up.
    if (showWinStarted_) {
        const int prev = winActionIndex_ == 0 ? count - 1 : winActionIndex_ - 1;
        hideWinAction(winList_.actions[static_cast<std::size_t>(prev)]);
    }
    const int d = showWinAction(winList_.actions[static_cast<std::size_t>(winActionIndex_)]);
    showWinStarted_ = true;
    winActionIndex_ = count > 1 ? (winActionIndex_ + 1) % count : 0;
    // The action's own duration sets when this method runs again. At 0 the next action follows
    // without a pause.
    holder().intervalsHolder().addTimeout(word_ + "WinAnimation", std::max(d, 0),
                                          guard([this] { showWinAnimation(); }));
}

// Puts one win on show, starts its sound and returns how long it should stay. Types other than
// line and scatter are left to the title's showTitleAction.
int SlotGame::showWinAction(const WinAction& a) {
    const TitleParams& p = params();
    // Has to be added before showWinnerPaid is called, which displays the running sum of the
    // actions shown so far.
    winnerPaid_ += a.win;
    if (a.type != WinAction::Type::Line && a.type != WinAction::Type::Scatter) {
        showWinnerPaid();
        return showTitleAction(a);
    }
    const bool line = a.type == WinAction::Type::Line;
    setText(winActionTypeTxt_, std::string(line ? "LINE" : "SCATTER") + " PAYS");
    setText(winActionPaidTxt_, std::to_string(a.win));
    showWinnerPaid();
    if (line && linesWinMc_ && a.line >= 1 && a.line <= kPayLineCount) {
        PicturePtr& pic = linePics_[static_cast<std::size_t>(a.line - 1)];
        if (!isChildOf(pic.get(), linesWinMc_)) {
            if (!pic) pic = ArtLibrary::instance().create("CommonGameLines");
            pic->gotoAndStop(a.line);
            linesWinMc_->addChild(pic);
        }
        // Frame 1 is the plain line, so a run of n symbols is on frame n + 1: three symbols show
        // frame 4.
        if (Picture* inner = pic->child("line_mc")) inner->gotoAndStop(a.slots + 1);
    }
    // Duration and sound.
    const int row = line ? a.slot : p.bonusSlotIndex;
    int t = -1;
    // Both indexes are checked before the table is read. Outside it t stays -1, and the action is
    // shown without a sound and with duration 0.
    if (row >= 0 && row < kMaxSymbols && a.slots >= 1 && a.slots <= 5)
        t = p.combsTimeoutIndexes[static_cast<std::size_t>(row)][static_cast<std::size_t>(a.slots - 1)];
    const int n = static_cast<int>(p.combsTimeouts.size());
    if (t < 0 || t >= n) return 0;
    int d = p.combsTimeouts[static_cast<std::size_t>(t)];
    int ring = -1;
    // Wins from 100, 1000 and 10000 get a ring of their own. The largest limit is tested first, so
    // a win of 1500 takes ringPositions[1].
    if (a.win >= 10000)
        ring = p.ringPositions[2];
    else if (a.win >= 1000)
        ring = p.ringPositions[1];
    else if (a.win >= 100)
        ring = p.ringPositions[0];
    const std::string comb = "Sound" + std::string(p.combsSounds[static_cast<std::size_t>(t)]);
    if (ring >= 0 && ring < n) {
        // The ring plays first and the combination's sound follows when it ends, so the action has
        // to stay for both durations.
        d += p.combsTimeouts[static_cast<std::size_t>(ring)];
        SoundManager::initSimpleSound("Sound" + std::string(p.combsSounds[static_cast<std::size_t>(ring)]), 0,
                                      [comb](const auto&) { SoundManager::initSimpleSound(comb); });
    } else {
        simpleSound(comb);
    }
    return d;
}

void SlotGame::hideWinAction(const WinAction& a) {
    setText(winActionTypeTxt_, "");
    setText(winActionPaidTxt_, "");
    if (a.type == WinAction::Type::Line) {
        // lineMc gives a picture only while it is attached to linesWinMc_, so that layer needs no
        // test here.
        if (Picture* pic = lineMc(a.line)) linesWinMc_->removeChild(pic);
    } else if (a.type != WinAction::Type::Scatter) {
        hideTitleAction(a);
    }
}

void SlotGame::showWinnerPaid() {
    setMessage(kMsgRunning);
    setMessageText(creditsWonText(winnerPaid_));
    // paid already holds the whole win of this spin, so the part not shown yet is taken off. With
    // paid 150, of which 50 from this spin, a first action of 20 shows 150 + 20 - 50 = 120, and
    // the last one reaches 150.
    const int shown = record_->paid() + winnerPaid_ - winList_.totalWin;
    setWinText("WIN " + std::to_string(shown));
    if (winBonusMc_ && winBonusMc_->visible()) setText(winBonusMc_->find("win_txt"), std::to_string(shown));
}

void SlotGame::endWinCycle() {
    for (const WinAction& a : winList_) hideWinAction(a);
    setBlock("ShowWin", false);
    GameProperties& rec = *record_;
    // Tested before the series checks, so that an award is announced before the next game starts.
    // The next spin then comes from startBonus.
    if (winList_.bonusCount >= 3) {
        showBonusWin();
        return;
    }
    animationEnded_ = true;
    if (rec.freeGames > 0 && rec.freeGames == rec.freeGame) {
        endBonus();
    } else if (rec.freeGames > 0) {
        startScrolling();
    } else {
        setMessage(kMsgWinWaits);
        if (messageMc_)
            setText(messageMc_->child("multi_txt"), std::to_string(kDoubleUpsPerWin - rec.gamble));
        // Autoplay collects at once instead of offering the choice to double up.
        if (autoPlay_) {
            takeWin();
        } else {
            removeAllSounds();
            backgroundSound("SoundWait");
            setGameStatus(kWinWaits);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Collecting

void SlotGame::takeWin() {
    setGameStatus(kBusy);
    setBlock("TakeWin", true);
    // writeBack adds the whole win to the balance below. With the hook emptied, a refresh through
    // the shell cannot show the full figure before the count has run up to it.
    holder().showCredits = [] {};
    SpinState s = spinState();
    TerminalMoney m = money();
    math().takeWin(s, m);
    writeBack(s, m);
    setMessage(kMsgRunning);
    setMessageText("");
    removeAllSounds();
    backgroundSound("SoundTakeSlow");
    takeSlow_ = true;
    takeWinCollected_ = 0;
    // The count runs against this copy of the win, which is also what the final text shows.
    takeWinPaid_ = record_->paid();
    holder().intervalsHolder().addInterval(word_ + "TakeWin", kCountTickMs,
                                           guard([this] { takeWinAnimation(); }));
}

// Counts the win from the win field over to the credits. The balance is final already, so this
// changes only what is shown, and a win of 0 goes straight to the closing part.
void SlotGame::takeWinAnimation() {
    const int win = takeWinPaid_;
    if (takeWinCollected_ != win) {
        // The texts below are written before the step is added, so the final figures appear one
        // tick after the count is complete, in the closing part.
        const int step = countStep(win - takeWinCollected_, params().takeVolume);
        // The balance includes the win, so the part not counted yet is taken off: 500 credits
        // after a win of 100, with 40 counted, show as 440.
        setText(creditsTxt_,
                std::to_string(terminal_->credits() / terminal_->denomination - win + takeWinCollected_));
        setWinText("WIN " + std::to_string(win - takeWinCollected_));
        takeWinCollected_ += step;
        // The fast sound takes over for the last tenth. Clearing takeSlow_ keeps it from
        // restarting on each later tick.
        if (takeSlow_ && takeWinCollected_ >= 0.9 * win) {
            removeAllSounds();
            backgroundSound("SoundTakeFast");
            takeSlow_ = false;
        }
        return;
    }
    removeAllSounds();
    setMessage(idleFrameAfterWin());
    holder().intervalsHolder().removeInterval(word_ + "TakeWin");
    setWinText("WINNER PAID " + std::to_string(win));
    // The real hook is put back before it is called, otherwise the credits would stay at the
    // figure of the last tick.
    holder().showCredits = guard([this] { showCredits(); });
    holder().showCredits();
    setBlock("TakeWin", false);
    // Last, because it may start the next spin, which needs the "TakeWin" block and the interval
    // gone.
    nextOrIdle();
}

// ---------------------------------------------------------------------------------------
// Double-up

void SlotGame::showGamble() {
    setGameStatus(kBusy);
    setBlock("ShowGamble", true);
    setMessage(kMsgRunning);
    setMessageText("");
    // Drops a panel left from an earlier double-up, so that only one hangs in the layer.
    removeGamblePanel();
    gamblePanel_ = ArtLibrary::instance().create(word_ + "Gamble");
    gamblePanel_->setName("gamble_mc");
    Picture& panel = *gamblePanel_;
    if (gambleLayer_) gambleLayer_->addChild(gamblePanel_);
    if (Picture* card = panel.find("card_mc")) {
        // The card stays hidden while the panel slides in; showGambleAnimation reveals it at the
        // end.
        card->setVisible(false);
        card->gotoAndStop(1);
    }
    if (Picture* p = panel.find("select_red_mc")) p->setVisible(false);
    if (Picture* p = panel.find("select_black_mc")) p->setVisible(false);
    // The prize of the next choice is twice the amount at risk.
    setText(panel.find("gamble_win_txt"), std::to_string(record_->paid() * 2));
    setText(panel.find("gamble_amount_txt"), std::to_string(record_->paid()));
    InputInterface* input = &holder().inputInterface();
    if (Picture* p = panel.find("red_btn")) {
        // Red and black send controls 2 and 6, the same as the keys, so they act only while the
        // status is kGamble.
        p->setOnTap([input] { input->ctrlInput(2); });
        p->setButtonMode(true);
    }
    if (Picture* p = panel.find("black_btn")) {
        p->setOnTap([input] { input->ctrlInput(6); });
        p->setButtonMode(true);
    }
    showGambleIcons();
    removeAllSounds();
    simpleSound("SoundShowGamble");
    gambleTick_ = 0;
    // Starts one panel width to the side; the animation brings the layer back to 0.
    if (gambleLayer_) gambleLayer_->setX(panel.width());
    holder().intervalsHolder().addInterval(word_ + "ShowGambleAnimation", kSlideTickMs,
                                           guard([this] { showGambleAnimation(); }));
}

void SlotGame::showGambleAnimation() {
    const int total = params().gambleAnnimationTotalFrames;
    const double width = gamblePanel_ ? gamblePanel_->width() : 0;
    if (gambleTick_ < total) {
        ++gambleTick_;
        if (gambleLayer_) gambleLayer_->setX(slideOffset(width, gambleTick_, total));
        return;
    }
    holder().intervalsHolder().removeInterval(word_ + "ShowGambleAnimation");
    setMessage(kMsgChooseColour);
    removeAllSounds();
    backgroundSound("SoundChangeCard");
    if (gamblePanel_)
        if (Picture* card = gamblePanel_->find("card_mc")) card->setVisible(true);
    // Set exactly, so the panel also ends in place when the title has no slide frames and no tick
    // has moved it.
    if (gambleLayer_) gambleLayer_->setX(0);
    gambleTick_ = 0;
    // Only now can a colour be chosen or the win be taken; until here kBusy kept the controls
    // closed.
    setGameStatus(kGamble);
    setBlock("ShowGamble", false);
}

// Frames count from 1 while the icon values start at 0, hence the + 1. Icons the panel lacks are
// skipped.
void SlotGame::showGambleIcons() {
    if (!gamblePanel_) return;
    for (std::size_t i = 0; i < record_->gambleIcons.size(); ++i)
        if (Picture* icon = gamblePanel_->find("card_icon_" + std::to_string(i)))
            icon->gotoAndStop(record_->gambleIcons[i] + 1);
}

void SlotGame::selectCard(int colour) {
    removeAllSounds();
    // The status stays kGamble while the card is shown, so this block marks the choice as under
    // way until continueGambleResult lifts it.
    setBlock("SelectCard", true);
    Picture* panel = gamblePanel_.get();
    Picture* card = panel ? panel->find("card_mc") : nullptr;
    if (card) card->setVisible(false);
    if (panel) {
        if (Picture* p = panel->find(colour == 0 ? "select_red_mc" : "select_black_mc")) p->setVisible(true);
    }
    setMessage(kMsgRunning);
    setMessageText("");
    SpinState s = spinState();
    const TerminalMoney m = money();
    const GambleResult r = math().selectCard(s, m, colour, Common::sources());
    // Stored before the card is turned, so the texts below already read the new paid and the
    // result does not depend on the animation finishing.
    writeBack(s, m);
    gambleResult_ = r.gambleResult;
    if (card) {
        // Frame 1 is the back of the card, so card 0 is on frame 2.
        card->gotoAndStop(r.card + 2);
        card->setVisible(true);
    }
    if (panel) {
        setText(panel->find("gamble_win_txt"), std::to_string(record_->paid() * 2));
        setText(panel->find("gamble_amount_txt"), std::to_string(record_->paid()));
    }
    setWinText(gambleResult_ == 1 ? "WIN " + std::to_string(record_->paid()) : "");
    showGambleIcons();
    // The sound goes by the number of double-ups: the third right choice plays SoundGambleWin3.
    if (gambleResult_ == 1) simpleSound("SoundGambleWin" + std::to_string(record_->gamble));
    holder().intervalsHolder().addTimeout(word_ + "ContinueGamble", params().waitContinueGambleTimeout,
                                          guard([this] { continueGambleResult(); }));
}

// Follows the pause in which the card is seen. A wrong colour ends the round, a right one offers
// another choice, and a right one at the limit collects the win without asking.
void SlotGame::continueGambleResult() {
    const bool right = gambleResult_ == 1;
    const bool last = record_->gamble >= kDoubleUpsPerWin;
    if (!right || last) {
        setMessage(kMsgGambleOver);
        removeGamblePanel();
    } else {
        setMessage(kMsgChooseColour);
    }
    if (right && last) {
        takeWin();
    } else if (!right) {
        setGameStatus(kIdle);
    } else {
        if (gamblePanel_) {
            Picture& panel = *gamblePanel_;
            if (Picture* p = panel.find("select_red_mc")) p->setVisible(false);
            if (Picture* p = panel.find("select_black_mc")) p->setVisible(false);
            if (Picture* card = panel.find("card_mc")) {
                // Turns the card face down again for the next choice and restarts the animation of
                // its back.
                card->gotoAndStop(1);
                if (Picture* back = card->childAt(0)) back->gotoAndPlay(1);
            }
        }
        removeAllSounds();
        backgroundSound("SoundChangeCard");
        setGameStatus(kGamble);
    }
    setBlock("SelectCard", false);
}

void SlotGame::takeGambleWin() {
    removeGamblePanel();
    removeAllSounds();
    takeWin();
}

void SlotGame::removeGamblePanel() {
    if (!gamblePanel_) return;
    if (gambleLayer_) gambleLayer_->removeChild(gamblePanel_.get());
    gamblePanel_.reset();
}

// ---------------------------------------------------------------------------------------
// Free games

int SlotGame::awardMessageFrame() const {
    // More games than a first award gives means that some were added to a running series: with
    // freeGames[0] at 10, a total of 20 shows the won-again message.
    return record_->freeGames > params().freeGames[0] ? kBonusMsgWonAgain : kBonusMsgWon;
}

void SlotGame::startBonusSounds() {
    backgroundSound(bonusLoopSound());
}

void SlotGame::showBonusWin() {
    setGameStatus(kBusy);
    setBlock("Bonus", true);
    // A counter above 0 means the award came during a series. It then uses the shorter list of
    // settings: waitShowAddBonusTimeout if the title gives one above 0, otherwise the ordinary
    // wait.
    const bool again = record_->freeGame > 0;
    if (mainBonusMc_) {
        mainBonusMc_->setVisible(true);
        if (Picture* inner = mainBonusMc_->child("message_mc")) inner->gotoAndStop(awardMessageFrame());
    }
    if (winBonusMc_) {
        winBonusMc_->setVisible(true);
        setText(winBonusMc_->find("win_txt"), std::to_string(record_->paid()));
    }
    if (redBonusMc_) redBonusMc_->setVisible(true);
    setMessage(kMsgBonusWaits);
    if (messageMc_)
        if (Picture* inner = messageMc_->child("message_mc")) inner->gotoAndStop(1);
    removeAllSounds();
    simpleSound(bonusStartSound());
    const TitleParams& p = params();
    const int wait =
        again && p.waitShowAddBonusTimeout > 0 ? p.waitShowAddBonusTimeout : p.waitShowBonusTimeout;
    holder().intervalsHolder().addTimeout(word_ + "WaitBonus", wait, guard([this] { waitBonus(); }));
}

void SlotGame::waitBonus() {
    // Autoplay is set aside until the series starts. With autoPlay_ on, setGameStatus would not
    // open the controls and a press of 7 would stop autoplay instead of starting the games.
    tmpAutoPlay_ = autoPlay_;
    autoPlay_ = false;
    holder().inputInterface().stopCtrlBlocking = false;
    setBlock("Bonus", false);
    if (messageMc_)
        if (Picture* inner = messageMc_->child("message_mc")) {
            if (inner->hasLabel("f1"))
                inner->gotoAndPlay("f1");
            else
                inner->play();
        }
    setGameStatus(kBonusWaits);
}

void SlotGame::startBonus() {
    // Takes up the autoplay set aside by waitBonus. After enterGame has restored a series there
    // was none, and the games run without it.
    autoPlay_ = tmpAutoPlay_;
    tmpAutoPlay_ = false;
    InputInterface& input = holder().inputInterface();
    if (autoPlay_) {
        input.stopCtrlBlocking = true;
        input.setCtrlBtnsEnabled(maskOf({7}));
    }
    // Follows the restored autoPlay_, so during autoplay the mask with control 7 set just above is
    // kept.
    setGameStatus(kBusy);
    if (mainBonusMc_) mainBonusMc_->setVisible(false);
    startBonusSounds();
    startScrolling();
}

void SlotGame::endBonus() {
    setBlock("Bonus", true);
    SpinState s = spinState();
    math().endBonus(s);
    // Only the counters are taken over from the copy. paid stays in the record as the total of the
    // series, shown below and collected afterwards.
    record_->freeGame = s.freeGame;
    record_->freeGames = s.freeGames;
    setGameStatus(kBusy);
    if (redBonusMc_) redBonusMc_->setVisible(false);
    if (winBonusMc_) winBonusMc_->setVisible(false);
    if (mainBonusMc_) {
        mainBonusMc_->setVisible(true);
        if (Picture* inner = mainBonusMc_->child("message_mc")) inner->gotoAndStop(kBonusMsgTotal);
        setText(mainBonusMc_->find("win_txt"), std::to_string(record_->paid()));
    }
    setMessage(kMsgRunning);
    setMessageText("");
    removeAllSounds();
    simpleSound(bonusEndSound());
    // The block set at the top holds until hideBonus, so the total stays on screen for the whole
    // wait.
    holder().intervalsHolder().addTimeout(word_ + "WaitBonus", params().waitHideBonusTimeout,
                                          guard([this] { hideBonus(); }));
}

void SlotGame::hideBonus() {
    setBlock("Bonus", false);
    if (mainBonusMc_) mainBonusMc_->setVisible(false);
    setMessage(kMsgWinWaits);
    if (messageMc_)
        setText(messageMc_->child("multi_txt"), std::to_string(kDoubleUpsPerWin - record_->gamble));
    // The series' total is then treated like the win of an ordinary spin: autoplay collects it,
    // otherwise the player may collect it or double it up.
    if (autoPlay_) {
        takeWin();
        return;
    }
    removeAllSounds();
    backgroundSound("SoundWait");
    setGameStatus(kWinWaits);
}

// ---------------------------------------------------------------------------------------
// Info pages

PicturePtr SlotGame::makeInfoPage(std::size_t index) {
    // A number past the last page gives null, which the callers test for.
    if (index >= infoPages_.size()) return nullptr;
    PicturePtr page = ArtLibrary::instance().create(infoPages_[index]);
    if (infoPages_[index] == word_ + "PayTable") fillPayTable(*page);
    return page;
}

// Writes the pays at the current bet into the page just created, so each opening shows the bet of
// that moment.
void SlotGame::fillPayTable(Picture& page) const {
    const TitleParams& p = params();
    const GameProperties& rec = *record_;
    for (int sym = 0; sym < p.symbolCount; ++sym) {
        const bool plain = sym != p.wildSlotIndex && sym != p.bonusSlotIndex;
        for (int count = 1; count <= 5; ++count) {
            // The field names count symbols from 1 and the pay table's columns from 0:
            // slot_3_5_txt is five of symbol 3, read from column 4.
            const std::string base = "slot_" + std::to_string(sym) + "_" + std::to_string(count);
            const int pay = p.payTable[static_cast<std::size_t>(sym)][static_cast<std::size_t>(count - 1)];
            const long long single = static_cast<long long>(pay) * rec.betPerLine;
            // The bonus symbol pays for each played line, so its figure is multiplied by the
            // lines. A pay of 5 at bet 2 on 9 lines shows 90 for the bonus symbol and 10 for
            // another.
            if (Picture* t = findNamed(page, base + "_txt"))
                t->setText(std::to_string(sym == p.bonusSlotIndex ? single * rec.lines : single));
            if (plain)
                if (Picture* t = findNamed(page, base + "_double_txt"))
                    t->setText(std::to_string(single * 2));
        }
    }
}

// The pages are taken off the layer before the pointers are reset, because the layer needs the
// pointer to find them.
void SlotGame::removeInfoPages() {
    if (payTableLayer_) {
        if (infoTop_) payTableLayer_->removeChild(infoTop_.get());
        if (infoBelow_) payTableLayer_->removeChild(infoBelow_.get());
    }
    infoTop_.reset();
    infoBelow_.reset();
}

void SlotGame::initInfoPage() {
    setGameStatus(kBusy);
    holder().inputInterface().setCtrlBlocking("showPayTable", true);
    removeAllSounds();
    simpleSound("SoundInfo");
    removeInfoPages();
    // infoPageNum_ is the page about to be shown. The one before it is created again underneath,
    // so the new page slides down over it and not over the game.
    if (infoPageNum_ > 0) {
        infoBelow_ = makeInfoPage(static_cast<std::size_t>(infoPageNum_ - 1));
        if (infoBelow_ && payTableLayer_) payTableLayer_->addChild(infoBelow_);
    }
    infoTop_ = makeInfoPage(static_cast<std::size_t>(infoPageNum_));
    if (infoTop_) {
        if (payTableLayer_) payTableLayer_->addChild(infoTop_);
        // Starts just above the layer, out by its own height.
        infoTop_->setY(-infoTop_->height());
    }
    ++infoPageNum_;
    infoTick_ = 0;
    holder().intervalsHolder().addInterval(word_ + "InfoPageAnimation", kSlideTickMs,
                                           guard([this] { infoPageAnimation(); }));
}

void SlotGame::infoPageAnimation() {
    const int total = params().infoPageAnimationTotalFrames;
    const double height = infoTop_ ? infoTop_->height() : 0;
    if (infoTick_ < total) {
        ++infoTick_;
        // The offset shrinks to 0, so y rises from minus the height to 0: a page of 400 over 4
        // ticks stands at -300 after the first.
        if (infoTop_) infoTop_->setY(-slideOffset(height, infoTick_, total));
        return;
    }
    holder().intervalsHolder().removeInterval(word_ + "InfoPageAnimation");
    if (infoTop_) infoTop_->setY(0);
    infoTick_ = 0;
    setGameStatus(kInfo);
    holder().inputInterface().setCtrlBlocking("showPayTable", false);
}

void SlotGame::initNextInfoPage() {
    // After the last page the count starts over, so the next opening begins with the first page
    // again.
    if (infoPageNum_ >= static_cast<int>(infoPages_.size())) {
        infoPageNum_ = 0;
        removeInfoPages();
        setGameStatus(kIdle);
        return;
    }
    initInfoPage();
}

// ---------------------------------------------------------------------------------------
// State for the scenario driver

void SlotGame::writeState(nlohmann::json& out) const {
    const GameProperties& r = *record_;
    out["gameStatus"] = gameStatus_;
    out["autoPlay"] = autoPlay_;
    out["tmpAutoPlay"] = tmpAutoPlay_;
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
    out["totalWin"] = winList_.totalWin;
    out["winnerPaid"] = winnerPaid_;
    out["winActionIndex"] = winActionIndex_;
    // Types other than line and scatter are all written as "title".
    nlohmann::json actions = nlohmann::json::array();
    for (const WinAction& a : winList_) {
        const char* type = a.type == WinAction::Type::Line      ? "line"
                           : a.type == WinAction::Type::Scatter ? "scatter"
                                                                : "title";
        actions.push_back(
            {{"type", type}, {"line", a.line}, {"win", a.win}, {"slot", a.slot}, {"slots", a.slots}});
    }
    out["winActions"] = actions;
    out["takeWinCollected"] = takeWinCollected_;
    out["infoPageNum"] = infoPageNum_;
    out["messageFrame"] = messageMc_ ? messageMc_->currentFrame() : 0;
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
    // lineMc is null for a line that is not attached, so this lists the lines on show and not all
    // those created.
    for (int i = 1; i <= kPayLineCount; ++i)
        if (lineMc(i)) lines.push_back(i);
    out["linesShown"] = lines;
    int markers = 0;
    for (int i = 1; i <= kPayLineCount; ++i) markers += betMarker(i) != nullptr;
    out["betMarkers"] = markers;
    // The reels: per reel the y of its four pictures from the top down and the window shown.
    nlohmann::json ys = nlohmann::json::array();
    nlohmann::json shown = nlohmann::json::array();
    // Stays true only if the reels are built and every cell of the window has a picture in place.
    bool atRest = reels_.built();
    for (int reel = 0; reel < kReels && reels_.built(); ++reel) {
        nlohmann::json col = nlohmann::json::array();
        std::array<double, ReelsView::kPicturesPerReel> y{};
        for (int k = 0; k < ReelsView::kPicturesPerReel; ++k)
            y[static_cast<std::size_t>(k)] = reels_.picture(reel, k)->y();
        // The reel's pictures need not be stored in their order on screen, so the positions are
        // sorted to read from the top down.
        std::sort(y.begin(), y.end());
        for (double v : y) col.push_back(v);
        ys.push_back(col);
        for (int row = 0; row < kRows; ++row) {
            Picture* p = getSlotMc(reel, row);
            // A cell with no picture in place is written as -1, so the list keeps one entry per
            // cell.
            shown.push_back(p ? ReelsView::symbolOf(*p) : -1);
            atRest = atRest && p;
        }
    }
    out["reelYs"] = ys;
    out["reelsShown"] = shown;
    out["reelsAtRest"] = atRest;
    out["gambleLayerX"] = gambleLayer_ ? gambleLayer_->x() : 0.0;
    out["gamblePanel"] = gamblePanel_ != nullptr;
    out["infoPageTop"] = infoTop_ ? infoTop_->symbol() : std::string();
    out["infoPageBelow"] = infoBelow_ ? infoBelow_->symbol() : std::string();
    out["infoPageY"] = infoTop_ ? infoTop_->y() : 0.0;
    out["mainBonusVisible"] = mainBonusMc_ && mainBonusMc_->visible();
    out["mainBonusFrame"] = mainBonusMc_ && mainBonusMc_->child("message_mc")
                                ? mainBonusMc_->child("message_mc")->currentFrame()
                                : 0;
    out["redBonusVisible"] = redBonusMc_ && redBonusMc_->visible();
    out["winBonusVisible"] = winBonusMc_ && winBonusMc_->visible();
    out["autoVisible"] = autoMc_ && autoMc_->visible();
}

} // namespace tav
