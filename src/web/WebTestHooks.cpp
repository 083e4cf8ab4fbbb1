/*
 * Lets test code in the browser ask the running game for its state and for the place of a picture
 * on the canvas, both as JSON. The script object calls the two exported C functions, which fetch
 * the current app through g_view, build the JSON and return its text from one shared buffer. A
 * lookup resolves a dotted path to a picture, adds up the transforms from the stage root, measures
 * the visible content and then searches it for a point where a press arrives.
 * installWebTestHooks() has to run first, since it supplies the callbacks and creates the script
 * object.
 */
#include "web/WebTestHooks.h"

#include "app/GameClient.h"
#include "app/TavrenneAndroid.h"
#include "app/clock/SyncTimer.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/Page.h"
#include "ui/PageLoader.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tav {
namespace {

// Empty until installWebTestHooks() fills it; until then the exported functions report that there
// is no app.
WebTestView g_view;

const TavrenneAndroid* currentApp() {
    return g_view.app ? g_view.app() : nullptr;
}

const GameClient* shellOf(const TavrenneAndroid& app) {
    // Gives null when there is no client or when it is of another type; callers treat both as the
    // game not being up yet.
    return dynamic_cast<const GameClient*>(app.gameClient());
}

// The result has at least one part, since even an empty path gives one empty string; resolve()
// relies on that when it reads parts[0]. Empty parts are kept, so "a..b" gives three.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '.') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// A part of a path: an instance name, or "#N" for the child at depth N among those present.
Picture* step(Picture* from, const std::string& part) {
    if (part.size() > 1 && part[0] == '#') {
        const std::string digits = part.substr(1);
        // strtoull would accept a sign or leading spaces and stop at trailing junk, so anything
        // but digits is turned away first. A lone "#" never gets here and is looked up as a name.
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return nullptr;
        const auto depth = static_cast<std::size_t>(std::strtoull(digits.c_str(), nullptr, 10));
        return depth < from->numChildren() ? from->childAt(depth) : nullptr;
    }
    return from->child(part);
}

// The first part may choose the starting picture: the current page, the shell, or a control button
// by index. Any other first part is itself looked up as a child of the shell's view, so the word
// "shell" is optional.
Picture* resolve(const GameClient& shell, const std::string& path) {
    const std::vector<std::string> parts = splitPath(path);
    Picture* at = &shell.view();
    std::size_t first = 0;
    const std::string& head = parts[0];
    if (head == "page") {
        Page* page = shell.pageLoader().current();
        if (!page) return nullptr;
        at = &page->view();
        first = 1;
    } else if (head == "shell") {
        // Exactly one digit is accepted, so "button10" is treated as an ordinary child name.
        first = 1;
    } else if (head.rfind("button", 0) == 0 && head.size() == 7 && head[6] >= '0' && head[6] <= '9') {
        const auto i = static_cast<std::size_t>(head[6] - '0');
        if (i >= shell.ctrlBtns().size()) return nullptr;
        at = shell.ctrlBtns()[i].get();
        first = 1;
    }
    // The first part that is not found leaves at null, which ends the walk and becomes the result.
    for (std::size_t i = first; i < parts.size() && at; ++i) at = step(at, parts[i]);
    return at;
}

// Local coordinates to canvas pixels: canvas = t + s * local (the stage's own mapping).
struct Xf {
    double tx = 0, ty = 0, sx = 1, sy = 1;
    // The pivot is scaled by the child before the parent's scale applies. With a parent at tx 100
    // and sx 2, a child at x 10 with pivot 4 and scale 0.5 gets tx = 100 + 2 * (10 - 2) = 116 and
    // sx = 1.
    Xf child(const Picture& c) const {
        return Xf{tx + sx * (c.x() - c.pivotX() * c.scaleX()), ty + sy * (c.y() - c.pivotY() * c.scaleY()),
                  sx * c.scaleX(), sy * c.scaleY()};
    }
};

// Starts inside out, with the minimum above the maximum, so it counts as empty until something is
// added and the first add() sets all four sides.
struct Box {
    double x0 = std::numeric_limits<double>::max(), y0 = std::numeric_limits<double>::max();
    double x1 = std::numeric_limits<double>::lowest(), y1 = std::numeric_limits<double>::lowest();
    bool empty() const { return x1 < x0 || y1 < y0; }
    // Takes two opposite corners in either order, because a negative scale swaps them.
    void add(double ax, double ay, double bx, double by) {
        x0 = std::min({x0, ax, bx});
        y0 = std::min({y0, ay, by});
        x1 = std::max({x1, ax, bx});
        y1 = std::max({y1, ay, by});
    }
};

// The canvas extent of what p shows: its drawings and texts, and those of its visible
// children present on their parents' current frames.
void contentBox(const Picture& p, const Xf& xf, Box& box) {
    // A hidden picture hides everything below it, so its children are not visited.
    if (!p.visible()) return;
    // Pictures with touch handlers count even when they draw nothing, so a bare touch area still
    // gets bounds.
    if ((p.drawing() || p.isText() || p.hasTouchHandlers()) && p.naturalWidth() > 0 && p.naturalHeight() > 0)
        box.add(xf.tx, xf.ty, xf.tx + xf.sx * p.naturalWidth(), xf.ty + xf.sy * p.naturalHeight());
    for (std::size_t i = 0; i < p.numChildren(); ++i) {
        const Picture* c = p.childAt(i);
        if (c) contentBox(*c, xf.child(*c), box);
    }
}

// Needs every ancestor to be visible and the chain to end at the stage root; a detached picture is
// therefore not shown.
bool shownOnStage(const Picture& p) {
    const Picture* root = &Stage::instance().root();
    for (const Picture* at = &p; at; at = at->parent()) {
        if (!at->visible()) return false;
        if (at == root) return true;
    }
    return false;
}

// Collects the pictures from p upwards and applies them in reverse, since a child's transform
// builds on its parent's. The root itself is left out.
Xf transformOf(const Picture& p) {
    std::vector<const Picture*> chain;
    for (const Picture* at = &p; at && at != &Stage::instance().root(); at = at->parent())
        chain.push_back(at);
    Xf xf;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) xf = xf.child(**it);
    return xf;
}

// A point of the box where a press reaches p (the stage's own hit test answers p or a
// picture inside it), nearest the box's centre first.
std::optional<std::array<double, 2>> tapPoint(Picture& p, const Box& box) {
    Stage& stage = Stage::instance();
    constexpr int kSteps = 12;
    std::vector<std::array<double, 3>> points;
    const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            // Samples the centres of a 13 by 13 grid, so no point lies on the edge. Index 6 gives
            // 6.5 / 13 = 0.5, which puts the exact centre among the points.
            const double x = box.x0 + (box.x1 - box.x0) * (0.5 + i) / (kSteps + 1);
            const double y = box.y0 + (box.y1 - box.y0) * (0.5 + j) / (kSteps + 1);
            points.push_back({x, y, (x - cx) * (x - cx) + (y - cy) * (y - cy)});
        }
    }
    // Points at equal distance keep their grid order, so the same scene gives the same tap point.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
    for (const auto& pt : points) {
        Picture* hit = stage.hitTest(pt[0], pt[1]);
        if (hit && (hit == &p || hit->isInside(&p))) return std::array<double, 2>{pt[0], pt[1]};
    }
    return std::nullopt;
}

nlohmann::json stateOf(const TavrenneAndroid* app) {
    nlohmann::json s;
    s["app"] = app != nullptr;
    s["splash"] = g_view.splashStatus ? g_view.splashStatus() : std::string();
    s["canvas"] = {{"width", Stage::instance().width()}, {"height", Stage::instance().height()}};
    s["frameCount"] = Stage::instance().frameCount();
    s["isStarted"] = app && app->isStarted();
    s["loadedRecord"] = app && app->terminalData() ? nlohmann::json(*app->terminalData()) : nlohmann::json();
    const GameClient* shell = app ? shellOf(*app) : nullptr;
    // Without the shell the answer ends here: the general fields are present and page is null, but
    // the game fields are absent.
    if (!shell) {
        s["page"] = nullptr;
        return s;
    }
    const Terminal& t = shell->terminal();
    s["credits"] = t.credits();
    s["maxWin"] = t.maxWin;
    s["denomination"] = t.denomination;
    s["gameId"] = t.gameId;
    s["allinCounter"] = t.allinCounter;
    s["bronzeTicketsCount"] = t.cardsBonusProperties.bronzeTicketsCount;
    s["silverTicketsCount"] = t.cardsBonusProperties.silverTicketsCount;
    s["goldTicketsCount"] = t.cardsBonusProperties.goldTicketsCount;
    s["lastFreeTicketTime"] = t.cardsBonusProperties.lastFreeTicketTime();
    s["terminalRecord"] = t.buildRecord();
    s["serverTime"] = SyncTimer::sharedInstance().time();
    const InputInterface& input = shell->inputInterface();
    nlohmann::json mask = nlohmann::json::array();
    for (bool on : input.ctrlBtnsEnabled()) mask.push_back(on ? 1 : 0);
    s["ctrlBtnsEnabled"] = mask;
    nlohmann::json blocks = nlohmann::json::array();
    for (const auto& [name, on] : input.ctrlBlocking())
        if (on) blocks.push_back(name);
    s["ctrlBlocking"] = blocks;
    if (Page* page = shell->pageLoader().current()) {
        s["page"] = page->pageName();
        // The page adds its own fields to the same object, after the common ones are in place.
        page->writeState(s);
    } else {
        s["page"] = nullptr;
    }
    return s;
}

nlohmann::json locate(const TavrenneAndroid* app, const std::string& path) {
    const GameClient* shell = app ? shellOf(*app) : nullptr;
    Picture* p = shell ? resolve(*shell, path) : nullptr;
    if (!p) return {{"found", false}};
    nlohmann::json r = {{"found", true},
                        {"visible", p->visible()},
                        {"shown", shownOnStage(*p)},
                        {"frame", p->currentFrame()},
                        {"totalFrames", p->totalFrames()},
                        {"label", p->currentLabel()},
                        {"text", p->text()},
                        {"children", p->numChildren()}};
    Box box;
    // Content is measured only for a picture that is shown; otherwise the box stays empty and both
    // bounds and tap come out null.
    if (r["shown"].get<bool>()) contentBox(*p, transformOf(*p), box);
    if (box.empty()) {
        r["bounds"] = nullptr;
        r["tap"] = nullptr;
        return r;
    }
    // Given as left, top, width and height, not as two corners.
    r["bounds"] = {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    // A null tap beside real bounds means that none of the sampled points reached the picture, for
    // instance because something covers it.
    if (auto pt = tapPoint(*p, box))
        r["tap"] = {(*pt)[0], (*pt)[1]};
    else
        r["tap"] = nullptr;
    return r;
}

// Keeps the text alive after an exported function returns its pointer. The next answer overwrites
// it, so a caller has to copy it first, as the script side does with UTF8ToString.
std::string g_answer;

const char* answer(const nlohmann::json& j) {
    g_answer = j.dump();
    return g_answer.c_str();
}

} // namespace

} // namespace tav

// The JavaScript side: tavrenneTest.state() and tavrenneTest.locate(path), both parsed JSON.
// clang-format off
EM_JS(void, tavInstallTestHooksJs, (), {
    var hooks = {
        state : function() { return JSON.parse(UTF8ToString(_tavrenne_test_state())); },
        locate : function(path) {
            // UTF-8 may need more bytes than the string has characters, and one more is for the
            // closing zero.
            var size = lengthBytesUTF8(path) + 1;
            var at = stackSave();
            var buffer = stackAlloc(size);
            stringToUTF8(path, buffer, size);
            var text = UTF8ToString(_tavrenne_test_locate(buffer));
            // The path buffer is released only after the call that reads it; the answer is already
            // a script string by then.
            stackRestore(at);
            return JSON.parse(text);
        }
    };
    globalThis["tavrenneTest"] = hooks;
});
// clang-format on

namespace tav {

// The callbacks are stored before the script object exists, so its first call already finds them.
void installWebTestHooks(WebTestView view) {
    g_view = std::move(view);
    tavInstallTestHooksJs();
}

} // namespace tav

extern "C" {

// Only script calls this, so the attribute is needed to keep the linker from dropping it; the
// script sees the name with a leading underscore.
EMSCRIPTEN_KEEPALIVE const char* tavrenne_test_state() {
    return tav::answer(tav::stateOf(tav::currentApp()));
}

EMSCRIPTEN_KEEPALIVE const char* tavrenne_test_locate(const char* path) {
    // This literal parses to a JSON null, unlike an unknown path, which gives an object with found
    // set to false.
    if (!path) return "null";
    return tav::answer(tav::locate(tav::currentApp(), path));
}
}
