#pragma once
// The root of the display tree and its frame clock. One per run.
//
// The frame clock is one timer on services().loop at kFrameRate frames a second
// (frame n falls due at start + floor(n * 1000 / kFrameRate) ms, so the cadence is
// exact over time). Each frame every playing picture in the tree advances once;
// callbacks may change the tree freely. Pointer input arrives in device pixels and
// becomes press, tap and leave on the topmost touched picture with handlers.

#include "display/Picture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tav {

class Stage {
public:
    static constexpr int kFrameRate = 30; // timeline frames a second
    // Frames made up at once after the loop ran late; beyond that the clock skips ahead.
    static constexpr int kMaxCatchUpFrames = 4;

    // The stage of the current run (app/GameRun.h); made on first use, when it also starts
    // its frame clock if the platform services are installed. It ends with its run
    // (its frame timer is cancelled on the loop that is installed then), so the run
    // must end before the loop goes away.
    static Stage& instance();

    // The root picture; its size is the window's (device pixels).
    Picture& root();
    const PicturePtr& rootPtr();
    int width() const;
    int height() const;
    void setSize(int w, int h);

    // --- frame clock
    void start(); // on services().loop; does nothing when running
    void stop();
    bool running() const;
    // One frame: every picture in the tree that is playing advances once.
    void tickFrame();
    // Reduced motion for the pictures of this run (Picture::setReducedMotion); off again when
    // the stage ends.
    void setReducedMotion(bool on);
    bool reducedMotion() const;
    std::uint64_t frameCount() const; // frames ticked since the stage was made
    // A digest of what a frame would show: every visible picture on the stage with its own change
    // count. Equal digests draw equal frames; a hidden picture's changes leave it as it is.
    std::uint64_t drawSignature() const;

    // --- pointer input, in device pixels; pointer 0 is the mouse, others are fingers
    void pointerDown(double x, double y, int pointerId = 0);
    void pointerMove(double x, double y, int pointerId = 0);
    void pointerUp(double x, double y, int pointerId = 0);
    void pointerCancel(int pointerId = 0); // the pointer went away: a held picture gets leave
    // The picture a press at (x, y) reaches: the nearest picture with handlers above the
    // topmost visible, touch-enabled content there; nullptr when none.
    Picture* hitTest(double x, double y);
    // The picture under the pointer shows a pointing hand (buttonMode) when true.
    bool handCursorAt(double x, double y);
    Picture* pressedPicture(int pointerId = 0) const;

    // --- direct touches for the scenario driver and tests (no geometry involved)
    void pressPicture(Picture* p);   // press
    void releasePicture(Picture* p); // tap (it was pressed)
    void leavePicture(Picture* p);   // leave
    void tapPicture(Picture* p);     // press and tap

    // Implementation-defined members follow (see Stage.cpp).
    struct Impl;
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

private:
    Stage();
    static void signatureOf(const Picture& p, std::uint64_t& h, std::vector<const Picture*>& stack);
    std::unique_ptr<Impl> impl_;
};

} // namespace tav
