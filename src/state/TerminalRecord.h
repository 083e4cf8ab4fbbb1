#pragma once
// The terminal record: the one text the game saves, six fields joined by "#":
//   credits # bank # bronze,silver,gold,lastFreeTicketTime # flag # flag # allinCounter
// A fresh terminal writes 10000#20000#0,0,0,-1#0#0#-1.
//
// Parsing never fails: every field that is missing, empty, damaged or not a
// number keeps its default, field by field; fields after the sixth are ignored.
//
// Integer rule: after leading white space, an optional sign and decimal digits,
// read as far as the digits go; what follows is ignored; no digits means not a
// number. A value beyond the range of the field it goes to is held at that
// range's nearest end (a huge credits text reads as 2147483647), so no digit
// string, however long, overflows.
// Decimal rule: the same with an optional fraction and exponent, giving a double.
// A value too large for a double (e.g. 1e999) is not a number; one too small
// reads as 0 with its sign.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

struct TerminalRecord {
    static constexpr std::int32_t kDefaultCredits = 10000;
    static constexpr double kDefaultBank = 20000;

    // The cards record: valid only as a whole (four parts, counts >= 0, time >= -1).
    struct Cards {
        std::int32_t bronze = 0;
        std::int32_t silver = 0;
        std::int32_t gold = 0;
        std::int64_t lastFreeTicketTime = -1;
        bool operator==(const Cards&) const = default;
    };

    // Credits are 32-bit once read; the field is wider so that a save can write
    // the balance with every uncollected win added, whatever its size.
    std::int64_t credits = kDefaultCredits;
    double bank = kDefaultBank;
    Cards cards;
    char flag1 = '0';
    char flag2 = '0';
    std::int32_t allinCounter = -1;

    bool operator==(const TerminalRecord&) const = default;

    // The state a record gives. An absent record reads like the empty text.
    static TerminalRecord parse(std::string_view text);
    std::string toString() const;

    // The cards record from its text, or the defaults (0,0,0,-1) when invalid.
    static Cards parseCards(std::string_view text);
    // bronze,silver,gold,time as written in the record.
    static std::string formatCards(const Cards& cards);

    // The integer rule, the result held within [lo, hi]; nothing when not a number.
    static std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t lo, std::int64_t hi);
    // The decimal rule; nothing when not a number.
    static std::optional<double> parseDecimal(std::string_view text);
    // The shortest text that reads back as the same double, whole values without
    // a point (20000, 20000.5, 1e+21). A value that is not finite is written as the
    // default bank, since it could not be read back.
    static std::string formatDecimal(double value);
};

} // namespace tav
