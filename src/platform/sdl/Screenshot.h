#pragma once
// Pictures of the display tree saved as PNG without any window or display:
// a software renderer on an RGB surface (works with SDL_VIDEODRIVER=dummy).

#include "display/Picture.h"

#include <string>

namespace tav {

class Screenshot {
public:
    // Renders root into a width x height RGB image and writes it as PNG. The scene
    // (root's natural size times its scale; 1:1 when unknown) is scaled evenly to fit
    // and centred. False (and a log line) when it cannot be written.
    static bool save(const Picture& root, const std::string& path, int width, int height);
    // The Stage's whole tree; the scene is the Stage's size.
    static bool saveStage(const std::string& path, int width, int height);
};

// One call for the scenario driver's screenshot command.
inline bool takeScreenshot(const std::string& path, int width, int height) {
    return Screenshot::saveStage(path, width, height);
}

} // namespace tav
