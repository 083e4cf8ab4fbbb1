/*
 * Follows SDL window events to know whether the game is active, and calls the activation handler
 * when it becomes active again.
 */
#include "platform/web/WebScreen.h"

#include "platform/sdl/SdlWindow.h"

namespace tav {

int WebScreen::fullScreenWidth() const {
    return window_.drawableWidth();
}

int WebScreen::fullScreenHeight() const {
    return window_.drawableHeight();
}

void WebScreen::handleWindowEvent(const SDL_WindowEvent& ev) {
    switch (ev.event) {
    case SDL_WINDOWEVENT_HIDDEN:
        hidden_ = true;
        active_ = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        active_ = false;
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        if (ev.event == SDL_WINDOWEVENT_SHOWN) hidden_ = false;
        // Focus or restore cannot activate a hidden page: after HIDDEN, FOCUS_GAINED, SHOWN the
        // handler runs once, at SHOWN.
        if (!active_ && !hidden_) {
            active_ = true;
            if (onActivate_) onActivate_();
        }
        break;
    default:
        break;
    }
}

} // namespace tav
