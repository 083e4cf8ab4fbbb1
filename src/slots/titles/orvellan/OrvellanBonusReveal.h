#pragma once
// Orvellan's free-spin presentation, the bonus reveal: the reels stand still while
// a mask over each of the 15 cells, with running lights, opens one cell at a time
// in a diagonal sweep from the top left to the bottom right and uncovers the
// chosen window. It replaces the reel stop for every free spin of Orvellan.
//
// How the page uses it (OrvellanGame owns one for its lifetime):
//   - spin start, in place of the sound and reel set-up of a paid spin:
//       reveal_.setUp(*slotsLayer());            // 15 masks over the symbol pictures
//   - once the outcome is chosen (presentOutcome during free games):
//       reveal_.start(outcome.window, reelsView(), entryDraw, [this] { stopScrolling(); });
//     which shows the window on the symbol pictures under the masks at once, redraws
//     each reel's hidden picture so that it repeats neither row 0 nor row 1, and runs
//     the 15 reveal steps on named timers of the page's IntervalsHolder:
//       "OrvellanEndBonusSpin"                     every 250 ms, one step per tick (p = 0..14)
//       "OrvellanPlayBonusSpinSoundsAtIndex" + p   the step's bonus sound, 200 ms after the step
//       "OrvellanPlayBonusHideSlotMask" + p        removes the mask of cell p, 450 ms after step p
//                                                  (650 ms at steps 0, 2, 5, 8, 11 and 13)
//       "OrvellanStopScrolling"                    250 ms after the last mask is gone: onDone
//     The win presentation (stopScrolling) therefore starts 15 x 250 + 450 + 250 ms after
//     start(). No sound is changed at set-up: the series' background sound plays on.
//   - leaving the page: the page host clears every named timer; callbacks that are
//     still queued do nothing once the reveal is cancelled or destroyed. cancel()
//     stops a reveal under way explicitly (timers and masks), without calling onDone.
//
// Pure timing on the event loop: no random draw, no clock of its own.

#include "display/Picture.h"
#include "platform/LifetimeGuard.h"
#include "slots/engine/SlotWindow.h"
#include "slots/engine/TitleParams.h"
#include "slots/titles/orvellan/OrvellanSlot.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace tav {

class IntervalsHolder;
class ReelsView;

class OrvellanBonusReveal {
public:
    // Reveal parameters of the title (ms).
    static constexpr std::array<int, kCells> bonusSpinOrder{0, 1, 3, 2, 4, 6, 5, 7, 9, 8, 10, 12, 11, 13, 14};
    static constexpr int bonusSpinEndInterval = 250;
    static constexpr int bonusSpinSoundInterval = 200;
    static constexpr int bonusSpinDeltaInterval = 200;
    static constexpr int bonusSpinMaskHideInterval = 450;
    static constexpr int kSteps = kCells;

    // The hidden picture's symbol of a reel that must differ from rows 0 and 1 (the page's
    // filler draw, as for `initSlots`).
    using EntryDraw = std::function<int(int reel, int row0, int row1)>;

    // The title's table gives the cell geometry and the title word that begins the timer
    // names; maskSymbol is the library picture of a mask.
    explicit OrvellanBonusReveal(IntervalsHolder& timers, const TitleParams& params = kOrvellanParams,
                                 std::string maskSymbol = "OrvellanSlotMask");
    ~OrvellanBonusReveal();
    OrvellanBonusReveal(const OrvellanBonusReveal&) = delete;
    OrvellanBonusReveal& operator=(const OrvellanBonusReveal&) = delete;

    // The reveal sound of each step ("ORVBonusSlot" + number, or "" for none) for a window:
    // with b bonus symbols met at earlier steps, a bonus symbol at step p sounds number b + 1
    // when p <= 9, when 10 <= p <= 12 and b >= 1, or when p = 14 and b >= 2; at step 13 never.
    static std::array<std::string, kSteps> revealSounds(const SlotWindow& window, int bonusSymbol,
                                                        const std::string& soundPrefix = "ORVBonusSlot");

    // Spin start: puts the 15 masks, closed, on top of `layer` (slots_mc.slots_layer), each
    // with its lights running from frame 1, 3 or 5 so that neighbours run out of step. The
    // mask pictures are made on the first call and reused by every later free spin.
    void setUp(Picture& layer);
    // Starts the reveal of `window` (see above). Sounds are played through playSound.
    void start(const SlotWindow& window, ReelsView& reels, const EntryDraw& entryDraw, int bonusSymbol,
               std::function<void()> onDone);
    // Stops a reveal under way: its timers are removed and its masks taken away; onDone is not called.
    void cancel();

    // A sound by its name without "Sound" ("ORVBonusSlot2"); the default plays the library
    // sound "Sound" + name once through SoundManager.
    std::function<void(const std::string&)> playSound;

    // --- state, for the page's state dump and tests
    bool running() const { return running_; }
    // Steps run so far in this reveal (0-15).
    int step() const { return step_; }
    const std::array<std::string, kSteps>& stepSounds() const { return sounds_; }
    // The mask over a cell while it is placed, else nullptr.
    Picture* mask(int cell) const;
    int masksShown() const;
    // Timer names of this title.
    std::string stepTimerName() const { return word_ + "EndBonusSpin"; }
    std::string soundTimerName(int step) const {
        return word_ + "PlayBonusSpinSoundsAtIndex" + std::to_string(step);
    }
    std::string hideTimerName(int step) const {
        return word_ + "PlayBonusHideSlotMask" + std::to_string(step);
    }
    std::string stopTimerName() const { return word_ + "StopScrolling"; }

private:
    // `endBonusSpin`: one reveal step.
    void endBonusSpin();
    void hideMask(int step);
    void finish();
    void removeMasks();
    void stopTimers();

    IntervalsHolder* timers_;
    int slotWidth_;
    int slotHeight_;
    int slotDeltaX_;
    std::string word_;
    std::string maskSymbol_;
    std::array<PicturePtr, kCells> masks_{};
    std::array<bool, kCells> placed_{};
    Picture* layer_ = nullptr;
    std::array<std::string, kSteps> sounds_{};
    std::function<void()> onDone_;
    int step_ = 0;
    bool running_ = false;
    // Renewed on every restart and cancel: timer callbacks of an earlier reveal do nothing.
    LifetimeGuard lifetime_;
};

} // namespace tav
