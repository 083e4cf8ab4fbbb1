// The shell, the control buttons, the page host and the lobby: pointer commands on
// pictures and the ten control buttons, control indexes, the display tree as JSON,
// picture expectations, the sound log, screenshots, and the state keys of the
// input, the sounds, the named timers and the current page.
//
// A PATH names a picture by instance names joined by ".", starting from "shell"
// (the shell's picture; a path without a known start is taken inside it), "page"
// (the current page) or "button<I>" (control button I; "btn.<I>" works too). A
// part "#N" picks the child at depth N (0 = bottom) among those present on the
// current frame: page.buttons_frame_mc.#0, button7.status_mc, shell.screen_mc.
#include "ToolFiles.h"
#include "scenario/ScenarioCommands.h"
#include "scenario/ScenarioRunner.h"

#include "app/GameClient.h"
#include "display/Stage.h"
#include "display/TreeDump.h"
#include "platform/sdl/Screenshot.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/PageLoader.h"
#include "ui/SessionFigures.h"
#include "ui/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tav::scenario {
namespace {

// A control button index from its text, or -1.
int buttonIndex(const std::string& text) {
    // At most two digits pass, so atoi cannot overflow; "7" and "07" both give 7. Whether a button
    // with that index exists is left to the caller.
    if (text.empty() || text.size() > 2) return -1;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::atoi(text.c_str());
}

// An empty path gives no parts, which resolve reports. Two dots in a row give an empty part
// between them, while a single dot at the end adds nothing: "a..b" is three parts, "a." is one.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '.')) parts.push_back(part);
    return parts;
}

// One step down the tree: an instance name or "#N", a depth among the children present now.
Picture* step(Picture* from, const std::string& part) {
    // A part that starts with "#" is taken as a depth and is not tried as an instance name. A bare
    // "#" or "#x" gives null, which resolve turns into its "no picture" error.
    if (!part.empty() && part[0] == '#') {
        const std::string digits = part.substr(1);
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return nullptr;
        const std::size_t depth = static_cast<std::size_t>(std::atoll(digits.c_str()));
        // Depths run from 0 to numChildren() - 1, so with three children present "#2" is the top
        // one and "#3" gives null.
        return depth < from->numChildren() ? from->childAt(depth) : nullptr;
    }
    return from->child(part);
}

// Finds the start picture from the first part or two, then walks the remaining parts with step. It
// throws instead of returning null, so the commands use the result unchecked. The pointer is a
// borrowed one into the live display tree.
Picture* resolve(Context& ctx, const Args& a, const std::string& path) {
    GameClient& shell = ctx.shell(a);
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) throw ScriptError(a.command + ": empty PATH");
    // Without a known start, first stays 0 and the head itself is looked up inside the shell's
    // picture: "screen_mc" and "shell.screen_mc" reach the same child.
    Picture* at = &shell.view();
    std::size_t first = 0;
    const std::string& head = parts[0];
    // Also catches the -1 that buttonIndex returns for bad text, so "btn.x" ends here as an error
    // and not as a wrong array index.
    auto controlButton = [&](int i) {
        if (i < 0 || i >= static_cast<int>(shell.ctrlBtns().size()))
            throw ScriptError(a.command + ": no control button in " + path);
        return shell.ctrlBtns()[static_cast<std::size_t>(i)].get();
    };
    if (head == "page") {
        Page* page = shell.pageLoader().current();
        if (!page) throw ScriptError(a.command + ": no page is shown");
        at = &page->view();
        first = 1;
    } else if (head == "shell") {
        // The digits are tested as part of the condition, so a name that merely begins with
        // "button", such as "buttons_mc", falls through to the lookup inside the shell. "button42"
        // passes this test and is then refused by controlButton if there is no such button.
        first = 1;
    } else if (head.rfind("button", 0) == 0 && buttonIndex(head.substr(6)) >= 0) {
        at = controlButton(buttonIndex(head.substr(6)));
        first = 1;
    } else if (head == "btn" && parts.size() > 1) {
        // The index is a part of its own here, so two parts are used up before the walk. A lone
        // "btn" is treated as a child name of the shell.
        at = controlButton(buttonIndex(parts[1]));
        first = 2;
    }
    // A path that is just a start word skips this loop and gives the start picture itself. The
    // error names the part where the walk stopped, not just the whole path.
    for (std::size_t i = first; i < parts.size(); ++i) {
        at = step(at, parts[i]);
        if (!at) throw ScriptError(a.command + ": no picture " + path + " (at " + parts[i] + ")");
    }
    return at;
}

// Takes the index from word 0 of the command, unlike resolve, which reads it out of a path. The
// range is checked against the buttons the shell really has.
Picture* button(Context& ctx, const Args& a) {
    const std::int64_t i = a.integer(0, "button index 0-9");
    GameClient& shell = ctx.shell(a);
    if (i < 0 || i >= static_cast<std::int64_t>(shell.ctrlBtns().size()))
        throw ScriptError(a.command + ": no control button " + std::to_string(i));
    return shell.ctrlBtns()[static_cast<std::size_t>(i)].get();
}

// The JSON type follows the getter, and matches depends on it: numbers are compared as numbers and
// texts as texts. An unknown property is a script error, not a failed check.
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
    throw ScriptError(
        a.command + ": unknown property " + property +
        " (frame totalFrames label visible text x y width height scaleX scaleY alpha buttonMode "
        "playing children)");
}

// A picture still to be taken. The screenshot command leaves both sizes at 0 or sets both within 1
// to 8192.
struct Shot {
    std::filesystem::path file;
    int width = 0, height = 0; // 0: the landscape screen
};

// Per-run data of this area, kept in the context (cleared at every restart).
template <typename T> T& areaValue(Context& ctx, const char* key) {
    // A missing entry, or one that holds another type, is replaced by an empty T, so a key must
    // stay with one type or its value is lost. The reference is good until the entry goes, which
    // happens when endRun clears areaData.
    auto it = ctx.areaData.find(key);
    if (it == ctx.areaData.end() || !std::any_cast<T>(&it->second))
        it = ctx.areaData.insert_or_assign(key, T{}).first;
    return *std::any_cast<T>(&it->second);
}
// Filled by the screenshot command before the start and emptied by the started hook.
std::vector<Shot>& pendingShots(Context& ctx) {
    return areaValue<std::vector<Shot>>(ctx, "shell.pendingShots");
}
// How many entries of the sound log have been printed so far, which is also the index of the next
// one to print.
std::size_t& soundsPrinted(Context& ctx) {
    return areaValue<std::size_t>(ctx, "shell.soundsPrinted");
}

// Whether the PNG at path ends with its closing chunk (a cut write does not).
bool pngIsWhole(const std::string& path) {
    static constexpr unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so tellg gives its size. Anything shorter than the tail is
    // refused first, as the seek below would land before the beginning.
    if (!in || in.tellg() < static_cast<std::streamoff>(sizeof kEnd)) return false;
    in.seekg(-static_cast<std::streamoff>(sizeof kEnd), std::ios::end);
    unsigned char tail[sizeof kEnd];
    in.read(reinterpret_cast<char*>(tail), sizeof tail);
    // A failed read counts as not whole, so the tail is compared only after it was filled.
    return in && std::equal(std::begin(tail), std::end(tail), std::begin(kEnd));
}

// Draws, syncs and checks the temporary file before it takes the target's place. A failure in
// those steps throws and leaves an earlier picture at the target as it was.
void takeShot(Context& ctx, const Shot& shot) {
    // The window shows the stage at the landscape screen size.
    const int sw = ctx.screen().fullScreenWidth(), sh = ctx.screen().fullScreenHeight();
    // The longer side becomes the width whichever way the screen is held: 1080 by 1920 gives 1920
    // by 1080.
    const int w = std::max(sw, sh), h = std::min(sw, sh);
    Stage& stage = Stage::instance();
    // Gives the stage a size only if it has none yet, as can be the case early in a run. A size
    // asked for the picture goes to takeScreenshot and does not resize the stage.
    if (stage.width() <= 0 || stage.height() <= 0) stage.setSize(w, h);
    std::error_code ec;
    // A failure to make the directory is not reported here; it shows up as the failed write below.
    if (!shot.file.parent_path().empty()) std::filesystem::create_directories(shot.file.parent_path(), ec);
    // Drawn into a file beside the target, which it replaces only when whole.
    const std::string target = shot.file.string();
    const std::string temp = tav::tools::temporaryBeside(target);
    std::string error;
    if (!takeScreenshot(temp, shot.width > 0 ? shot.width : w, shot.height > 0 ? shot.height : h))
        error = "could not write " + target;
    else if (!tav::tools::syncFile(temp, error) || !pngIsWhole(temp))
        error = error.empty() ? "could not write " + target + " whole (is the disk full?)" : error;
    // When syncFile gave no reason of its own, the text above blames an incomplete file. The
    // temporary is removed before the throw so that failed shots do not pile up beside the target.
    if (!error.empty()) {
        std::filesystem::remove(temp, ec);
        throw ScriptError("screenshot: " + error);
    }
    if (!tav::tools::commitTemporary(temp, target, error)) throw ScriptError("screenshot: " + error);
}

// Control button I (word 0) held MS ms (word 1) on the virtual clock, then let go by `end`.
template <class End> void hold(Context& ctx, const Args& a, End end) {
    // The time and the button are both read before the press, so a bad argument throws with
    // nothing held down.
    const std::int64_t ms = a.duration(1, "MS");
    Picture* b = button(ctx, a);
    Stage::instance().pressPicture(b);
    // Lets the work started by the press finish before time moves, so the MS are counted from a
    // press that has taken effect.
    ctx.settle();
    ctx.loop().advance(ms);
    // The caller decides how the hold ends, on the picture that was pressed; the second settle
    // then lets the effects of letting go finish before the next command.
    end(b);
    ctx.settle();
}

} // namespace

// Adds the commands, one hook for the start and one state builder to the registry. The handlers
// keep nothing themselves: what must last between commands lives in the context, through
// areaValue.
void registerShell(Registry& r) {
    r.addCommand("tap", "tap PATH", "a tap (press and release) on a picture: page.X, btn.I or shell.X",
                 [](Context& ctx, const Args& a) {
                     // The path is resolved at the time of the tap, so it sees the page and the
                     // frame as the previous commands left them.
                     Stage::instance().tapPicture(resolve(ctx, a, a.word(0, "PATH")));
                     ctx.settle();
                 });
    r.addCommand("press", "press I MS",
                 "control button I is held MS ms of wall-clock time, then released on it",
                 [](Context& ctx, const Args& a) {
                     // Ends the hold with the finger still on the button; press-leave differs just
                     // in this last step.
                     hold(ctx, a, [](Picture* b) { Stage::instance().releasePicture(b); });
                 });
    r.addCommand("press-leave", "press-leave I MS",
                 "control button I is held MS ms, then the finger slides off it and is lifted elsewhere",
                 [](Context& ctx, const Args& a) {
                     hold(ctx, a, [](Picture* b) { Stage::instance().leavePicture(b); });
                 });
    r.addCommand("key", "key NAME",
                 "a key pressed on the keyboard, as the game sees it: left, right, up, down, enter, space, "
                 "esc, tab, backspace, f1 or a letter; given to what is shown over the page, then to the "
                 "page (a key nobody takes does nothing here: the control buttons are held with press)",
                 [](Context& ctx, const Args& a) {
                     const std::string& name = a.word(0, "NAME");
                     const KeyPress key = KeyPress::parse(name);
                     // A misspelt name stops here, before the shell is asked for, and so cannot
                     // pass for a key that nobody took.
                     if (key.key == KeyPress::Key::None) throw ScriptError("key: no key named " + name);
                     ctx.shell(a).handleKey(key);
                     ctx.settle();
                 });
    r.addCommand("ctrl", "ctrl K",
                 "control index K through the control input (as a page's on-screen control)",
                 [](Context& ctx, const Args& a) {
                     // Goes straight to the input interface without a press on the stage, so no
                     // button picture is touched by this call.
                     ctx.shell(a).inputInterface().ctrlInput(static_cast<int>(a.integer(0, "K")));
                     ctx.settle();
                 });
    r.addCommand("on-page", "on-page NAME COMMAND...",
                 "runs COMMAND (one command with its arguments) only while the current page is NAME "
                 "(GameSelectorMc, CardsBonus, GambleBonus, OrvellanGame, ...); otherwise nothing",
                 [](Context& ctx, const Args& a) {
                     const std::string& name = a.word(0, "NAME");
                     // Counts on rest beginning with the page name. For "CardsBonus tap btn.1" the
                     // search starts at index 10, the blank after the name, and stops at 11, so
                     // the command is "tap btn.1".
                     const auto start = a.rest.find_first_not_of(" \t", name.size());
                     if (start == std::string::npos)
                         throw ScriptError("on-page: no command after the page name");
                     const std::string command = a.rest.substr(start);
                     // Tested before the page is looked at, so a nested on-page is refused even
                     // when the page does not match.
                     if (command.rfind("on-page", 0) == 0) throw ScriptError("on-page: cannot nest on-page");
                     const Page* page = ctx.shell(a).pageLoader().current();
                     // No page at all counts as another page. A mistake in the command goes
                     // unnoticed while the page differs, because the line is not run then.
                     if (page && page->pageName() == name) ScenarioRunner(ctx).runLine(command);
                 });
    r.addCommand(
        "expect-pic", "expect-pic PATH PROPERTY VALUE",
        "checks a picture's frame, label, visible, text, x, y, width, height, scaleX, scaleY, alpha, "
        "buttonMode, playing or children",
        [](Context& ctx, const Args& a) {
            const std::string& path = a.word(0, "PATH");
            const std::string& property = a.word(1, "PROPERTY");
            // The value is the rest of the line after the first two words.
            std::string expected = a.rest;
            // Cuts one word per pass. "page.a text Big  Win" becomes " text Big  Win", then " Big
            // Win"; the trim below leaves "Big  Win" with its inner blanks kept, which joining the
            // split words would lose.
            for (int skip = 0; skip < 2; ++skip) {
                const auto start = expected.find_first_not_of(" \t");
                const auto end = expected.find_first_of(" \t", start);
                expected = end == std::string::npos ? "" : expected.substr(end);
            }
            const auto first = expected.find_first_not_of(" \t");
            expected = first == std::string::npos ? "" : expected.substr(first);
            // Two quotes are the way to write an empty text. A value left out ends up the same, so
            // both forms match a picture whose text is empty.
            if (expected == "\"\"") expected = "";
            // A wrong path or property throws, while a value that differs goes to fail, which
            // counts it and returns.
            const nlohmann::json actual = pictureValue(*resolve(ctx, a, path), property, a);
            if (!matches(&actual, expected))
                ctx.fail("expect-pic " + path + " " + property + ": expected " + expected + ", actual " +
                         actual.dump());
        });
    r.addCommand(
        "screenshot", "screenshot FILE.png [W H]",
        "saves the frame as the window would show it, as a PNG (relative: under --scratch); the size "
        "defaults to the landscape screen; before start it is taken at the start, while the splash is "
        "up and before the store has answered",
        [](Context& ctx, const Args& a) {
            Shot shot;
            shot.file = a.word(0, "FILE.png");
            if (shot.file.is_relative()) shot.file = ctx.scratch / shot.file;
            // One word leaves the size at 0, which takeShot replaces by the screen's. Words after
            // the third are ignored.
            if (a.words.size() >= 3) {
                shot.width = static_cast<int>(a.integer(1, "W"));
                shot.height = static_cast<int>(a.integer(2, "H"));
                if (shot.width <= 0 || shot.height <= 0 || shot.width > 8192 || shot.height > 8192)
                    throw ScriptError("screenshot: W and H must be 1 to 8192");
            } else if (a.words.size() == 2) {
                // A width without a height is refused instead of being paired with a default
                // height.
                throw ScriptError("screenshot: usage FILE.png [W H]");
            }
            // There is no picture to draw before the start, so the request waits in the context
            // with its path already worked out.
            if (!ctx.running()) {
                pendingShots(ctx).push_back(shot);
                return;
            }
            takeShot(ctx, shot);
        });
    r.addCommand("dump", "dump [PATH]",
                 "prints the display subtree at PATH (default: the whole stage) as one JSON line: names, "
                 "symbol, frame and label, visibility, position, scale, texts, children",
                 [](Context& ctx, const Args& a) {
                     // Without a PATH the dump begins at the stage's root and does not need the
                     // shell. With one it goes through resolve, which does.
                     const Picture* p = nullptr;
                     if (a.words.empty()) {
                         p = &Stage::instance().root();
                     } else {
                         p = resolve(ctx, a, a.words[0]);
                     }
                     ctx.out << dumpTree(*p).dump() << std::endl;
                 });
    r.addCommand("sounds", "sounds",
                 "prints the sound log since the last sounds: \"sound <ms> start|stop|end <name> pos=<ms> "
                 "x<repeats>\"",
                 [](Context& ctx, const Args&) {
                     const auto& entries = ctx.audio().log();
                     std::size_t& printed = soundsPrinted(ctx);
                     // A log shorter than the count has begun anew, so printing starts from its
                     // first entry. Otherwise, with 3 printed and 5 in the log, entries 3 and 4
                     // come out and the count becomes 5.
                     if (printed > entries.size()) printed = 0;
                     for (std::size_t i = printed; i < entries.size(); ++i)
                         ctx.out << "sound " << SilentAudio::formatEntry(entries[i]) << "\n";
                     ctx.out.flush();
                     printed = entries.size();
                 });

    // Screenshots asked for before the start are taken while the splash is up.
    r.addStarted([](Context& ctx) {
        std::vector<Shot> shots;
        // The list is emptied before the first shot is taken, so an error in one of them does not
        // leave the others queued for a later start.
        shots.swap(pendingShots(ctx));
        for (const Shot& shot : shots) takeShot(ctx, shot);
    });

    r.addState([](Context& ctx, nlohmann::json& s) {
        // Before the shell is built none of these keys is added, so a lookup of one finds nothing
        // and matches the word "absent".
        if (!ctx.gameClient) return;
        GameClient& shell = *ctx.gameClient;
        const InputInterface& input = shell.inputInterface();
        // Written as 1 and 0 in button order, so an index in a state path is the control button's
        // index.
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
            // The frame of status_mc is what the button shows. 0 stands for a button that has no
            // such child at the moment.
            const Picture* status = b->child("status_mc");
            looks.push_back(status ? status->currentFrame() : 0);
        }
        s["ctrlBtnsLook"] = looks;
        nlohmann::json sounds = nlohmann::json::array();
        for (const SoundManager::Entry& e : SoundManager::registered())
            sounds.push_back({{"key", e.key},
                              {"name", e.name},
                              {"looping", e.looping},
                              {"isPlaying", e.isPlaying},
                              {"currentPosition", e.currentPosition}});
        s["sounds"] = sounds;
        s["playerSettings"] = shell.settings().values().toJson();
        const SessionFigures& f = shell.session();
        // The playing time is worked out against the virtual clock, so it follows the advances of
        // the script and not real time.
        s["session"] = {{"playedMs", f.playedMs(ctx.loop().nowMs())},
                        {"games", f.games()},
                        {"staked", f.staked()},
                        {"won", f.won()},
                        {"net", f.net()}};
        // A panel counts as open as long as its object exists; its visibility is not looked at.
        s["panels"] = {{"settings", shell.settingsPanel() != nullptr},
                       {"session", shell.sessionPanel() != nullptr},
                       {"realityCheck", shell.realityCheck() != nullptr}};
        s["realityCheckDueMs"] = shell.realityCheckDueMs();
        // The mark may not exist, and the test in front makes that false instead of a null access.
        s["muteMark"] = shell.muteMark() && shell.muteMark()->visible();
        s["audioMuted"] = SoundManager::audio().muted();
        s["timers"] = {{"intervals", shell.intervalsHolder().intervalNames()},
                       {"timeouts", shell.intervalsHolder().timeoutNames()}};
        // The page writes its own keys into the same top-level object. It comes last here, so a
        // page key with a name used above replaces that value.
        if (Page* page = shell.pageLoader().current()) {
            s["page"] = page->pageName();
            page->writeState(s);
        } else {
            // The key is present with a null value, so with no page an expectation must say null;
            // "absent" does not match.
            s["page"] = nullptr;
        }
    });
}

} // namespace tav::scenario
