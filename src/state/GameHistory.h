#pragma once
// The last games played, as a gaming machine keeps them for a look back: the last
// ten games of each slot title, of the gamble room and of the cards bonus, newest
// first, kept across restarts in the property store (one key each, JSON with a
// version). Plain data and its text form; nothing here reads the store or the clock.
//
// Amounts are bet units (terminal units / denomination, as the game displays them).
// A damaged or unknown text is refused as a whole, so its reader starts that list
// afresh; the lists and their parts are bounded, in memory and in text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tav::history {

inline constexpr int kVersion = 1;
// Games kept per list.
inline constexpr std::size_t kGamesKept = 10;
// Free spins kept with the game that awarded them (the count and the pay of a series are kept
// whole; a longer series keeps its first spins).
inline constexpr std::size_t kFreeSpinsKept = 60;
// Double-ups on one win, at most.
inline constexpr std::size_t kDoubleUpsKept = 5;
// A stored text longer than this is refused unread.
inline constexpr std::size_t kMaxTextSize = 512 * 1024;

// One paying line of a window: line 1-9, the symbol of its run, the run's length, the pay.
struct LinePay {
    int line = 0;
    int symbol = -1;
    int count = 0;
    int pay = 0;
    friend bool operator==(const LinePay&, const LinePay&) = default;
};

// One window as it was shown and paid.
struct SpinRecord {
    std::array<int, 15> window{}; // cell = reel * 3 + row
    std::array<int, 5> hearts{-1, -1, -1, -1, -1};
    std::vector<LinePay> lines;
    int scatterCount = 0; // bonus symbols counted
    int scatterPay = 0;
    int extraPay = 0; // what a title's own symbol added (the doubling of a series)
    int multiplier = 1;
    int total = 0; // everything this window paid
    int freeGamesAwarded = 0;
    friend bool operator==(const SpinRecord&, const SpinRecord&) = default;
};

// One double-up guess: the colour chosen (0 red, 1 black), the card shown (0-1 red, 2-3
// black), whether it was right, and the win after it.
struct DoubleUpRound {
    int colour = 0;
    int card = 0;
    bool right = false;
    int winAfter = 0;
    friend bool operator==(const DoubleUpRound&, const DoubleUpRound&) = default;
};

// One paid slot game, from its stake to its end.
struct SlotGame {
    enum class End { NoWin, Collected, LostDoubleUp };
    std::int64_t timeMs = 0; // local wall time (localTimeMs)
    int betPerLine = 1;
    int lines = 9;
    int denomination = 1;
    SpinRecord spin;                   // the paid spin
    std::vector<SpinRecord> freeSpins; // its series, the first kFreeSpinsKept spins
    int freeSpinsPlayed = 0;           // all of them
    int seriesWin = 0;                 // what the series paid
    int win = 0;                       // the win before any double-up (the series included)
    std::vector<DoubleUpRound> doubleUps;
    End end = End::NoWin;
    int collected = 0; // what reached the balance
    int stake() const { return betPerLine * lines; }
    friend bool operator==(const SlotGame&, const SlotGame&) = default;
};

// One pick of the gamble room.
struct GamblePick {
    std::int64_t timeMs = 0;
    bool allIn = false; // opened as the All-In (else with a cards-bonus win)
    long long stake = 0;
    bool suit = false; // a suit pick (x4), else a colour pick (x2)
    int choice = 0;    // the suit 0-3 (diamonds, hearts, clubs, spades) or the colour 0-1
    int card = 0;      // the card shown, 0-3 as the suit
    bool won = false;
    long long result = 0; // the amount at stake after the pick (0 after a loss)
    int ticketEarned = 0; // 0 none, 1 bronze, 2 silver, 3 gold
    friend bool operator==(const GamblePick&, const GamblePick&) = default;
};

// One card of the cards bonus.
struct CardsPlay {
    std::int64_t timeMs = 0;
    int ticket = 0; // 0 free, 1 bronze, 2 silver, 3 gold
    int multiplier = 1;
    int card = 0; // the card chosen, 0-15
    int value = 0;
    long long win = 0;
    friend bool operator==(const CardsPlay&, const CardsPlay&) = default;
};

// A list of games, newest first, at most kGamesKept.
template <class Game> class List {
public:
    void add(Game game) {
        games_.insert(games_.begin(), std::move(game));
        if (games_.size() > kGamesKept) games_.resize(kGamesKept);
    }
    const std::vector<Game>& games() const { return games_; }
    std::size_t size() const { return games_.size(); }
    bool empty() const { return games_.empty(); }
    // Takes a list read back (cut to kGamesKept).
    explicit List(std::vector<Game> games = {}) : games_(std::move(games)) {
        if (games_.size() > kGamesKept) games_.resize(kGamesKept);
    }

private:
    std::vector<Game> games_;
};

// The store's keys: "history_" + the title word in lower case, and the two rooms'.
std::string slotKey(std::string_view titleWord);
inline constexpr const char* kGambleKey = "history_gamble";
inline constexpr const char* kCardsKey = "history_cards";

// The text form, and back. Reading refuses (nullopt, with the reason in *error) a text that
// is not JSON, has another version, or holds a field of the wrong type or out of its range.
std::string toText(const List<SlotGame>& list);
std::string toText(const List<GamblePick>& list);
std::string toText(const List<CardsPlay>& list);
std::optional<List<SlotGame>> slotGamesFromText(std::string_view text, std::string* error = nullptr);
std::optional<List<GamblePick>> gamblePicksFromText(std::string_view text, std::string* error = nullptr);
std::optional<List<CardsPlay>> cardsPlaysFromText(std::string_view text, std::string* error = nullptr);

// The local wall time of a game: ms since 1970 with the local offset from UTC added (the
// offset taken from the clock's local time of day), so that it reads as the player's clock.
std::int64_t localTimeMs(std::int64_t unixMs, int localMsOfDay);
// "24.12.2026 11:05:09" for such a time.
std::string timeText(std::int64_t localTimeMs);

} // namespace tav::history
