#pragma once
// The window front end: joins the window, the loop and the Stage. It hands the
// window's events to the screen service (activation, size) and to the input
// (mouse, touch, keys), carries out the front-end keys (full screen, mute),
// keeps the pointing hand over button pictures, and presents a frame whenever
// the Stage's frame clock has ticked or the window needs repainting.
//
// The content is laid out for the landscape size of the window (the larger
// side as width). A landscape window shows it 1:1 from the top-left corner; a
// portrait-shaped one shows it scaled evenly to fit, centred, and pointer
// positions are mapped back accordingly. When the window's size changes, the
// content-size callback lets the application lay itself out again.

#include "platform/sdl/PointerTarget.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlScreen.h"

#include <SDL.h>

#include <cstdint>
#include <functional>

namespace tav {

class SdlLoop;
class SdlWindow;
class Stage;

class SdlFrontEnd final : public PointerTarget {
public:
    // Draws the stage into an output of w x h pixels (the renderer's viewport is
    // set to it), content coordinates multiplied by scale.
    using FrameDrawer = std::function<void(SDL_Renderer*, int w, int h, double scale)>;

    SdlFrontEnd(SdlLoop& loop, SdlWindow& window, Stage& stage);
    ~SdlFrontEnd() override;
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    SdlScreen& screen() { return screen_; }
    SdlInput& input() { return input_; }
    // What the mute key does (the sound service's mute toggle).
    void setOnToggleMute(std::function<void()> cb) { input_.onToggleMute = std::move(cb); }
    // Where the game's keys go (SdlInput::onKey).
    void setOnKey(std::function<bool(const KeyPress&)> cb) { input_.onKey = std::move(cb); }
    void setFrameDrawer(FrameDrawer drawer) { drawer_ = std::move(drawer); }
    // Draws into the frame kept from the last present: only what changed, or all of it when whole
    // (the first frame, a new size, a lost frame). When set and the renderer can draw into a
    // texture, the front end keeps the frame in one and copies it to the window at each present,
    // so an unchanged part of the screen costs one copy, not a redraw.
    using ChangeDrawer = std::function<void(SDL_Renderer*, int w, int h, double scale, bool whole)>;
    void setChangeDrawer(ChangeDrawer drawer) { changeDrawer_ = std::move(drawer); }
    // Asked after a frame was drawn into the kept frame: while it answers true the window keeps
    // showing the last frame presented (the drawn frame still misses pictures that are on
    // their way), and the next present tries again.
    void setHoldFrame(std::function<bool()> hold) { holdFrame_ = std::move(hold); }
    // Draws each frame whole, straight into the window, with no kept frame: for a renderer whose
    // render targets are dear (WebGL's: setting one waits for the GPU to finish). Answers false
    // when it drew nothing because the frame is held back (it still misses pictures on their
    // way): the window keeps showing the last frame presented and the next present tries again.
    // When set, it takes the place of the change drawer.
    using DirectDrawer = std::function<bool(SDL_Renderer*, int w, int h, double scale)>;
    void setDirectDrawer(DirectDrawer drawer) { directDrawer_ = std::move(drawer); }
    // Called when the window's landscape size changes (resize, full screen).
    void setOnContentResize(std::function<void(int w, int h)> cb) { onContentResize_ = std::move(cb); }

    // Content size in pixels: the landscape size of the window.
    int contentWidth() const { return contentW_; }
    int contentHeight() const { return contentH_; }

    // How content pixels map onto the drawable: drawable = offset + scale * content.
    struct View {
        double scale = 1, offsetX = 0, offsetY = 0;
    };
    const View& view() const { return view_; }
    // The view that fits content (cw x ch) into a drawable (dw x dh): 1:1 at the
    // top-left when the sizes agree, else scaled evenly and centred.
    static View fitView(int contentW, int contentH, int drawableW, int drawableH);

    void handleEvent(const SDL_Event& ev);
    // Presents a frame when one is due: a picture changed (a timeline moved, a text, a position, a
    // visibility...) or the window needs it (exposed, resized). Nothing is drawn while the window is
    // minimized or hidden; the first frame after it shows again is drawn whole.
    void presentIfDue();
    void requestRedraw() { redraw_ = true; }
    // While pictures glide between logical steps (Picture::motionUntil), frames are presented on
    // the display's refresh, so the drawer can show them part of the way (on by default).
    void setInterpolation(bool on) { interpolate_ = on; }
    // The display's refresh in frames a second (60 when the display does not say).
    double refreshRate() const { return refreshRate_; }
    std::uint64_t framesPresented() const { return presented_; }

    // PointerTarget: drawable pixels in, content pixels to the Stage.
    void pointerDown(int pointerId, double x, double y) override;
    void pointerMove(int pointerId, double x, double y) override;
    void pointerUp(int pointerId, double x, double y) override;
    void pointerCancel(int pointerId) override;

private:
    void updateGeometry();
    void updateCursor();
    void draw();
    double contentX(double x) const { return (x - view_.offsetX) / view_.scale; }
    double contentY(double y) const { return (y - view_.offsetY) / view_.scale; }

    SdlLoop& loop_;
    SdlWindow& window_;
    Stage& stage_;
    SdlScreen screen_;
    SdlInput input_;
    FrameDrawer drawer_;
    ChangeDrawer changeDrawer_;
    DirectDrawer directDrawer_;
    SDL_Texture* frame_ = nullptr; // the kept frame, at the drawn area's size
    int frameW_ = 0, frameH_ = 0;
    bool frameLost_ = true;
    bool drawKept(SDL_Renderer* r, const SDL_Rect& area, double scale);
    std::function<bool()> holdFrame_;
    bool held_ = false; // the frame just drawn stays off the window
    std::function<void(int, int)> onContentResize_;
    int contentW_ = 0, contentH_ = 0;
    View view_;
    bool redraw_ = true;
    std::uint64_t lastChanges_ = 0;   // the pictures' change count at the last present
    std::uint64_t lastSignature_ = 0; // what the last presented frame showed
    bool unseen_ = false;             // minimized or hidden, as the window's events tell
    std::uint64_t presented_ = 0;
    bool interpolate_ = true;
    bool midGlide_ = false; // the last frame showed pictures part of the way
    double refreshRate_ = 60;
    double nextRefresh_ = 0; // loop time of the next refresh while gliding
    bool haveMouse_ = false;
    double mouseX_ = 0, mouseY_ = 0; // drawable pixels
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    bool handShown_ = false;
};

} // namespace tav
