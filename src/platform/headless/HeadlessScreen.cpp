#include "platform/headless/HeadlessScreen.h"

namespace tav {

bool HeadlessScreen::activate() {
    if (!onActivate_) return false;
    auto cb = onActivate_; // the listener may replace itself
    cb();
    return true;
}

} // namespace tav
