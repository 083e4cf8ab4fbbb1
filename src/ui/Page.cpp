/*
 * Gives a page a view that is never null, since view() dereferences it, and do-nothing defaults
 * for its state and keys.
 */
#include "ui/Page.h"

#include "display/ArtLibrary.h"

#include <nlohmann/json.hpp>

namespace tav {

Page::Page(PageHost& holder, const std::string& symbol)
    : holder_(&holder), view_(ArtLibrary::instance().create(symbol)) {
    if (!view_) view_ = std::make_shared<Picture>();
}

Page::~Page() = default;

void Page::writeState(nlohmann::json&) const {}

bool Page::keyPressed(const KeyPress&) {
    return false;
}

} // namespace tav
