#pragma once
// The five reels of a slot page: 20 symbol pictures (4 per reel) made once and
// reused, and the reel stop animation that brings them to rest on a chosen
// window. Every tick moves each reel one step: pictures that left the window at
// the bottom re-enter at the top with a filler or a target symbol, the reel's
// countdown drops with each entry, and at countdown -5 the reel bounces to rest.
//
// The view holds no timer of its own: the page runs a 40 ms named timer and calls
// tick() until it returns true. Sounds go out through the hooks.

#include "display/Picture.h"
#include "slots/engine/SlotWindow.h"
#include "slots/engine/TitleParams.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tav {

class TitleMath;
class RandomSources;

class ReelsView {
public:
    static constexpr int kPicturesPerReel = 4;
    // Countdown at which a reel's last picture has entered and it bounces to rest.
    static constexpr int kRestCountdown = -5;
    // The page's tick: each tick's step of a reel glides over this long where frames are drawn
    // more often (Picture::setMotion).
    static constexpr std::int64_t kTickMs = 40;

    // Draws a filler symbol that differs from the given ones (up to four).
    using FillerDraw = std::function<int(int reel, const int* exclusions, int count)>;

    ReelsView() = default;
    ReelsView(const ReelsView&) = delete;
    ReelsView& operator=(const ReelsView&) = delete;
    ~ReelsView() = default;

    // `initSlots`: builds the 20 pictures of `symbol` in `layer` from the window; the hidden top
    // picture of each reel gets `entryDraw(reel, row0, row1)`.
    void initSlots(Picture& layer, const std::string& symbol, const TitleParams& params,
                   const SlotWindow& window,
                   const std::function<int(int reel, int row0, int row1)>& entryDraw);

    // Preparing the stop on `target`: countdowns, bonus stop sounds (named `bonusSoundPrefix` +
    // number; none when the prefix is empty) and the add-scroll reel.
    void prepareStop(const SlotWindow& target, const std::string& bonusSoundPrefix);
    // One 40 ms tick for every reel; true when the last reel has come to rest.
    bool tick();

    // Hooks: a stop sound by its library name ("SoundStopSpin", "SoundORVBonusSlot2"); the
    // add-scroll sound falls due (the page delays it by addScrollSoundInterval).
    std::function<void(const std::string&)> playSound;
    std::function<void()> addScrollSound;
    FillerDraw fillerDraw;

    // `getSlotMc`: the picture of the reel standing exactly at row `row`, or nullptr.
    Picture* getSlotMc(int reel, int row) const;
    // The picture above row 0 (hidden at rest), or nullptr while the reel is moving.
    Picture* hiddenMc(int reel) const;
    // Shows `symbol` on a picture (frame symbol + 1).
    static void showSymbol(Picture& pic, int symbol);
    // The symbol a picture shows.
    static int symbolOf(const Picture& pic) { return pic.currentFrame() - 1; }
    // Stops the win animation (first child) of every picture.
    void stopWinAnimations();

    bool built() const { return built_; }
    const std::array<int, kReels>& countdowns() const { return countdown_; }
    const std::array<int, kReels>& bounceSteps() const { return bounce_; }
    int addScrollReel() const { return addScrollReel_; }
    const std::array<std::string, kReels>& bonusStopSounds() const { return bonusSound_; }
    Picture* picture(int reel, int k) const {
        return pics_[static_cast<std::size_t>(reel) * kPicturesPerReel + static_cast<std::size_t>(k)].get();
    }

private:
    void enter(int reel, Picture& pic);
    int drawFiller(int reel, std::array<int, 4> exclusions, int count);

    TitleParams params_{};
    std::array<PicturePtr, kReels * kPicturesPerReel> pics_{};
    // Per reel, picture indexes (0-3 within the reel) from the top down.
    std::array<std::array<int, kPicturesPerReel>, kReels> order_{};
    SlotWindow target_{};
    std::array<int, kReels> countdown_{};
    std::array<int, kReels> bounce_{};
    std::array<std::string, kReels> bonusSound_{};
    int addScrollReel_ = -1;
    bool built_ = false;
};

} // namespace tav
