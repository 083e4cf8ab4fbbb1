#pragma once
// Headless services for the store and clock tests: the shared headless set with
// a fresh storage folder, plus a scripted time server.

#include "HeadlessServices.h"
#include "platform/headless/ScriptedHttpClient.h"

#include <algorithm>
#include <string>

namespace tav::test {

struct StoreTestServices : HeadlessServices {
    ScriptedHttpClient http{loop};

    StoreTestServices() : HeadlessServices(Options{.withStorageDir = true}) {
        services.http = &http;
        services.timeServerUrl = "http://time.test/";
    }

    const std::filesystem::path& dir() const { return storage->path(); }

    std::size_t logCount(const std::string& fragment) const {
        auto lines = log.lines();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
};

} // namespace tav::test
