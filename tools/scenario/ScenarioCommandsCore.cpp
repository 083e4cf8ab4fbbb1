// The driver's own commands: platform set-up, the store, start and restart,
// time, notifications, state and expectations.
#include "scenario/ScenarioCommands.h"

#include "app/PropertiesHolder.h"
#include "app/clock/SyncTimer.h"

#include <iostream>

namespace tav::scenario {
namespace {

// C-style escapes in a script text: \n \r \t \\; the text "" alone is the empty text.
std::string unescape(const std::string& text) {
    // The test is on the whole text: quotes inside a longer text are copied, so a"" stays three
    // characters.
    if (text == "\"\"") return {};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to pair with, so it falls to the else branch and
        // is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Called first in a handler, so that a script with its commands in the wrong order stops with the
// command's name before anything is touched.
void requireRunning(const Context& ctx, const Args& a) {
    if (!ctx.running()) throw ScriptError(a.command + ": the application is not running (use start)");
}

// The counterpart of requireRunning, for settings that must be in place when the application is
// built.
void requireStopped(const Context& ctx, const Args& a) {
    if (ctx.running()) throw ScriptError(a.command + ": only before start");
}

// Saves are printed from the store's write completions, each with the name and value it wrote
// (other keys' writes may be in flight beside it); the numbering goes on across restarts.
bool g_printSaves = false;
// Counts printed saves, not writes: while print-saves is off no handler runs, so those saves leave
// no gap in the numbers.
int g_saveSeq = 0;

// Called both from the started hook and from print-saves on. The handler is assigned, not added,
// so a second call still prints each save once. It keeps a reference to ctx, which must outlive
// it.
void subscribeSaves(Context& ctx) {
    if (!g_printSaves) return;
    PropertiesHolder::instance().onWritten = [&ctx](const std::string& name, const std::string& value) {
        if (name != TavrenneAndroid::TERMINAL_DATA_PROPERTY) return;
        ctx.out << "save " << ++g_saveSeq << " " << value << std::endl;
    };
}

} // namespace

// The handlers capture nothing and get the context when they run, so a registry filled once serves
// run after run. What must outlast a single command is kept in the context or in the two save
// variables above.
void registerCore(Registry& r) {
    r.addCommand("data-dir", "data-dir PATH", "the folder of properties.db (relative: under --scratch)",
                 [](Context& ctx, const Args& a) {
                     requireStopped(ctx, a);
                     std::filesystem::path p = a.word(0, "PATH");
                     ctx.dataDir = p.is_absolute() ? p : ctx.scratch / p;
                 });
    r.addCommand("screen", "screen W H", "the device's full-screen size (may be portrait)",
                 [](Context& ctx, const Args& a) {
                     ctx.screen().setSize(static_cast<int>(a.integer(0, "W")),
                                          static_cast<int>(a.integer(1, "H")));
                 });
    r.addCommand(
        "seed", "seed N", "seed of the direct random generator, from the next start",
        [](Context& ctx, const Args& a) { ctx.seed = static_cast<std::uint64_t>(a.integer(0, "N")); });
    // The script gives seconds and the context takes milliseconds: wall-clock 100 sets 100000, the
    // unit that wallClockMs shows in the state.
    r.addCommand("wall-clock", "wall-clock UNIX_SECONDS", "sets the wall clock (UTC); it moves with the loop",
                 [](Context& ctx, const Args& a) { ctx.setWallClock(a.integer(0, "UNIX_SECONDS") * 1000); });
    r.addCommand("time-server", "time-server BODY",
                 "the scripted time server answers BODY (escapes \\n \\r \\t; \"\" is empty)",
                 [](Context& ctx, const Args& a) {
                     // A scripted server already in place is kept and just gets the new answer.
                     // Without one it must be set up first, because the next line uses the pointer
                     // unchecked.
                     if (!ctx.scriptedHttp()) ctx.useScriptedTimeServer();
                     ctx.scriptedHttp()->answer(unescape(a.rest));
                 });
    r.addCommand("time-server-fail", "time-server-fail TEXT CODE", "the scripted time server fails",
                 [](Context& ctx, const Args& a) {
                     if (a.words.size() < 2) throw ScriptError("time-server-fail: usage TEXT CODE");
                     // CODE is the last word, however many come before it, so TEXT may contain
                     // blanks.
                     const long code = static_cast<long>(a.integer(a.words.size() - 1, "CODE"));
                     // Searched from the end because TEXT may hold the same digits: for "error 500
                     // 500" the cut falls before the second 500 and leaves "error 500 " with its
                     // blank.
                     const std::string text = a.rest.substr(0, a.rest.rfind(a.words.back()));
                     // Finds the last character to keep, so the blanks between TEXT and CODE go
                     // while those inside TEXT stay.
                     const auto end = text.find_last_not_of(" \t");
                     if (!ctx.scriptedHttp()) ctx.useScriptedTimeServer();
                     // TEXT goes through the same escapes as a body, so "" before the code means a
                     // failure with an empty text.
                     ctx.scriptedHttp()->fail(
                         unescape(end == std::string::npos ? "" : text.substr(0, end + 1)), code);
                 });
    r.addCommand("time-server-url", "time-server-url URL",
                 "a real time server (over libcurl), from the next start", [](Context& ctx, const Args& a) {
                     requireStopped(ctx, a);
                     ctx.useRealTimeServer(a.word(0, "URL"));
                 });
    r.addCommand("start", "start", "builds the application and runs what is due now",
                 [](Context& ctx, const Args&) { ctx.start(); });
    r.addCommand("restart", "restart",
                 "ends the run (class-wide objects too) and starts again on the same folder",
                 [](Context& ctx, const Args& a) {
                     requireRunning(ctx, a);
                     ctx.restart();
                 });
    r.addCommand("advance", "advance MS", "moves the virtual clock on, running everything that falls due",
                 [](Context& ctx, const Args& a) { ctx.loop().advance(a.duration(0, "MS")); });
    r.addCommand("activate", "activate", "the application is activated (focus gained, resumed)",
                 [](Context& ctx, const Args& a) {
                     requireRunning(ctx, a);
                     ctx.screen().activate();
                     ctx.settle();
                 });
    r.addCommand(
        "window", "window hidden|shown",
        "the game goes out of the player's sight (minimised, a web page behind others) or comes back",
        [](Context& ctx, const Args& a) {
            requireRunning(ctx, a);
            const std::string& how = a.word(0, "hidden|shown");
            // Checked before use because the next line takes anything but shown as hidden: a slip
            // such as "show" would otherwise hide the game without a word.
            if (how != "hidden" && how != "shown") throw ScriptError("window: hidden or shown");
            ctx.screen().visibilityChanged(how == "shown");
            ctx.settle();
        });
    r.addCommand("store-get", "store-get KEY", "prints KEY=VALUE from the store file, or KEY absent",
                 [](Context& ctx, const Args& a) {
                     const std::string& key = a.word(0, "KEY");
                     // An empty value and a missing key stay apart: the first prints "KEY=", the
                     // second "KEY absent".
                     auto v = ctx.storeGet(key);
                     if (v) {
                         ctx.out << key << "=" << *v << std::endl;
                     } else {
                         ctx.out << key << " absent" << std::endl;
                     }
                 });
    r.addCommand("store-set", "store-set KEY VALUE", "writes straight into the store file (\"\" is empty)",
                 [](Context& ctx, const Args& a) {
                     const std::string& key = a.word(0, "KEY");
                     // Cut from the raw line instead of the split words, so blanks inside the
                     // value survive. KEY is the first word, so the first match is the key itself
                     // even if the value repeats it.
                     std::string value = a.rest.substr(a.rest.find(key) + key.size());
                     const auto first = value.find_first_not_of(" \t");
                     // With nothing after KEY the value is empty, so a bare "store-set KEY" writes
                     // the empty text just as "" does.
                     value = first == std::string::npos ? "" : value.substr(first);
                     // Escapes are not decoded here, unlike in the time server's texts: \n is
                     // stored as a backslash and an n.
                     ctx.storeSet(key, value == "\"\"" ? "" : value);
                 });
    r.addCommand("state", "state", "prints the state as one JSON object",
                 [](Context& ctx, const Args&) { ctx.out << ctx.state().dump() << std::endl; });
    r.addCommand("expect", "expect KEY VALUE",
                 "checks a state value (dotted path; VALUE as JSON or plain text; absent = no such key)",
                 [](Context& ctx, const Args& a) {
                     const std::string& key = a.word(0, "KEY");
                     std::string value = a.rest.substr(a.rest.find(key) + key.size());
                     const auto first = value.find_first_not_of(" \t");
                     value = first == std::string::npos ? "" : value.substr(first);
                     // An empty text has to be written as "", which is not empty at this point; a
                     // bare key is taken as a slip in the script.
                     if (value.empty()) throw ScriptError("expect: missing VALUE");
                     // Kept in a named variable because findPath returns a pointer that is used
                     // until the end of the handler; searching a temporary would leave it
                     // dangling.
                     const nlohmann::json s = ctx.state();
                     const nlohmann::json* actual = findPath(s, key);
                     // The pointer is null when the path leads nowhere, and matches must get it
                     // even so, since "absent" is a value a script may expect. A mismatch goes to
                     // ctx.fail; ScriptError is kept for wrong usage.
                     if (!matches(actual, value))
                         ctx.fail("expect " + key + ": expected " + value + ", actual " +
                                  (actual ? actual->dump() : std::string("absent")));
                 });
    r.addCommand("log", "log", "prints the debug log lines written since the last log",
                 [](Context& ctx, const Args&) {
                     const auto lines = ctx.log().lines();
                     // logPrinted is the index of the first line not yet printed. If it lies past
                     // the end, the log has become shorter since, so printing starts over: with 40
                     // printed and 5 lines now, all 5 come out.
                     if (ctx.logPrinted > lines.size()) ctx.logPrinted = 0;
                     for (std::size_t i = ctx.logPrinted; i < lines.size(); ++i)
                         ctx.out << "log " << lines[i] << "\n";
                     ctx.out.flush();
                     ctx.logPrinted = lines.size();
                 });
    r.addCommand(
        "notify", "notify [CHIPS]",
        "a notification arrives while the application runs, with extra data chips = CHIPS "
        "(a JSON value; none: no chips); before start it arrives right after the construction",
        [](Context& ctx, const Args& a) {
            // The extra data starts as an empty object, so without CHIPS the notice has no "chips"
            // key at all, which differs from a chips value of null.
            NotificationNotice notice{TavrenneAndroid::WEDNESDAY_NOTIFICATION_ID, nlohmann::json::object()};
            if (!a.words.empty()) {
                // The last argument turns parse exceptions off: bad JSON comes back as discarded
                // and the word is used as a string. So 500 becomes a number and abc the text
                // "abc".
                nlohmann::json chips = nlohmann::json::parse(a.words[0], nullptr, false);
                notice.extra["chips"] = chips.is_discarded() ? nlohmann::json(a.words[0]) : chips;
            }
            if (!ctx.running()) {
                // The flag tells the two kinds of queued notice apart: false for one that arrives,
                // true for one the application is opened from.
                ctx.queuedNotices.push_back({false, notice});
                return;
            }
            ctx.notifications().deliverReceived(notice);
            ctx.settle();
        });
    r.addCommand("open-notification", "open-notification ID [CHIPS]",
                 "the application is opened from notification ID, with its scheduled extra data (the "
                 "data the application schedules it with when nothing is scheduled yet) or chips = CHIPS; "
                 "before start it is the launch itself",
                 [](Context& ctx, const Args& a) {
                     const int id = static_cast<int>(a.integer(0, "ID"));
                     NotificationNotice notice{id, nlohmann::json::object()};
                     auto it = ctx.notifications().scheduled().find(id);
                     // The sources are tried in order: CHIPS from the script, then the data
                     // scheduled under this ID, then the application's usual data. CHIPS replaces
                     // the scheduled data as a whole; the two are not merged.
                     if (a.words.size() > 1) {
                         nlohmann::json chips = nlohmann::json::parse(a.words[1], nullptr, false);
                         notice.extra["chips"] = chips.is_discarded() ? nlohmann::json(a.words[1]) : chips;
                     } else if (it != ctx.notifications().scheduled().end()) {
                         notice.extra = it->second.extra;
                     } else if (nlohmann::json usual = TavrenneAndroid::notificationExtra(id);
                                !usual.is_null()) {
                         // For an ID without usual data this branch is skipped and the extra data
                         // stays an empty object.
                         notice.extra = std::move(usual); // not scheduled yet: a fresh install
                     }
                     if (!ctx.running()) {
                         ctx.queuedNotices.push_back({true, notice});
                         return;
                     }
                     ctx.notifications().deliverOpened(notice);
                     ctx.settle();
                 });
    r.addCommand("echo", "echo TEXT", "prints TEXT",
                 [](Context& ctx, const Args& a) { ctx.out << a.rest << std::endl; });
    r.addCommand("print-saves", "print-saves on|off", "prints \"save N RECORD\" for every completed save",
                 [](Context& ctx, const Args& a) {
                     const std::string& v = a.word(0, "on|off");
                     if (v != "on" && v != "off") throw ScriptError("print-saves: on or off");
                     g_printSaves = v == "on";
                     // Before start the flag alone is set, and the started hook below installs the
                     // handler once there is a run.
                     if (g_printSaves && ctx.running()) subscribeSaves(ctx);
                     if (!g_printSaves && ctx.running()) PropertiesHolder::instance().onWritten = nullptr;
                 });

    // Runs for each start, so printing switched on earlier goes on after a restart; with the flag
    // off it does nothing.
    r.addStarted([](Context& ctx) { subscribeSaves(ctx); });

    // Works without an application too: each use of ctx.app is guarded, so state and expect can be
    // used before start. Some keys are then left out and others hold a plain value such as "none".
    r.addState([](Context& ctx, nlohmann::json& s) {
        s["isStarted"] = ctx.app && ctx.app->isStarted();
        // Indexed by the number of the application's step, so the names must stand in the order of
        // that enumeration. A step added there needs its name here, or the lookup reads the wrong
        // name or runs past the end.
        static const char* steps[] = {"readingMarker", "writingMarker", "readingRecord", "waitingForValues",
                                      "started"};
        s["startup"] = ctx.app ? steps[static_cast<int>(ctx.app->step())] : "none";
        // Left out when there is no preloader, so a script can check for that with "expect
        // splashStatus absent".
        if (ctx.app && ctx.app->clientPreloader()) s["splashStatus"] = ctx.app->clientPreloader()->status();
        s["loopMs"] = ctx.loop().nowMs();
        s["wallClockMs"] = ctx.wallClock().unixMs();
        const auto record = ctx.storeGet(TavrenneAndroid::TERMINAL_DATA_PROPERTY);
        // A record missing from the store gives JSON null while the key stays, so a script tests
        // it with "expect savedRecord null", not with absent.
        s["savedRecord"] = record ? nlohmann::json(*record) : nlohmann::json(nullptr);
        const auto marker = ctx.storeGet(TavrenneAndroid::NOTIFICATIONS_DATA_PROPERTY);
        s["notificationsMarker"] = marker ? nlohmann::json(*marker) : nlohmann::json(nullptr);
        if (ctx.app && ctx.app->isStarted()) s["serverTime"] = SyncTimer::sharedInstance().time();
        nlohmann::json notes = nlohmann::json::object();
        // Keyed by ID as text, so a dotted path reaches one field, as in notifications.3.title for
        // ID 3. These are the entries of the recorded service; the desktop service reports its own
        // under desktopNotifications.
        for (const auto& [id, req] : ctx.notifications().scheduled()) {
            notes[std::to_string(id)] = {{"firstFireInSeconds", req.firstFireInSeconds},
                                         {"repeatSeconds", req.repeatSeconds},
                                         {"weekday", req.weekday},
                                         {"utcHour", req.utcHour},
                                         {"utcMinute", req.utcMinute},
                                         {"title", req.title},
                                         {"text", req.text},
                                         {"action", req.action},
                                         {"extra", req.extra},
                                         {"sound", req.sound},
                                         {"option", req.option}};
        }
        s["notifications"] = notes;
        s["notificationScheduleCount"] = ctx.notifications().scheduleCount();
    });
}

} // namespace tav::scenario
