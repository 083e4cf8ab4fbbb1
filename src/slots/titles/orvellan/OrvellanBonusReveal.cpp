/*
 * Covers the reel window with masks and opens them step by step over an outcome that is already in
 * place. setUp() must come before start(), which writes the window, plans the sounds and starts
 * the step interval. Each endBonusSpin() tick opens one cell and queues its sound and a
 * hideMask(); the last hideMask() queues finish(), which calls onDone. Callbacks are wrapped by
 * lifetime_, so renewing it disarms those of an earlier run. placed_ records which masks are on
 * the layer, while masks_ keeps the pictures for reuse.
 */
#include "slots/titles/orvellan/OrvellanBonusReveal.h"

#include "display/ArtLibrary.h"
#include "slots/engine/page/ReelsView.h"
#include "ui/IntervalsHolder.h"
#include "ui/SoundManager.h"

#include <algorithm>
#include <utility>

namespace tav {

namespace {
// The last step of each diagonal but the final one: its mask stays bonusSpinDeltaInterval longer.
bool endsDiagonal(int step) {
    // Cells are numbered down each reel, so the diagonals are 0, then 1 and 3, then 2, 4 and 6,
    // and so on; these are the steps at which each ends.
    return step == 0 || step == 2 || step == 5 || step == 8 || step == 11 || step == 13;
}
} // namespace

OrvellanBonusReveal::OrvellanBonusReveal(IntervalsHolder& timers, const TitleParams& params,
                                         std::string maskSymbol)
    : playSound([](const std::string& name) { SoundManager::initSimpleSound("Sound" + name); }),
      timers_(&timers), slotWidth_(params.slotWidth), slotHeight_(params.slotHeight),
      slotDeltaX_(params.slotDeltaX), word_(params.titleWord), maskSymbol_(std::move(maskSymbol)) {}

// Timers still queued in the holder find the guard gone and do nothing; the page host
// clears them with the page. The masks leave with the layer that holds them.
OrvellanBonusReveal::~OrvellanBonusReveal() = default;

std::array<std::string, OrvellanBonusReveal::kSteps>
OrvellanBonusReveal::revealSounds(const SlotWindow& window, int bonusSymbol, const std::string& soundPrefix) {
    std::array<std::string, kSteps> out{};
    int before = 0; // bonus symbols met at earlier steps
    for (int p = 0; p < kSteps; ++p) {
        const int cell = bonusSpinOrder[static_cast<std::size_t>(p)];
        if (window[static_cast<std::size_t>(cell)] != bonusSymbol) continue;
        // With bonus symbols at steps 4, 11, 13 and 14, the sounds are number 1, number 2, none
        // and number 4: a silent symbol still counts. A first one at step 11 stays silent.
        const bool sounds = p <= 9 || (p >= 10 && p <= 12 && before >= 1) || (p == 14 && before >= 2);
        if (sounds) out[static_cast<std::size_t>(p)] = soundPrefix + std::to_string(before + 1);
        ++before;
    }
    return out;
}

void OrvellanBonusReveal::setUp(Picture& layer) {
    if (running_) cancel();
    // Must run before layer_ changes, because the old masks have to leave the layer they were put
    // on.
    removeMasks();
    layer_ = &layer;
    for (int i = 0; i < kCells; ++i) {
        PicturePtr& mask = masks_[static_cast<std::size_t>(i)];
        if (!mask) mask = ArtLibrary::instance().create(maskSymbol_);
        // Cell 7, for example, is reel 2, row 1: two slot widths plus two gaps across and one slot
        // height down.
        const int reel = i / kRows;
        mask->setPosition(reel * (slotWidth_ + slotDeltaX_), slotHeight_ * (i % kRows));
        mask->setVisible(true);
        mask->gotoAndStop(1);
        // Along the top row the lights start at frames 1, 3, 5, 1, 3; down the first reel at 1, 3,
        // 5.
        if (Picture* lights = mask->child("lights_mc")) lights->gotoAndPlay(((reel % 3 + i) % 3) * 2 + 1);
        layer.addChild(mask);
        placed_[static_cast<std::size_t>(i)] = true;
    }
}

void OrvellanBonusReveal::start(const SlotWindow& window, ReelsView& reels, const EntryDraw& entryDraw,
                                int bonusSymbol, std::function<void()> onDone) {
    if (running_) {
        // a reveal still under way loses its timers; its masks stay for this one
        stopTimers();
        lifetime_.renew();
    }
    sounds_ = revealSounds(window, bonusSymbol);

    // The whole window at once, under the masks; the hidden picture above row 0 must not
    // repeat rows 0 and 1 when the reels next turn.
    for (int r = 0; r < kReels; ++r) {
        for (int row = 0; row < kRows; ++row)
            if (Picture* p = reels.getSlotMc(r, row))
                ReelsView::showSymbol(*p, window[static_cast<std::size_t>(cellOf(r, row))]);
        // An empty entryDraw is allowed and leaves the hidden pictures as they are.
        if (!entryDraw) continue;
        if (Picture* hidden = reels.hiddenMc(r))
            ReelsView::showSymbol(*hidden, entryDraw(r, window[static_cast<std::size_t>(cellOf(r, 0))],
                                                     window[static_cast<std::size_t>(cellOf(r, 1))]));
    }

    onDone_ = std::move(onDone);
    step_ = 0;
    running_ = true;
    // The first step comes one interval after the start, not at once.
    timers_->addInterval(stepTimerName(), bonusSpinEndInterval, lifetime_.wrap([this] { endBonusSpin(); }));
}

void OrvellanBonusReveal::endBonusSpin() {
    const int p = step_;
    if (p >= kSteps) return;
    const std::string& sound = sounds_[static_cast<std::size_t>(p)];
    // The sound name is captured as a copy, so a later start() that refills sounds_ cannot change
    // it.
    if (!sound.empty())
        timers_->addTimeout(soundTimerName(p), bonusSpinSoundInterval, lifetime_.wrap([this, sound] {
            if (playSound) playSound(sound);
        }));
    if (Picture* m = mask(bonusSpinOrder[static_cast<std::size_t>(p)])) m->gotoAndPlay("f1");
    // The extra time matters where the sweep jumps back to a new diagonal. Step 2 ticks at 750 ms
    // and removes mask 2 at 1400, but cell 2 opens only at 1000, in step 3; without the extra 200
    // its mask would go at 1200.
    const int hideAfter = bonusSpinMaskHideInterval + (endsDiagonal(p) ? bonusSpinDeltaInterval : 0);
    timers_->addTimeout(hideTimerName(p), hideAfter, lifetime_.wrap([this, p] { hideMask(p); }));
    ++step_;
    if (p == kSteps - 1) timers_->removeInterval(stepTimerName());
}

// Removes the mask of the cell numbered as the step (not the cell the step opened).
void OrvellanBonusReveal::hideMask(int step) {
    const auto cell = static_cast<std::size_t>(step);
    if (placed_[cell] && layer_) {
        masks_[cell]->stop();
        layer_->removeChild(masks_[cell].get());
    }
    placed_[cell] = false;
    // The last step's mask does go last: step 13 removes its mask at 3500 + 650 = 4150 ms, step 14
    // at 3750 + 450 = 4200.
    if (step == kSteps - 1)
        timers_->addTimeout(stopTimerName(), bonusSpinEndInterval, lifetime_.wrap([this] { finish(); }));
}

void OrvellanBonusReveal::finish() {
    running_ = false;
    removeMasks();
    // Moved out before the call, so onDone may itself set up and start another reveal without its
    // new callback being wiped.
    auto done = std::move(onDone_);
    onDone_ = nullptr;
    if (done) done();
}

void OrvellanBonusReveal::cancel() {
    stopTimers();
    // Removing timers by name is backed by this renewal, which silences callbacks already on their
    // way.
    lifetime_.renew();
    running_ = false;
    onDone_ = nullptr;
    removeMasks();
}

void OrvellanBonusReveal::stopTimers() {
    timers_->removeInterval(stepTimerName());
    // Hide and sound timers of several steps overlap, so every step's names are removed, whichever
    // are pending.
    for (int p = 0; p < kSteps; ++p) {
        timers_->removeTimeout(soundTimerName(p));
        timers_->removeTimeout(hideTimerName(p));
    }
    timers_->removeTimeout(stopTimerName());
}

void OrvellanBonusReveal::removeMasks() {
    for (int i = 0; i < kCells; ++i) {
        const auto c = static_cast<std::size_t>(i);
        if (!placed_[c]) continue;
        if (layer_ && masks_[c]) {
            masks_[c]->stop();
            layer_->removeChild(masks_[c].get());
        }
        placed_[c] = false;
    }
}

Picture* OrvellanBonusReveal::mask(int cell) const {
    if (cell < 0 || cell >= kCells) return nullptr;
    const auto c = static_cast<std::size_t>(cell);
    // A removed mask gives nullptr even though its picture is still kept in masks_.
    return placed_[c] ? masks_[c].get() : nullptr;
}

int OrvellanBonusReveal::masksShown() const {
    return static_cast<int>(std::count(placed_.begin(), placed_.end(), true));
}

} // namespace tav
