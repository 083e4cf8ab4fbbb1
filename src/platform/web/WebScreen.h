#pragma once
// The ScreenService of the browser page: the full-screen size is the canvas's drawable size
// in pixels (the page's size at the device pixel ratio), and an activation is the page coming
// back to the player: the tab shown again after it was hidden (visibilitychange) or the window
// focused again after it lost the focus, once per return.

#include "platform/Screen.h"

#include <SDL.h>

#include <functional>

namespace tav {

class SdlWindow;

class WebScreen final : public ScreenService {
public:
    explicit WebScreen(SdlWindow& window) : window_(window) {}

    int fullScreenWidth() const override;
    int fullScreenHeight() const override;
    void anchorTopLeftNoScale() override { anchored_ = true; }
    bool anchoredTopLeft() const { return anchored_; }
    void setOnActivate(std::function<void()> cb) override { onActivate_ = std::move(cb); }

    // Feeds a window event (SDL reports visibilitychange as hidden/shown, focus and blur as
    // focus gained/lost).
    void handleWindowEvent(const SDL_WindowEvent& ev);
    bool active() const { return active_; }
    bool hidden() const { return hidden_; }

private:
    SdlWindow& window_;
    std::function<void()> onActivate_;
    bool anchored_ = false;
    bool active_ = true; // the page starts active: its first focus is the start, not a return
    bool hidden_ = false;
};

} // namespace tav
