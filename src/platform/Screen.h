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
};

} // namespace tav
