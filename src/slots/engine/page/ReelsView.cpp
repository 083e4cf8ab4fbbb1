/*
 * Scrolls five columns of four pictures over a three-row window until a chosen set of symbols
 * stands in it. initSlots has to run first, since tick() uses the pictures without a check.
 * prepareStop then sets the countdowns, which enter() lowers and tick() reads to choose between
 * scrolling, bouncing and resting. Positions are compared exactly, so scrollStepY has to bring the
 * pictures onto whole multiples of slotHeight, or none would re-enter at the top.
 */
#include "slots/engine/page/ReelsView.h"

#include "display/ArtLibrary.h"
#include "platform/EventLoop.h"
#include "platform/Services.h"

#include <algorithm>

namespace tav {

void ReelsView::initSlots(Picture& layer, const std::string& symbol, const TitleParams& params,
                          const SlotWindow& window,
                          const std::function<int(int reel, int row0, int row1)>& entryDraw) {
    params_ = params;
    // A second build takes the earlier pictures off first, so it has to be given the same layer.
    for (auto& p : pics_) {
        if (p) layer.removeChild(p.get());
    }
    const double h = params_.slotHeight;
    for (int r = 0; r < kReels; ++r) {
        const int row0 = window[static_cast<std::size_t>(cellOf(r, 0))];
        const int row1 = window[static_cast<std::size_t>(cellOf(r, 1))];
        for (int k = 0; k < kPicturesPerReel; ++k) {
            PicturePtr pic = ArtLibrary::instance().create(symbol);
            const int sym =
                k == 0 ? entryDraw(r, row0, row1) : window[static_cast<std::size_t>(cellOf(r, k - 1))];
            showSymbol(*pic, sym);
            // With a slotHeight of 100 the four pictures start at y = -100, 0, 100 and 200: one
            // hidden above the window and three in its rows.
            pic->setPosition(r * (params_.slotWidth + params_.slotDeltaX), h * (k - 1));
            layer.addChild(pic);
            pics_[static_cast<std::size_t>(r) * kPicturesPerReel + static_cast<std::size_t>(k)] =
                std::move(pic);
            order_[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = k;
        }
    }
    countdown_.fill(0);
    bounce_.fill(0);
    built_ = true;
}

void ReelsView::prepareStop(const SlotWindow& target, const std::string& bonusSoundPrefix) {
    target_ = target;
    std::copy(params_.stopScrollingArray.begin(), params_.stopScrollingArray.end(), countdown_.begin());
    bounce_.fill(0);
    addScrollReel_ = -1;
    int extra = 0;
    int before = 0; // reels left of r that hold a bonus symbol
    for (int r = 0; r < kReels; ++r) {
        bool bonus = false;
        for (int row = 0; row < kRows; ++row)
            bonus |= target[static_cast<std::size_t>(cellOf(r, row))] == params_.bonusSlotIndex;
        // The delay adds up from reel to reel: with bonus symbols on reels 0 and 1, reels 2, 3 and
        // 4 wait 1, 2 and 3 times stopScrollingAdd longer.
        if (before >= 2) extra += params_.stopScrollingAdd;
        bonusSound_[static_cast<std::size_t>(r)].clear();
        if (bonus) {
            // A stop sound while three bonus symbols are still possible.
            if (!bonusSoundPrefix.empty() && (r < 3 || (r == 3 && before >= 1) || before >= 2))
                bonusSound_[static_cast<std::size_t>(r)] = bonusSoundPrefix + std::to_string(before + 1);
            // The reel that brings the second bonus symbol; tick() starts the add-scroll sounds
            // from it. Reel 4 is left out because no reel follows it.
            if (before == 1 && r < 4) addScrollReel_ = r;
        }
        countdown_[static_cast<std::size_t>(r)] += extra;
        if (bonus) ++before;
    }
}

int ReelsView::drawFiller(int reel, std::array<int, 4> exclusions, int count) {
    // Without a hook every filler is symbol 0.
    return fillerDraw ? fillerDraw(reel, exclusions.data(), count) : 0;
}

void ReelsView::enter(int reel, Picture& pic) {
    const std::size_t r = static_cast<std::size_t>(reel);
    auto& order = order_[r];
    // The bottom picture becomes the top one.
    std::rotate(order.rbegin(), order.rbegin() + 1, order.rend());
    pic.setY(-params_.slotHeight);
    const int c = --countdown_[r];
    const int below1 = symbolOf(*picture(reel, order[1]));
    const int below2 = symbolOf(*picture(reel, order[2]));
    const auto row = [&](int rw) { return target_[static_cast<std::size_t>(cellOf(reel, rw))]; };
    int sym = 0;
    // Counts 0 and -1 are the last fillers before the target, so they also avoid the target
    // symbols that will land within two places above them. Then rows 2, 1 and 0 enter, the lowest
    // first. The entry at -5 takes the default branch and fills the hidden place.
    switch (c) {
    case 0:
        sym = drawFiller(reel, {below1, below2, row(2), 0}, 3);
        break;
    case -1:
        sym = drawFiller(reel, {below1, below2, row(2), row(1)}, 4);
        break;
    case -2:
        sym = row(2);
        break;
    case -3:
        sym = row(1);
        break;
    case -4:
        sym = row(0);
        // A reel with a bonus sound stays quiet here; tick() plays that sound once the reel has
        // stopped.
        if (bonusSound_[r].empty() && playSound) playSound("SoundStopSpin");
        break;
    default:
        sym = drawFiller(reel, {below1, below2, 0, 0}, 2);
        break;
    }
    showSymbol(pic, sym);
}

bool ReelsView::tick() {
    const double h = params_.slotHeight;
    const std::int64_t now = hasServices() && services().loop ? services().loop->nowMs() : 0;
    const int reverseLen = static_cast<int>(params_.scrollingReverseArray.size());
    bool done = false;
    for (int reel = 0; reel < kReels; ++reel) {
        const std::size_t r = static_cast<std::size_t>(reel);
        // 1. Entry at the top.
        for (int k = 0; k < kPicturesPerReel; ++k) {
            Picture& pic = *picture(reel, k);
            if (pic.y() == 3 * h) enter(reel, pic);
        }
        // 2. Move.
        double dy = 0;
        // enter() may just have lowered the countdown to -5, in which case the bounce starts
        // within this same tick. The bounce steps have to add up to 0, or getSlotMc would find no
        // picture on a row afterwards.
        if (countdown_[r] > kRestCountdown)
            dy = params_.scrollStepY;
        else if (bounce_[r] < reverseLen)
            dy = params_.scrollingReverseArray[static_cast<std::size_t>(bounce_[r])];
        // The step glides over the tick on a front end that draws faster; a reel at rest stands.
        for (int k = 0; k < kPicturesPerReel; ++k) {
            Picture& pic = *picture(reel, k);
            if (dy != 0) pic.setY(pic.y() + dy);
            pic.setMotion(0, dy, now, kTickMs);
        }
        // 3. At rest.
        if (countdown_[r] == kRestCountdown) {
            if (!bonusSound_[r].empty()) {
                if (playSound) playSound("Sound" + bonusSound_[r]);
                // Cleared so that the later ticks at rest don't play it again.
                bonusSound_[r].clear();
            }
            if (addScrollReel_ >= 0 && addScrollReel_ <= reel && reel != 4 &&
                !params_.addScrollSound.empty()) {
                // Moving on by one reel makes the sound fall due once per reel: with the second
                // bonus on reel 1, as reels 1, 2 and 3 stop.
                ++addScrollReel_;
                if (addScrollSound) addScrollSound();
            }
            // With three bounce steps, the first three ticks at rest make the moves and the fourth
            // reports the end. The last reel alone reports it, so the others need to have stopped
            // by then.
            if (bounce_[r] < reverseLen)
                ++bounce_[r];
            else if (reel == kReels - 1)
                done = true;
        }
    }
    return done;
}

Picture* ReelsView::getSlotMc(int reel, int row) const {
    if (!built_ || reel < 0 || reel >= kReels) return nullptr;
    for (int k = 0; k < kPicturesPerReel; ++k) {
        Picture* p = picture(reel, k);
        if (p->y() == params_.slotHeight * row) return p;
    }
    return nullptr;
}

Picture* ReelsView::hiddenMc(int reel) const {
    return getSlotMc(reel, -1);
}

void ReelsView::showSymbol(Picture& pic, int symbol) {
    pic.gotoAndStop(symbol + 1);
}

void ReelsView::stopWinAnimations() {
    for (const auto& p : pics_) {
        if (!p) continue;
        if (Picture* anim = p->childAt(0)) anim->gotoAndStop(1);
    }
}

} // namespace tav
