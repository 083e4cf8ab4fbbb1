/*
 * Runs the lobby page: it lays out the title tiles, keeps one selected, shows the balance and sets
 * the bonus button by the server clock. The arrows, All-In, the bonus button and their keys send a
 * control number to the InputInterface, and onCtrlInput, its listener, moves the selection or
 * opens a game or room. Page, tile and game id belong together: code that changes currentPage_ or
 * currentSelect_ must finish with initCurrentSelect, which redraws the highlight and works out
 * currentGame_. A tap on a tile stays outside this path and leaves the selection alone.
 */
#include "lobby/GameSelectorMc.h"

#include "app/clock/SyncTimer.h"
#include "slots/catalog/TitleRegistry.h"
#include "state/Common.h"
#include "state/Terminal.h"
#include "ui/InputInterface.h"
#include "ui/Overlay.h"
#include "ui/PageHelp.h"
#include "ui/PageHost.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tav {

namespace {

// The bonus button's texts while it waits for the clock: as drawn, or saying that the clock is
// offline and retrying (every shortSyncTimeoutDelay, 20 s).
constexpr const char* kTicketStateName = "ticket_state_txt";
constexpr const char* kClockStateName = "clock_state_txt";
constexpr const char* kOfflineTitle = "CLOCK OFFLINE";
// The seconds are written out in the text, so a change of the retry delay has to be repeated here.
constexpr const char* kOfflineLine = "RETRYING EVERY 20 SECONDS";
constexpr std::uint32_t kOfflineTitleColor = 0xd6c2f0ffu;
constexpr std::uint32_t kOfflineLineColor = 0xff9a8affu;

// Controls 1 to 7 on, all others off.
const std::vector<int> kLobbyMask{0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The help mark in the lobby's top left corner, beside the title.
constexpr double kHelpMarkX = 12;
constexpr double kHelpMarkY = 10;

} // namespace

// Indexed by a title's position counted over all pages: the first tile of page 2 has position 6,
// the seventh entry.
std::span<const int> GameSelectorMc::gamesRating() {
    return slotGameIdsByRating();
}

GameSelectorMc::GameSelectorMc(PageHost& holder) : Page(holder, "GameSelectorMc") {
    InputInterface& input = holder.inputInterface();
    // 1. Page 1 with its first tile selected.
    initGamesPage(1, true);
    // 2. The display callbacks, each called once.
    holder.showCredits = guard([this] { showCredits(); });
    holder.showCurrency = guard([this] { showCurrency(); });
    holder.showCredits();
    holder.showCurrency();
    // 3. The clock's tick, and its offline notice for the bonus button.
    SyncTimer::sharedInstance().onTick = guard([this] { tick(); });
    SyncTimer::sharedInstance().onOfflineChange = guard([this] { showClockState(); });
    // 4. The bonus button sends control 1.
    if (Picture* p = view().part("button_bonus_mc")) {
        p->setOnTap([&input] { input.ctrlInput(1); });
        p->setButtonMode(true);
    }
    // 5. The first tick.
    tick();
    // 6. All-In sends 4, the arrows 3 and 5.
    const std::pair<const char*, int> taps[] = {
        {"allin_mc", 4}, {"button_left_mc", 3}, {"button_right_mc", 5}};
    for (const auto& [name, index] : taps) {
        if (Picture* p = view().part(name)) {
            // The index is copied into the lambda, since the table it comes from is gone once the
            // constructor returns.
            p->setOnTap([&input, index = index] { input.ctrlInput(index); });
            p->setButtonMode(true);
        }
    }
    // The player's own corner: settings (S) and the session's figures (T).
    addPlayerButtons();
    // 7. The control listener.
    input.ctrlInputListener = guard([this](int index) { onCtrlInput(index); });
    // 8. All-In shown only with a balance; controls 1 to 7.
    showAllin();
    // The mask is indexed by control number, so its entry 0 belongs to no button.
    input.setCtrlBtnsEnabled(kLobbyMask);
    // The panel is made inside the callback, so its text takes the bonus interval as it stands
    // when the panel is asked for, not as it was when the lobby was built.
    help_ = std::make_unique<PageHelp>(
        view(), kHelpMarkX, kHelpMarkY, nullptr,
        [this]() -> std::unique_ptr<Overlay> {
            return std::make_unique<HelpPanel>(this->holder(), "HOW TO PLAY",
                                               howToPlay(Common::bonusInterval()));
        },
        nullptr);
}

// Defined here and not in the header, where PageHelp is only declared: destroying help_ needs the
// complete type.
GameSelectorMc::~GameSelectorMc() = default;

std::vector<HelpPanel::Section> GameSelectorMc::howToPlay(double freeTicketSeconds) {
    // Rounded to the nearest whole hour for the text: 14400 s gives 4 and 5400 s gives 2, while
    // anything under 1800 s would read as 0.
    const long long hours = std::llround(freeTicketSeconds / 3600);
    std::vector<HelpPanel::Section> out;
    HelpPanel::Section titles;
    titles.heading = "THE SIX TITLES";
    titles.text =
        "Tap a title to play it. Five reels, three rows and up to nine lines: 1 to 9 LINES choose the "
        "lines, BET and MAX BET the bet per line, START spins and holding START plays on its own. "
        "A win waits: TAKE collects it, GAMBLE doubles it on red or black, up to five times. Three "
        "bonus symbols start free games.";
    out.push_back(std::move(titles));
    HelpPanel::Section rooms;
    rooms.heading = "THE ROOMS";
    rooms.text =
        "ALL-IN stakes the whole balance in the gamble room, on the colour (x2) or the suit (x4) of a "
        "hidden card; right All-In picks in a row earn tickets for the cards bonus. The CARDS BONUS "
        "gives a free ticket every " +
        std::to_string(hours) + " hours: one card of sixteen, its value won at once.";
    out.push_back(std::move(rooms));
    HelpPanel::Section help;
    help.heading = "HELP";
    help.rows = {{"Pay table and rules of a title", "INFO"},
                 {"The last ten games of a title or a room", "clock mark, H"},
                 {"Game facts, how to play", "? mark, F1 or ?"},
                 {"Close a panel or the info pages", "close mark, Esc"}};
    out.push_back(std::move(help));
    return out;
}

void GameSelectorMc::addPlayerButtons() {
    // Small round marks in the top right corner (the help mark has the left one), in the lobby's navy and
    // gold.
    const auto mark = [](const std::string& icon) {
        // The icon goes in after the disc and so is painted over it; its coordinates are those of
        // the 34 by 34 drawing, with the centre at 17,17.
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"34\" height=\"34\"><circle cx=\"17\" "
               "cy=\"17\" r=\"15.5\" fill=\"#0b1230\" fill-opacity=\"0.85\" stroke=\"#e8c36a\" "
               "stroke-width=\"1.5\"/>" +
               icon + "</svg>";
    };
    // The gear's teeth are the dashes of a thick circle: radius 8 makes a circumference of about
    // 50.27, and a dash with its gap takes 6.28, which gives eight teeth. A change of the radius
    // needs new dash lengths.
    const std::string gear =
        "<circle cx=\"17\" cy=\"17\" r=\"8\" fill=\"none\" stroke=\"#e8c36a\" "
        "stroke-width=\"4.5\" stroke-dasharray=\"3.1 3.18\"/><circle cx=\"17\" cy=\"17\" "
        "r=\"5.6\" fill=\"none\" stroke=\"#e8c36a\" stroke-width=\"2.4\"/>";
    const std::string clock = "<circle cx=\"17\" cy=\"17\" r=\"9\" fill=\"none\" stroke=\"#e8c36a\" "
                              "stroke-width=\"2\"/><path d=\"M17 11.5 V17 L21 19.5\" fill=\"none\" "
                              "stroke=\"#e8c36a\" stroke-width=\"2\" stroke-linecap=\"round\"/>";
    // Holds the icon by reference, so the strings it is given must outlive the loop below.
    struct Button {
        const char* name;
        const std::string& icon;
        double x;
        void (PageHost::*open)();
    };
    for (const Button& b : {Button{"settings_btn", gear, 556, &PageHost::openSettings},
                            Button{"session_btn", clock, 596, &PageHost::openSession}}) {
        PicturePtr button = Overlay::makeDrawing(mark(b.icon), 34, 34);
        button->setName(b.name);
        button->setPosition(b.x, 10);
        button->setButtonMode(true);
        PageHost* host = &holder();
        // The method pointer is copied out of the loop's Button, which does not live until the
        // tap; the shell is captured instead of this page.
        button->setOnTap([host, open = b.open] { (host->*open)(); });
        view().addChild(button);
    }
}

void GameSelectorMc::writeState(nlohmann::json& out) const {
    out["currentPage"] = currentPage_;
    out["currentSelect"] = currentSelect_;
    out["currentGame"] = currentGame_;
}

// Works on the digits, without floating point: one unit is a tenth, so a point goes before the
// last digit and a 0 after it. 1234 becomes 123.4 and then 123.40; below 10 there is no digit for
// the whole part, so 7 is written as 0.70.
std::string GameSelectorMc::balanceText(long long c) {
    if (c < 0) return "-" + balanceText(-c); // never shown in play; kept readable
    if (c < 10) return "0." + std::to_string(c) + "0";
    std::string s = std::to_string(c);
    s.insert(s.size() - 1, ".");
    return s + "0";
}

void GameSelectorMc::showCredits() {
    if (Picture* t = view().part("balance_txt")) t->setText(balanceText(holder().terminal().credits()));
}

void GameSelectorMc::showCurrency() {
    const int id = holder().terminal().currencyId;
    // The id is checked against the table before it is used as an index; an unknown one leaves the
    // text empty.
    const bool known = id >= 0 && id < static_cast<int>(Common::currenciesTitles.size());
    if (Picture* t = view().part("currency_txt"))
        t->setText(known ? std::string(Common::currenciesTitles[id]) : "");
}

void GameSelectorMc::showClockState() {
    Picture* bonus = view().part("bonus_btn_mc");
    Picture* title = bonus ? bonus->part(kTicketStateName) : nullptr;
    Picture* line = bonus ? bonus->part(kClockStateName) : nullptr;
    if (!title || !line) return;
    // The texts as drawn are kept the first time, to be put back when the clock answers.
    if (!waitingTexts_)
        waitingTexts_ = WaitingTexts{title->text(), title->textStyle(), line->text(), line->textStyle()};
    const bool offline = SyncTimer::sharedInstance().offline();
    TextStyle titleStyle = waitingTexts_->titleStyle;
    TextStyle lineStyle = waitingTexts_->lineStyle;
    if (offline) {
        titleStyle.color = kOfflineTitleColor;
        lineStyle.color = kOfflineLineColor;
    }
    // Only a change is set: the tick comes here every second.
    if (title->textStyle().color != titleStyle.color) title->setTextStyle(titleStyle);
    if (line->textStyle().color != lineStyle.color) line->setTextStyle(lineStyle);
    const std::string titleText = offline ? kOfflineTitle : waitingTexts_->title;
    const std::string lineText = offline ? kOfflineLine : waitingTexts_->line;
    if (title->text() != titleText) title->setText(titleText);
    if (line->text() != lineText) line->setText(lineText);
}

bool GameSelectorMc::keyPressed(const KeyPress& key) {
    using Key = KeyPress::Key;
    // The help mark has first call on a key, so one it uses never reaches the lobby's controls.
    if (help_ && help_->keyPressed(key)) return true;
    InputInterface& input = holder().inputInterface();
    // The keys send the controls the lobby's own buttons send, so that the enable mask and
    // the blocks hold for them as for a tap.
    int control = 0;
    if (key.is(Key::Left))
        control = 3;
    else if (key.is(Key::Right))
        control = 5;
    else if (key.is(Key::Enter) || key.is(Key::Space))
        control = 7;
    else if (key.isChar('c'))
        control = 1;
    else if (key.isChar('a'))
        control = 4;
    // The session's figures have no control number, so this key opens them directly, as the round
    // button does.
    if (key.isChar('t')) {
        holder().openSession();
        return true;
    }
    if (control != 0) {
        input.ctrlInput(control);
        return true;
    }
    if (key.is(Key::Up) || key.is(Key::Down)) {
        // Rows have no control number either, so the block is asked about here. A blocked key
        // still counts as handled.
        if (!input.isCtrlBlocked()) moveRow(key.is(Key::Up) ? -1 : 1);
        return true;
    }
    return false;
}

void GameSelectorMc::moveRow(int rows) {
    // Three tiles to a row: the tile above or below, when there is a title there.
    constexpr int kPerRow = 3;
    // Tiles are numbered row by row: down from tile 1 gives 4, and down again gives 7, which is
    // off the page and ignored. Unlike the arrows, this never turns the page.
    const int target = currentSelect_ + rows * kPerRow;
    if (target < 0 || target >= static_cast<int>(gameBtns_.size())) return;
    if (!gameBtns_[target] || gameBtns_[target]->comingSoon()) return;
    currentSelect_ = target;
    initCurrentSelect();
}

void GameSelectorMc::showAllin() {
    if (Picture* p = view().part("allin_mc")) p->setVisible(holder().terminal().credits() > 0);
}

// Sets the bonus button from the server time t and the time of the last free ticket. With an
// interval of 14400 s and a last ticket at 1000, t = 5000 counts down from 10400 s, and from t =
// 15400 on the ticket is ready.
void GameSelectorMc::tick() {
    showAllin();
    Terminal& terminal = holder().terminal();
    const double t = SyncTimer::sharedInstance().time();
    double last = static_cast<double>(terminal.cardsBonusProperties.lastFreeTicketTime());
    // First sight of the server time, or a stored time later than it: count from now.
    if (t > 0 && (last <= 0 || t < last)) {
        terminal.cardsBonusProperties.setLastFreeTicketTime(t);
        last = t;
    }
    Picture* bonus = view().part("bonus_btn_mc");
    if (!bonus) return;
    if (t == 0 || last >= t) {
        bonus->gotoAndStop(kBonusWaiting);
    } else if (last + Common::bonusInterval() > t) {
        bonus->gotoAndStop(kBonusCounting);
        if (Picture* time = bonus->part("time_txt"))
            time->setText(Common::secToString(last + Common::bonusInterval() - t));
    } else {
        bonus->gotoAndStop(kBonusReady);
    }
    showClockState();
}

void GameSelectorMc::onCtrlInput(int index) {
    PageHost& shell = holder();
    // When all titles fit on one page, turning it would lead nowhere, so the arrows step from
    // title to title instead.
    const bool onePage = gamesPerPage >= shell.gamesNum();
    switch (index) {
    case 1:
        shell.initCardsBonus();
        break;
    case 2:
        prevGame();
        break;
    case 3:
        onePage ? prevGame() : prevPage();
        break;
    case 4: {
        Terminal& terminal = shell.terminal();
        // The balance is checked again because the A key sends this control even while the button
        // is hidden; the denomination must be above 0 to divide by it.
        if (terminal.credits() > 0 && terminal.denomination > 0)
            shell.initGambleBonus(terminal.credits() / terminal.denomination, 0);
        break;
    }
    case 5:
        onePage ? nextGame() : nextPage();
        break;
    case 6:
        nextGame();
        break;
    case 7: {
        const auto& ids = shell.gamesIds();
        // The shell's own list decides whether the title can be opened; with no title selected
        // currentGame_ is 0.
        if (std::find(ids.begin(), ids.end(), currentGame_) != ids.end()) shell.initGame(currentGame_);
        break;
    }
    default:
        break;
    }
}

int GameSelectorMc::pagesCount() const {
    const int n = holder().gamesNum();
    // Rounds up, so a part-filled page counts: 6 titles make one page and 7 make two.
    return n <= 0 ? 0 : (n + gamesPerPage - 1) / gamesPerPage;
}

// Replaces the six tiles with those of a page counted from 1. selectFirst picks the first tile;
// otherwise the last title on the page is selected, which is where a player stepping backwards
// expects to arrive. With no titles it returns early and leaves the tile list as it is.
void GameSelectorMc::initGamesPage(int page, bool selectFirst) {
    currentSelect_ = 0;
    const int gamesNum = holder().gamesNum();
    if (gamesNum < 1) return;
    Picture* frame = view().part("buttons_frame_mc");
    gameBtns_.resize(gamesPerPage);
    for (int i = 0; i < gamesPerPage; ++i) {
        // The old tile's picture leaves the frame before the tile is replaced, while its address
        // is still at hand; otherwise it would stay there beside the new one.
        if (gameBtns_[i] && frame) frame->removeChild(&gameBtns_[i]->view());
        const int n = (page - 1) * gamesPerPage + i;
        // A slot past the end of the list gets id 0, which keeps the lookup within bounds.
        const int id =
            n < static_cast<int>(gamesRating().size()) ? gamesRating()[static_cast<std::size_t>(n)] : 0;
        const bool comingSoon = n >= gamesNum;
        gameBtns_[i] = std::make_shared<GameSelectorBtn>(id, holder(), comingSoon);
        if (frame) frame->addChildAt(gameBtns_[i]->viewPtr(), static_cast<std::size_t>(i));
        gameBtns_[i]->view().setPosition(coordsX[i], coordsY[i] + coordsDY);
        // Each title overwrites the one before, so the last stands: with 8 titles, page 2 ends on
        // tile 1.
        if (!selectFirst && !comingSoon) currentSelect_ = i;
    }
    // Set before the call below, which works out the game id from the page.
    currentPage_ = page;
    initCurrentSelect();
}

void GameSelectorMc::initCurrentSelect() {
    for (std::size_t i = 0; i < gameBtns_.size(); ++i)
        if (gameBtns_[i]) gameBtns_[i]->setSelected(static_cast<int>(i) == currentSelect_);
    // Tile 1 of page 2 gives 6 + 1 = 7, the eighth title of the list.
    const int n = (currentPage_ - 1) * gamesPerPage + currentSelect_;
    currentGame_ = holder().gamesNum() == 0 || n < 0 || n >= static_cast<int>(gamesRating().size())
                       ? 0
                       : gamesRating()[static_cast<std::size_t>(n)];
}

void GameSelectorMc::nextGame() {
    const int next = currentSelect_ + 1;
    // Coming-soon tiles follow the last title, so meeting one means that no title is left on this
    // page.
    if (next >= static_cast<int>(gameBtns_.size()) || !gameBtns_[next] || gameBtns_[next]->comingSoon()) {
        nextPage();
        return;
    }
    currentSelect_ = next;
    initCurrentSelect();
}

void GameSelectorMc::prevGame() {
    if (currentSelect_ == 0) {
        prevPage();
        return;
    }
    // No coming-soon check is needed going back, as the tiles before a title are titles too.
    --currentSelect_;
    initCurrentSelect();
}

void GameSelectorMc::nextPage() {
    const int pages = pagesCount();
    if (pages == 0) return;
    // Wraps from the last page to the first. With a single page this builds it again with its
    // first tile selected.
    initGamesPage(currentPage_ >= pages ? 1 : currentPage_ + 1, true);
}

void GameSelectorMc::prevPage() {
    const int pages = pagesCount();
    if (pages == 0) return;
    // Wraps from page 1 to the last page and selects its last title, so that stepping back with
    // prevGame runs through the titles in reverse order.
    initGamesPage(currentPage_ <= 1 ? pages : currentPage_ - 1, false);
}

} // namespace tav
