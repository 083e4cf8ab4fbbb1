/*
 * Runs the room as a page with two states: picks and the collect are taken only in kWaiting, and
 * every step that counts or waits runs in kBusy. Control input reaches onCtrlInput(), which hands
 * a pick to select(); that settles the money at once, and a timer then leads to a new round or,
 * after a loss, to closeGamble(). A collect counts down first and closes after its own timer. The
 * steps share win_, the stake in bet units, which the shown balance leaves out.
 */
#include "bonus/GambleBonus.h"

#include "bonus/RoomPanels.h"
#include "state/Common.h"
#include "state/GambleBonusProperties.h"
#include "state/HistoryBook.h"
#include "state/Log.h"
#include "state/Terminal.h"
#include "ui/CountUp.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageHelp.h"
#include "ui/PageHost.h"
#include "ui/SoundManager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>

namespace tav {

namespace {

// The marks in the room's lower left corner, beside the last cards.
constexpr double kGambleMarksX = 16;
constexpr double kGambleMarksY = 436;

// kWaiting takes the six picks and the collect.
const std::vector<int> kWaitingMask{1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// showMark() relies on this order: the two colours come first, then the four suits in the order of
// their card numbers.
const std::array<const char*, 6> kMarks{"select_red_mc",    "select_black_mc", "select_diamonds_mc",
                                        "select_hearts_mc", "select_clubs_mc", "select_spades_mc"};

struct Target {
    const char* name;
    int index;
};
// The names are picture parts of the view. A part that the picture lacks is skipped when the taps
// are set up.
const std::array<Target, 7> kTargets{{{"red_btn", GambleBonus::kRed},
                                      {"black_btn", GambleBonus::kBlack},
                                      {"diamonds_btn", GambleBonus::kDiamonds},
                                      {"hearts_btn", GambleBonus::kHearts},
                                      {"clubs_btn", GambleBonus::kClubs},
                                      {"spades_btn", GambleBonus::kSpades},
                                      {"collect_btn", GambleBonus::kCollect}}};

} // namespace

// A negative win is taken as 0, so the stake never starts below nothing.
GambleBonus::GambleBonus(PageHost& holder, int win, int fromPage, int fromGame)
    : Page(holder, "GambleBonus"), win_(win < 0 ? 0 : win), fromPage_(fromPage), fromGame_(fromGame),
      game_(holder.terminal().gambleBonusProperties) {
    holder.showCredits = guard([this] { showCredits(); });
    holder.showCredits();
    InputInterface& input = holder.inputInterface();
    input.ctrlInputListener = guard([this](int index) { onCtrlInput(index); });
    for (const Target& t : kTargets) {
        if (Picture* p = view().part(t.name)) {
            // A tap does not call the pick directly. It goes through the input interface with the
            // target's control index, and onCtrlInput() tests the status again when the index
            // arrives.
            p->setOnTap(guard([this, &input, index = t.index] {
                if (gameStatus_ == kWaiting) input.ctrlInput(index);
            }));
            p->setButtonMode(true);
        }
    }
    // Built before the first screen is shown, because setStatus() updates the help on each change
    // of status. The last function passed ties the help to kWaiting.
    help_ = std::make_unique<PageHelp>(
        view(), kGambleMarksX, kGambleMarksY,
        [this]() -> std::unique_ptr<Overlay> {
            std::vector<history::GamblePick> picks;
            if (HistoryBook* book = HistoryBook::current()) picks = book->gamblePicks().games();
            return std::make_unique<GambleHistoryPanel>(this->holder(), picks);
        },
        [this]() -> std::unique_ptr<Overlay> {
            const Terminal& terminal = this->holder().terminal();
            return std::make_unique<HelpPanel>(this->holder(), "GAMBLE  -  HOW TO PLAY",
                                               gambleHowToPlay(terminal.denomination, terminal.percentage));
        },
        [this] { return gameStatus_ == kWaiting; });
    if (fromPage_ == mainPage)
        showAllIn();
    else
        showGamble();
}

GambleBonus::~GambleBonus() = default;

void GambleBonus::writeState(nlohmann::json& out) const {
    out["win"] = win_;
    out["fromPage"] = fromPage_;
    out["fromGame"] = fromGame_;
    out["gameStatus"] = gameStatus_;
    out["gambleIcons"] = game_.gambleIcons;
    out["takeSlow"] = count_.slow();
    out["takeWinPaid"] = count_.amount();
    out["takeWinCollected"] = count_.counted();
    out["cardShown"] = cardShown_;
}

bool GambleBonus::keyPressed(const KeyPress& key) {
    return help_ && help_->keyPressed(key);
}

// Status, help and buttons change together here. Setting gameStatus_ alone would leave buttons lit
// that onCtrlInput() ignores, or dark ones that it would accept. The status is stored first
// because the help reads it through its callback.
void GambleBonus::setStatus(int status) {
    gameStatus_ = status;
    if (help_) help_->update();
    InputInterface& input = holder().inputInterface();
    if (status == kWaiting)
        input.setCtrlBtnsEnabled(kWaitingMask);
    else
        input.disableCtrlBtns();
}

void GambleBonus::setText(const char* name, const std::string& text) {
    if (Picture* t = view().part(name)) t->setText(text);
}

void GambleBonus::showCredits() {
    const Terminal& terminal = this->holder().terminal();
    // The credits are in terminal units and win_ is in bet units, so the credits are divided
    // first. Credits of 1000 at a denomination of 5 with 50 at stake show 1000 / 5 - 50 = 150.
    const double balance = std::floor(static_cast<double>(terminal.credits()) / terminal.denomination -
                                      static_cast<double>(win_));
    setText("balance_txt", std::to_string(static_cast<long long>(balance)));
}

void GambleBonus::showAmounts(long long amount) {
    setText("gamble_amount_txt", std::to_string(amount));
    setText("double_win_txt", std::to_string(amount * 2));
    setText("quadruple_win_txt", std::to_string(amount * 4));
}

void GambleBonus::hideMarks() {
    for (const char* m : kMarks)
        if (Picture* p = view().part(m)) p->setVisible(false);
}

void GambleBonus::showMark(const GambleMoney::Pick& pick) {
    hideMarks();
    // A suit pick skips the two colour marks: suit 1 gives 2 + 1 = 3, the hearts mark, while
    // colour 1 gives the black mark.
    const std::size_t i =
        pick.suit ? 2 + static_cast<std::size_t>(pick.choice) : static_cast<std::size_t>(pick.choice);
    if (i < kMarks.size())
        if (Picture* p = view().part(kMarks[i])) p->setVisible(true);
}

void GambleBonus::drawHistory() {
    for (std::size_t i = 0; i < game_.gambleIcons.size(); ++i)
        if (Picture* p = view().part("card_icon_" + std::to_string(i)))
            p->gotoAndStop(game_.gambleIcons[i] + 1);
}

// The name serves both the control block and the timer, and the done function must lift that
// block.
void GambleBonus::startTake(const char* block, CountUp::ShowFn show, CountUp::DoneFn done) {
    PageHost& shell = holder();
    shell.inputInterface().setCtrlBlocking(block, true);
    // The count writes the balance text itself, so the shell's refresh does nothing meanwhile;
    // otherwise it could overwrite a half-counted figure. The done functions put the real one
    // back.
    shell.showCredits = [] {};
    count_.start(shell.intervalsHolder(), block, win_, std::move(show), std::move(done), takeVolume);
}

void GambleBonus::showAllIn() {
    setStatus(kBusy);
    cardShown_ = -1;
    if (Picture* card = view().part("card_mc")) card->gotoAndStop(1);
    hideMarks();
    setText("gamble_amount_txt", "");
    setText("double_win_txt", "");
    setText("quadruple_win_txt", "");
    drawHistory();
    // The balance moves into the amount at stake; the credits themselves do not change.
    startTake(
        kShowAllIn,
        [this](long long /*amount*/, long long counted) {
            // With credits worth 200 bet units all at stake, a count of 80 shows a balance of 120
            // and 80 at stake, and the full count shows 0 and 200.
            const Terminal& terminal = this->holder().terminal();
            setText("balance_txt", std::to_string(terminal.credits() / terminal.denomination - counted));
            showAmounts(counted);
        },
        [this] { showAllInDone(); });
}

// Puts back what startTake() took away, the control block and the balance refresh, before the
// final amounts are shown and picks are accepted.
void GambleBonus::showAllInDone() {
    PageHost& shell = holder();
    shell.inputInterface().setCtrlBlocking(kShowAllIn, false);
    SoundManager::removeAllSounds();
    shell.showCredits = guard([this] { showCredits(); });
    shell.showCredits();
    showAmounts(win_);
    SoundManager::initBackgroundSound("SoundDrumroll");
    setStatus(kWaiting);
}

// Lays out a fresh round with the card face down, both for a room opened without the count-up and
// after each won pick. It becomes kWaiting only at the end, once the amounts and history are
// drawn.
void GambleBonus::showGamble() {
    setStatus(kBusy);
    SoundManager::removeAllSounds();
    cardShown_ = -1;
    if (Picture* card = view().part("card_mc")) card->gotoAndStop(1);
    hideMarks();
    showAmounts(win_);
    drawHistory();
    SoundManager::initBackgroundSound("SoundDrumroll");
    setStatus(kWaiting);
}

void GambleBonus::onCtrlInput(int index) {
    if (gameStatus_ != kWaiting) return;
    InputInterface& input = holder().inputInterface();
    // This block covers just the handling of the input. select() and startTake() set blocks under
    // other names, which stay in force after this one is lifted below.
    input.setCtrlBlocking(kClick, true);
    switch (index) {
    case kRed:
        select(GambleMoney::Pick::colour(0));
        break;
    case kBlack:
        select(GambleMoney::Pick::colour(1));
        break;
    case kDiamonds:
        select(GambleMoney::Pick::ofSuit(0));
        break;
    case kHearts:
        select(GambleMoney::Pick::ofSuit(1));
        break;
    case kClubs:
        select(GambleMoney::Pick::ofSuit(2));
        break;
    case kSpades:
        select(GambleMoney::Pick::ofSuit(3));
        break;
    case kCollect:
        takeGambleWin();
        break;
    default:
        break;
    }
    input.setCtrlBlocking(kClick, false);
}

// The result is settled and paid before the pause, so the timer that follows only leaves the card
// on view. The kSelectCard block holds until continueGambleResult() lifts it.
void GambleBonus::select(const GambleMoney::Pick& pick) {
    PageHost& shell = holder();
    Terminal& terminal = shell.terminal();
    setStatus(kBusy);
    shell.inputInterface().setCtrlBlocking(kSelectCard, true);
    SoundManager::removeAllSounds();
    showMark(pick);
    // Kept apart because win_ is overwritten with the new amount before the history entry is made,
    // and that entry needs both.
    const long long stake = win_;
    const GambleMoney::Outcome o =
        GambleMoney::decide(pick, stake, terminal.denomination, terminal.percentage, terminal.maxWin,
                            static_cast<double>(terminal.creditsRoom()), Common::sources());
    cardShown_ = o.card;
    // Frame 1 is the back, so card 0 is on frame 2 and card 3 on frame 5.
    if (Picture* card = view().part("card_mc")) card->gotoAndStop(o.card + 2);
    // Changed before the credits move, so that a balance worked out from then on subtracts the new
    // amount and not the old stake.
    win_ = o.newWin;
    const GambleMoney::Applied applied = GambleMoney::apply(terminal, o, fromPage_ == mainPage);
    if (applied.ticketEarned > 0) shell.updateCardsBonus();
    // By now the pick has been paid, so a failure to record it is only logged and the round goes
    // on.
    try {
        if (HistoryBook* book = HistoryBook::current())
            book->addGamblePick(history::GamblePick{HistoryBook::nowMs(), fromPage_ == mainPage, stake,
                                                    pick.suit, pick.choice, o.card, o.won, win_,
                                                    applied.ticketEarned});
    } catch (const std::exception& e) {
        Log::write(std::string("GambleBonus-> the pick could not be added to the history (") + e.what() +
                   ")");
    }
    // A pick leaves the shown balance as it was. From 500 bet units of credits with 100 at stake,
    // it is 400 before; a colour win gives 600 - 200 and a loss gives 400 - 0.
    showCredits();
    showAmounts(win_);
    // Moves from the far end down, so that each card is copied before its place is overwritten.
    // The oldest drops out and place 0 is free for the new card.
    for (std::size_t i = game_.gambleIcons.size() - 1; i > 0; --i)
        game_.gambleIcons[i] = game_.gambleIcons[i - 1];
    game_.gambleIcons[0] = o.card;
    drawHistory();
    if (o.won) SoundManager::initSimpleSound("SoundGambleWin1");
    shell.intervalsHolder().addTimeout(kContinue, waitContinueGambleTimeout,
                                       guard([this] { continueGambleResult(); }));
}

void GambleBonus::continueGambleResult() {
    holder().inputInterface().setCtrlBlocking(kSelectCard, false);
    // A lost pick leaves 0, and so does a pick made with nothing at stake. Either way the room
    // closes without a collect.
    if (win_ == 0) {
        closeGamble();
        return;
    }
    showGamble();
}

void GambleBonus::takeGambleWin() {
    setStatus(kBusy);
    // The twice and four-times texts are left as they are.
    startTake(
        kTakeWin,
        [this](long long amount, long long counted) {
            // No credits are paid here, as they already hold the win. With credits worth 300 bet
            // units and 100 to collect, the balance text climbs from 200 to 300 while the amount
            // falls from 100 to 0.
            const Terminal& terminal = this->holder().terminal();
            setText("balance_txt",
                    std::to_string(terminal.credits() / terminal.denomination - amount + counted));
            setText("gamble_amount_txt", std::to_string(amount - counted));
        },
        [this] { takeWinDone(); });
}

void GambleBonus::takeWinDone() {
    PageHost& shell = holder();
    // Cleared before showCredits() runs, since that subtracts win_ and would otherwise take the
    // collected amount off the balance again.
    win_ = 0;
    shell.showCredits = guard([this] { showCredits(); });
    showCredits();
    setText("gamble_amount_txt", "0");
    SoundManager::removeAllSounds();
    // Lifting the block does not reopen the picks: the status stays kBusy until the close timer
    // fires.
    shell.inputInterface().setCtrlBlocking(kTakeWin, false);
    shell.intervalsHolder().addTimeout(kClose, waitCloseGambleTimeout, guard([this] { closeGamble(); }));
}

// A page number other than gamePage or cardsBonusPage leads to the game selector, so mainPage
// needs no test of its own.
void GambleBonus::closeGamble() {
    PageHost& shell = holder();
    if (fromPage_ == gamePage)
        shell.initGame(fromGame_);
    else if (fromPage_ == cardsBonusPage)
        shell.initCardsBonus();
    else
        shell.initGameSelector();
}

} // namespace tav
