#pragma once
// Small helpers shared by the source files of SlotGame.

#include "display/Picture.h"
#include "ui/InputInterface.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tav::slotgame {

// Double-ups allowed on one win.
inline constexpr int kDoubleUpsPerWin = 5;

// A 20-entry enable mask with these entries on.
inline std::vector<int> maskOf(std::initializer_list<int> on) {
    std::vector<int> mask(InputInterface::kMaskSize, 0);
    for (int i : on) mask[static_cast<std::size_t>(i)] = 1;
    return mask;
}

// The descendant with this instance name, searched depth first on the current frames.
inline Picture* findNamed(const Picture& root, const std::string& name) {
    for (std::size_t i = 0; i < root.numChildren(); ++i) {
        Picture* c = root.childAt(i);
        if (!c) continue;
        if (c->name() == name) return c;
        if (Picture* deeper = findNamed(*c, name)) return deeper;
    }
    return nullptr;
}

inline bool isChildOf(const Picture* child, const Picture* parent) {
    return child && parent && child->parent() == parent;
}

} // namespace tav::slotgame
