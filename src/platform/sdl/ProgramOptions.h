#pragma once
// The game program's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tav {

struct ProgramOptions {
    std::string dataDir;    // empty: the user's preference folder for Tavrenne
    std::string timeServer; // the time server's address
    std::string artDir;     // the art library folder
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool mute = false;
    bool quitAfterLobby = false;         // quit once the lobby has reached the screen (smoke tests)
    std::optional<int> fromNotification; // started by a click on this notification
    std::optional<std::uint64_t> seed;   // the direct generator's seed, for reproducible play

    // Parses argv. Defaults: time server from $TAVRENNE_TIME_SERVER or the
    // loopback address; art folder from $TAVRENNE_ART_DIR or the built-in one.
    // Returns nothing and sets exitCode and output when the program should end
    // at once (--help, --version, bad arguments); output goes to stdout when
    // exitCode is 0, else to stderr.
    static std::optional<ProgramOptions> parse(const std::vector<std::string>& args, int& exitCode,
                                               std::string& output);

    // "1280x720" (also "1280X720"): both sides from 1 to 16384.
    static bool parseWindowSize(const std::string& text, int& w, int& h);
};

} // namespace tav
