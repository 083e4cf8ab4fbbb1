// The game's entry point: wires the desktop platform (SDL window and loop,
// libcurl, the system clocks) to the application and runs it.
#include "display/Stage.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/sdl/FileLogSink.h"
#include "platform/sdl/ProgramOptions.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlWindow.h"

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

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tavrenne: no display available (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    std::string error;
    const std::string dataDir = resolveDataDir(options->dataDir, error);
    if (dataDir.empty()) {
        std::fprintf(stderr, "tavrenne: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    tav::FileLogSink log((std::filesystem::path(dataDir) / "tavrenne.log").string());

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

    int exit = 0;
    {
        tav::SdlLoop loop;
        tav::SystemWallClock wallClock;
        std::unique_ptr<tav::SystemRandom> random = options->seed
                                                        ? std::make_unique<tav::SystemRandom>(*options->seed)
                                                        : std::make_unique<tav::SystemRandom>();
        tav::CurlHttpClient http(loop);

        tav::Services services;
        services.loop = &loop;
        services.wallClock = &wallClock;
        services.random = random.get();
        services.log = &log;
        services.http = &http;
        services.storageDir = dataDir;
        services.timeServerUrl = options->timeServer;
        services.artDir = options->artDir;

        tav::Stage& stage = tav::Stage::instance();
        tav::SdlFrontEnd front(loop, *window, stage);
        services.screen = &front.screen();
        tav::installServices(&services);
        stage.setSize(front.contentWidth(), front.contentHeight());
        stage.start();

        loop.setEventHandler([&](const SDL_Event& ev) { front.handleEvent(ev); });
        loop.setBeforeWait([&] { front.presentIfDue(); });
        log.write(std::string("tavrenne ") + TAVRENNE_VERSION + ": window " +
                  std::to_string(window->drawableWidth()) + "x" + std::to_string(window->drawableHeight()) +
                  " (" + window->rendererName() + "), data in " + dataDir);

        loop.run();

        tav::Stage::resetForRestart();
        tav::installServices(nullptr);
    }
    window.reset();
    SDL_Quit();
    return exit;
}
