/*
 * Runs a round of the cards bonus as a state machine: choose a ticket, deal, choose a card, see
 * the win, then collect or double it. gameStatus_ holds the stage, setStatus enables the controls
 * that belong to it, and onCtrlInput acts on an index according to it. The deal, the reveal and
 * the count-down run on named timers while the status is kBusy. selectCard uses the ticket and
 * credits the win before the reveal, so showCredits takes currentWin_ off the displayed balance
 * until the win is collected. Clock ticks keep the free ticket's state up to date beside all this.
 */
#include "bonus/CardsBonus.h"

#include "app/clock/SyncTimer.h"
#include "bonus/GambleBonus.h"
#include "bonus/RoomPanels.h"
#include "state/CardsBonusProperties.h"
#include "state/Common.h"
#include "state/HistoryBook.h"
#include "state/Log.h"
#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageHelp.h"
#include "ui/PageHost.h"
#include "ui/SoundManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>

namespace tav {

namespace {

// The marks beside the room's lobby button.
constexpr double kCardsMarksX = 150;
constexpr double kCardsMarksY = 444;

// The indexes are not checked, so each must lie below kMaskSize.
std::vector<int> maskOf(std::initializer_list<int> on) {
    std::vector<int> m(InputInterface::kMaskSize, 0);
    for (int i : on) m[static_cast<std::size_t>(i)] = 1;
    return m;
}

// kChooseTicket: the lobby and the four tickets; kChooseCard: every index that chooses a card;
// kWinShown: collect and double.
const std::vector<int> kTicketsMask = maskOf({0, 3, 4, 5, 6});
// Built the other way round: everything on, then three entries off. An index that cardForControl
// does not map to a dealt card is dropped by the range check in onCtrlInput.
const std::vector<int> kCardsMask = [] {
    std::vector<int> m(InputInterface::kMaskSize, 1);
    m[2] = m[10] = m[12] = 0;
    return m;
}();
const std::vector<int> kMessageMask = maskOf({7, 8});

constexpr int kCollect = 7;
constexpr int kDouble = 8;
constexpr int kLobby = 0;
// A control index minus this is the ticket number: control 5 is ticket 2.
constexpr int kFirstTicketControl = 3;

} // namespace

CardsBonus::CardsBonus(PageHost& holder)
    : Page(holder, "CardsBonus"), props_(holder.terminal().cardsBonusProperties) {
    freeTicketTime_ = -2;
    // help_ does not exist yet at this point, which is why setStatus tests it before use.
    setStatus(kChooseTicket);
    // The page puts its own functions into the shell's hooks and calls them at once, so the first
    // drawing takes the same path as later updates.
    holder.updateCardsBonus = guard([this] { updateBonus(); });
    holder.updateCardsBonus();
    currentWin_ = 0;
    holder.showCredits = guard([this] { showCredits(); });
    holder.showCredits();
    SyncTimer::sharedInstance().onTick = guard([this] { onTick(); });
    // Called directly because the clock calls onTick only while it is synchronised; otherwise the
    // free ticket's label would not be evaluated until then.
    onTick();
    setText("multipliers_mc.bronze_txt", std::to_string(Common::cardsBonusMultiplier[1]));
    setText("multipliers_mc.silver_txt", std::to_string(Common::cardsBonusMultiplier[2]));
    setText("multipliers_mc.gold_txt", std::to_string(Common::cardsBonusMultiplier[3]));
    if (Picture* m = view().part("message_mc")) m->setVisible(false);
    setBackgrounds(1);

    InputInterface& input = holder.inputInterface();
    input.ctrlInputListener = guard([this](int index) { onCtrlInput(index); });
    struct Target {
        const char* name;
        int index;
        int status;
    };
    // Each picture is tied to a control index and to the one status in which its tap counts. The
    // cards are not listed, as showCard wires each one when it is dealt.
    const Target targets[] = {{"free_btn_mc", kFirstTicketControl + CardsMoney::kFree, kChooseTicket},
                              {"bronze_btn_mc", kFirstTicketControl + CardsMoney::kBronze, kChooseTicket},
                              {"silver_btn_mc", kFirstTicketControl + CardsMoney::kSilver, kChooseTicket},
                              {"gold_btn_mc", kFirstTicketControl + CardsMoney::kGold, kChooseTicket},
                              {"back_btn_mc", kLobby, kChooseTicket},
                              {"message_mc.close_mc", kCollect, kWinShown},
                              {"message_mc.double_mc", kDouble, kWinShown}};
    for (const Target& t : targets) {
        if (Picture* p = view().find(t.name)) {
            p->setOnTap(guard([this, &input, index = t.index, status = t.status] {
                // The status is compared at the moment of the tap, so a tap on a ticket during the
                // deal does nothing.
                if (gameStatus_ == status) input.ctrlInput(index);
            }));
            p->setButtonMode(true);
        } else {
            view().part(t.name); // logs the missing name
        }
    }
    // The history is read when the panel is made, so it includes the plays added since this page
    // opened; without a current book the panel gets an empty list. The last function limits the
    // help to the ticket choice.
    help_ = std::make_unique<PageHelp>(
        view(), kCardsMarksX, kCardsMarksY,
        [this]() -> std::unique_ptr<Overlay> {
            std::vector<history::CardsPlay> plays;
            if (HistoryBook* book = HistoryBook::current()) plays = book->cardsPlays().games();
            return std::make_unique<CardsHistoryPanel>(this->holder(), plays);
        },
        [this]() -> std::unique_ptr<Overlay> {
            return std::make_unique<HelpPanel>(this->holder(), "CARDS BONUS  -  HOW TO PLAY",
                                               cardsHowToPlay(Common::bonusInterval()));
        },
        [this] { return gameStatus_ == kChooseTicket; });
}

bool CardsBonus::keyPressed(const KeyPress& key) {
    return help_ && help_->keyPressed(key);
}

CardsBonus::~CardsBonus() = default;

// currentCardsWins holds the whole shuffled order from the start of the deal, while cardsDealt
// grows card by card and returns to 0 when the message is hidden; the two sizes therefore differ
// in between.
void CardsBonus::writeState(nlohmann::json& out) const {
    out["gameStatus"] = gameStatus_;
    out["freeTicketTime"] = freeTicketTime_;
    out["currentTicketIndex"] = currentTicketIndex_;
    out["currentCardsWins"] = currentCardsWins_;
    out["cardsDealt"] = cards_.size();
    out["currentShowCardIndex"] = currentShowCardIndex_;
    out["selectedCardIndex"] = selectedCardIndex_;
    out["currentWin"] = currentWin_;
    out["takeWinPaid"] = count_.amount();
    out["takeWinCollected"] = count_.counted();
    out["takeSlow"] = count_.slow();
}

void CardsBonus::setStatus(int status) {
    gameStatus_ = status;
    // Must follow the assignment above, since the help's condition reads gameStatus_.
    if (help_) help_->update();
    InputInterface& input = holder().inputInterface();
    switch (status) {
    case kChooseTicket:
        input.setCtrlBtnsEnabled(kTicketsMask);
        break;
    case kChooseCard:
        input.setCtrlBtnsEnabled(kCardsMask);
        break;
    case kWinShown:
        input.setCtrlBtnsEnabled(kMessageMask);
        break;
    // kBusy ends up here.
    default:
        input.disableCtrlBtns();
        break;
    }
}

void CardsBonus::setText(const char* path, const std::string& text) {
    if (Picture* t = view().find(path))
        t->setText(text);
    else
        view().part(path);
}

void CardsBonus::setBackgrounds(int frame) {
    if (Picture* p = view().part("cards_background_mc")) p->gotoAndStop(frame);
    if (Picture* p = view().find("multipliers_mc.background_mc")) p->gotoAndStop(frame);
}

// The win is already part of the credits while it waits to be collected, so it is taken off again.
// With credits of 5000, a denomination of 100 and a waiting win of 20 the text is 30. The division
// is done in floating point, so a part of a unit stays visible.
void CardsBonus::showCredits() {
    const Terminal& terminal = holder().terminal();
    const double balance =
        static_cast<double>(terminal.credits()) / terminal.denomination - static_cast<double>(currentWin_);
    setText("balance_txt", fmt::format("{}", balance));
}

void CardsBonus::updateBonus() {
    const std::pair<const char*, int> labels[] = {{"bronze_lbl_mc", props_.bronzeTicketsCount},
                                                  {"silver_lbl_mc", props_.silverTicketsCount},
                                                  {"gold_lbl_mc", props_.goldTicketsCount}};
    for (const auto& [name, count] : labels) {
        Picture* label = view().part(name);
        if (!label) continue;
        // Frame 1 stands for no tickets and frame 2 for some; at zero the number is blanked as
        // well.
        label->gotoAndStop(count == 0 ? 1 : 2);
        if (Picture* c = label->find("count_txt")) c->setText(count > 0 ? std::to_string(count) : "");
    }
}

void CardsBonus::onTick() {
    const double t = SyncTimer::sharedInstance().time();
    const CardsMoney::FreeTicket f =
        CardsMoney::freeTicket(t, static_cast<double>(props_.lastFreeTicketTime()), Common::bonusInterval());
    // When the evaluation hands back a time to remember, it is stored, and later ticks are
    // measured from it.
    if (f.firstSight) props_.setLastFreeTicketTime(*f.firstSight);
    // Most of the work is skipped while the state stays the same, for instance while the ticket
    // waits to be used.
    if (f.state == freeTicketTime_) return;
    // Stored before the label is looked up, because initTicket passes this value to playable: a
    // missing label must not hold back the ticket itself.
    freeTicketTime_ = f.state;
    Picture* label = view().part("free_lbl_mc");
    if (!label) return;
    // Negative means unavailable, 0 means ready, and a positive value is the waiting time shown on
    // the label.
    if (f.state < 0) {
        label->gotoAndStop(kFreeUnavailable);
    } else if (f.state == 0) {
        label->gotoAndStop(kFreeAvailable);
    } else {
        label->gotoAndStop(kFreeCounting);
        if (Picture* time = label->part("time_txt")) time->setText(Common::secToString(f.state));
    }
}

void CardsBonus::onCtrlInput(int index) {
    PageHost& shell = holder();
    InputInterface& input = shell.inputInterface();
    // Blocks further clicks while this one is handled. Each way out of the function has to lift
    // the block again.
    input.setCtrlBlocking(kClick, true);
    switch (gameStatus_) {
    case kChooseTicket:
        if (index == kLobby) {
            // Lifted before the call, because the shell moves on to another screen and nothing
            // here may run on this page afterwards. Doubling below follows the same order.
            input.setCtrlBlocking(kClick, false);
            shell.initGameSelector();
            return;
        }
        // Control 4, for example, gives ticket 1; an index outside the ticket controls is ignored.
        if (index >= kFirstTicketControl && index <= kFirstTicketControl + CardsMoney::kGold)
            initTicket(index - kFirstTicketControl);
        break;
    case kChooseCard: {
        const int card = CardsMoney::cardForControl(index);
        // Guards against an index that belongs to no card on the table.
        if (card >= 0 && card < static_cast<int>(cards_.size())) selectCard(card);
        break;
    }
    case kWinShown:
        if (index == kCollect) {
            closeWinMessage();
        } else if (index == kDouble) {
            input.setCtrlBlocking(kClick, false);
            doubleWin();
            return;
        }
        break;
    default:
        break;
    }
    input.setCtrlBlocking(kClick, false);
}

// Both checks come before the first change, so a refused ticket leaves the page as it was. The
// ticket is not used up here but in selectCard, once a card is chosen.
void CardsBonus::initTicket(int ticket) {
    if (!CardsMoney::playable(ticket, freeTicketTime_, props_)) return;
    if (!CardsMoney::winFits(ticket, holder().terminal())) return;
    setStatus(kBusy);
    holder().inputInterface().setCtrlBlocking(kShowCards, true);
    currentTicketIndex_ = ticket;
    // Ticket 0 gets frame 1, which is also the frame hideWinMessage returns to.
    setBackgrounds(ticket + 1);
    // The outcome of every card is settled before the deal: the entry at a card's place is an
    // index into cardsWins. If the order starts 5, 0, then card 0 is worth cardsWins[5] and card 1
    // is worth cardsWins[0].
    currentCardsWins_ = Common::shuffleIndexes(CardsMoney::kCards);
    cards_.clear();
    currentShowCardIndex_ = 0;
    selectedCardIndex_ = -1;
    holder().intervalsHolder().addInterval(kShowCard, kShowCardMs, guard([this] { showCard(); }));
}

void CardsBonus::showCard() {
    PageHost& shell = holder();
    if (currentShowCardIndex_ < CardsMoney::kCards) {
        SoundManager::initSimpleSound("SoundChangeCard");
        const int i = currentShowCardIndex_;
        auto card = std::make_unique<CardsBonusCard>(i, currentCardsWins_[static_cast<std::size_t>(i)]);
        // Card 6 falls in column 2, row 1, and so stands at x 170, y 115.
        const int column = i % 4;
        const int row = i / 4; // four cards a row
        card->view().setPosition(kCardPitchX * column, kCardPitchY * row);
        InputInterface& input = shell.inputInterface();
        // A tap sends the card's control index, so taps and controls share one path; onCtrlInput
        // ignores it until the status is kChooseCard.
        card->view().setOnTap(guard(
            [&input, index = cardsButtonsIndexes[static_cast<std::size_t>(i)]] { input.ctrlInput(index); }));
        card->view().setButtonMode(true);
        if (Picture* layer = view().part("cards_layer_mc")) layer->addChild(card->viewPtr());
        cards_.push_back(std::move(card));
        ++currentShowCardIndex_;
        return;
    }
    shell.intervalsHolder().removeInterval(kShowCard);
    setStatus(kChooseCard);
    shell.inputInterface().setCtrlBlocking(kShowCards, false);
}

void CardsBonus::selectCard(int c) {
    if (c < 0 || c >= static_cast<int>(cards_.size())) return;
    PageHost& shell = holder();
    Terminal& terminal = shell.terminal();
    // Set before anything is paid, so that a second choice cannot reach this function during the
    // reveal.
    setStatus(kBusy);
    shell.inputInterface().setCtrlBlocking(kSelectCard, true);
    selectedCardIndex_ = c;
    CardsMoney::useTicket(props_, currentTicketIndex_, SyncTimer::sharedInstance().time());
    if (currentTicketIndex_ == CardsMoney::kFree)
        onTick(); // the ticket just used is shown as used at once, also while the clock is not synchronised
    else
        updateBonus();
    // Set before the credits change, so that a balance redraw from here on already leaves the win
    // out and does not give the result away before the card has turned.
    currentWin_ = CardsMoney::cardWin(currentCardsWins_[static_cast<std::size_t>(c)], currentTicketIndex_);
    CardsMoney::creditWin(terminal, currentWin_);
    // By now the ticket is used and the win credited, so a failing history is logged and the round
    // goes on; otherwise the page would stay in kBusy.
    try {
        const int position = currentCardsWins_[static_cast<std::size_t>(c)];
        if (HistoryBook* book = HistoryBook::current())
            book->addCardsPlay(history::CardsPlay{
                HistoryBook::nowMs(), currentTicketIndex_,
                Common::cardsBonusMultiplier[static_cast<std::size_t>(std::clamp(currentTicketIndex_, 0, 3))],
                c, cardsWins[static_cast<std::size_t>(position)], currentWin_});
    } catch (const std::exception& e) {
        Log::write(std::string("CardsBonus-> the card could not be added to the history (") + e.what() + ")");
    }
    CardsBonusCard& card = *cards_[static_cast<std::size_t>(c)];
    // Raised above its neighbours before it starts to turn.
    if (Picture* layer = view().part("cards_layer_mc")) layer->bringToFront(&card.view());
    card.turn(guard([this] {
        SoundManager::initSimpleSound("SoundWin1");
        IntervalsHolder& timers = holder().intervalsHolder();
        // Both delays count from the callback of the turn: the other cards follow after 500 ms and
        // the message after 2000 ms, which leaves 1500 ms to look at them.
        timers.addTimeout(kShowOtherCards, kShowOtherCardsMs, guard([this] { showOtherCards(); }));
        timers.addTimeout(kShowWin, kShowWinMs, guard([this] { showWin(); }));
    }));
}

void CardsBonus::showOtherCards() {
    // The others turn a little dimmed, so the card the player chose stands out.
    for (const auto& card : cards_) {
        if (card->index() == selectedCardIndex_) continue;
        card->view().setAlpha(kOtherCardsAlpha);
        card->turn();
    }
}

// A free ticket shows the bare win. For a counted ticket the sum is spelled out: a card value of
// 50 with a multiplier of 3 reads "50 x 3 = 150".
void CardsBonus::showWin() {
    const int position = currentCardsWins_[static_cast<std::size_t>(selectedCardIndex_)];
    std::string text = std::to_string(currentWin_);
    if (currentTicketIndex_ != CardsMoney::kFree)
        text = std::to_string(cardsWins[static_cast<std::size_t>(position)]) + " x " +
               std::to_string(Common::cardsBonusMultiplier[static_cast<std::size_t>(currentTicketIndex_)]) +
               " = " + text;
    setText("message_mc.win_txt", text);
    if (Picture* m = view().part("message_mc")) {
        m->setVisible(true);
        view().bringToFront(m);
    }
    setStatus(kWinShown);
    SoundManager::initSimpleSound("SoundWin1");
    // Ends the block that selectCard set; the status is changed first, so collect and double are
    // already the enabled controls.
    holder().inputInterface().setCtrlBlocking(kSelectCard, false);
}

// Moves no credits, since selectCard has added the win already; this is the display catching up.
void CardsBonus::closeWinMessage() {
    PageHost& shell = holder();
    setStatus(kBusy);
    shell.inputInterface().setCtrlBlocking(kTakeWin, true);
    // No other update may overwrite the count-down.
    shell.showCredits = [] {};
    // Copied before currentWin_ is cleared: the count needs the amount, while showCredits must
    // stop subtracting it once the count is over.
    const long long win = currentWin_;
    currentWin_ = 0;
    // With a balance of 530 that includes a win of 30, the texts start at 500 and 30, show 510 and
    // 20 after 10 are counted, and end at 530 and 0.
    count_.start(
        shell.intervalsHolder(), kTakeWin, win,
        [this](long long amount, long long counted) {
            const Terminal& terminal = holder().terminal();
            setText("balance_txt",
                    std::to_string(terminal.credits() / terminal.denomination - amount + counted));
            setText("message_mc.win_txt", std::to_string(amount - counted));
        },
        [this] { takeWinDone(); }, takeVolume);
}

void CardsBonus::takeWinDone() {
    PageHost& shell = holder();
    // Puts back the hook that closeWinMessage silenced and draws at once, which brings in credit
    // changes missed during the count.
    shell.showCredits = guard([this] { showCredits(); });
    shell.showCredits();
    setText("message_mc.win_txt", "0");
    SoundManager::removeAllSounds();
    shell.inputInterface().setCtrlBlocking(kTakeWin, false);
    // The status stays kBusy for this half second, so no ticket can be chosen while the old cards
    // still lie on the table.
    shell.intervalsHolder().addTimeout(kHideWinMessage, hideMessageTimeout,
                                       guard([this] { hideWinMessage(); }));
}

void CardsBonus::hideWinMessage() {
    setStatus(kChooseTicket);
    if (Picture* m = view().part("message_mc")) m->setVisible(false);
    setBackgrounds(1);
    // The views are taken off the layer while the cards still exist; after the clear below there
    // would be no card left to ask for its view.
    if (Picture* layer = view().part("cards_layer_mc"))
        for (const auto& card : cards_) layer->removeChild(&card->view());
    cards_.clear();
}

// Unlike collecting, this leaves currentWin_ as it is, so this page's balance goes on leaving out
// the win that is handed to the gamble room.
void CardsBonus::doubleWin() {
    holder().initGambleBonus(static_cast<int>(currentWin_), GambleBonus::cardsBonusPage);
}

} // namespace tav
