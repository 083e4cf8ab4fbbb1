// The saved notification schedule (notifications.json in the storage folder)
// on any bytes: the desktop service loads it, delivers a launch from a
// notification, fires what falls due over a few minutes and rewrites the
// file when the game cancels and schedules anew. An unreadable file is dropped, never a failure;
// what the service writes back it reads again as the same schedule.
#include "FuzzCheck.h"
#include "HeadlessServices.h"
#include "platform/desktop/DesktopNotificationService.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tav;

namespace {

test::HeadlessServices& env() {
    static test::HeadlessServices services(test::HeadlessServices::Options{.withStorageDir = true});
    return services;
}

NotificationRequest weekly() {
    NotificationRequest r;
    r.id = 1101;
    r.firstFireInSeconds = 3600;
    r.repeatSeconds = 604800;
    r.weekday = 2;
    r.utcHour = 10;
    r.title = "Bonus is ready!";
    r.text = "Click to get bonus";
    r.action = "OK";
    r.extra = nlohmann::json{{"chips", 1000}};
    r.sound = "empty.wav";
    r.option = 1;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::HeadlessServices& e = env();
    const std::string dir = e.storage->str();
    const std::string file = dir + "/" + DesktopNotificationService::kFileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int notices = 0;
    std::size_t loaded = 0;
    {
        DesktopNotificationService service(dir, e.loop, e.wallClock, nullptr);
        loaded = service.entries().size();
        service.setLaunchNotification(1101);
        // A firing at most once a second per entry over the five minutes, and the launch.
        const int bound = static_cast<int>(loaded) * 301 + 1;
        auto count = [&](const NotificationNotice&) {
            ++notices;
            FUZZ_CHECK(notices <= bound, "notifications fire without end");
        };
        FUZZ_CHECK(service.initialize(count, count), "initialize");
        e.loop.runUntilIdle();
        e.loop.advance(5 * DesktopNotificationService::kRecheckMs); // a few checks of what is due
        // As the game reschedules: everything cancelled, then scheduled anew.
        FUZZ_CHECK(service.cancelAll(), "cancel");
        FUZZ_CHECK(service.schedule(weekly()), "schedule");
        FUZZ_CHECK(service.entries().size() == 1, "only what was scheduled after the cancel");
    }
    // What was written reads back as the same schedule.
    DesktopNotificationService again(dir, e.loop, e.wallClock, nullptr);
    const auto& entries = again.entries();
    FUZZ_CHECK(entries.size() == 1 && entries[0].request.id == 1101 &&
                   entries[0].request.title == "Bonus is ready!" &&
                   entries[0].request.repeatSeconds == 604800 && entries[0].request.extra == weekly().extra,
               std::string(reinterpret_cast<const char*>(data), size));
    e.log.clear();
    return 0;
}
