/*
 * Walks the display tree depth first, turning a picture into a JSON object and calling itself for
 * the children. Keys at their default, such as alpha 1 or an empty label, are left out.
 */
#include "display/TreeDump.h"

namespace tav {

nlohmann::json TreeDump::dump(const Picture& p) {
    nlohmann::json j;
    j["name"] = p.name();
    if (!p.symbol().empty()) j["symbol"] = p.symbol();
    j["frame"] = p.currentFrame();
    j["totalFrames"] = p.totalFrames();
    const std::string label = p.currentLabel();
    if (!label.empty()) j["label"] = label;
    if (p.isPlaying()) j["playing"] = true;
    j["visible"] = p.visible();
    j["x"] = p.x();
    j["y"] = p.y();
    if (p.scaleX() != 1 || p.scaleY() != 1) {
        j["scaleX"] = p.scaleX();
        j["scaleY"] = p.scaleY();
    }
    if (p.alpha() != 1) j["alpha"] = p.alpha();
    if (p.isText()) j["text"] = p.text();
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& s : p.children_) {
        if (!s.pic || !p.presentOn(s, p.frame_)) continue;
        // An unnamed drawing that has children is kept, or its whole subtree would be missing.
        if (s.pic->drawing() && s.pic->name().empty() && s.pic->children_.empty()) continue;
        kids.push_back(dump(*s.pic));
    }
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
}

} // namespace tav
