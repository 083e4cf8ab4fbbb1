#pragma once
// The ScreenService of the window: the full-screen size is the window's
// drawable size in pixels, and an activation is the window coming back to the
// player (focus gained or restored after it was lost or minimised).

#include "platform/Screen.h"

#include <SDL.h>

#include <functional>
#include <optional>

namespace tav {

class SdlWindow;

class SdlScreen final : public ScreenService {
public:
    explicit SdlScreen(SdlWindow& window) : window_(window) {}

    int fullScreenWidth() const override;
    int fullScreenHeight() const override;
    // The content is drawn 1:1 in drawable pixels from the top-left corner;
    // the window front end never scales it.
    void anchorTopLeftNoScale() override { anchored_ = true; }
    bool anchoredTopLeft() const { return anchored_; }
    void setOnActivate(std::function<void()> cb) override { onActivate_ = std::move(cb); }

    // Called when the drawable size changes (resize, full screen, display change).
    void setOnResize(std::function<void(int drawableW, int drawableH)> cb) { onResize_ = std::move(cb); }

    // Feeds a window event of this screen's window.
    void handleWindowEvent(const SDL_WindowEvent& ev);
    // What a window event (SDL_WINDOWEVENT_*) says of the game being in sight: false when the
    // window was minimised or hidden, true when it was restored, shown or maximised, nothing
    // for any other event (focus goes and comes while the window stays in sight).
    static std::optional<bool> visibilityOf(Uint8 windowEvent);
    bool active() const { return active_; }

private:
    SdlWindow& window_;
    std::function<void()> onActivate_;
    std::function<void(int, int)> onResize_;
    bool anchored_ = false;
    // The application starts active: the first focus of a new window is its
    // start, not a return.
    bool active_ = true;
};

} // namespace tav
