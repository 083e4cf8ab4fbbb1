#include "platform/sdl/SdlScreen.h"

#include "platform/sdl/SdlWindow.h"

namespace tav {

int SdlScreen::fullScreenWidth() const {
    return window_.drawableWidth();
}

int SdlScreen::fullScreenHeight() const {
    return window_.drawableHeight();
}

void SdlScreen::handleWindowEvent(const SDL_WindowEvent& ev) {
    switch (ev.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        visibilityChanged(false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        visibilityChanged(true);
        break;
    default:
        break;
    }
    switch (ev.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        active_ = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        // Both come together when a minimised window returns; the application
        // is activated once per return.
        if (!active_) {
            active_ = true;
            if (onActivate_) onActivate_();
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (onResize_) onResize_(window_.drawableWidth(), window_.drawableHeight());
        break;
    default:
        break;
    }
}

} // namespace tav
