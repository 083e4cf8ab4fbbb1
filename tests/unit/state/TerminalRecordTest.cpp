/*
 * Checks the conversion between a terminal's saved text, with fields parted by '#', and the
 * TerminalRecord struct. The first tests settle how a single integer or decimal is read and how
 * the bank is written. The later ones build on that: parse() applies the number rules field by
 * field and puts a default where a field is unusable, and toString() must give text that parse()
 * reads back as an equal record. The last test holds randomly damaged texts to the same promises.
 */
#include "state/TerminalRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace tav;
using Cards = TerminalRecord::Cards;

namespace {
// The two ranges handed to parseInteger. In a record, credits and ticket counts are held at the
// 32-bit limits, while the free ticket time can go beyond them.
constexpr auto kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr auto kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin64 = std::numeric_limits<std::int64_t>::min();
} // namespace

// An integer is read from the front: blanks are skipped, one sign may follow, then digits up to
// the first other character, so "12.9" gives 12 and "1e5" gives 1. Without a digit there is no
// value. A number outside the range is held at the nearer limit instead of being refused.
TEST(TerminalRecord, IntegerRule) {
    struct Case {
        const char* text;
        // No value means that no number was found, which differs from a number that is 0.
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"5000", 5000},
        {"-17", -17},
        {"+8", 8},
        {"  \t\n42", 42},
        {"12abc", 12},
        {"12.9", 12},
        {"1e5", 1},
        {"007", 7},
        {"-0", 0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"- 5", std::nullopt},
        {".5", std::nullopt},
        {"2147483647", kMax32},
        {"2147483648", kMax32}, // held at the 32-bit range
        {"-2147483648", kMin32},
        {"-2147483649", kMin32},
        {"99999999999999999999999999999999999999", kMax32},
        {"-99999999999999999999999999999999999999", kMin32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalRecord::parseInteger(c.text, kMin32, kMax32), c.expected) << "'" << c.text << "'";
    EXPECT_EQ(TerminalRecord::parseInteger("9223372036854775807", kMin64, kMax64), kMax64);
    // One above the 64-bit maximum, so the digits can't simply be summed in a 64-bit integer and
    // compared afterwards.
    EXPECT_EQ(TerminalRecord::parseInteger("9223372036854775808", kMin64, kMax64), kMax64);
    EXPECT_EQ(TerminalRecord::parseInteger("-9223372036854775808", kMin64, kMax64), kMin64);
    // This is -2^64, which would wrap round to 0 in plain 64-bit arithmetic.
    EXPECT_EQ(TerminalRecord::parseInteger("-18446744073709551616", kMin64, kMax64), kMin64);
    EXPECT_EQ(TerminalRecord::parseInteger(std::string(5000, '9'), kMin64, kMax64), kMax64);
}

// Decimals follow the same reading from the front, with a point and an exponent allowed. The two
// ends of the range differ: a number too small becomes zero and keeps its sign, a number too large
// gives no value. Words such as "inf" and "nan" are refused, and "0x10" reads as 0 because reading
// stops at the x.
TEST(TerminalRecord, DecimalRule) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"20000", 20000.0},
        {"20000.5", 20000.5},
        {"-3.25", -3.25},
        {"+7", 7.0},
        {" 1.5", 1.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E+3", 1000.0},
        {"2.5e-2", 0.025},
        {"1e", 1.0}, // the exponent needs a digit
        {"1e+", 1.0},
        {"3.5x", 3.5},
        {"12,5", 12.0},
        {"1e-400", 0.0}, // too small: zero
        {"-1e-400", -0.0},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000001",
         0.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"e5", std::nullopt},
        {"abc", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"Infinity", std::nullopt},
        {"0x10", 0.0},
        {"1e999", std::nullopt}, // too large for a double
        {"-1e999", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = TerminalRecord::parseDecimal(c.text);
        // Ends the test on a mismatch, since the checks below dereference the expected value
        // whenever a number was read.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << "'" << c.text << "'";
        if (got) {
            EXPECT_EQ(*got, *c.expected) << "'" << c.text << "'";
            // Zero and negative zero compare equal, so the sign needs a check of its own for
            // "-1e-400".
            EXPECT_EQ(std::signbit(*got), std::signbit(*c.expected)) << "'" << c.text << "'";
        }
    }
    EXPECT_FALSE(TerminalRecord::parseDecimal(std::string(400, '9'))); // 10^400 overflows
    // 300 nines lie so close to 10^300 that the nearest double is the same one.
    EXPECT_EQ(TerminalRecord::parseDecimal(std::string(300, '9')), 1e300);
    // The exponent itself is too long for a 64-bit integer and must still count as too large, not
    // wrap into a small one.
    EXPECT_EQ(TerminalRecord::parseDecimal("1e99999999999999999999999999-"), std::nullopt);
}

// Very large and very small amounts switch to exponent notation: 1e20 is spelled out and 1e21 is
// not. 0.00001 stays in fixed notation although "1e-05" would be shorter.
TEST(TerminalRecord, BankIsWrittenAsShortestRoundTripText) {
    const std::pair<double, const char*> cases[] = {
        {20000, "20000"},
        {20000.5, "20000.5"},
        {0, "0"},
        {-12.75, "-12.75"},
        {0.1, "0.1"},
        {200000, "200000"},
        {1e20, "100000000000000000000"},
        {0.00001, "0.00001"},
        {1e-7, "1e-07"},
        {1e21, "1e+21"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(TerminalRecord::formatDecimal(v), text);
    // The fixed seed gives the same generator output on each run, so a failure can be repeated.
    std::mt19937_64 gen(11);
    for (int i = 0; i < 2000; ++i) {
        double v = std::uniform_real_distribution<double>(-1e7, 1e7)(gen);
        // Exact equality is intended: the text must lead back to the same double, not to a near
        // one.
        EXPECT_EQ(TerminalRecord::parseDecimal(TerminalRecord::formatDecimal(v)), v);
    }
    // A bank that is not finite is written as the default 20000, because "inf" or "nan" would be
    // refused on reading.
    EXPECT_EQ(TerminalRecord::formatDecimal(std::numeric_limits<double>::infinity()), "20000");
    EXPECT_EQ(TerminalRecord::formatDecimal(std::nan("")), "20000");
}

// A bad field costs its own value and no more, so the fields after it are still read. The cards
// are the exception within their group: one bad part out of four sends all four back to their
// defaults.
TEST(TerminalRecord, ParsesFieldByFieldWithDefaults) {
    struct Case {
        std::string text;
        TerminalRecord expected;
    };
    auto rec = [](std::int64_t c, double b, Cards cards, char f1, char f2, int a) {
        TerminalRecord r;
        r.credits = c;
        r.bank = b;
        r.cards = cards;
        r.flag1 = f1;
        r.flag2 = f2;
        r.allinCounter = a;
        return r;
    };
    // The default cards: no tickets of any kind and a time of -1, as the empty record's text
    // further down shows.
    const Cards none{};
    // The case with an embedded zero byte passes its length of 6 explicitly, because a plain C
    // string would end at that byte. Its credits still read as 12 and the bank after the '#' as
    // 34.
    const Case cases[] = {
        {"5000#20000.5#1,2,3,14400#0#1#4", rec(5000, 20000.5, {1, 2, 3, 14400}, '0', '1', 4)},
        {"5000", rec(5000, 20000, none, '0', '0', -1)},
        {"", rec(10000, 20000, none, '0', '0', -1)},
        {"abc#def", rec(10000, 20000, none, '0', '0', -1)},
        {"#", rec(10000, 20000, none, '0', '0', -1)},
        {"-50#-7.5", rec(-50, -7.5, none, '0', '0', -1)},
        {"1#2#1,2,3#1#1#1", rec(1, 2, none, '1', '1', 1)},      // cards with three parts
        {"1#2#1,2,3,4,5#0#0#0", rec(1, 2, none, '0', '0', 0)},  // five parts
        {"1#2#1,-2,3,100#0#0#0", rec(1, 2, none, '0', '0', 0)}, // negative count
        {"1#2#1,2,3,-2#0#0#0", rec(1, 2, none, '0', '0', 0)},   // time below -1
        {"1#2#1,2,3,-1#0#0#0", rec(1, 2, {1, 2, 3, -1}, '0', '0', 0)},
        {"1#2#1,x,3,5#0#0#0", rec(1, 2, none, '0', '0', 0)},             // a part not a number
        {"1#2#1,,3,5#0#0#0", rec(1, 2, none, '0', '0', 0)},              // an empty part
        {"1#2# 7,8x,9,10#0#0#0", rec(1, 2, {7, 8, 9, 10}, '0', '0', 0)}, // integer rule per part
        {"1#2#0,0,0,-1#11#1 #-1", rec(1, 2, none, '0', '0', -1)},        // flags only for exactly "1"
        {"1#2#0,0,0,-1#0#0#-2", rec(1, 2, none, '0', '0', -1)},
        {"1#2#0,0,0,-1#0#0#-999999999999", rec(1, 2, none, '0', '0', -1)},
        {"1#2#0,0,0,-1#0#0#", rec(1, 2, none, '0', '0', -1)},
        {"1#2#0,0,0,-1#0#0#0#extra#fields", rec(1, 2, none, '0', '0', 0)},
        {"99999999999999999999#1e999", rec(2147483647, 20000, none, '0', '0', -1)},
        {"1#2#9999999999,0,0,99999999999#0#0#0", rec(1, 2, {2147483647, 0, 0, 99999999999}, '0', '0', 0)},
        {std::string("12\0#34", 6), rec(12, 34, none, '0', '0', -1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalRecord::parse(c.text), c.expected) << "'" << c.text << "'";
    }
}

// These texts are already in the form the writer uses, for example "1e+21" with its plus sign.
// Other spellings can be read but need not come back the same.
TEST(TerminalRecord, WellFormedRecordsRoundTripByteForByte) {
    for (const char* text : {"5000#20000.5#1,2,3,14400#0#1#4", "10000#20000#0,0,0,-1#0#0#-1",
                             "-3#-0.125#0,0,7,1700000000#1#0#0", "2147483647#1e+21#5,6,7,-1#1#1#12"}) {
        EXPECT_EQ(TerminalRecord::parse(text).toString(), text);
    }
    EXPECT_EQ(TerminalRecord{}.toString(), "10000#20000#0,0,0,-1#0#0#-1");
}

// Random and mutated records: parsing must never crash and every field must come
// out in its valid range; a record written from the result reads back the same.
TEST(TerminalRecord, FuzzedRecordsGiveSaneFields) {
    std::mt19937_64 gen(20240101);
    // The third seed starts with credits and a counter outside the 32-bit range, so small edits
    // stay near the limits.
    const std::string seeds[] = {"5000#20000.5#1,2,3,14400#0#1#4", "10000#20000#0,0,0,-1#0#0#-1",
                                 "-99999999999#1e308#9,9,9,9#1#1#99999999999"};
    const std::string alphabet = "0123456789#,.-+eE xa\t";
    // Gives an index from 0 to n - 1. n must be at least 1, because n - 1 would wrap round for 0.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen); };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Every third round makes up a text from nothing, up to 79 characters and possibly empty.
        // Odd rounds among them draw from all 256 byte values, even ones from the alphabet above.
        // The remaining rounds edit a seed.
        if (round % 3 == 0) {
            const std::size_t len = pick(80);
            for (std::size_t i = 0; i < len; ++i)
                text.push_back(round % 2 ? static_cast<char>(pick(256)) : alphabet[pick(alphabet.size())]);
        } else {
            text = seeds[pick(std::size(seeds))];
            const std::size_t edits = 1 + pick(6);
            // Erasing can empty the text, and pick() can't choose a position in an empty one, so
            // the edits stop there.
            for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = pick(text.size());
                switch (pick(4)) {
                case 0:
                    text.erase(at, 1);
                    break;
                case 1:
                    text.insert(at, 1, alphabet[pick(alphabet.size())]);
                    break;
                case 2:
                    text[at] = static_cast<char>(pick(256));
                    break;
                default:
                    // Up to 39 nines in a row push a number far past its range or add digits to a
                    // fraction.
                    text.insert(at, std::string(pick(40), '9'));
                    break;
                }
            }
        }
        const TerminalRecord r = TerminalRecord::parse(text);
        ASSERT_GE(r.credits, kMin32) << text;
        ASSERT_LE(r.credits, kMax32) << text;
        ASSERT_TRUE(std::isfinite(r.bank)) << text;
        ASSERT_GE(r.cards.bronze, 0);
        ASSERT_GE(r.cards.silver, 0);
        ASSERT_GE(r.cards.gold, 0);
        ASSERT_GE(r.cards.lastFreeTicketTime, -1);
        ASSERT_TRUE(r.flag1 == '0' || r.flag1 == '1');
        ASSERT_TRUE(r.flag2 == '0' || r.flag2 == '1');
        ASSERT_GE(r.allinCounter, -1);
        const std::string written = r.toString();
        // Damage may change what is read the first time, but the record written from it must be
        // stable from then on.
        ASSERT_EQ(TerminalRecord::parse(written), r) << text << " -> " << written;
        // The letter e and the plus sign are allowed for a bank such as 1e+21. Any other letter
        // would mean that something like "inf" had slipped into the text.
        ASSERT_EQ(written.find_first_not_of("0123456789-.e+#,"), std::string::npos) << written;
    }
}
