#include "app/GameClient.h"

#include "app/PageFactory.h"
#include "app/clock/SyncTimer.h"
#include "display/ArtLibrary.h"
#include "display/DrawingPreparer.h"
#include "display/Stage.h"
#include "lobby/GameSelectorMc.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "slots/catalog/TitleRegistry.h"
#include "state/Common.h"
#include "state/Log.h"
#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/IntervalsHolder.h"
#include "ui/Overlay.h"
#include "ui/PageLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tav {

namespace {

// Column and row of each control button beside the game screen.
struct ButtonPlace {
    bool left;
    int row;
};
constexpr ButtonPlace kButtonPlaces[InputInterface::kButtons] = {
    {false, 0}, {false, 1}, {true, 0},  {true, 1},  {true, 2},
    {true, 3},  {true, 4},  {false, 4}, {false, 3}, {false, 2},
};

std::string chipsText(double chips) {
    if (chips == std::floor(chips) && chips < 1e15) return std::to_string(static_cast<long long>(chips));
    std::string s = std::to_string(chips);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace

GameClient::GameClient(int displayWidth, int displayHeight, const std::optional<std::string>& terminalData,
                       std::function<void(const std::string&)> saveData, double bonusInterval) {
    Log::write("GameClient->GameClient(" + std::to_string(displayWidth) + ", " +
               std::to_string(displayHeight) + ")");
    view_ = ArtLibrary::instance().create("GameClient");
    if (!view_) view_ = std::make_shared<Picture>();

    // The player's settings (saved values read at the start) and the session's figures, before
    // any page.
    settings_ = std::make_unique<GameSettings>();
    session_ = std::make_unique<SessionFigures>(nowMs());
    // 1. The free-ticket interval.
    Common::setBonusInterval(bonusInterval);
    // 2. Once the shell is on screen, every activation restarts the server clock.
    if (hasServices() && services().screen) services().screen->setOnActivate([this] { onActivate(); });
    // 3. Layout.
    recalculateSizes(displayWidth, displayHeight);
    // 4. No message; a tap on the message box hides it.
    showMessage("");
    if (Picture* box = messageBox()) box->setOnTap([this] { showMessage(""); });
    // 5. The named timers.
    intervalsHolder_ = std::make_unique<IntervalsHolder>();
    // 6. The ten buttons in their columns.
    createButtons();
    // 7. The control input.
    inputInterface_ = std::make_unique<InputInterface>(ctrlBtns_, kStickTimeMs);
    // 8. The account.
    terminal_ = std::make_unique<Terminal>(terminalData, std::move(saveData), slotGameRecords());
    terminal_->onCreditsChanged = [this](std::int32_t before, std::int32_t after) {
        if (!creditingBonus_) session_->creditsChanged(before, after);
    };
    createMuteMark();
    applyReducedMotion();
    settings_->subscribe(this, [this] {
        showMute();
        scheduleRealityCheck();
        applyReducedMotion();
    });
    if (hasServices() && services().screen)
        services().screen->setOnVisibilityChange([this](bool visible) { onVisibility(visible); });
    // 9. The page host.
    pageLoader_ = std::make_unique<PageLoader>(*this);
    // 10. The lobby is the first page.
    initGameSelector();
    lastReminderMs_ = nowMs();
    scheduleRealityCheck();
}

namespace {
// Pixels asked of the drawing preparer ahead of the pages: below the renderer's budget for
// drawings, so what is prepared is still held when its page opens.
constexpr std::size_t kPrepareBytes = 72u << 20;
} // namespace

bool GameClient::pageWaitsForPlayer() const {
    const Page* page = pageLoader_ ? pageLoader_->current() : nullptr;
    return page && page->waitsForPlayer();
}

void GameClient::prepareAhead() const {
    DrawingPreparer* preparer = DrawingPreparer::installed();
    Picture* frame = pageFrame();
    if (!preparer || !frame) return;
    double scale = 1;
    for (const Picture* p = frame; p; p = p->parent()) scale *= p->scaleY();
    // What each page shows as it opens: its own symbol and the parts it makes in code (the
    // lobby's tiles, a title's reel symbols, the bonus cards).
    using Symbols = std::vector<std::string>;
    const Symbols lobby{"GameSelectorMc", "GameSelectorBtn"};
    std::vector<Symbols> titles;
    // What a title shows of a win: the lines over the reels, the reel symbols' win frames, the
    // big win and its coins (the page holds the rest: boxes, messages, counters). The lines first:
    // each is a drawing as large as the reels with a blur, the costliest to make when it shows.
    std::vector<Symbols> winArt;
    for (int id : slotGameIdsByRating())
        if (const TitleMath* math = ownTitleMath(id)) {
            const std::string word(math->params().titleWord);
            titles.push_back({std::string(math->params().pageSymbol), word + "Slot"});
            winArt.push_back({"CommonGameLines", word + "Slot", word + "WinCelebration", word + "WinCoin"});
        }
    const Symbols gamble{"GambleBonus"}, cards{"CardsBonus", "CardsBonusCard"};
    const Symbols lines{"CommonGameLines"}; // shown over the reels at a win
    // Every slot page shows these as it opens: the control buttons and the lines' markers.
    const Symbols slotParts{"MainCtrlBtn", "CommonGameLinesBet"};
    // The current page first (what it holds counts against the budget; on a title its win art
    // before the rest), then the pages it leads to: from the lobby the titles in its order, from
    // anywhere else the gamble room, the lines and the lobby.
    std::vector<const Symbols*> order;
    const Page* page = pageLoader_ ? pageLoader_->current() : nullptr;
    const std::string current = page ? page->view().symbol() : lobby[0];
    if (current == lobby[0]) {
        order.push_back(&lobby);
        order.push_back(&slotParts);
        for (const Symbols& t : titles) order.push_back(&t);
        order.push_back(&cards);
        order.push_back(&gamble);
        order.push_back(&lines);
    } else {
        for (std::size_t i = 0; i < titles.size(); ++i)
            if (titles[i][0] == current) {
                order.push_back(&winArt[i]);
                order.push_back(&titles[i]);
            }
        order.push_back(&slotParts);
        order.push_back(current == cards[0] ? &cards : &gamble);
        order.push_back(&lines);
        order.push_back(&lobby);
        order.push_back(current == cards[0] ? &gamble : &cards);
        for (const Symbols& t : titles) order.push_back(&t);
    }
    std::vector<DrawingRequest> requests;
    std::size_t bytes = 0;
    for (const Symbols* part : order)
        for (const std::string& symbol : *part)
            for (DrawingRequest& r :
                 DrawingPreparer::drawingsOf(ArtLibrary::instance(), symbol, scale, false, true)) {
                if (bytes + r.bytes() > kPrepareBytes) continue;
                bytes += r.bytes();
                requests.push_back(std::move(r));
            }
    preparer->prepare(std::move(requests));
}

GameClient::~GameClient() {
    if (hasServices()) {
        if (services().loop && hideMessageTimeoutID_) services().loop->cancel(hideMessageTimeoutID_);
        if (services().loop && realityTimer_) services().loop->cancel(realityTimer_);
        if (services().screen) {
            services().screen->setOnActivate(nullptr);
            services().screen->setOnVisibilityChange(nullptr);
        }
    }
    realityCheck_.reset();
    sessionPanel_.reset();
    settingsPanel_.reset();
    if (settings_) settings_->unsubscribe(this);
    if (terminal_) terminal_->onCreditsChanged = nullptr;
    if (pageLoader_) pageLoader_->unloadPageNow();
    if (inputInterface_) inputInterface_->ctrlInputListener = nullptr;
    if (view_ && view_->parent()) view_->parent()->removeChild(view_.get());
}

void GameClient::onActivate() {
    // Only once the shell has been placed on the screen.
    if (view_ && view_->parent()) SyncTimer::sharedInstance().onActivate();
}

Picture* GameClient::pageFrame() const {
    return view_->find("screen_mc.page_frame_mc");
}
Picture* GameClient::messageBox() const {
    return view_->find("screen_mc.message_box_mc");
}

std::string GameClient::messageText() const {
    Picture* box = messageBox();
    if (!box || !box->visible()) return "";
    Picture* txt = box->child("message_txt");
    return txt ? txt->text() : "";
}

void GameClient::createButtons() {
    Picture* columns[2] = {view_->find("buttons_left_mc.buttons_frame_mc"),
                           view_->find("buttons_right_mc.buttons_frame_mc")};
    ctrlBtns_.clear();
    for (int i = 0; i < InputInterface::kButtons; ++i) {
        PicturePtr btn = ArtLibrary::instance().create("MainCtrlBtn");
        if (!btn) btn = std::make_shared<Picture>();
        btn->setName("ctrl_btn_" + std::to_string(i));
        btn->setPosition(0, kButtonRowPitch * kButtonPlaces[i].row);
        if (Picture* column = columns[kButtonPlaces[i].left ? 0 : 1]) column->addChild(btn);
        ctrlBtns_.push_back(std::move(btn));
    }
}

// --- layout

double GameClient::nearest(double x) {
    return std::floor(x + 0.5);
}

GameClient::Layout GameClient::computeLayout(double W, double H, double Hd, double leftWidth,
                                             double rightWidth, double bgLeftWidth, double aspect) {
    Layout l;
    l.designWidth = nearest(Hd * W / H);
    l.room = l.designWidth - rightWidth - leftWidth;
    const double room = std::max(l.room, 1.0);
    if (Hd / room >= aspect) {
        // The room is no wider than the game screen's shape: fill its width, centre vertically.
        l.screenWidth = room;
        l.screenHeight = nearest(room * aspect);
        l.screenX = leftWidth;
        l.screenY = nearest((Hd - l.screenHeight) / 2);
    } else {
        // The room is wider: full height, centred horizontally in the room.
        l.screenWidth = nearest(Hd / aspect);
        l.screenHeight = Hd;
        l.screenX = leftWidth + nearest((room - l.screenWidth) / 2);
        l.screenY = 0;
    }
    l.leftX = l.screenX - leftWidth;
    l.rightX = l.screenX + l.screenWidth;
    l.bgLeftX = l.leftX - bgLeftWidth;
    l.bgRightX = l.rightX + rightWidth;
    return l;
}

std::pair<double, double> GameClient::computeScale(double H, double boundsWidth, double boundsHeight) {
    if (boundsWidth <= 0 || boundsHeight <= 0) return {1, 1};
    const double width = std::floor(H * boundsWidth / boundsHeight);
    return {width / boundsWidth, H / boundsHeight};
}

void GameClient::recalculateSizes(int displayWidth, int displayHeight) {
    if (displayWidth <= 0 || displayHeight <= 0) return;
    Picture* screen = view_->child("screen_mc");
    Picture* left = view_->child("buttons_left_mc");
    Picture* right = view_->child("buttons_right_mc");
    Picture* bgLeft = view_->child("bgleft_mc");
    Picture* bgRight = view_->child("bgright_mc");
    if (!screen || !left || !right || !bgLeft || !bgRight) {
        Log::write("GameClient->recalculateSizes: the shell artwork lacks a part");
        return;
    }
    double Hd = view_->naturalHeight();
    if (Hd <= 0) Hd = left->height();
    const Layout l = computeLayout(displayWidth, displayHeight, Hd, left->width(), right->width(),
                                   bgLeft->width(), screenAspectRatio);
    screen->setWidth(l.screenWidth);
    screen->setHeight(l.screenHeight);
    screen->setPosition(l.screenX, l.screenY);
    left->setX(l.leftX);
    right->setX(l.rightX);
    bgLeft->setX(l.bgLeftX);
    bgRight->setX(l.bgRightX);
    // The backdrop between the columns shows only above and below a game screen
    // that is shorter than the shell; hidden, it costs nothing to draw.
    if (Picture* backdrop = view_->child("backdrop_mc")) backdrop->setVisible(l.screenHeight < Hd);

    // The shell's extent now, then an even scale to the screen height.
    double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
    double minY = minX, maxY = maxX;
    for (Picture* p : {screen, left, right, bgLeft, bgRight}) {
        minX = std::min(minX, p->x());
        maxX = std::max(maxX, p->x() + p->width());
        minY = std::min(minY, p->y());
        maxY = std::max(maxY, p->y() + p->height());
    }
    const auto [sx, sy] = computeScale(displayHeight, maxX - minX, maxY - minY);
    view_->setScaleX(sx);
    view_->setScaleY(sy);
    if (pageLoader_) prepareAhead();
}

// --- messages

bool GameClient::handleKey(const KeyPress& key) {
    // M is the sound on every page and over every panel.
    if (key.isChar('m')) {
        toggleMute();
        return true;
    }
    if (keyRouter_.dispatch(key)) return true;
    Page* page = pageLoader_ ? pageLoader_->current() : nullptr;
    if (page && page->keyPressed(key)) return true;
    if (key.isChar('s')) {
        openSettings();
        return true;
    }
    return false;
}

// --- the player's settings, the session and its reminder

std::int64_t GameClient::nowMs() const {
    return hasServices() && services().loop ? services().loop->nowMs() : 0;
}

void GameClient::setReducedMotion(bool on) {
    PlayerSettings next = settings_->values();
    next.reducedMotion = on;
    settings_->set(next);
}

void GameClient::applyReducedMotion() {
    // The stage holds its decorations and win highlights still while the player asks for
    // reduced motion; full motion, the default, leaves the stage as it is.
    const bool on = settings_->values().reducedMotion;
    if (on == stageReducedMotion_) return;
    stageReducedMotion_ = on;
    Stage::instance().setReducedMotion(on);
}

void GameClient::toggleMute() {
    settings_->toggleMute();
}

void GameClient::onVisibility(bool visible) {
    if (visible) return;
    Log::write("Session->the game is out of sight: autoplay stops");
    if (Page* page = pageLoader_ ? pageLoader_->current() : nullptr) page->stopPlayingAlone();
}

void GameClient::createMuteMark() {
    Picture* screen = view_->child("screen_mc");
    if (!screen) return;
    muteMark_ = Overlay::makeDrawing(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"30\">"
        "<circle cx=\"15\" cy=\"15\" r=\"13.5\" fill=\"#0b1230\" fill-opacity=\"0.9\" stroke=\"#e8c36a\" "
        "stroke-width=\"1.5\"/><path d=\"M7.5 12.5 H11 L15.5 8.5 V21.5 L11 17.5 H7.5 Z\" fill=\"#e8c36a\"/>"
        "<path d=\"M18 12 L23.5 18 M23.5 12 L18 18\" stroke=\"#e8c36a\" stroke-width=\"2\" "
        "stroke-linecap=\"round\"/></svg>",
        30, 30);
    muteMark_->setName("mute_mc");
    muteMark_->setPosition(604, 6);
    muteMark_->setTouchEnabled(false);
    screen->addChild(muteMark_);
    showMute();
}

void GameClient::showMute() {
    if (muteMark_) muteMark_->setVisible(settings_->muted());
}

void GameClient::openSettings() {
    if (settingsPanel_) return;
    settingsPanel_ = std::make_unique<SettingsPanel>(*this, *settings_);
    settingsPanel_->onClosed = [this] { settingsPanel_.reset(); };
    settingsPanel_->open();
    if (!settingsPanel_->isOpen()) settingsPanel_.reset();
}

void GameClient::openSession() {
    if (sessionPanel_) return;
    sessionPanel_ = std::make_unique<SessionPanel>(*this, *session_, nowMs(), terminal_->denomination);
    sessionPanel_->onClosed = [this] { sessionPanel_.reset(); };
    sessionPanel_->open();
    if (!sessionPanel_->isOpen()) sessionPanel_.reset();
}

void GameClient::scheduleRealityCheck() {
    EventLoop* loop = hasServices() ? services().loop : nullptr;
    if (!loop) return;
    if (realityTimer_) loop->cancel(realityTimer_);
    realityTimer_ = 0;
    realityCheckDueMs_ = 0;
    const int minutes = settings_->values().realityCheckMinutes;
    if (minutes <= 0 || realityCheck_) return;
    realityCheckDueMs_ = lastReminderMs_ + static_cast<std::int64_t>(minutes) * 60000;
    realityTimer_ = loop->setTimeout(std::max<std::int64_t>(realityCheckDueMs_ - nowMs(), 0), [this] {
        realityTimer_ = 0;
        showRealityCheck();
    });
}

void GameClient::showRealityCheck() {
    realityCheckDueMs_ = 0;
    // Autoplay waits for the player, as after the player's own stop.
    if (Page* page = pageLoader_ ? pageLoader_->current() : nullptr) page->stopPlayingAlone();
    Log::write("Session->reality check after " + SessionFigures::durationText(session_->playedMs(nowMs())));
    realityCheck_ = std::make_unique<RealityCheckPanel>(*this, *session_, nowMs(), terminal_->denomination);
    realityCheck_->onClosed = [this] {
        // The panel (and this function with it) goes last.
        GameClient* self = this;
        std::unique_ptr<RealityCheckPanel> closed = std::move(realityCheck_);
        self->lastReminderMs_ = self->nowMs();
        self->scheduleRealityCheck();
        closed.reset();
    };
    realityCheck_->open();
    if (!realityCheck_->isOpen()) {
        realityCheck_.reset();
        lastReminderMs_ = nowMs();
        scheduleRealityCheck();
    }
}

void GameClient::showMessage(const std::string& text) {
    if (hideMessageTimeoutID_ && hasServices() && services().loop)
        services().loop->cancel(hideMessageTimeoutID_);
    hideMessageTimeoutID_ = 0;
    if (Picture* box = messageBox()) {
        box->setVisible(!text.empty());
        if (Picture* txt = box->child("message_txt")) txt->setText(text);
    }
    if (!text.empty()) {
        hideMessageTimeoutID_ =
            services().loop->setTimeout(static_cast<std::int64_t>(hideMessageTimeoutDelay), [this] {
                hideMessageTimeoutID_ = 0;
                showMessage("");
            });
    }
}

void GameClient::showNotificationResult(double chips) {
    if (!(chips > 0)) return; // 0, negative or not a number
    Log::write("GameClient->showNotificationResult(" + chipsText(chips) + ")");
    // The bonus is made for the player, not taken from anywhere: at the top of the balance
    // only what the credits can take (with every uncollected slot win folded in) is added.
    const double room = static_cast<double>(std::max<std::int64_t>(terminal_->creditsRoom(), 0));
    double units = chips * terminal_->denomination;
    if (units > room) {
        units = room;
        chips = room / terminal_->denomination;
        if (!(chips > 0)) return;
    }
    creditingBonus_ = true;
    terminal_->setCredits(static_cast<double>(terminal_->credits()) + units);
    creditingBonus_ = false;
    if (showCredits) showCredits();
    showMessage(chipsText(chips) + " BONUS CREDITS ADDED");
}

int GameClient::gamesNum() const {
    return static_cast<int>(slotGameIds().size());
}

const std::vector<int>& GameClient::gamesIds() const {
    static const std::vector<int> ids(slotGameIds().begin(), slotGameIds().end());
    return ids;
}

// --- page switches

void GameClient::initGame(int id) {
    Log::write("GameClient->initGame(" + std::to_string(id) + ")");
    if (!isSlotGame(id) || !PageFactory::hasTitle(id) || !terminal_->gameProperties(id)) {
        Log::write("GameClient: no page for game " + std::to_string(id));
        return;
    }
    inputInterface_->enableButtons();
    pageLoader_->unloadPage();
    terminal_->gameId = id;
    pageLoader_->loadPage(PageFactory::makeTitle(id, *this));
    prepareAhead();
}

void GameClient::initGameSelector() {
    Log::write("GameClient->initGameSelector()");
    inputInterface_->disableButtons();
    pageLoader_->unloadPage();
    terminal_->gameId = 0;
    pageLoader_->loadPage(std::make_shared<GameSelectorMc>(*this));
    prepareAhead();
}

void GameClient::initGambleBonus(int win, int fromPage, int fromGame) {
    Log::write("GameClient->initGambleBonus(" + std::to_string(win) + ", " + std::to_string(fromPage) + ", " +
               std::to_string(fromGame) + ")");
    if (!PageFactory::hasGambleBonus()) {
        Log::write("GameClient: no gamble room page");
        return;
    }
    inputInterface_->disableButtons();
    pageLoader_->unloadPage();
    terminal_->gameId = 0;
    pageLoader_->loadPage(PageFactory::makeGambleBonus(*this, win, fromPage, fromGame));
    prepareAhead();
}

void GameClient::initCardsBonus() {
    Log::write("GameClient->initCardsBonus()");
    if (!PageFactory::hasCardsBonus()) {
        Log::write("GameClient: no cards bonus page");
        return;
    }
    inputInterface_->disableButtons();
    pageLoader_->unloadPage();
    terminal_->gameId = 0;
    pageLoader_->loadPage(PageFactory::makeCardsBonus(*this));
    prepareAhead();
}

} // namespace tav
