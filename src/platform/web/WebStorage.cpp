/*
 * Connects the storage service to the page's JavaScript through C functions; until open() has run,
 * state() answers Loading without asking the script, and written() passes nothing on.
 */
#include "platform/web/WebStorage.h"

#include <utility>

extern "C" {
void tav_storage_open(const char* dir);
int tav_storage_state();
int tav_storage_reason(char* out, int size);
void tav_storage_written();
int tav_storage_keeps();
}

namespace tav {

WebStorage::WebStorage(std::string dir) : dir_(std::move(dir)) {}

void WebStorage::open() {
    if (opened_) return;
    opened_ = true;
    tav_storage_open(dir_.c_str());
}

WebStorage::State WebStorage::state() const {
    if (!opened_) return State::Loading;
    switch (tav_storage_state()) {
    case 0:
        return State::Loading;
    case 1:
        return State::Ready;
    // Any number other than 0 and 1, a negative one included, counts as unavailable.
    default:
        return State::Unavailable;
    }
}

std::string WebStorage::unavailableReason() const {
    switch (state()) {
    case State::Ready:
        return {};
    case State::Loading:
        return "the browser's storage is still loading";
    case State::Unavailable:
        break;
    }
    // The zeroed buffer keeps text[0] at 0 if the script writes nothing, which selects the general
    // sentence below.
    char text[512] = {};
    tav_storage_reason(text, sizeof text);
    return text[0] ? std::string(text) : std::string("the browser's storage cannot be used");
}

void WebStorage::written() {
    if (opened_) tav_storage_written();
}

int WebStorage::keeps() const {
    return tav_storage_keeps();
}

} // namespace tav
