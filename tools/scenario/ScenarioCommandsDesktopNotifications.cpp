// Notifications as the desktop game has them: from `desktop-notifications` on, every
// start uses the desktop notification service with its schedule, firings and their
// redemption in the data folder (on the virtual clock and the wall clock that moves
// with it), instead of the recorded one. Launches from a notification, openings of
// the running game from one, the files themselves and the service's state.
#include "scenario/ScenarioCommands.h"

#include "platform/desktop/DesktopNotificationService.h"

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tav::scenario {
namespace {

// The service of the current run, kept in the run's area data.
struct DesktopRun {
    std::shared_ptr<DesktopNotificationService> service;
    int shown = 0; // notifications shown to the user in this run
};

constexpr const char* kKey = "desktopNotifications";

DesktopRun* run(Context& ctx) {
    auto it = ctx.areaData.find(kKey);
    return it == ctx.areaData.end() ? nullptr : std::any_cast<std::shared_ptr<DesktopRun>>(it->second).get();
}

// A file of the data folder named by a plain file name (no folders).
std::filesystem::path dataFile(Context& ctx, const Args& a) {
    const std::string& name = a.word(0, "NAME");
    if (name.find('/') != std::string::npos || name == "." || name == ".." || name.empty())
        throw ScriptError(a.command + ": NAME must be a file name of the data folder");
    return ctx.dataDir / name;
}

} // namespace

void registerDesktopNotifications(Registry& r) {
    r.addCommand("desktop-notifications", "desktop-notifications",
                 "from the next start on, the desktop notification service keeps the schedule in the data "
                 "folder (notifications.json) and fires on the wall clock",
                 [](Context& ctx, const Args& a) {
                     if (ctx.running()) throw ScriptError(a.command + ": before start");
                     ctx.desktopNotifications = true;
                 });
    r.addCommand(
        "launch-from-notification", "launch-from-notification ID",
        "the next start (or restart) is opened from notification ID (tavrenne --from-notification ID)",
        [](Context& ctx, const Args& a) {
            if (!ctx.desktopNotifications) throw ScriptError(a.command + ": after desktop-notifications");
            ctx.launchFromNotification = static_cast<int>(a.integer(0, "ID"));
        });
    r.addCommand("open-from-notification", "open-from-notification ID",
                 "the running game is opened from notification ID (a later start handed it over)",
                 [](Context& ctx, const Args& a) {
                     DesktopRun* d = run(ctx);
                     if (!d) throw ScriptError(a.command + ": no desktop notification service runs");
                     d->service->openedFrom(static_cast<int>(a.integer(0, "ID")));
                     ctx.settle();
                 });
    r.addCommand("data-file-remove", "data-file-remove NAME", "removes the file NAME of the data folder",
                 [](Context& ctx, const Args& a) {
                     std::error_code ec;
                     std::filesystem::remove(dataFile(ctx, a), ec);
                 });
    r.addCommand("data-file-write", "data-file-write NAME TEXT",
                 "writes TEXT (the rest of the line) as the file NAME of the data folder",
                 [](Context& ctx, const Args& a) {
                     const std::filesystem::path path = dataFile(ctx, a);
                     const std::string& name = a.word(0, "NAME");
                     std::string text =
                         a.rest.size() > name.size() ? a.rest.substr(a.rest.find(name) + name.size()) : "";
                     if (!text.empty() && text.front() == ' ') text.erase(0, 1);
                     std::filesystem::create_directories(ctx.dataDir);
                     std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
                 });
    r.addSetup([](Context& ctx) {
        if (!ctx.desktopNotifications) return;
        auto d = std::make_shared<DesktopRun>();
        DesktopRun* raw = d.get();
        d->service = std::make_shared<DesktopNotificationService>(
            ctx.dataDir.string(), ctx.loop(), ctx.wallClock(),
            [raw](const std::string&, const std::string&) { ++raw->shown; });
        if (ctx.launchFromNotification) d->service->setLaunchNotification(*ctx.launchFromNotification);
        ctx.launchFromNotification.reset();
        ctx.services().notifications = d->service.get();
        ctx.areaData[kKey] = d;
    });
    r.addTeardown([](Context& ctx) {
        DesktopRun* d = run(ctx);
        if (!d) return;
        ctx.services().notifications = &ctx.notifications();
        d->service.reset();
    });
    r.addState([](Context& ctx, nlohmann::json& s) {
        const DesktopRun* d = run(ctx);
        if (!d || !d->service) return;
        nlohmann::json j = d->service->schedule().toJson();
        j["shown"] = d->shown;
        j["holdsSchedule"] = d->service->holdsSchedule();
        nlohmann::json byId = nlohmann::json::object();
        for (const nlohmann::json& n : j["notifications"]) byId[std::to_string(n["id"].get<int>())] = n;
        j["notifications"] = byId;
        nlohmann::json firings = nlohmann::json::object();
        for (const nlohmann::json& f : j["firings"]) firings[std::to_string(f["id"].get<int>())] = f;
        j["firings"] = firings;
        s["desktopNotifications"] = j;
    });
}

} // namespace tav::scenario
