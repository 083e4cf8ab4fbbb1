/*
 * Shows a decoration for a large win and takes it away again. show() sorts the win into a tier
 * and, unless that is None, has make() build the pictures once; it then sets banner, amount and
 * coin count and attaches the root to the layer. From there the root's frame handler advances
 * frame_, and placeCoins() asks coinAt() for each visible coin's place, which depends only on
 * index and frame. hide() detaches the root but keeps the pictures for the next win.
 */
#include "slots/engine/page/WinCelebration.h"

#include "display/ArtLibrary.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace tav {

namespace {

constexpr double kCoinSize = 34;
constexpr double kGravity = 0.42;         // px per frame per frame
constexpr std::uint64_t kSeed = 0x5eed16; // the coins' paths: the same on every run
// Counts the stage frames each turning picture stays up: 3 frames for each of 8 pictures make the
// 24.
constexpr int kFramesPerTurn = 3;         // a full turn in 24 frames, under a second

// splitmix64: a small, fully specified generator, so the paths are the same on any platform.
std::uint64_t mix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double unit(std::uint64_t& state) {
    // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // stays below 1.
    return static_cast<double>(mix(state) >> 11) * 0x1.0p-53;
}

int tierIndex(WinCelebration::Tier t) {
    // Needs a tier other than None, which would give -1; Big, Huge and Mega give 0, 1 and 2.
    return static_cast<int>(t) - 1;
}

} // namespace

WinCelebration::Tier WinCelebration::tierOf(long long win, long long totalBet) {
    if (totalBet <= 0 || win <= 0) return Tier::None;
    // The highest threshold comes first because a mega win passes the lower ones too. At a total
    // bet of 25, a win of 499 gives None, 500 gives Big and 2500 gives Huge.
    if (win >= kMegaFrom * totalBet) return Tier::Mega;
    if (win >= kHugeFrom * totalBet) return Tier::Huge;
    if (win >= kBigFrom * totalBet) return Tier::Big;
    return Tier::None;
}

WinCelebration::CoinPlace WinCelebration::coinAt(int index, long long frame) {
    std::uint64_t state = kSeed + static_cast<std::uint64_t>(index) * 0x10001ULL;
    // The order of these three draws is part of the path: swapping them would change the coins'
    // flights.
    const double spread = unit(state);
    const double lift = unit(state);
    const double phaseShare = unit(state);
    const double vx = (spread - 0.5) * 9.0;
    // Negative is upward. Speeds from 9.5 to 14 peak about 107 to 233 px up, inside the 300 px
    // window, and give periods of 48 to 69 frames.
    const double vy = -(9.5 + lift * 4.5);
    // Up and down again, until the coin is below the window once more.
    const auto period = static_cast<long long>(std::ceil(2 * -vy / kGravity)) + 2;
    // Starts a coin partway through its flight, so at frame 0 the coins are spread along their
    // arcs instead of leaving together.
    const auto phase = static_cast<long long>(phaseShare * static_cast<double>(period));
    const auto t = static_cast<double>((frame + phase) % period);
    CoinPlace p;
    p.x = kWidth / 2 - kCoinSize / 2 + (spread - 0.5) * 140 + vx * t;
    p.y = kHeight + 2 + vy * t + kGravity * t * t / 2;
    p.turn = static_cast<int>(((frame + index) / kFramesPerTurn) % kCoinFrames) + 1;
    return p;
}

WinCelebration::WinCelebration(Picture* layer, double x, double y, std::string word)
    : layer_(layer), x_(x), y_(y), word_(std::move(word)) {}

WinCelebration::~WinCelebration() {
    if (!root_) return;
    // The handler captures this, so it must not stay on a picture that something else may still
    // hold.
    root_->clearOnFrame();
    if (root_->parent()) root_->parent()->removeChild(root_.get());
}

bool WinCelebration::make() {
    if (made_) return !missing_;
    // Set before the checks, so missing pictures are looked up once and later calls return false
    // at once.
    made_ = true;
    ArtLibrary& art = ArtLibrary::instance();
    const std::string symbol = word_ + "WinCelebration";
    const std::string coinSymbol = word_ + "WinCoin";
    if (!layer_ || !art.hasSymbol(symbol) || !art.hasSymbol(coinSymbol)) {
        missing_ = true; // a layout without a celebration shows the count-up alone
        return false;
    }
    root_ = art.create(symbol);
    root_->setName("big_win_mc");
    root_->setPosition(x_, y_);
    root_->setTouchEnabled(false);
    root_->setVisible(false);
    // The coins fly above the glow and beneath the banner and the amount.
    coinLayer_ = std::make_shared<Picture>();
    coinLayer_->setTouchEnabled(false);
    root_->addChildAt(coinLayer_, 2);
    for (auto& c : coins_) {
        c = art.create(coinSymbol);
        c->setVisible(false);
        coinLayer_->addChild(c);
    }
    root_->setOnFrame([this](int, int) {
        ++frame_;
        placeCoins();
    });
    return true;
}

void WinCelebration::show(long long win, long long totalBet, bool stilled) {
    hide();
    const Tier tier = tierOf(win, totalBet);
    if (tier == Tier::None || !make()) return;
    tier_ = tier;
    frame_ = 0;
    if (Picture* banner = root_->child("banner_mc")) banner->gotoAndStop(tierIndex(tier) + 1);
    if (Picture* amount = root_->child("amount_txt")) amount->setText(std::to_string(win));
    coinsShown_ = stilled ? 0 : kCoins[static_cast<std::size_t>(tierIndex(tier))];
    // The 40 coins are reused from win to win, so those beyond this tier's count must be hidden
    // again after a larger one.
    for (int i = 0; i < kMaxCoins; ++i) coins_[static_cast<std::size_t>(i)]->setVisible(i < coinsShown_);
    placeCoins();
    layer_->addChild(root_); // on top of the page
    root_->setVisible(true);
    if (stilled)
        root_->gotoAndStop(1);
    else
        root_->gotoAndPlay(1);
}

void WinCelebration::hide() {
    if (tier_ == Tier::None) return;
    tier_ = Tier::None;
    root_->stop();
    root_->setVisible(false);
    if (root_->parent()) root_->parent()->removeChild(root_.get());
}

void WinCelebration::placeCoins() {
    for (int i = 0; i < coinsShown_; ++i) {
        const CoinPlace p = coinAt(i, frame_);
        Picture& c = *coins_[static_cast<std::size_t>(i)];
        c.setPosition(std::round(p.x), std::round(p.y));
        c.gotoAndStop(p.turn);
    }
}

} // namespace tav
