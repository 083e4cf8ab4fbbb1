/*
 * Turns the lists of slot games, gamble picks and card plays into JSON text and back, and supplies
 * the storage key, local time and date text that go with them. Writing passes each record through
 * its own converter and wraps the results with a version number. Reading checks size, syntax and
 * version first, then every field against its type and range; the first failure throws Refused,
 * which read turns into an empty result and a reason. A list therefore loads completely or not at
 * all. Each ...Json function and its ...From partner must agree on key names.
 */
#include "state/GameHistory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace tav::history {

namespace {

using nlohmann::json;

// 86,400,000 ms. localTimeMs wraps offsets by it and timeText splits a time into day and time of
// day with it.
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// The largest amount a record can hold (the credits are a 32-bit balance).
constexpr long long kMaxAmount = std::numeric_limits<std::int32_t>::max();

// A field that is missing, of another type or out of its range refuses the whole text.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Both bounds are inclusive. A value written as 5.0 parses as floating point and is refused, even
// though it is whole.
long long number(const json& j, const char* key, long long lo, long long hi) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
        throw Refused(std::string("\"") + key + "\" is missing or not a whole number");
    const long long v = it->get<long long>();
    if (v < lo || v > hi) throw Refused(std::string("\"") + key + "\" is out of range");
    return v;
}

// The cast loses nothing, because both bounds are ints and number has already held the value
// between them.
int small(const json& j, const char* key, int lo, int hi) {
    return static_cast<int>(number(j, key, lo, hi));
}

// Only a JSON true or false passes; 0, 1 and quoted words are refused.
bool flag(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_boolean())
        throw Refused(std::string("\"") + key + "\" is not true or false");
    return it->get<bool>();
}

// The length limit is applied before the caller converts a single element. The result refers into
// j, so j must outlive its use.
const json& array(const json& j, const char* key, std::size_t most) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) throw Refused(std::string("\"") + key + "\" is not a list");
    if (it->size() > most) throw Refused(std::string("\"") + key + "\" is too long");
    return *it;
}

// For lists of fixed length: array refuses more than N entries and the size test below refuses
// fewer, so the loop can fill every cell.
template <std::size_t N> std::array<int, N> cells(const json& j, const char* key, int lo, int hi) {
    const json& a = array(j, key, N);
    if (a.size() != N) throw Refused(std::string("\"") + key + "\" has the wrong length");
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!a[i].is_number_integer()) throw Refused(std::string("\"") + key + "\" holds a non-number");
        const long long v = a[i].get<long long>();
        if (v < lo || v > hi) throw Refused(std::string("\"") + key + "\" holds a value out of range");
        out[i] = static_cast<int>(v);
    }
    return out;
}

// Upper limit for stored times, which also keeps the year timeText prints for them within four
// digits.
constexpr long long kMaxTime = 32503680000000LL; // year 3000

// lines starts as an explicit empty array, so a spin without paying lines is written as [] and not
// as null, which the reader would refuse as no list.
json spinJson(const SpinRecord& s) {
    json lines = json::array();
    for (const LinePay& l : s.lines)
        lines.push_back({{"line", l.line}, {"symbol", l.symbol}, {"count", l.count}, {"pay", l.pay}});
    return {{"window", s.window},
            {"hearts", s.hearts},
            {"lines", lines},
            {"scatterCount", s.scatterCount},
            {"scatterPay", s.scatterPay},
            {"extraPay", s.extraPay},
            {"multiplier", s.multiplier},
            {"total", s.total},
            {"freeGamesAwarded", s.freeGamesAwarded}};
}

// Used for the paid spin and for each free spin alike. -1 is accepted in hearts and as a line's
// symbol, but not in the window. The total is taken as stored and is not recomputed from the pays
// and the multiplier.
SpinRecord spinFrom(const json& j) {
    if (!j.is_object()) throw Refused("a window is not an object");
    SpinRecord s;
    s.window = cells<15>(j, "window", 0, 63);
    s.hearts = cells<5>(j, "hearts", -1, 2);
    for (const json& l : array(j, "lines", 9)) {
        if (!l.is_object()) throw Refused("a line is not an object");
        s.lines.push_back(LinePay{small(l, "line", 1, 9), small(l, "symbol", -1, 63), small(l, "count", 0, 5),
                                  static_cast<int>(number(l, "pay", 0, kMaxAmount))});
    }
    s.scatterCount = small(j, "scatterCount", 0, 15);
    s.scatterPay = static_cast<int>(number(j, "scatterPay", 0, kMaxAmount));
    s.extraPay = static_cast<int>(number(j, "extraPay", 0, kMaxAmount));
    s.multiplier = small(j, "multiplier", 1, 1000);
    s.total = static_cast<int>(number(j, "total", 0, kMaxAmount));
    s.freeGamesAwarded = small(j, "freeGamesAwarded", 0, 1000);
    return s;
}

// These words are part of the stored format: endFrom compares them exactly, so changing one here
// alone makes saved games unreadable.
const char* endName(SlotGame::End e) {
    switch (e) {
    case SlotGame::End::Collected:
        return "collected";
    case SlotGame::End::LostDoubleUp:
        return "lost";
    case SlotGame::End::NoWin:
        break;
    }
    return "none";
}

SlotGame::End endFrom(const json& j) {
    const auto it = j.find("end");
    if (it == j.end() || !it->is_string()) throw Refused("\"end\" is not a text");
    const std::string& e = it->get_ref<const std::string&>();
    if (e == "collected") return SlotGame::End::Collected;
    if (e == "lost") return SlotGame::End::LostDoubleUp;
    if (e == "none") return SlotGame::End::NoWin;
    throw Refused("\"end\" is unknown");
}

json slotJson(const SlotGame& g) {
    json free = json::array();
    for (const SpinRecord& s : g.freeSpins) free.push_back(spinJson(s));
    json ups = json::array();
    for (const DoubleUpRound& d : g.doubleUps)
        ups.push_back({{"colour", d.colour}, {"card", d.card}, {"right", d.right}, {"winAfter", d.winAfter}});
    return {{"time", g.timeMs},
            {"betPerLine", g.betPerLine},
            {"lines", g.lines},
            {"denomination", g.denomination},
            {"spin", spinJson(g.spin)},
            {"freeSpins", free},
            {"freeSpinsPlayed", g.freeSpinsPlayed},
            {"seriesWin", g.seriesWin},
            {"win", g.win},
            {"doubleUps", ups},
            {"end", endName(g.end)},
            {"collected", g.collected}};
}

// Fields are checked in the order below, so the reported reason is that of the first bad one.
SlotGame slotFrom(const json& j) {
    if (!j.is_object()) throw Refused("a game is not an object");
    SlotGame g;
    g.timeMs = number(j, "time", 0, kMaxTime);
    g.betPerLine = small(j, "betPerLine", 1, 1000000);
    g.lines = small(j, "lines", 1, 9);
    g.denomination = small(j, "denomination", 1, 1000000);
    const auto spin = j.find("spin");
    if (spin == j.end()) throw Refused("\"spin\" is missing");
    g.spin = spinFrom(*spin);
    for (const json& s : array(j, "freeSpins", kFreeSpinsKept)) g.freeSpins.push_back(spinFrom(s));
    g.freeSpinsPlayed = small(j, "freeSpinsPlayed", 0, 1000000);
    // The list may hold fewer spins than were played, since it is limited to kFreeSpinsKept, but
    // never more: three stored spins with a played count of two are refused.
    if (g.freeSpinsPlayed < static_cast<int>(g.freeSpins.size())) throw Refused("fewer free spins than kept");
    g.seriesWin = static_cast<int>(number(j, "seriesWin", 0, kMaxAmount));
    g.win = static_cast<int>(number(j, "win", 0, kMaxAmount));
    for (const json& d : array(j, "doubleUps", kDoubleUpsKept)) {
        if (!d.is_object()) throw Refused("a double-up is not an object");
        g.doubleUps.push_back(DoubleUpRound{small(d, "colour", 0, 1), small(d, "card", 0, 3),
                                            flag(d, "right"),
                                            static_cast<int>(number(d, "winAfter", 0, kMaxAmount))});
    }
    g.end = endFrom(j);
    g.collected = static_cast<int>(number(j, "collected", 0, kMaxAmount));
    return g;
}

json gambleJson(const GamblePick& p) {
    return {{"time", p.timeMs}, {"allIn", p.allIn},   {"stake", p.stake},
            {"suit", p.suit},   {"choice", p.choice}, {"card", p.card},
            {"won", p.won},     {"result", p.result}, {"ticket", p.ticketEarned}};
}

// suit has to be read before choice, because it sets the range: 0 to 3 when suit is true,
// otherwise 0 or 1.
GamblePick gambleFrom(const json& j) {
    if (!j.is_object()) throw Refused("a pick is not an object");
    GamblePick p;
    p.timeMs = number(j, "time", 0, kMaxTime);
    p.allIn = flag(j, "allIn");
    p.stake = number(j, "stake", 0, kMaxAmount);
    p.suit = flag(j, "suit");
    p.choice = small(j, "choice", 0, p.suit ? 3 : 1);
    p.card = small(j, "card", 0, 3);
    p.won = flag(j, "won");
    // The limit is 4 * 2,147,483,647 = 8,589,934,588, beyond 32 bits, so result stays a long long
    // and is not narrowed as the slot amounts are.
    p.result = number(j, "result", 0, 4 * kMaxAmount);
    p.ticketEarned = small(j, "ticket", 0, 3);
    return p;
}

json cardsJson(const CardsPlay& c) {
    return {{"time", c.timeMs}, {"ticket", c.ticket}, {"multiplier", c.multiplier},
            {"card", c.card},   {"value", c.value},   {"win", c.win}};
}

// Here win keeps its 64-bit type, while the other numbers apart from the time are narrowed through
// small.
CardsPlay cardsFrom(const json& j) {
    if (!j.is_object()) throw Refused("a card is not an object");
    CardsPlay c;
    c.timeMs = number(j, "time", 0, kMaxTime);
    c.ticket = small(j, "ticket", 0, 3);
    c.multiplier = small(j, "multiplier", 1, 1000);
    c.card = small(j, "card", 0, 15);
    c.value = small(j, "value", 0, 1000000);
    c.win = number(j, "win", 0, kMaxAmount);
    return c;
}

// Checks no ranges itself: a record outside the limits of the matching reader is still written,
// and then the whole text is refused on loading.
template <class Game, class ToJson> std::string write(const List<Game>& list, ToJson toJson) {
    json games = json::array();
    for (const Game& g : list.games()) games.push_back(toJson(g));
    return json{{"version", kVersion}, {"games", games}}.dump();
}

// Game cannot be deduced from the arguments, so callers name it. error may be null, and it is left
// untouched on success.
template <class Game, class From>
std::optional<List<Game>> read(std::string_view text, std::string* error, From from) {
    auto refuse = [error](const std::string& why) -> std::optional<List<Game>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Tested before parsing, so an oversized text costs no parsing work or memory.
    if (text.size() > kMaxTextSize) return refuse("the text is too long");
    // The final false turns exceptions off: bad syntax gives a discarded value, tested next,
    // instead of a throw that the Refused handler would not catch.
    const json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return refuse("not JSON");
    if (!j.is_object()) return refuse("not an object");
    try {
        // The version comes before the games, so a text in another layout is reported as such and
        // not as some missing field.
        if (number(j, "version", 0, 1000) != kVersion) return refuse("another version");
        std::vector<Game> games;
        for (const json& g : array(j, "games", kGamesKept)) games.push_back(from(g));
        return List<Game>(std::move(games));
    } catch (const Refused& e) {
        return refuse(e.what());
    }
}

} // namespace

// "Velvanta" gives "history_velvanta". The cast to unsigned char is required, since std::tolower
// is undefined for negative char values.
std::string slotKey(std::string_view titleWord) {
    std::string key = "history_";
    for (const char c : titleWord) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string toText(const List<SlotGame>& list) {
    return write(list, slotJson);
}
std::string toText(const List<GamblePick>& list) {
    return write(list, gambleJson);
}
std::string toText(const List<CardsPlay>& list) {
    return write(list, cardsJson);
}

std::optional<List<SlotGame>> slotGamesFromText(std::string_view text, std::string* error) {
    return read<SlotGame>(text, error, slotFrom);
}
std::optional<List<GamblePick>> gamblePicksFromText(std::string_view text, std::string* error) {
    return read<GamblePick>(text, error, gambleFrom);
}
std::optional<List<CardsPlay>> cardsPlaysFromText(std::string_view text, std::string* error) {
    return read<CardsPlay>(text, error, cardsFrom);
}

// Finds the time zone offset by comparing the local time of day with the UTC one, then shifts
// unixMs by it. The result is a local wall-clock value for timeText, no longer a true Unix time.
std::int64_t localTimeMs(std::int64_t unixMs, int localMsOfDay) {
    // Adding a day before the second remainder keeps the result in 0 to kDayMs - 1 for negative
    // times too.
    const std::int64_t utcOfDay = ((unixMs % kDayMs) + kDayMs) % kDayMs;
    std::int64_t offset = localMsOfDay - utcOfDay;
    // Offsets run from -11 to +13 hours (a time of day alone cannot tell -11 from +13, nor -10
    // from +14: the more lived-in of each pair is taken); whole minutes.
    constexpr std::int64_t kHour = 3600000;
    // The two clocks may stand on different dates. UTC 03:00 with local 22:00 gives +19 hours,
    // corrected to -5; UTC 23:00 with local 01:00 gives -22, corrected to +2. Exactly -11 becomes
    // +13.
    if (offset > 13 * kHour) offset -= kDayMs;
    if (offset <= -11 * kHour) offset += kDayMs;
    // Integer division cuts toward zero, so half a minute is added away from zero first. An offset
    // of 7,180,000 ms, 20 seconds short of two hours, becomes 7,200,000.
    offset = (offset >= 0 ? offset + 30000 : offset - 30000) / 60000 * 60000;
    // Held at 0 because the readers refuse negative times and timeText's divisions expect none.
    return std::max<std::int64_t>(unixMs + offset, 0);
}

// Expects ms >= 0, already shifted to local time. For 0 it gives "01.01.1970 00:00:00".
std::string timeText(std::int64_t ms) {
    // Days since 1970 to a civil date (proleptic Gregorian).
    std::int64_t days = ms / kDayMs;
    const std::int64_t ofDay = ms % kDayMs / 1000;
    // Moves day 0 from 1 January 1970 to 1 March of year 0. With years starting in March, the leap
    // day falls at the year's end and does not disturb the month arithmetic.
    days += 719468;
    // An era is 400 years, or 146,097 days, after which the calendar repeats. For ms = 0, era is 4
    // and doe is 135,080.
    const std::int64_t era = days / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365: (135,080 - 92 + 3 - 0) / 365 = 369, and doy
    // then comes to 306.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and 153 is the number of days in five months from March. doy
    // 306 gives mp 10, which is January, and day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, hence the extra one: 369 + 1600
    // + 1 = 1970.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", static_cast<int>(day),
                  static_cast<int>(month), static_cast<int>(year), static_cast<int>(ofDay / 3600),
                  static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    return buf;
}

} // namespace tav::history
