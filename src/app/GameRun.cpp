/*
 * Services go in before any object is made, and the saved values are made at once.
 */
#include "app/GameRun.h"

#include "app/StoredValues.h"

namespace tav {

GameRun::Installation::Installation(Services* services) : installed_(services != nullptr) {
    if (!installed_) return;
    // With nothing installed before, null is remembered, so the destructor puts that empty state
    // back.
    previous_ = hasServices() ? &tav::services() : nullptr;
    installServices(services);
}

GameRun::Installation::~Installation() {
    if (installed_) installServices(previous_);
}

GameRun::GameRun(Art art) : installation_(nullptr) {
    if (art == Art::Own) art_.emplace();
    saved_.get([] { return new StoredValues(); });
}

GameRun::GameRun(Services& services) : installation_(&services) {
    art_.emplace();
    saved_.get([] { return new StoredValues(); });
}
GameRun::~GameRun() = default;

} // namespace tav
