/*
 * Connects one window to the Stage: events and pointers go in, frames come out. updateGeometry
 * derives the content size and the view from the drawable, and that view serves both to place the
 * frame and to map pointers back. handleEvent and requestRedraw only set flags; presentIfDue,
 * called again and again, weighs them against the pictures' change count and signature and calls
 * draw when a frame is due. draw picks one of the installed drawers and either presents the result
 * or holds it back and asks for another try.
 */
#include "platform/sdl/SdlFrontEnd.h"

#include "display/Picture.h"
#include "display/Stage.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>

namespace tav {

SdlFrontEnd::SdlFrontEnd(SdlLoop& loop, SdlWindow& window, Stage& stage)
    : loop_(loop), window_(window), stage_(stage), screen_(window),
      input_(*this, [this]() -> Picture* { return &stage_.root(); }) {
    lastChanges_ = Picture::changeCount();
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // onContentResize_ is not set yet, so this first call fills in the sizes and the view without
    // notifying anyone.
    updateGeometry();
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.window());
    // SDL gives a rate of 0 when it is unknown. The default of 60 then stays, so presentIfDue can
    // divide by it.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        refreshRate_ = mode.refresh_rate;

    // The new size is known at once; the window events that report it may come late.
    input_.onToggleFullscreen = [this] {
        window_.toggleFullscreen();
        updateGeometry();
    };
    input_.onLeaveFullscreen = [this] {
        if (!window_.isFullscreen()) return;
        window_.setFullscreen(false);
        updateGeometry();
    };
    screen_.setOnResize([this](int, int) { updateGeometry(); });
}

SdlFrontEnd::~SdlFrontEnd() {
    // The texture belongs to the window's renderer, so the window must outlive this object.
    if (frame_) SDL_DestroyTexture(frame_);
    // Switch to the default cursor first, so that the one in use is not among those freed.
    SDL_SetCursor(SDL_GetDefaultCursor());
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
}

SdlFrontEnd::View SdlFrontEnd::fitView(int contentW, int contentH, int drawableW, int drawableH) {
    View v;
    // Without a usable size the view stays at scale 1, which keeps contentX and contentY from
    // dividing by zero.
    if (contentW <= 0 || contentH <= 0 || drawableW <= 0 || drawableH <= 0) return v;
    if (contentW == drawableW && contentH == drawableH) return v;
    // Content of 1920 x 1080 in a 1080 x 1920 drawable gets min(0.5625, 1.78) = 0.5625. It is
    // 607.5 pixels high, so offsetY is floor(656.25) = 656 and offsetX is 0.
    v.scale = std::min(static_cast<double>(drawableW) / contentW, static_cast<double>(drawableH) / contentH);
    // Whole pixels, so the content's edges stay sharp.
    v.offsetX = std::floor((drawableW - contentW * v.scale) / 2);
    v.offsetY = std::floor((drawableH - contentH * v.scale) / 2);
    return v;
}

void SdlFrontEnd::updateGeometry() {
    const int dw = window_.drawableWidth();
    const int dh = window_.drawableHeight();
    input_.setGeometry(window_.width(), window_.height(), dw, dh);
    const int cw = std::max(dw, dh);
    const int ch = std::min(dw, dh);
    // Turning a window from 1920 x 1080 to 1080 x 1920 leaves the content size as it was: only the
    // view changes and no new layout is asked for.
    const bool changed = cw != contentW_ || ch != contentH_;
    contentW_ = cw;
    contentH_ = ch;
    view_ = fitView(contentW_, contentH_, dw, dh);
    redraw_ = true;
    // Called last, so that the callback sees the new sizes and view. A late window event for a
    // size already handled finds changed false and does not call it again.
    if (changed && onContentResize_) onContentResize_(contentW_, contentH_);
}

void SdlFrontEnd::handleEvent(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) {
        loop_.quit();
        return;
    }
    if (ev.type == SDL_WINDOWEVENT) {
        if (ev.window.windowID != window_.windowId()) return;
        screen_.handleWindowEvent(ev.window);
        input_.handle(ev); // a lost focus lets go of everything held
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            unseen_ = false;
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            unseen_ = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // The stored position no longer counts, so the next updateCursor goes back to the
            // arrow until the mouse moves here again.
            haveMouse_ = false;
            break;
        default:
            break;
        }
        return;
    }
    if (ev.type == SDL_RENDER_TARGETS_RESET || ev.type == SDL_RENDER_DEVICE_RESET) {
        // The kept frame's pixels may be gone, so the next drawKept must ask for a whole frame.
        // redraw_ makes that happen even if no picture has changed.
        frameLost_ = true;
        redraw_ = true;
        return;
    }
    input_.handle(ev);
}

void SdlFrontEnd::pointerDown(int pointerId, double x, double y) {
    stage_.pointerDown(contentX(x), contentY(y), pointerId);
}

void SdlFrontEnd::pointerMove(int pointerId, double x, double y) {
    // Only pointer 0 steers the cursor. Its position is stored in drawable pixels, so updateCursor
    // can map it again after the view has changed.
    if (pointerId == 0) {
        haveMouse_ = true;
        mouseX_ = x;
        mouseY_ = y;
        updateCursor();
    }
    stage_.pointerMove(contentX(x), contentY(y), pointerId);
}

void SdlFrontEnd::pointerUp(int pointerId, double x, double y) {
    stage_.pointerUp(contentX(x), contentY(y), pointerId);
}

void SdlFrontEnd::pointerCancel(int pointerId) {
    stage_.pointerCancel(pointerId);
}

void SdlFrontEnd::updateCursor() {
    const bool hand = haveMouse_ && stage_.handCursorAt(contentX(mouseX_), contentY(mouseY_));
    // SDL is called only when the answer changes, as this runs on each mouse move and after each
    // present.
    if (hand == handShown_) return;
    handShown_ = hand;
    if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
}

void SdlFrontEnd::presentIfDue() {
    if (unseen_) return;
    const std::int64_t now = loop_.nowMs();
    const bool gliding = interpolate_ && now < Picture::motionUntil();
    // midGlide_ lets one more frame through after the motion ends, to show the pictures at rest.
    if (gliding || midGlide_) {
        // On the refresh grid, whatever changed: a glide shows a step on every refresh, and the
        // frame after it ends shows everything at its place.
        const double interval = 1000.0 / refreshRate_;
        // The clock counts whole milliseconds, so half of one is allowed: a refresh due at 33.33
        // is drawn at 33, while one due at 16.67 waits for 17.
        if (now + 0.5 < nextRefresh_) {
            loop_.wakeBy(static_cast<std::int64_t>(std::ceil(nextRefresh_)));
            return;
        }
        // Keeps to the grid after a small delay and skips refreshes after a long one. At 60 Hz, a
        // frame due at 100 but drawn at 103 sets max(116.67, 111.33) = 116.67; drawn at 140, it
        // sets max(116.67, 148.33) = 148.33.
        nextRefresh_ = std::max(nextRefresh_ + interval, static_cast<double>(now) + interval * 0.5);
        midGlide_ = gliding;
        lastChanges_ = Picture::changeCount();
        lastSignature_ = stage_.drawSignature();
        redraw_ = false;
        draw();
        if (gliding) loop_.wakeBy(static_cast<std::int64_t>(std::ceil(nextRefresh_)));
        return;
    }
    // Outside a glide the grid follows the clock, so the first frame of the next glide is due at
    // once.
    nextRefresh_ = static_cast<double>(now);
    const std::uint64_t changes = Picture::changeCount();
    if (changes == lastChanges_ && !redraw_) return;
    // Stored before the signature is compared, so that changes which do not show are not examined
    // again on the next call.
    lastChanges_ = changes;
    // Changes to pictures that do not show (a hidden clip playing on) leave the frame as it was.
    const std::uint64_t signature = stage_.drawSignature();
    if (signature == lastSignature_ && !redraw_) return;
    lastSignature_ = signature;
    // Must be cleared before draw, which sets it again when the frame is held back.
    redraw_ = false;
    draw();
}

void SdlFrontEnd::draw() {
    SDL_Renderer* r = window_.renderer();
    SDL_RenderSetViewport(r, nullptr);
    const bool scaled = !(view_.scale == 1 && view_.offsetX == 0 && view_.offsetY == 0);
    const SDL_Rect area = scaled ? SDL_Rect{static_cast<int>(view_.offsetX), static_cast<int>(view_.offsetY),
                                            static_cast<int>(std::lround(contentW_ * view_.scale)),
                                            static_cast<int>(std::lround(contentH_ * view_.scale))}
                                 : SDL_Rect{0, 0, contentW_, contentH_};
    // The direct drawer comes first, then the kept frame. When drawKept returns false, the plain
    // drawer takes over, or a black window if none is set.
    if (directDrawer_) {
        // The drawer's clear (SDL_RenderClear, which no viewport limits) covers the whole window,
        // the bars around a scaled frame too.
        if (scaled) SDL_RenderSetViewport(r, &area);
        held_ = !directDrawer_(r, area.w, area.h, scaled ? view_.scale : 1.0);
        SDL_RenderSetViewport(r, nullptr);
    } else if (changeDrawer_ && drawKept(r, area, scaled ? view_.scale : 1.0)) {
        // drawn into the kept frame and copied to the window
    } else if (!drawer_) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    } else if (view_.scale == 1 && view_.offsetX == 0 && view_.offsetY == 0) {
        drawer_(r, contentW_, contentH_, 1.0);
    } else {
        const SDL_Rect area{static_cast<int>(view_.offsetX), static_cast<int>(view_.offsetY),
                            static_cast<int>(std::lround(contentW_ * view_.scale)),
                            static_cast<int>(std::lround(contentH_ * view_.scale))};
        SDL_RenderSetViewport(r, &area);
        drawer_(r, area.w, area.h, view_.scale);
        SDL_RenderSetViewport(r, nullptr);
    }
    // Leaving before the present keeps the last frame in the window and out of the count; redraw_
    // brings the next presentIfDue back here.
    if (held_) {
        held_ = false;
        redraw_ = true;
        return;
    }
    SDL_RenderPresent(r);
    ++presented_;
    // Pictures may have changed under a mouse that did not move.
    updateCursor();
}

bool SdlFrontEnd::drawKept(SDL_Renderer* r, const SDL_Rect& area, double scale) {
    if (area.w <= 0 || area.h <= 0 || !SDL_RenderTargetSupported(r)) return false;
    if (!frame_ || frameW_ != area.w || frameH_ != area.h) {
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
        frameW_ = area.w;
        frameH_ = area.h;
        // A new texture has undefined content, so the drawer must fill all of it.
        frameLost_ = true;
        if (!frame_) return false;
        // The copy has to replace the window's pixels; blending would let the black clear show
        // through where the frame's alpha is below full.
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(r, frame_) != 0) return false;
    changeDrawer_(r, area.w, area.h, scale, frameLost_);
    frameLost_ = false;
    // The window is the target again before the hold is asked about, so both outcomes leave the
    // renderer ready for it.
    SDL_SetRenderTarget(r, nullptr);
    if (holdFrame_ && holdFrame_()) {
        held_ = true;
        return true;
    }
    // A viewport or clip left set would shift or cut the copy below.
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    // After a present the back buffer's content is undefined, so the window is filled anew,
    // including the bars around a scaled frame.
    SDL_RenderClear(r);
    SDL_RenderCopy(r, frame_, nullptr, &area);
    return true;
}

} // namespace tav
