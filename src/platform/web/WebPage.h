#pragma once
// The page around the game's canvas (web/index.html and library.js): what the game asks of it
// and tells it.

#include <string>

namespace tav::webpage {

// Installs the first-gesture handling: the first tap, click or key resumes the audio context,
// and a tap on a touch screen asks for full screen and a landscape lock where allowed.
void install();

enum class Audio { None, Suspended, Running };
// The state of the sound's audio context (suspended until the first gesture, as browsers ask).
Audio audioState();
// Whether the player has tapped, clicked or pressed a key since the page loaded.
bool gestured();

// Whether this page may play (tablock.js): one game per browser, as one per data folder on the
// desktop. Two pages of one origin share its storage; a second one opens and writes nothing.
enum class GameLock {
    Asking,    // the pages are still asking each other
    Ours,      // this page plays
    Elsewhere, // another page (tab, window) of this browser plays
};
GameLock gameLock();

// The time server's address: the page's "timeserver" parameter, else "/" of its own origin.
std::string timeServerUrl();

// Tells the page a step of the start ("frame": the first frame is on the canvas, "ready": the
// lobby is on screen, ...) with a figure in milliseconds; the page's Module.onGameReport gets it.
void report(const char* what, double value);

} // namespace tav::webpage
