/*
 * Wraps the page's C functions in typed calls: integer codes become enums or booleans, and the
 * time server's address is copied out of a local buffer.
 */
#include "platform/web/WebPage.h"

extern "C" {
void tav_page_install();
int tav_page_audio_state();
int tav_page_gestured();
int tav_page_game_lock();
int tav_page_time_server(char* out, int size);
void tav_page_report(const char* what, double value);
}

namespace tav::webpage {

void install() {
    tav_page_install();
}

Audio audioState() {
    switch (tav_page_audio_state()) {
    case 1:
        return Audio::Suspended;
    case 2:
        return Audio::Running;
    default:
        return Audio::None;
    }
}

bool gestured() {
    return tav_page_gestured() != 0;
}

GameLock gameLock() {
    switch (tav_page_game_lock()) {
    case 0:
        return GameLock::Asking;
    case 1:
        return GameLock::Ours;
    // An unexpected code counts as another page playing, so it cannot yield Ours.
    default:
        return GameLock::Elsewhere;
    }
}

std::string timeServerUrl() {
    // Zero-filled, so the result is an empty string if the page writes nothing.
    char text[2048] = {};
    tav_page_time_server(text, sizeof text);
    return text;
}

void report(const char* what, double value) {
    tav_page_report(what, value);
}

} // namespace tav::webpage
