#include "HeadlessServices.h"

#include "state/Common.h"

namespace tav::test {

HeadlessServices::HeadlessServices(const Options& options)
    : wallClock(loop, options.startUnixMs), random(options.seed), log(options.echoLog) {
    if (options.withStorageDir) storage = std::make_unique<TempDir>("tavrenne-storage");
    services.loop = &loop;
    services.wallClock = &wallClock;
    services.random = &random;
    services.log = &log;
    if (storage) services.storageDir = storage->str();
    services.timeServerUrl = kDefaultTimeServerUrl;
    previous_ = tav::hasServices() ? &tav::services() : nullptr;
    installServices(&services);
    Common::resetForRestart();
}

HeadlessServices::~HeadlessServices() {
    Common::resetForRestart();
    installServices(previous_);
}

} // namespace tav::test
