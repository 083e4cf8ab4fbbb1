/*
 * Gathers the headless loop, clock, random source and log into one services record, then opens a
 * run on it, which restartRun can replace.
 */
#include "HeadlessServices.h"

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
    run_.emplace(services);
}

HeadlessServices::~HeadlessServices() = default;

// The services behind the run stay, so clock, random state and storage folder carry over.
void HeadlessServices::restartRun() {
    run_.reset();
    run_.emplace(services);
}

} // namespace tav::test
