/*
 * Turns the saved text into a TerminalRecord and back. Reading cuts the text at "#", cuts the
 * cards field again at commas, and passes each part to a number reader that gives nothing when
 * there is no number, so the default already in the record stands. Writing joins the same fields
 * in the same order, and the two directions must be changed together. The numbers are scanned by
 * hand here so that trailing text and oversized values follow the record's own rules.
 */
#include "state/TerminalRecord.h"

#include "state/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tav {

namespace {

// A fixed set of characters, so the result does not depend on the locale as std::isspace does.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipSpace(std::string_view t, std::size_t i) {
    while (i < t.size() && isSpace(t[i])) ++i;
    return i;
}

// The part of text between the i-th "sep" and the next one; false when there is no such part.
bool fieldAt(std::string_view text, char sep, std::size_t index, std::string_view& out) {
    // After k separators start is just past the k-th one: for "10#20" and index 1 it is 3, giving
    // "20". Two neighbouring separators enclose an empty part that does exist, and even an empty
    // text has an empty part 0.
    std::size_t start = 0;
    for (std::size_t k = 0; k < index; ++k) {
        const auto p = text.find(sep, start);
        if (p == std::string_view::npos) return false;
        start = p + 1;
    }
    const auto end = text.find(sep, start);
    out = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    return true;
}

void appendInt(std::string& out, std::int64_t v) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and its error code needs no check.
    std::array<char, 24> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    out.append(buf.data(), r.ptr);
}

} // namespace

std::optional<std::int64_t> TerminalRecord::parseInteger(std::string_view t, std::int64_t lo,
                                                         std::int64_t hi) {
    std::size_t i = skipSpace(t, 0);
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // The digit must follow the sign directly: "- 5" and "+-5" are not numbers, while "12abc"
    // reads as 12.
    if (i >= t.size() || !isDigit(t[i])) return std::nullopt;
    // The magnitude saturates at 2^64 - 1: no digit string can overflow it.
    constexpr std::uint64_t kTop = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t magnitude = 0;
    for (; i < t.size() && isDigit(t[i]); ++i) {
        const auto d = static_cast<std::uint64_t>(t[i] - '0');
        // Tests before multiplying, since unsigned overflow would wrap unnoticed. At
        // 1844674407370955161 a next digit 5 still fits exactly and a 6 saturates. Once at kTop
        // the value stays there, whatever digits follow.
        magnitude = magnitude > (kTop - d) / 10 ? kTop : magnitude * 10 + d;
    }
    // The sign is applied only to magnitudes that fit a signed 64-bit value. A magnitude of 2^63
    // with a minus takes the minimum directly, because negating it as a positive signed value is
    // impossible.
    constexpr auto kMax64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::int64_t v;
    if (!negative)
        v = magnitude > kMax64 ? std::numeric_limits<std::int64_t>::max()
                               : static_cast<std::int64_t>(magnitude);
    else if (magnitude > kMax64)
        v = std::numeric_limits<std::int64_t>::min();
    else
        v = -static_cast<std::int64_t>(magnitude);
    return v < lo ? lo : v > hi ? hi : v;
}

// Marks out the digits, fraction and exponent first, then converts just that stretch. The
// positions are kept because an out-of-range result is judged from the digits afterwards.
std::optional<double> TerminalRecord::parseDecimal(std::string_view t) {
    std::size_t i = skipSpace(t, 0);
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const std::size_t numberStart = i; // from_chars reads no '+' sign: start after it
    const std::size_t intStart = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    const std::size_t intEnd = i;
    std::size_t fracStart = i, fracEnd = i;
    if (i < t.size() && t[i] == '.') {
        fracStart = ++i;
        while (i < t.size() && isDigit(t[i])) ++i;
        fracEnd = i;
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, "." and a lone sign do
    // not.
    if (intEnd == intStart && fracEnd == fracStart) return std::nullopt;
    // Stays before the 'e' unless a full exponent is found, so "2e+" reads as 2.
    std::size_t end = i;
    // An exponent counts only when at least one digit follows the 'e' and its sign.
    std::int64_t exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) expNegative = t[j++] == '-';
        if (j < t.size() && isDigit(t[j])) {
            // Digits past the cap are still consumed but no longer added, which keeps the exponent
            // below 10^10 however long the text is.
            for (; j < t.size() && isDigit(t[j]); ++j)
                if (exponent < 1000000000) exponent = exponent * 10 + (t[j] - '0');
            if (expNegative) exponent = -exponent;
            end = j;
        }
    }
    double value = 0;
    const char* first = t.data() + numberStart;
    const char* last = t.data() + end;
    auto r = decimal::fromChars(first, last, value);
    // The error code is the same for too large and too small. For "123e400" the first non-zero
    // digit has magnitude 2, and 2 + 400 is above 0, so there is no number; for "0.001e-400" it is
    // -3 - 400, so the value is 0.
    if (r.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the decimal magnitude of the
        // first non-zero digit.
        std::int64_t magnitude = 0;
        bool found = false;
        for (std::size_t k = intStart; k < intEnd && !found; ++k)
            if (t[k] != '0') {
                magnitude = static_cast<std::int64_t>(intEnd - k) - 1;
                found = true;
            }
        for (std::size_t k = fracStart; k < fracEnd && !found; ++k)
            if (t[k] != '0') {
                magnitude = -static_cast<std::int64_t>(k - fracStart) - 1;
                found = true;
            }
        if (found && magnitude + exponent > 0) return std::nullopt;
        value = 0;
    } else if (r.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // The sign was left out of the converted stretch and is put back here, which also gives -0.0
    // for a negative value that became 0.
    return negative ? -value : value;
}

std::string TerminalRecord::formatDecimal(double value) {
    if (!std::isfinite(value)) value = kDefaultBank;
    // Shortest round-trip digits, in plain notation across the range a bank takes ("200000",
    // not "2e+05"); exponent notation only for the very large and the very small.
    const double magnitude = std::abs(value);
    // Zero needs its own test because it lies below the 1e-6 limit. The limits apply to the
    // absolute value, so negative banks get the same notation as positive ones.
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    return plain ? decimal::shortestFixed(value) : decimal::shortest(value);
}

TerminalRecord::Cards TerminalRecord::parseCards(std::string_view text) {
    constexpr auto kMax32 = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin32 = std::numeric_limits<std::int32_t>::min();
    std::array<std::string_view, 4> parts;
    std::string_view extra;
    for (std::size_t k = 0; k < 4; ++k)
        if (!fieldAt(text, ',', k, parts[k])) return Cards{};
    // A fifth part makes the record invalid even when it is empty, so "1,2,3,4," is refused for
    // its last comma.
    if (fieldAt(text, ',', 4, extra)) return Cards{};
    std::array<std::int64_t, 4> v{};
    for (std::size_t k = 0; k < 4; ++k) {
        // The three counts are held to 32 bits here, so the casts at the end lose nothing; the
        // time keeps the full 64 bits.
        auto n = k < 3 ? parseInteger(parts[k], kMin32, kMax32)
                       : parseInteger(parts[k], std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max());
        if (!n) return Cards{};
        v[k] = *n;
    }
    // One bad part drops the other three as well: "3,-1,0,5" gives the defaults, not 3 bronze
    // cards. A time of -1 is allowed because it is the default that formatCards writes.
    if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < -1) return Cards{};
    return Cards{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                 static_cast<std::int32_t>(v[2]), v[3]};
}

std::string TerminalRecord::formatCards(const Cards& c) {
    std::string out;
    out.reserve(48);
    appendInt(out, c.bronze);
    out.push_back(',');
    appendInt(out, c.silver);
    out.push_back(',');
    appendInt(out, c.gold);
    out.push_back(',');
    appendInt(out, c.lastFreeTicketTime);
    return out;
}

// Starts from the defaults and overwrites only what can be read. "500##1,2,3" gives credits 500,
// the default bank for the empty field, default cards because only three parts are there, both
// flags '0' and counter -1.
TerminalRecord TerminalRecord::parse(std::string_view text) {
    constexpr auto kMax32 = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin32 = std::numeric_limits<std::int32_t>::min();
    TerminalRecord r;
    std::string_view f;
    if (fieldAt(text, '#', 0, f) && !f.empty())
        if (auto n = parseInteger(f, kMin32, kMax32)) r.credits = *n;
    if (fieldAt(text, '#', 1, f))
        if (auto d = parseDecimal(f)) r.bank = *d;
    r.cards = parseCards(fieldAt(text, '#', 2, f) ? f : std::string_view{});
    // Only the exact text "1" sets a flag; "01" or "1 " reads as '0'.
    r.flag1 = fieldAt(text, '#', 3, f) && f == "1" ? '1' : '0';
    r.flag2 = fieldAt(text, '#', 4, f) && f == "1" ? '1' : '0';
    if (fieldAt(text, '#', 5, f) && !f.empty())
        if (auto n = parseInteger(f, kMin32, kMax32); n && *n > -1)
            r.allinCounter = static_cast<std::int32_t>(*n);
    return r;
}

std::string TerminalRecord::toString() const {
    std::string out;
    out.reserve(96);
    // Written at full 64-bit width, so credits with wins folded in may exceed 32 bits in the text;
    // parse holds them at 2147483647 when they are read back.
    appendInt(out, credits);
    out.push_back('#');
    out += formatDecimal(bank);
    out.push_back('#');
    out += formatCards(cards);
    out.push_back('#');
    // Anything but '1' is written as '0', so a stray character such as '#' in a flag cannot shift
    // the fields after it.
    out.push_back(flag1 == '1' ? '1' : '0');
    out.push_back('#');
    out.push_back(flag2 == '1' ? '1' : '0');
    out.push_back('#');
    appendInt(out, allinCounter);
    return out;
}

} // namespace tav
