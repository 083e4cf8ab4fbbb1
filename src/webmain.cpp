// The game's entry point in the browser: the same application, pages and SDL front end as the
// desktop, on the web platform layer (src/platform/web/). The browser owns the loop: every
// animation frame runs one round of the game's loop (due timers, then the frame if something
// changed, then the waiting events), and nothing in it ever blocks. The store's statements, the
// sounds' synthesis and the time request run on this one thread, spread over the rounds.
//
// The start: one page of the browser plays (a second one says so and opens nothing); its storage
// folder is loaded from IndexedDB first; while the browser keeps the audio
// context suspended the splash says "TAP TO START", and the first tap starts the game (and its
// sound, full screen and the landscape lock on a phone). Then the start-up runs as on the desktop.
#include "app/ClientPreloader.h"
#include "app/GameClient.h"
#include "app/GameRun.h"
#include "app/TavrenneAndroid.h"
#include "display/ArtLibrary.h"
#include "display/DrawingPreparer.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "display/SvgImage.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlStageRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/web/BrowserNotificationPage.h"
#include "platform/web/WebHttpClient.h"
#include "platform/web/WebNotifications.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebScreen.h"
#include "platform/web/WebStorage.h"
#include "ui/SoundLibrary.h"
#include "web/WebTestHooks.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kArtDir = "/assets";
constexpr const char* kStorageDir = "/data";
constexpr const char* kTapToStart = "TAP TO START";
// What a second page shows, as a second start on the desktop says of its data folder.
constexpr const char* kElsewhere = "Tavrenne is already running in another tab of this browser";
// How long a frame waiting for drawings still being decoded may keep the last one on screen: a
// slow phone decodes the lobby's drawings for more than a second, and every decode settles
// (decoded, or failed and shown as missing) within library.js's limit anyway.
constexpr double kHoldLimitMs = 3000;
// How long after the lobby's first frame the start counts as done, were drawings still missing.
constexpr double kReadyLimitMs = 3000;
// Sounds are synthesized ahead once the lobby is up, in steps, for about this long in each round
// of the loop: the library is ready within seconds, so a title seldom has to synthesize a sound
// the moment it plays it, and no round waits long (a single step may take longer).
constexpr double kWarmUpBudgetMs = 3;
// The art library is read in steps: the splash's folder before the first frame, the lobby's
// while the splash is on screen, one folder a round, and the titles' once the lobby is up. A
// page that asks for a symbol not read yet reads the rest at once (ArtLibrary::loadInSteps).
const std::vector<std::string> kArtFirst = {"preloader", "lobby", "shell"};
// The symbols the lobby shows as it opens (the shell around it, the page, its tiles): their
// drawings are handed to the browser to decode as soon as their folders are read, while the
// splash shows, so that the lobby waits only for them to be drawn.
const std::vector<std::string> kLobbySymbols = {"GameClient", "GameSelectorMc", "GameSelectorBtn"};
// While the page waits for the player (kIdleRounds rounds in a row drew nothing), this long.
constexpr double kIdleWarmUpBudgetMs = 8;
constexpr int kIdleRounds = 8;
// The drawings of the pages ahead become textures on the loop (no threads here) while the page
// waits for the player (never while a spin runs): the browser draws each one onto a canvas of its
// own and copies that into WebGL (a few milliseconds of the loop, the pixels work done where the
// browser draws), one drawing, or about kAdoptBytes of pixels, in such a round. Where it cannot,
// they are rasterized into bytes in slices of about kPrepareSliceMs, a band of about kBandPixels
// pixels at a time.
constexpr int kPrepareSliceMs = 6;
constexpr std::size_t kBandPixels = 64 * 1024;
constexpr std::size_t kAdoptBytes = 2u << 20;
// Of what the shell asks ahead, the current page's part first: here the first 56 MB (a title's win
// art, nine lines of 4 MB among it, its page and the control buttons), not its neighbours', which
// would keep the loop busy long.
constexpr std::size_t kPrepareBytes = 56u << 20;

// The debug log goes to the browser's console.
class ConsoleLogSink final : public tav::LogSink {
public:
    void write(std::string_view line) override {
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
    }
};

// The longest round of the loop since the last reset, for measuring (tav_longest_step).
double g_longestStepMs = 0;

class WebGame {
public:
    WebGame(std::unique_ptr<tav::SdlWindow> window) : window_(std::move(window)), screen_(*window_) {
        services_.loop = &loop_;
        services_.wallClock = &wallClock_;
        services_.random = &random_;
        services_.log = &log_;
        services_.storage = &storage_;
        services_.storageDir = kStorageDir;
        services_.timeServerUrl = tav::webpage::timeServerUrl();
        services_.artDir = kArtDir;
        services_.earliestServerTime = tav::kEarliestServerTime;
        services_.http = &http_;
        services_.screen = &screen_;
        tav::installServices(&services_);

        audio_ = std::make_unique<tav::SdlAudio>(loop_);
        services_.audio = audio_.get();
        tav::webpage::install();

        run_ = std::make_unique<tav::GameRun>();
        tav::Stage& stage = tav::Stage::instance();
        front_ = std::make_unique<tav::SdlFrontEnd>(loop_, *window_, stage);
        renderer_ = std::make_unique<tav::SdlStageRenderer>(window_->renderer());
        // What the pages ahead show, made before they show it (GameClient::prepareAhead),
        // once the start is done: before, the lobby's own drawings come first.
        preparer_ = tav::makeInlineDrawingPreparer(
            loop_, {.sliceMs = kPrepareSliceMs,
                    .bandPixels = kBandPixels,
                    .mayWork = [this] { return readyReported_ && mayWorkAhead(); },
                    .maxBytes = kPrepareBytes,
                    .rasterize = !tav::SvgImage::drawsIntoTextures()});
        renderer_->renderer().setPreparer(preparer_.get());
        // A frame takes from the preparer only what it draws: making the others is the idle
        // rounds' work, not a spin's.
        if (tav::SvgImage::drawsIntoTextures()) renderer_->renderer().setFrameAdoptBytes(0);
        // A win's pulse passes through a dozen sizes of each symbol: drawn from the nearest texture.
        renderer_->renderer().setScaleNearestInMotion(true);
        tav::DrawingPreparer::install(preparer_.get());
        stage.setSize(front_->contentWidth(), front_->contentHeight());
        stage.start();

        front_->setOnToggleMute([this] { audio_->toggleMute(); });
        // Straight into the canvas, whole: a kept frame in a texture would cost WebGL a wait for
        // the GPU each time it is set as the target. Nothing is drawn while the frame is held, so
        // the canvas keeps the last one.
        front_->setDirectDrawer([this, &stage](SDL_Renderer*, int w, int h, double scale) {
            renderer_->renderer().setMotionTime(loop_.nowMs()); // gliding pictures part of the way
            renderer_->prepare(stage.root(), w, h, scale);
            framed_ = true;
            if (holdFrame()) return false;
            renderer_->drawPrepared();
            lastFrameWhole_ = renderer_->renderer().stats().waiting == 0;
            return true;
        });
        front_->setOnContentResize([this, &stage](int w, int h) {
            stage.setSize(w, h);
            if (shell_) shell_->recalculateSizes(w, h);
        });
        loop_.setEventHandler([this](const SDL_Event& ev) {
            if (ev.type == SDL_QUIT) return; // a page is closed by the browser, not by the game
            if (ev.type == SDL_WINDOWEVENT) screen_.handleWindowEvent(ev.window);
            // A finger or a key held down is the player about to act: no work ahead until it has settled.
            if (ev.type >= SDL_KEYDOWN && ev.type <= SDL_MULTIGESTURE) idleRounds_ = inputRounds_ = 0;
            front_->handleEvent(ev);
        });
        loop_.setBeforeWait([this] { beforeFrame(); });

        log_.write(std::string("tavrenne ") + TAVRENNE_VERSION + " in the browser: canvas " +
                   std::to_string(window_->drawableWidth()) + "x" +
                   std::to_string(window_->drawableHeight()) + " pixels (" + window_->rendererName() +
                   "), sound " + (audio_->deviceOpen() ? "on" : "unavailable") + ", time from " +
                   services_.timeServerUrl);

        // The splash from the first moment, while the saved game loads and until the first tap.
        const auto [w, h] =
            tav::TavrenneAndroid::screenSize(screen_.fullScreenWidth(), screen_.fullScreenHeight());
        tav::ArtLibrary::instanceInSteps(kArtFirst);
        artLoading_ = true;
        waiting_ = std::make_unique<tav::ClientPreloader>(w, h);
        stage.root().addChild(waiting_->picture());
        tav::installWebTestHooks({[this] { return static_cast<const tav::TavrenneAndroid*>(app_.get()); },
                                  [this] { return waiting_ ? waiting_->status() : std::string(); }});
    }

    // One animation frame: the start's steps, then one round of the loop.
    void step() {
        const double began = emscripten_get_now();
        if (!app_) maybeStart();
        loop_.runOnce(0);
        g_longestStepMs = std::max(g_longestStepMs, emscripten_get_now() - began);
    }

private:
    void maybeStart() {
        if (!claimed_ && !claim()) return;
        if (!storage_.settled()) return;
        if (!storageReported_) {
            storageReported_ = true;
            tav::webpage::report("storage", emscripten_get_now());
        }
        const tav::webpage::Audio audio = tav::webpage::audioState();
        const bool waitForTap = audio == tav::webpage::Audio::Suspended && !tav::webpage::gestured();
        if (waitForTap) {
            if (waiting_->status() != kTapToStart) waiting_->showStatus(kTapToStart);
            return;
        }
        tav::Stage::instance().root().removeChild(waiting_->picture().get());
        waiting_.reset();
        app_ = std::make_unique<tav::TavrenneAndroid>([this](tav::TavrenneAndroid::ShellArgs args) {
            tav::webpage::report("shell", emscripten_get_now());
            auto client = std::make_unique<tav::GameClient>(args.displayWidth, args.displayHeight,
                                                            std::move(args.terminalData),
                                                            std::move(args.saveData), args.bonusInterval);
            shell_ = client.get();
            framesBeforeShell_ = front_->framesPresented();
            tav::webpage::report("shell-built", emscripten_get_now());
            return std::unique_ptr<tav::AppShell>(std::move(client));
        });
        tav::webpage::report("app", emscripten_get_now());
    }

    // Whether this page plays: only then are its storage and its notifications opened. A second
    // page of the same browser says so on the splash and touches neither.
    bool claim() {
        switch (tav::webpage::gameLock()) {
        case tav::webpage::GameLock::Asking:
            return false;
        case tav::webpage::GameLock::Elsewhere:
            if (waiting_->status() != kElsewhere) {
                waiting_->showStatus(kElsewhere);
                log_.write(std::string("tavrenne: ") + kElsewhere +
                           "; this page does not open the saved game");
            }
            return false;
        case tav::webpage::GameLock::Ours:
            break;
        }
        claimed_ = true;
        storage_.open();
        // The weekly notifications, kept and shown by the page (web/pwa.js).
        notifications_ = std::make_unique<tav::WebNotifications>(notificationPage_, loop_, wallClock_);
        if (const auto id = tav::BrowserNotificationPage::launchNotification())
            notifications_->setLaunchNotification(*id);
        tav::BrowserNotificationPage::attach(notifications_.get());
        services_.notifications = notifications_.get();
        return true;
    }

    void beforeFrame() {
        const std::uint64_t decoded = tav::SvgImage::readyChanges();
        if (decoded != decodedSeen_) {
            decodedSeen_ = decoded;
            front_->requestRedraw();
        }
        framed_ = false;
        front_->presentIfDue();
        if (mayWorkAhead()) renderer_->renderer().takePrepared(kAdoptBytes);
        // A frame drawn or held back (drawings still decoding) is a round with something to show.
        idleRounds_ = framed_ ? 0 : idleRounds_ + 1;
        inputRounds_ = std::min(inputRounds_ + 1, kIdleRounds);
        waitRounds_ = shell_ && shell_->pageWaitsForPlayer() ? std::min(waitRounds_ + 1, kIdleRounds) : 0;
        idle_ = idleRounds_ >= kIdleRounds && !inputWaiting();
        const double now = emscripten_get_now();
        if (!firstFrameReported_ && front_->framesPresented() > 0) {
            firstFrameReported_ = true;
            tav::webpage::report("frame", now);
        }
        if (shell_ && lobbyShownAt_ < 0 && front_->framesPresented() > framesBeforeShell_) {
            lobbyShownAt_ = now;
            tav::webpage::report("lobby", now);
        }
        // Ready: the lobby drawn whole (or, should a drawing keep it waiting, drawn as it is).
        if (lobbyShownAt_ >= 0 && !readyReported_ &&
            (lastFrameWhole_ || now - lobbyShownAt_ > kReadyLimitMs)) {
            readyReported_ = true;
            tav::webpage::report("ready", now);
            log_.write("tavrenne: the lobby is on screen after " + std::to_string(std::lround(now)) + " ms" +
                       (lastFrameWhole_ ? "" : ", drawings still missing"));
            warmingUp_ = true;
        }
        if (artLoading_ && firstFrameReported_) {
            tav::ArtLibrary& art = tav::ArtLibrary::instance();
            if (!art.loadStep(!readyReported_)) artLoading_ = art.loading();
            // The pages ahead asked for what was read when the shell was built: now for all of it.
            if (!artLoading_ && shell_) shell_->prepareAhead();
            if (!lobbyDecoding_) lobbyDecoding_ = decodeAhead(art, kLobbySymbols);
        }
        if (warmingUp_) {
            const double until = emscripten_get_now() + (idle_ ? kIdleWarmUpBudgetMs : kWarmUpBudgetMs);
            do {
                warmingUp_ = tav::SoundLibrary::instance().warmUpOne();
            } while (warmingUp_ && emscripten_get_now() < until);
        }
    }

    // Starts the browser decoding the drawings of the symbols, once all of them are read (false
    // until then).
    static bool decodeAhead(const tav::ArtLibrary& art, const std::vector<std::string>& symbols) {
        for (const std::string& s : symbols)
            if (!art.symbolDefRead(s)) return false;
        for (const std::string& s : symbols)
            for (const tav::DrawingRequest& r : tav::DrawingPreparer::drawingsOf(art, s, 1, false, true))
                r.image->ready(); // asking hands it over
        return true;
    }

    // Whether the drawings of the pages ahead may be made in this round: the page drew nothing for
    // a while, or it has waited a while for the player (a title between spins, which animates as
    // it waits), who has not touched it for as long (a finger down may be a spin about to start),
    // and no input is queued.
    bool mayWorkAhead() const {
        return (idleRounds_ >= kIdleRounds || std::min(inputRounds_, waitRounds_) >= kIdleRounds) &&
               !inputWaiting();
    }

    // Whether the player's input is queued for the next round (the browser hands it to SDL between
    // tasks): work ahead waits for a later round.
    static bool inputWaiting() { return SDL_HasEvents(SDL_KEYDOWN, SDL_MULTIGESTURE) == SDL_TRUE; }

    // A frame that misses drawings still being decoded stays off screen, up to kHoldLimitMs,
    // so that a page comes up whole (the one before stays until then).
    bool holdFrame() {
        const bool waiting = renderer_->renderer().stats().waiting > 0;
        const double now = emscripten_get_now();
        if (!waiting) {
            holdingSince_ = -1;
            return false;
        }
        if (holdingSince_ < 0) holdingSince_ = now;
        return now - holdingSince_ < kHoldLimitMs;
    }

    std::unique_ptr<tav::SdlWindow> window_;
    tav::SdlLoop loop_;
    tav::SystemWallClock wallClock_;
    tav::SystemRandom random_;
    ConsoleLogSink log_;
    tav::WebStorage storage_{kStorageDir};
    tav::WebHttpClient http_{loop_};
    tav::WebScreen screen_;
    tav::Services services_;
    tav::BrowserNotificationPage notificationPage_;
    std::unique_ptr<tav::WebNotifications> notifications_;
    std::unique_ptr<tav::SdlAudio> audio_;
    std::unique_ptr<tav::GameRun> run_;
    std::unique_ptr<tav::SdlFrontEnd> front_;
    std::unique_ptr<tav::DrawingPreparer> preparer_; // outlives the renderer that holds it
    std::unique_ptr<tav::SdlStageRenderer> renderer_;
    std::unique_ptr<tav::ClientPreloader> waiting_;
    std::unique_ptr<tav::TavrenneAndroid> app_;
    tav::GameClient* shell_ = nullptr;
    std::uint64_t framesBeforeShell_ = 0;
    std::uint64_t decodedSeen_ = 0;
    bool claimed_ = false;
    bool storageReported_ = false;
    bool firstFrameReported_ = false;
    bool readyReported_ = false;
    double lobbyShownAt_ = -1;
    bool lastFrameWhole_ = false;
    double holdingSince_ = -1;
    bool warmingUp_ = false;
    bool artLoading_ = false;
    bool lobbyDecoding_ = false; // the lobby's drawings handed to the browser (decodeAhead)
    bool framed_ = false;        // this round has drawn a frame, or held one back
    int idleRounds_ = 0;         // rounds in a row that drew no frame
    int inputRounds_ = 0;        // rounds since the player's last input
    int waitRounds_ = 0;         // rounds in a row the page waited for the player
    bool idle_ = false;          // enough of them: a page waiting for the player
};

void frame(void* game) {
    static_cast<WebGame*>(game)->step();
}

} // namespace

// The longest round of the game's loop in milliseconds since the last call with reset set.
extern "C" EMSCRIPTEN_KEEPALIVE double tav_longest_step(int reset) {
    const double longest = g_longestStepMs;
    if (reset) g_longestStepMs = 0;
    return longest;
}

int main() {
    tav::webpage::report("main", emscripten_get_now());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tavrenne: no canvas to draw on (%s)\n", SDL_GetError());
        return 1;
    }
    // The page's canvas is sized by its style sheet; the window takes that size.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    tav::WindowOptions wo;
    wo.width = std::max(1, static_cast<int>(cssW));
    wo.height = std::max(1, static_cast<int>(cssH));
    std::string error;
    auto window = tav::SdlWindow::create(wo, error);
    if (!window) {
        std::fprintf(stderr, "tavrenne: %s\n", error.c_str());
        return 1;
    }
    tav::webpage::report("window", emscripten_get_now());
    // Lives as long as the page.
    auto* game = new WebGame(std::move(window));
    tav::webpage::report("splash", emscripten_get_now());
    emscripten_set_main_loop_arg(frame, game, 0, false);
    return 0;
}
