// The shell, the control buttons, the page host and the lobby: pointer commands on
// pictures and the ten control buttons, control indexes, picture expectations,
// screenshots, and the state keys of the input and the current page.
//
// A PATH names a picture: "page.<parts>" inside the current page (for example
// page.allin_mc or page.buttons_frame_mc.game_btn_2), "btn.<i>" control button i,
// "shell.<parts>" (or just "<parts>") inside the shell (shell.screen_mc.message_box_mc).
#include "scenario/ScenarioContext.h"

#include "app/GameClient.h"
#include "display/Stage.h"
#include "platform/sdl/Screenshot.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageLoader.h"

#include <cmath>
#include <sstream>

namespace tav::scenario {
namespace {

GameClient& shellOf(Context& ctx, const Args& a) {
    if (!ctx.gameClient) throw ScriptError(a.command + ": the shell is not built yet");
    return *ctx.gameClient;
}

Picture* resolve(Context& ctx, const Args& a, const std::string& path) {
    GameClient& shell = shellOf(ctx, a);
    auto rest = [&](std::size_t prefix) { return path.size() > prefix ? path.substr(prefix) : std::string(); };
    Picture* base = &shell.view();
    std::string parts = path;
    if (path == "page" || path.rfind("page.", 0) == 0) {
        Page* page = shell.pageLoader().current();
        if (!page) throw ScriptError(a.command + ": no page is shown");
        base = &page->view();
        parts = rest(5);
    } else if (path.rfind("btn.", 0) == 0) {
        const int i = std::atoi(path.c_str() + 4);
        if (i < 0 || i >= static_cast<int>(shell.ctrlBtns().size()))
            throw ScriptError(a.command + ": no control button " + path.substr(4));
        return shell.ctrlBtns()[i].get();
    } else if (path == "shell" || path.rfind("shell.", 0) == 0) {
        parts = rest(6);
    }
    if (parts.empty()) return base;
    Picture* p = base->find(parts);
    if (!p) throw ScriptError(a.command + ": no picture " + path);
    return p;
}

Picture* button(Context& ctx, const Args& a) {
    const std::int64_t i = a.integer(0, "button index 0-9");
    GameClient& shell = shellOf(ctx, a);
    if (i < 0 || i >= static_cast<std::int64_t>(shell.ctrlBtns().size()))
        throw ScriptError(a.command + ": no control button " + std::to_string(i));
    return shell.ctrlBtns()[static_cast<std::size_t>(i)].get();
}

nlohmann::json pictureValue(const Picture& p, const std::string& property, const Args& a) {
    if (property == "frame") return p.currentFrame();
    if (property == "totalFrames") return p.totalFrames();
    if (property == "label") return p.currentLabel();
    if (property == "visible") return p.visible();
    if (property == "text") return p.text();
    if (property == "x") return p.x();
    if (property == "y") return p.y();
    if (property == "width") return p.width();
    if (property == "height") return p.height();
    if (property == "scaleX") return p.scaleX();
    if (property == "scaleY") return p.scaleY();
    if (property == "alpha") return p.alpha();
    if (property == "buttonMode") return p.buttonMode();
    if (property == "playing") return p.isPlaying();
    if (property == "children") return p.numChildren();
    throw ScriptError(a.command + ": unknown property " + property +
                      " (frame totalFrames label visible text x y width height scaleX scaleY alpha buttonMode "
                      "playing children)");
}

void registerShell(Registry& r) {
    r.addCommand("tap", "tap PATH", "a tap (press and release) on a picture: page.X, btn.I or shell.X",
                 [](Context& ctx, const Args& a) {
                     Stage::instance().tapPicture(resolve(ctx, a, a.word(0, "PATH")));
                     ctx.settle();
                 });
    r.addCommand("press", "press I MS", "control button I is held MS ms of wall-clock time, then released on it",
                 [](Context& ctx, const Args& a) {
                     Picture* b = button(ctx, a);
                     const std::int64_t ms = a.integer(1, "MS");
                     Stage::instance().pressPicture(b);
                     ctx.settle();
                     ctx.loop().advance(ms);
                     Stage::instance().releasePicture(b);
                     ctx.settle();
                 });
    r.addCommand("press-leave", "press-leave I MS",
                 "control button I is held MS ms, then the finger slides off it and is lifted elsewhere",
                 [](Context& ctx, const Args& a) {
                     Picture* b = button(ctx, a);
                     const std::int64_t ms = a.integer(1, "MS");
                     Stage::instance().pressPicture(b);
                     ctx.settle();
                     ctx.loop().advance(ms);
                     Stage::instance().leavePicture(b);
                     ctx.settle();
                 });
    r.addCommand("ctrl", "ctrl K", "control index K through the control input (as a page's on-screen control)",
                 [](Context& ctx, const Args& a) {
                     shellOf(ctx, a).inputInterface().ctrlInput(static_cast<int>(a.integer(0, "K")));
                     ctx.settle();
                 });
    r.addCommand("expect-pic", "expect-pic PATH PROPERTY VALUE",
                 "checks a picture's frame, label, visible, text, x, y, width, height, scaleX, scaleY, alpha, "
                 "buttonMode, playing or children",
                 [](Context& ctx, const Args& a) {
                     const std::string& path = a.word(0, "PATH");
                     const std::string& property = a.word(1, "PROPERTY");
                     // The value is the rest of the line after the first two words.
                     std::string expected = a.rest;
                     for (int skip = 0; skip < 2; ++skip) {
                         const auto start = expected.find_first_not_of(" \t");
                         const auto end = expected.find_first_of(" \t", start);
                         expected = end == std::string::npos ? "" : expected.substr(end);
                     }
                     const auto first = expected.find_first_not_of(" \t");
                     expected = first == std::string::npos ? "" : expected.substr(first);
                     if (expected == "\"\"") expected = "";
                     const nlohmann::json actual = pictureValue(*resolve(ctx, a, path), property, a);
                     if (!matches(&actual, expected))
                         ctx.fail("expect-pic " + path + " " + property + ": expected " + expected + ", actual " +
                                  actual.dump());
                 });
    r.addCommand("screenshot", "screenshot FILE W H", "saves the stage as a W x H PNG (relative: under --scratch)",
                 [](Context& ctx, const Args& a) {
                     std::filesystem::path file = a.word(0, "FILE");
                     if (file.is_relative()) file = ctx.scratch / file;
                     if (!takeScreenshot(file.string(), static_cast<int>(a.integer(1, "W")),
                                         static_cast<int>(a.integer(2, "H"))))
                         throw ScriptError("screenshot: could not write " + file.string());
                 });

    r.addState([](Context& ctx, nlohmann::json& s) {
        if (!ctx.gameClient) return;
        GameClient& shell = *ctx.gameClient;
        const InputInterface& input = shell.inputInterface();
        nlohmann::json mask = nlohmann::json::array();
        for (bool on : input.ctrlBtnsEnabled()) mask.push_back(on ? 1 : 0);
        s["ctrlBtnsEnabled"] = mask;
        nlohmann::json blocks = nlohmann::json::array();
        for (const auto& [name, on] : input.ctrlBlocking()) blocks.push_back(name);
        s["ctrlBlocking"] = blocks;
        s["isCtrlBlocked"] = input.isCtrlBlocked();
        s["buttonsEnabled"] = input.buttonsEnabled();
        s["stopCtrlBlocking"] = input.stopCtrlBlocking;
        nlohmann::json looks = nlohmann::json::array();
        for (const PicturePtr& b : shell.ctrlBtns()) {
            const Picture* status = b->child("status_mc");
            looks.push_back(status ? status->currentFrame() : 0);
        }
        s["ctrlBtnsLook"] = looks;
        s["timers"] = {{"intervals", shell.intervalsHolder().intervalNames()},
                       {"timeouts", shell.intervalsHolder().timeoutNames()}};
        if (Page* page = shell.pageLoader().current()) {
            s["page"] = page->pageName();
            page->writeState(s);
        } else {
            s["page"] = nullptr;
        }
    });
}

const Registrar registrar(&registerShell);

} // namespace
} // namespace tav::scenario
