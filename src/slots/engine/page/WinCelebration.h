#pragma once
// The celebration of a big win over the count-up of a collected win: the title's
// banner for the win's tier, the amount, and coins thrown up from the bottom of the reel
// window. It is only a decoration: it is shown when the count-up starts and gone when it
// ends, it takes no touch (the controls the count-up leaves free stay free) and it runs
// no timer of its own.
//
// Tiers count the win in total bets (lines x bet per line, bet units): big from 20,
// huge from 100, mega from 500; below 20 there is none.
//
// Its pictures (<word>WinCelebration with its banner, and the coins of <word>WinCoin)
// are made the first time a celebration is shown and kept for the page. The coins move
// on the celebration's own timeline, one step per frame of the stage (30 a second), on
// paths drawn from a fixed seed, so the same win looks the same frame by frame. Stilled
// (the player's reduced-motion choice), the banner and the amount stand and no coin is
// shown. Nothing on it flashes: the glow behind the banner breathes once every two
// seconds.

#include "display/Picture.h"

#include <array>
#include <cstdint>
#include <string>

namespace tav {

class WinCelebration {
public:
    enum class Tier : int { None = 0, Big = 1, Huge = 2, Mega = 3 };

    static constexpr long long kBigFrom = 20; // total bets
    static constexpr long long kHugeFrom = 100;
    static constexpr long long kMegaFrom = 500;
    // Coins in flight per tier (big, huge, mega).
    static constexpr std::array<int, 3> kCoins{14, 26, 40};
    static constexpr int kMaxCoins = 40;
    // The reel window the celebration covers (its symbol's size).
    static constexpr double kWidth = 556, kHeight = 300;
    static constexpr int kCoinFrames = 8;

    // The tier of a win of `win` bet units at a total bet of `totalBet` bet units.
    static Tier tierOf(long long win, long long totalBet);

    // Where coin `index` is on the `frame`th frame of a celebration (from 0), in the
    // celebration's coordinates (the coin's top-left corner), and which frame of its
    // turning it shows. Coins rise from below the window, fall back and are thrown again.
    struct CoinPlace {
        double x = 0;
        double y = 0;
        int turn = 1; // 1..kCoinFrames
    };
    static CoinPlace coinAt(int index, long long frame);

    // layer: the picture the celebration is shown in (the page), at (x, y) of it: the
    // reel window's corner. word: the title word naming the pictures.
    WinCelebration(Picture* layer, double x, double y, std::string word);
    ~WinCelebration();
    WinCelebration(const WinCelebration&) = delete;
    WinCelebration& operator=(const WinCelebration&) = delete;

    // Shows the celebration of a win (nothing below the big tier, or when the title has
    // no celebration pictures); stilled: without motion.
    void show(long long win, long long totalBet, bool stilled);
    // Takes it away (nothing when none is shown).
    void hide();

    bool shown() const { return tier_ != Tier::None; }
    Tier tier() const { return tier_; }
    // Frames the coins have moved since the celebration was shown.
    long long frame() const { return frame_; }
    // The celebration's picture once made (nullptr before the first show).
    Picture* picture() const { return root_.get(); }
    int coinsShown() const { return coinsShown_; }
    Picture* coin(int index) const { return coins_[static_cast<std::size_t>(index)].get(); }

private:
    bool make();
    void placeCoins();

    Picture* layer_;
    double x_, y_;
    std::string word_;
    PicturePtr root_;
    PicturePtr coinLayer_;
    std::array<PicturePtr, kMaxCoins> coins_{};
    Tier tier_ = Tier::None;
    int coinsShown_ = 0;
    long long frame_ = 0;
    bool made_ = false;
    bool missing_ = false;
};

} // namespace tav
