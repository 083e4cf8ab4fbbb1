/*
 * Builds the options in layers: built-in defaults, then environment variables, then arguments. The
 * options object is filled with the first two before its fields are bound to the parser, so an
 * argument simply overwrites what is there. Values that need a further check or a "was it given"
 * test go through local variables and are copied after parsing. Whatever ends the program early
 * returns nothing, with the exit code and text set.
 */
#include "platform/sdl/ProgramOptions.h"

#include "platform/Services.h"
#include "platform/sdl/ControlKeyMap.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tav {

namespace {

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// The installed art beside the program (PREFIX/games/tavrenne and
// PREFIX/share/games/tavrenne), else the source tree's art of a build.
std::string defaultArtDir() {
    std::error_code ec;
    // On Linux this link names the running binary, whatever folder it was started from. Where it
    // cannot be read, ec is set and the built-in folder is used.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "games" / "tavrenne";
        // Looks for the lobby subfolder, so an unrelated or empty share folder is not taken for
        // the art.
        if (std::filesystem::is_directory(installed / "lobby", ec)) return installed.string();
    }
    return TAVRENNE_DEFAULT_ART_DIR;
}

bool parseSide(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be a number: "720px" stops before the end and fails, as do "0" and
    // 16385. Note that out may already be overwritten when this returns false.
    return ec == std::errc() && p == s.data() + s.size() && out >= 1 && out <= 16384;
}

} // namespace

// Splits at the first x, so "1280x720x2" fails on its second half, "720x2". Both sides are parsed
// into locals, which leaves w and h untouched on failure.
bool ProgramOptions::parseWindowSize(const std::string& text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int pw = 0, ph = 0;
    if (!parseSide(std::string_view(text).substr(0, x), pw) ||
        !parseSide(std::string_view(text).substr(x + 1), ph))
        return false;
    w = pw;
    h = ph;
    return true;
}

std::optional<ProgramOptions> ProgramOptions::parse(const std::vector<std::string>& args, int& exitCode,
                                                    std::string& output) {
    ProgramOptions o;
    o.timeServer = envOr("TAVRENNE_TIME_SERVER", kDefaultTimeServerUrl);
    const std::string artDefault = defaultArtDir();
    o.artDir = envOr("TAVRENNE_ART_DIR", artDefault);

    CLI::App app{"Tavrenne: six slot titles, a gamble room and a cards bonus, played for credits that never "
                 "leave this computer.",
                 "tavrenne"};
    app.set_version_flag("--version", std::string("tavrenne ") + TAVRENNE_VERSION);
    app.add_option("--data-dir", o.dataDir,
                   "Folder of the saved state (properties.db) and the log file tavrenne.log "
                   "[default: the user's preference folder for Tavrenne]");
    app.add_option("--time-server", o.timeServer,
                   "Address of the time server [default: $TAVRENNE_TIME_SERVER or " +
                       std::string(kDefaultTimeServerUrl) + "]");
    std::string window;
    app.add_option("--window", window, "Window size as WxH [default: 1280x720]");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    app.add_flag("--mute", o.mute, "Start with the sound off");
    app.add_flag("--quit-after-lobby", o.quitAfterLobby,
                 "Quit by itself as soon as the lobby is on screen (a smoke test of an installation)");
    int notification = 0;
    auto* fromNote =
        app.add_option("--from-notification", notification,
                       "Start as if opened from the bonus notification with this id (1101, 1102)");
    app.add_option("--art-dir", o.artDir,
                   "Folder of the art library [default: $TAVRENNE_ART_DIR or " + artDefault + "]");
    std::uint64_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random generator, for reproducible play");
    app.footer(ControlKeyMap::describe() +
               "\nMouse or touch: press and release a button on the same place to tap it.");

    // CLI11 takes a vector of arguments last first and without the program name. {"tavrenne",
    // "--seed", "5"} becomes {"5", "--seed"}, the name having been at the end after reversing.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    if (!reversed.empty()) reversed.pop_back(); // the program name
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version, with exit code 0, so the code decides which
        // of the two texts is passed on.
        std::ostringstream out, err;
        exitCode = app.exit(e, out, err);
        output = exitCode == 0 ? out.str() : err.str();
        return std::nullopt;
    }
    // With no --window the text is empty and the default size stays.
    if (!window.empty() && !parseWindowSize(window, o.windowWidth, o.windowHeight)) {
        exitCode = 2;
        output = "--window: expected WxH, for example 1280x720, not \"" + window + "\"\n";
        return std::nullopt;
    }
    // The counts tell an option that was given from one left out, so --seed 0 is a real seed and
    // not the absence of one.
    if (fromNote->count() > 0) o.fromNotification = notification;
    if (seedOpt->count() > 0) o.seed = seed;
    exitCode = 0;
    return o;
}

} // namespace tav
