#pragma once
// Headless services for the store and clock tests: virtual loop, in-memory log,
// scripted time server and a fresh storage folder.

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/headless/ScriptedHttpClient.h"
#include "platform/headless/VirtualLoop.h"

#include <algorithm>
#include <string>

namespace tav::test {

struct StoreTestServices {
    VirtualLoop loop;
    MemoryLogSink log;
    LoopWallClock wallClock{loop, 0};
    ScriptedHttpClient http{loop};
    TempDir dir{"tavrenne-store"};
    Services services;

    StoreTestServices() {
        services.loop = &loop;
        services.log = &log;
        services.wallClock = &wallClock;
        services.http = &http;
        services.storageDir = dir.str();
        services.timeServerUrl = "http://time.test/";
        installServices(&services);
    }
    ~StoreTestServices() { installServices(nullptr); }

    std::size_t logCount(const std::string& fragment) const {
        auto lines = log.lines();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
};

} // namespace tav::test
