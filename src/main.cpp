// The game's entry point: wires the desktop platform (SDL window, loop and
// sound, libcurl, the system clocks, desktop notifications) to the application
// and runs it until the window is closed.
#include "app/GameClient.h"
#include "app/GameRun.h"
#include "app/TavrenneAndroid.h"
#include "display/DrawingPreparer.h"
#include "display/Stage.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/FreedesktopNotifier.h"
#include "platform/desktop/InstanceChannel.h"
#include "platform/desktop/InstanceLock.h"
#include "platform/desktop/MemoryTuning.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/sdl/FileLogSink.h"
#include "platform/sdl/ProgramOptions.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlStageRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "ui/SoundLibrary.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The folder of the saved state: the one asked for, else SDL's preference folder.
std::string resolveDataDir(const std::string& asked, std::string& error) {
    std::string dir = asked;
    if (dir.empty()) {
        char* pref = SDL_GetPrefPath("Tavrenne", "Tavrenne");
        if (!pref) {
            error = std::string("no preference folder: ") + SDL_GetError();
            return {};
        }
        dir = pref;
        SDL_free(pref);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "cannot create the data folder " + dir;
        return {};
    }
    return dir;
}

// Runs the application in an open window until it is closed.
void play(const tav::ProgramOptions& options, const std::string& dataDir, tav::FileLogSink& log,
          tav::SdlWindow& window, tav::InstanceChannel* channel) {
    tav::SdlLoop loop;
    tav::SystemWallClock wallClock;
    auto random = options.seed ? std::make_unique<tav::SystemRandom>(*options.seed)
                               : std::make_unique<tav::SystemRandom>();

    tav::Services services;
    services.loop = &loop;
    services.wallClock = &wallClock;
    services.random = random.get();
    services.log = &log;
    services.storageDir = dataDir;
    services.timeServerUrl = options.timeServer;
    services.artDir = options.artDir;
    services.earliestServerTime = tav::kEarliestServerTime;
    tav::installServices(&services);

    {
        tav::CurlHttpClient http(loop);
        tav::SdlAudio audio(loop); // logs and stays silent when no sound device opens
        // Shown through the desktop's notification service; its "Open" brings the window to the front.
        tav::BackgroundNotifier desktopNotices(
            [&loop, &log](bool ok, const std::string& detail) {
                loop.postFromAnyThread([&log, ok, detail] {
                    log.write(ok ? "tavrenne: notifications are shown by " + detail
                                 : "tavrenne: " + detail +
                                       ": notifications are not shown on the desktop; bonuses still arrive "
                                       "while the game runs");
                });
            },
            [&loop, &window] { loop.postFromAnyThread([&window] { window.raise(); }); });
        tav::DesktopNotificationService notifications(
            dataDir, loop, wallClock, [&desktopNotices](const std::string& title, const std::string& text) {
                desktopNotices.post(tav::DesktopNotification{title, text});
            });
        // Opened from a notification: its firing, if it fell and is not redeemed yet, gives the bonus once.
        if (options.fromNotification) notifications.setLaunchNotification(*options.fromNotification);
        services.http = &http;
        services.audio = &audio;
        services.notifications = &notifications;
        if (options.mute) audio.setMuted(true);

        // The run's objects end with it, before the services above: the store finishes
        // its queued writes, so the last record is saved.
        tav::GameRun run;
        tav::Stage& stage = tav::Stage::instance();
        tav::SdlFrontEnd front(loop, window, stage);
        tav::SdlStageRenderer renderer(window.renderer());
        // Drawings are rasterized on a thread of their own ahead of the pages that show them.
        const std::unique_ptr<tav::DrawingPreparer> preparer = tav::makeThreadedDrawingPreparer();
        renderer.renderer().setPreparer(preparer.get());
        tav::DrawingPreparer::install(preparer.get());
        services.screen = &front.screen();
        stage.setSize(front.contentWidth(), front.contentHeight());
        stage.start();

        tav::GameClient* shell = nullptr;
        // The same mute as the settings' and the mute mark's once the shell is up.
        front.setOnToggleMute([&audio, &shell] {
            if (shell)
                shell->toggleMute();
            else
                audio.toggleMute();
        });
        front.setOnKey([&shell](const tav::KeyPress& key) { return shell && shell->handleKey(key); });
        // Gliding pictures are drawn where they are at the moment of drawing.
        front.setFrameDrawer([&renderer, &stage, &loop](SDL_Renderer*, int w, int h, double scale) {
            renderer.renderer().setMotionTime(loop.nowMs());
            renderer.draw(stage.root(), w, h, scale);
        });
        front.setChangeDrawer(
            [&renderer, &stage, &loop](SDL_Renderer*, int w, int h, double scale, bool whole) {
                renderer.renderer().setMotionTime(loop.nowMs());
                if (whole)
                    renderer.draw(stage.root(), w, h, scale);
                else
                    renderer.drawChanges(stage.root(), w, h, scale);
            });
        front.setOnContentResize([&stage, &shell, &log](int w, int h) {
            log.write("tavrenne: content laid out again for " + std::to_string(w) + "x" + std::to_string(h));
            stage.setSize(w, h);
            if (shell) shell->recalculateSizes(w, h);
        });
        loop.setEventHandler([&front](const SDL_Event& ev) { front.handleEvent(ev); });
        std::uint64_t framesBeforeShell = 0;
        loop.setBeforeWait([&] {
            front.presentIfDue();
            renderer.renderer().takePrepared();
            if (options.quitAfterLobby && shell && front.framesPresented() > framesBeforeShell) {
                log.write("tavrenne: the lobby is on screen; quitting (--quit-after-lobby)");
                std::puts("tavrenne: the lobby is on screen");
                loop.quit();
            }
        });
        // A second start on this folder: its window comes to the front here, and a
        // start from a notification is the notice of a game opened from it.
        if (channel) {
            channel->start(loop, [&](const tav::InstanceRequest& request) {
                log.write(std::string("tavrenne: a second start handed over") +
                          (request.fromNotification
                               ? " notification " + std::to_string(*request.fromNotification)
                               : std::string(" nothing; the window comes to the front")));
                window.raise();
                if (request.fromNotification) {
                    notifications.openedFrom(*request.fromNotification);
                }
            });
        }

        log.write(std::string("tavrenne ") + TAVRENNE_VERSION + ": window " +
                  std::to_string(window.drawableWidth()) + "x" + std::to_string(window.drawableHeight()) +
                  " pixels (" + window.rendererName() + "), sound " +
                  (audio.deviceOpen() ? "on" : "unavailable") + ", data in " + dataDir);

        {
            tav::TavrenneAndroid application([&](tav::TavrenneAndroid::ShellArgs args) {
                auto client = std::make_unique<tav::GameClient>(args.displayWidth, args.displayHeight,
                                                                std::move(args.terminalData),
                                                                std::move(args.saveData), args.bonusInterval);
                shell = client.get();
                framesBeforeShell = front.framesPresented();
                return std::unique_ptr<tav::AppShell>(std::move(client));
            });
            tav::SoundLibrary::instance().warmUpInBackground();
            loop.run();
            if (channel) channel->stop();
            shell = nullptr;
        }
        tav::DrawingPreparer::install(nullptr);
        renderer.renderer().setPreparer(nullptr);
    } // the run ends first, while the services it uses still exist, then the services
    services.http = nullptr;
    services.audio = nullptr;
    services.notifications = nullptr;
    services.screen = nullptr;
    tav::installServices(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    std::string output;
    const auto options =
        tav::ProgramOptions::parse(std::vector<std::string>(argv, argv + argc), exitCode, output);
    if (!options) {
        std::fputs(output.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }

    tav::returnLargeBlocksToTheSystem();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tavrenne: no display available (%s)\n", SDL_GetError());
        return 1;
    }
    // A full-screen game stays on screen when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    std::string error;
    const std::string dataDir = resolveDataDir(options->dataDir, error);
    if (dataDir.empty()) {
        std::fprintf(stderr, "tavrenne: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    // One game per data folder: a second start hands its request to the running one.
    tav::InstanceLock lock = tav::InstanceLock::acquire(dataDir);
    if (!lock.held()) {
        std::string handOverError;
        tav::InstanceRequest request;
        request.fromNotification = options->fromNotification;
        if (lock.state() == tav::InstanceLock::State::Busy &&
            tav::InstanceChannel::handOver(dataDir, request, 3000, handOverError)) {
            std::printf("tavrenne: %s; %s\n", lock.message().c_str(),
                        request.fromNotification ? "the notification is handed to it"
                                                 : "its window is brought to the front");
            SDL_Quit();
            return 0;
        }
        std::fprintf(stderr, "tavrenne: %s%s%s\n", lock.message().c_str(), handOverError.empty() ? "" : "; ",
                     handOverError.c_str());
        SDL_Quit();
        return 1;
    }
    tav::FileLogSink log((std::filesystem::path(dataDir) / "tavrenne.log").string());
    std::string channelError;
    auto channel = tav::InstanceChannel::open(dataDir, channelError);
    if (!channel) log.write("tavrenne: a second start cannot hand over to this game: " + channelError);

    tav::WindowOptions wo;
    wo.width = options->windowWidth;
    wo.height = options->windowHeight;
    wo.fullscreen = options->fullscreen;
    auto window = tav::SdlWindow::create(wo, error);
    if (!window) {
        std::fprintf(stderr, "tavrenne: no display available (%s)\n", error.c_str());
        SDL_Quit();
        return 1;
    }

    play(*options, dataDir, log, *window, channel.get());
    channel.reset();

    window.reset();
    SDL_Quit();
    return 0;
}
