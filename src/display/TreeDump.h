#pragma once
// The display tree as JSON, for the scenario driver's dump and for debugging.

#include "display/Picture.h"

#include <nlohmann/json.hpp>

namespace tav {

class TreeDump {
public:
    // Every picture present on its parent's current frame: name, symbol, frame,
    // totalFrames, label, playing, visible, x, y, scaleX, scaleY, alpha, text (text
    // fields) and children. Unnamed drawings (decoration) are left out.
    static nlohmann::json dump(const Picture& p);
};

inline nlohmann::json dumpTree(const Picture& p) {
    return TreeDump::dump(p);
}

} // namespace tav
