/*
 * Gives the window's drawable size as the screen size and turns SDL window events into visibility,
 * activation and resize notices, with active_ remembering whether the application is already
 * active.
 */
#include "platform/sdl/SdlScreen.h"

#include "platform/sdl/SdlWindow.h"

namespace tav {

int SdlScreen::fullScreenWidth() const {
    return window_.drawableWidth();
}

int SdlScreen::fullScreenHeight() const {
    return window_.drawableHeight();
}

// No value means the event says nothing about visibility; losing focus is such a case, as the
// window may still be in view.
std::optional<bool> SdlScreen::visibilityOf(Uint8 windowEvent) {
    switch (windowEvent) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        return false;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        return true;
    default:
        return std::nullopt;
    }
}

void SdlScreen::handleWindowEvent(const SDL_WindowEvent& ev) {
    if (const std::optional<bool> visible = visibilityOf(ev.event)) visibilityChanged(*visible);
    switch (ev.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        // Arms the next activation: focus gained and restored fire onActivate_ only while this is
        // false.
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
