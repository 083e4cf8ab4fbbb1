#pragma once
// The device screen as the application sees it.

#include <functional>

namespace tav {

class ScreenService {
public:
    virtual ~ScreenService() = default;
    // The platform's full-screen size in pixels, as the device reports it
    // (it may be portrait-shaped; the start-up turns it landscape).
    virtual int fullScreenWidth() const = 0;
    virtual int fullScreenHeight() const = 0;
    // Content anchored at the top-left, not scaled by the platform.
    virtual void anchorTopLeftNoScale() = 0;
    // Called on every activation of the application (window focus gained, resume).
    virtual void setOnActivate(std::function<void()> cb) = 0;

    // The notice that the game went out of the player's sight (a window minimised or
    // hidden, a web page in a tab behind others) or came back. The platform calls
    // visibilityChanged() (the desktop from its window events, the web page from its
    // visibility notice); a repeat of the same state tells nobody.
    void visibilityChanged(bool visible) {
        if (visible == visible_) return;
        visible_ = visible;
        if (onVisibility_) {
            auto listener = onVisibility_;
            listener(visible);
        }
    }
    bool visible() const { return visible_; }
    void setOnVisibilityChange(std::function<void(bool visible)> cb) { onVisibility_ = std::move(cb); }

private:
    std::function<void(bool)> onVisibility_;
    bool visible_ = true;
};

} // namespace tav
