/*
 * Builds the double-up picture anew for each opening, slides its layer in from the right, then
 * changes frames, marks and amounts as the page reports guesses. open() resets the slide's state
 * and starts a repeating timer; slideTick() moves the layer and finally hands control back through
 * the stored callback. After that come showChoice() and showResult(), with readyForNextGuess()
 * between guesses, until close(). Parts are looked up by name on each use, and a part or layer
 * that is missing just skips its step.
 */
#include "slots/engine/page/DoubleUpPanel.h"

#include "display/ArtLibrary.h"
#include "slots/engine/page/SlideIn.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"

#include <utility>

namespace tav {

namespace {
void setText(Picture* field, const std::string& text) {
    if (field && field->text() != text) field->setText(text);
}
} // namespace

DoubleUpPanel::DoubleUpPanel(Picture* layer, std::string panelSymbol)
    : layer_(layer), panelSymbol_(std::move(panelSymbol)) {}

Picture* DoubleUpPanel::part(const char* name) const {
    return panel_ ? panel_->find(name) : nullptr;
}

void DoubleUpPanel::park() {
    if (layer_) layer_->setX(kLayerOffX);
}

void DoubleUpPanel::open(int paid, const Icons& icons, InputInterface& input, int redControl,
                         int blackControl, IntervalsHolder& timers, std::string timerName, int ticks,
                         std::function<void()> arrived) {
    // An earlier panel must leave the layer before panel_ is overwritten, or close() could no
    // longer find it to remove it.
    close();
    panel_ = ArtLibrary::instance().create(panelSymbol_);
    panel_->setName("gamble_mc");
    if (layer_) layer_->addChild(panel_);
    if (Picture* card = part("card_mc")) {
        card->setVisible(false);
        card->gotoAndStop(1);
    }
    if (Picture* p = part("select_red_mc")) p->setVisible(false);
    if (Picture* p = part("select_black_mc")) p->setVisible(false);
    setText(part("gamble_win_txt"), std::to_string(paid * 2));
    setText(part("gamble_amount_txt"), std::to_string(paid));
    // The taps keep a plain pointer to the input, so it must outlive the panel's buttons.
    InputInterface* in = &input;
    if (Picture* p = part("red_btn")) {
        p->setOnTap([in, redControl] { in->ctrlInput(redControl); });
        p->setButtonMode(true);
    }
    if (Picture* p = part("black_btn")) {
        p->setOnTap([in, blackControl] { in->ctrlInput(blackControl); });
        p->setButtonMode(true);
    }
    showIcons(icons);

    lifetime_.renew();
    timers_ = &timers;
    timerName_ = std::move(timerName);
    ticks_ = ticks;
    tick_ = 0;
    arrived_ = std::move(arrived);
    if (layer_) layer_->setX(panel_->width());
    timers.addInterval(timerName_, kSlideTickMs, lifetime_.wrap([this] { slideTick(); }));
}

void DoubleUpPanel::slideTick() {
    // With ticks_ = 12, calls 1 to 12 move the layer and the 13th ends the slide.
    if (tick_ < ticks_) {
        ++tick_;
        if (layer_) layer_->setX(slideInOffset(panel_ ? panel_->width() : 0, tick_, ticks_));
        return;
    }
    timers_->removeInterval(timerName_);
    if (Picture* card = part("card_mc")) card->setVisible(true);
    if (layer_) layer_->setX(0);
    tick_ = 0;
    // The callback is taken out of the member before it runs, so arrived() may call open() and
    // store a new one without losing it.
    auto arrived = std::move(arrived_);
    arrived_ = nullptr;
    if (arrived) arrived();
}

void DoubleUpPanel::showChoice(int colour) {
    if (Picture* card = part("card_mc")) card->setVisible(false);
    if (Picture* p = part(colour == 0 ? "select_red_mc" : "select_black_mc")) p->setVisible(true);
}

void DoubleUpPanel::showResult(int card, int paid, const Icons& icons) {
    if (Picture* c = part("card_mc")) {
        // Frame 1 is the card's back, so cards 0 to 3 are frames 2 to 5.
        c->gotoAndStop(card + 2);
        c->setVisible(true);
    }
    setText(part("gamble_win_txt"), std::to_string(paid * 2));
    setText(part("gamble_amount_txt"), std::to_string(paid));
    showIcons(icons);
}

void DoubleUpPanel::readyForNextGuess() {
    if (Picture* p = part("select_red_mc")) p->setVisible(false);
    if (Picture* p = part("select_black_mc")) p->setVisible(false);
    if (Picture* card = part("card_mc")) {
        card->gotoAndStop(1);
        if (Picture* back = card->childAt(0)) back->gotoAndPlay(1);
    }
}

void DoubleUpPanel::showIcons(const Icons& icons) {
    if (!panel_) return;
    // Frames count from 1, so a history value of 0 shows frame 1.
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (Picture* icon = panel_->find("card_icon_" + std::to_string(i))) icon->gotoAndStop(icons[i] + 1);
}

void DoubleUpPanel::close() {
    if (!panel_) return;
    if (layer_) layer_->removeChild(panel_.get());
    panel_.reset();
}

} // namespace tav
