// Every text field of the art library at the longest value the game can give it (the
// largest balance, bet and win), rendered with the game's fonts: it must stay inside its
// box and, where it has to shrink to fit, not below a size a player can read.

#include "DisplayTestEnv.h"

#include "display/ArtLibrary.h"
#include "display/SymbolDef.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "slots/catalog/TitleRegistry.h"
#include "slots/engine/TitleMath.h"
#include "slots/engine/TitleParams.h"
#include "state/Common.h"
#include "state/Terminal.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tav::test {

namespace {

// Design pixels (a 480-high page): 12 screen pixels on a 720-high window.
constexpr double kMinSize = 8.0;
// Texts are measured at this many pixels a design pixel, for precision.
constexpr int kMeasureScale = 4;

const std::string kBalance = std::to_string(Terminal::kMaxCredits / 10); // bet units on screen
const std::string kWin = kBalance;
const std::string kBet = std::to_string(Common::keswinBets.back());
const std::string kTotalBet = std::to_string(Common::keswinBets.back() * 9);

// A pay-table figure at the largest bet per line: slot_<symbol>_<count>_txt, the scatter on
// nine lines, the double text twice the pay ("" for a name that is no pay-table figure).
std::string payFigure(const std::string& symbol, const std::string& name) {
    int sym = -1, count = 0;
    char rest[16] = {};
    if (std::sscanf(name.c_str(), "slot_%d_%d_%15s", &sym, &count, rest) < 2) return "";
    for (int id : slotGameIds()) {
        const TitleParams& p = titleMath(id)->params();
        if (symbol.rfind(std::string(p.titleWord), 0) != 0) continue;
        if (sym < 0 || sym >= kMaxSymbols || count < 1 || count > 5) return "";
        long long pay = static_cast<long long>(
                            p.payTable[static_cast<std::size_t>(sym)][static_cast<std::size_t>(count - 1)]) *
                        Common::keswinBets.back();
        if (sym == p.bonusSlotIndex) pay *= 9;
        if (std::string(rest) == "double_txt") pay *= 2;
        return std::to_string(pay);
    }
    return "";
}

// The longest values code writes into a named text (the text the layout holds otherwise).
std::string longestValue(const std::string& symbol, const LayerDef& L);

std::vector<std::string> longestValues(const std::string& symbol, const LayerDef& L) {
    const std::string& n = L.name;
    // A series grows by its award on every retrigger: three digits are far beyond any seen.
    if (n == "message_txt") return {kWin + " CREDITS WON", "150 OF 150 FREE GAMES"};
    return {longestValue(symbol, L)};
}

std::string longestValue(const std::string& symbol, const LayerDef& L) {
    const std::string& n = L.name;
    if (n.rfind("slot_", 0) == 0) return payFigure(symbol, n);
    if (n == "credits_txt" || n == "balance_txt") return kBalance;
    if (n == "win_txt") {
        // The slot pages' win display; the free-games banner and the closing message hold the number.
        if (symbol.find("Game") != std::string::npos) return "WINNER PAID " + kWin;
        return kWin;
    }
    if (n == "bet_line_txt") return kBet;
    if (n == "total_bet_txt") return kTotalBet;
    if (n == "win_action_paid_txt") return kWin;
    if (n == "win_action_type_txt") return "SCATTER PAYS";
    return L.text;
}

class Measure {
public:
    Measure() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 24, SDL_PIXELFORMAT_RGB888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_) backend_ = std::make_unique<SdlRenderBackend>(renderer_);
    }
    ~Measure() {
        backend_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    bool ready() const { return backend_ != nullptr; }
    // The rendered size of text, in design pixels.
    std::pair<double, double> size(const TextStyle& st, const std::string& text, double wrapWidth) {
        int w = 0, h = 0;
        const int px = static_cast<int>(std::lround(st.size * kMeasureScale));
        const int wrap = wrapWidth > 0 ? static_cast<int>(std::lround(wrapWidth * kMeasureScale)) : 0;
        const RenderBackend::Texture t =
            backend_->renderText(st.font, px, 0xffffffffu, text, wrap, st.align, w, h);
        backend_->destroyTexture(t);
        return {double(w) / kMeasureScale, double(h) / kMeasureScale};
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderBackend> backend_;
};

} // namespace

void check(Measure& measure, const std::string& symbol, const LayerDef& L, const std::string& value) {
    const TextStyle& st = L.style;
    const std::string where =
        symbol + " " + (L.name.empty() ? "\"" + L.text + "\"" : L.name) + " = \"" + value + "\"";
    // A one-line text never breaks on its own; a wrapping one breaks at the box width.
    auto [w, h] = measure.size(st, value, st.wrap ? L.width : 0);
    double shown = st.size;
    if (!st.wrap && w > L.width + 0.5) {
        if (st.fit) {
            shown = std::floor(st.size * kMeasureScale * L.width / w) / kMeasureScale;
            h *= shown / st.size;
        } else
            ADD_FAILURE() << where << ": " << w << " px wide in a box of " << L.width;
    }
    EXPECT_GE(shown, kMinSize) << where << ": shrinks to " << shown << " px to fit " << L.width;
    // A wrapping text stays inside its box; the running message, the balance and the wins
    // stay on one line (never broken in two); any other on its own lines inside its box.
    const double lines = 1 + static_cast<double>(std::count(value.begin(), value.end(), '\n'));
    const bool oneLine = (L.name == "message_txt" && symbol != "GameClientMessageBox") ||
                         L.name == "win_txt" || L.name == "credits_txt" || L.name == "balance_txt" ||
                         L.name == "win_action_paid_txt";
    const double limit = st.wrap && !oneLine ? std::max(L.height, st.size * 1.25)
                         : oneLine           ? st.size * 1.25 * lines
                                             : std::max(L.height, st.size * 1.25 * lines);
    EXPECT_LE(h, limit + 1.5) << where << ": " << h << " px high (box " << L.height << ")";
}

TEST(TextFit, EveryTextAtItsLongestValueStaysInItsBoxAndReadable) {
    DisplayTestEnv env;
    Measure measure;
    ASSERT_TRUE(measure.ready()) << SDL_GetError();
    ArtLibrary& art = ArtLibrary::instance();
    int checked = 0;
    for (const std::string& symbol : art.symbolNames()) {
        const SymbolDef* def = art.symbolDef(symbol);
        for (const LayerDef& L : def->layers) {
            if (L.kind != LayerDef::Kind::Text) continue;
            for (const std::string& value : longestValues(symbol, L)) {
                if (value.empty() || L.width <= 0) continue;
                ++checked;
                check(measure, symbol, L, value);
            }
        }
    }
    EXPECT_GT(checked, 0); // the art was there to check
}

} // namespace tav::test
