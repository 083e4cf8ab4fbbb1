#pragma once
// The table of values by which the slot titles differ, in the row order every
// title follows. Each title defines one `inline constexpr TitleParams` in its own
// folder; the engine reads it at compile time (hot values) and the page at run
// time (timings, sounds, layout).

#include <array>
#include <span>
#include <string_view>

namespace tav {

inline constexpr int kMaxSymbols = 13;

using PayRow = std::array<int, 5>;
using PayTable = std::array<PayRow, kMaxSymbols>;

struct TitleParams {
    int gameId = 0;
    // The title word that begins the title's class, picture, timer and block names ("Orvellan").
    std::string_view titleWord;

    int bonusSlotIndex = 0;
    int wildSlotIndex = 0;
    // The symbol that may land on the middle reel only; -1 when the title has none.
    int gorrelSlotIndex = -1;
    // Number of symbols S (rows of the pay table in use).
    int symbolCount = 0;
    // Per symbol, the pays for runs of 1-5 in bets per line; the bonus row is the scatter
    // pay for 1-5 bonus symbols, in bets per line for each played line.
    PayTable payTable{};
    // Per symbol, its weight on the strip (before the bonus symbol's raise).
    std::array<int, kMaxSymbols> distributionArray{};
    // Extra strip entries for the bonus symbol, also the range cut outside free games (0: none).
    int bonusSlotAdd = 0;
    // Free games per award, for 3, 4 and 5 bonus symbols (the same three values when the award is fixed).
    std::array<int, 3> freeGames{};
    // Multiplier of free-spin wins (1 when they count once).
    int bonusMulti = 1;
    // Chance in 101 that a reel gets a heart in a free spin; 0 when the title has no hearts.
    int heartPercentage = 0;

    std::span<const int> combsTimeouts;
    std::span<const std::string_view> combsSounds;
    // Per symbol and run length 1-5, the entry of combsTimeouts/combsSounds, -1 for none.
    std::array<std::array<int, 5>, kMaxSymbols> combsTimeoutIndexes{};
    // Entries of combsTimeouts/combsSounds rung for single wins of 100, 1000 and 10000 bet units.
    std::array<int, 3> ringPositions{};
    std::string_view addScrollSound;
    int addScrollSoundInterval = 40;
    std::array<int, 5> stopScrollingArray{};
    std::array<int, 6> scrollingReverseArray{};
    int stopScrollingAdd = 0;
    int scrollStepY = 50;
    int slotDeltaX = 14;
    int slotWidth = 100;
    int slotHeight = 100;
    int waitContinueGambleTimeout = 600;
    int gambleAnnimationTotalFrames = 12;
    int takeVolume = 9;
    int waitShowBonusTimeout = 0;
    // Waiting time of an award made during free games (the same as waitShowBonusTimeout where the
    // title has no value of its own).
    int waitShowAddBonusTimeout = 0;
    int waitHideBonusTimeout = 0;
    int infoPageAnimationTotalFrames = 12;
    std::span<const std::string_view> infoPagesClass;

    // The page's library symbol, also its page name ("OrvellanGame").
    std::string_view pageSymbol;
    // Sounds of a free-games series: the award, the background over the series and the
    // closing total ("SoundORVBonusStart"); empty for none.
    std::string_view bonusStartSound;
    std::string_view bonusLoopSound;
    std::string_view bonusEndSound;
    // The beginning of the bonus symbol's reel-stop sound names, without "Sound"
    // ("ORVBonusSlot"); empty when every reel plays the plain stop sound.
    std::string_view bonusStopSoundPrefix;

    // Null-spin divisor D of the forced-loss test: u < 1 - percentage / D forces a loss.
    int nullSpinDivisor = 131;
    // Share of a paid stake put into the bank; 0 means percentage / 100.
    double fixedBankShare = 0.0;
    // Outcome random source: true the direct generator, false the random pool.
    bool outcomeDirect = false;
    // Redraws allowed after the first outcome draw before the losing-window fallback.
    int tryLimit = 1000;
};

// The pay table, weights and win sounds shared by four titles.
inline constexpr PayTable kSharedPayTable{{
    {0, 2, 5, 25, 100},
    {0, 0, 5, 25, 100},
    {0, 0, 5, 25, 100},
    {0, 0, 5, 25, 100},
    {0, 0, 10, 50, 125},
    {0, 0, 10, 50, 125},
    {0, 0, 15, 75, 250},
    {0, 0, 15, 75, 250},
    {0, 0, 20, 100, 400},
    {0, 2, 25, 125, 750},
    {0, 2, 25, 125, 750},
    {0, 10, 250, 2500, 9000},
    {0, 2, 5, 20, 500},
}};

inline constexpr std::array<std::array<int, 5>, kMaxSymbols> kSharedCombsTimeoutIndexes{{
    {-1, 0, 1, 2, 3},
    {-1, -1, 1, 2, 3},
    {-1, -1, 1, 2, 3},
    {-1, -1, 1, 2, 3},
    {-1, -1, 1, 2, 3},
    {-1, -1, 1, 2, 3},
    {-1, -1, 1, 2, 3},
    {-1, -1, 1, 2, 3},
    {-1, -1, 1, 2, 3},
    {-1, 0, 1, 2, 3},
    {-1, 0, 1, 2, 3},
    {-1, 0, 1, 2, 3},
    {-1, 0, 1, 2, 3},
}};

inline constexpr std::array<int, kMaxSymbols> kSharedDistribution{40, 40, 40, 40, 30, 30, 25,
                                                                  25, 22, 16, 16, 12, 9};
inline constexpr std::array<int, 7> kSharedCombsTimeouts{579, 743, 1718, 4330, 1136, 2591, 3569};
inline constexpr std::array<std::string_view, 7> kSharedCombsSounds{"Win0",  "Win1",  "Win2", "Win3",
                                                                    "Ring0", "Ring1", "Ring2"};
inline constexpr std::array<int, 5> kSharedStopScrolling{1, 4, 7, 10, 13};
inline constexpr std::array<int, 6> kSharedScrollingReverse{20, 12, 4, -4, -12, -20};

} // namespace tav
