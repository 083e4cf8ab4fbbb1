#pragma once
// Ten control buttons built in code (a status_mc of 3 frames and a text_mc of
// 10 frames each), as the shell's library symbol provides them.

#include "display/Picture.h"

#include <memory>
#include <vector>

namespace tav::test {

inline PicturePtr makeCtrlButton() {
    auto btn = std::make_shared<Picture>();
    auto status = std::make_shared<Picture>();
    status->setName("status_mc");
    status->setTimeline(3);
    auto text = std::make_shared<Picture>();
    text->setName("text_mc");
    text->setTimeline(10);
    btn->addChild(status);
    btn->addChild(text);
    return btn;
}

inline std::vector<PicturePtr> makeCtrlButtons() {
    std::vector<PicturePtr> v;
    for (int i = 0; i < 10; ++i) v.push_back(makeCtrlButton());
    return v;
}

inline int statusFrame(const PicturePtr& btn) {
    return btn->child("status_mc")->currentFrame();
}

} // namespace tav::test
