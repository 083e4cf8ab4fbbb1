#pragma once
// What the start-up needs of the shell it builds at its last step: the picture
// to put on screen in place of the splash, and the hand-over of notification
// bonus credits. The programs build the shell (GameClient) behind this through
// the factory they give TavrenneAndroid.

#include "display/Picture.h"

namespace tav {

class AppShell {
public:
    virtual ~AppShell() = default;
    // The shell's display, put on the stage once the start-up is done (may be null).
    virtual PicturePtr picture() = 0;
    // Adds bonus credits from a notification (chips in bet units).
    virtual void showNotificationResult(double chips) = 0;
};

} // namespace tav
