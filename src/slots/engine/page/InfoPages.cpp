/*
 * Leafs through a list of pages by sliding each next one down over the one before it. opened_
 * counts the openings since close() and picks the pages, which are built anew on every step;
 * slideTick() then moves the top one and finally runs the stored callback.
 */
#include "slots/engine/page/InfoPages.h"

#include "display/ArtLibrary.h"
#include "slots/engine/page/SlideIn.h"
#include "ui/IntervalsHolder.h"

#include <utility>

namespace tav {

InfoPages::InfoPages(Picture* layer, std::vector<std::string> names, std::string payTableName, FillFn fill)
    : layer_(layer), names_(std::move(names)), payTableName_(std::move(payTableName)),
      fill_(std::move(fill)) {}

PicturePtr InfoPages::make(std::size_t index) const {
    // Past the last name there is no page, yet openNext() still runs its ticks and the callback.
    if (index >= names_.size()) return nullptr;
    PicturePtr page = ArtLibrary::instance().create(names_[index]);
    if (names_[index] == payTableName_ && fill_) fill_(*page);
    return page;
}

void InfoPages::removePages() {
    if (layer_) {
        if (top_) layer_->removeChild(top_.get());
        if (below_) layer_->removeChild(below_.get());
    }
    top_.reset();
    below_.reset();
}

void InfoPages::openNext(IntervalsHolder& timers, std::string timerName, int ticks,
                         std::function<void()> shown) {
    removePages();
    // With opened_ = 2, page 1 lies still below while page 2 slides over it; the first opening has
    // nothing below.
    if (opened_ > 0) {
        below_ = make(static_cast<std::size_t>(opened_ - 1));
        if (below_ && layer_) layer_->addChild(below_);
    }
    top_ = make(static_cast<std::size_t>(opened_));
    if (top_) {
        if (layer_) layer_->addChild(top_);
        top_->setY(-top_->height());
    }
    ++opened_;

    lifetime_.renew();
    timers_ = &timers;
    timerName_ = std::move(timerName);
    ticks_ = ticks;
    tick_ = 0;
    shown_ = std::move(shown);
    timers.addInterval(timerName_, kSlideTickMs, lifetime_.wrap([this] { slideTick(); }));
}

void InfoPages::slideTick() {
    const double height = top_ ? top_->height() : 0;
    if (tick_ < ticks_) {
        ++tick_;
        if (top_) top_->setY(-slideInOffset(height, tick_, ticks_));
        return;
    }
    timers_->removeInterval(timerName_);
    if (top_) top_->setY(0);
    tick_ = 0;
    // Emptied before the call, so shown() may itself call openNext().
    auto shown = std::move(shown_);
    shown_ = nullptr;
    if (shown) shown();
}

void InfoPages::close() {
    opened_ = 0;
    removePages();
}

} // namespace tav
