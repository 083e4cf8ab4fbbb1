// Doubles as text in the record's notation: the same texts in every build, whether the standard
// library converts floating point itself or the portable path does.
#include "state/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tav;

namespace {

std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double fromBits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// What the standard library writes on the desktop (libstdc++), for both notations; an empty
// fixed text stands for one too long to spell out here, which must still read back.
struct TextCase {
    double value;
    const char* shortest;
    const char* fixed;
};
const TextCase kTexts[] = {
    {0.0, "0", "0"},
    {-0.0, "-0", "-0"},
    {20000, "20000", "20000"},
    {20000.5, "20000.5", "20000.5"},
    {-1234.25, "-1234.25", "-1234.25"},
    {0.1, "0.1", "0.1"},
    {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
    {1.0 / 3, "0.3333333333333333", "0.3333333333333333"},
    {1e-6, "1e-06", "0.000001"},
    {1e-7, "1e-07", "0.0000001"},
    {1.5e-7, "1.5e-07", "0.00000015"},
    // Whole values beyond 2^53 keep all their digits in fixed notation.
    {123456789012345678.0, "123456789012345680", "123456789012345680"},
    {0x1p60, "1152921504606846976", "1152921504606846976"},
    {0x1p53 + 2, "9007199254740994", "9007199254740994"},
    {1e21, "1e+21", "1000000000000000000000"},
    // Fixed and exponent notation equally long: fixed wins.
    {9.999999999999999e20, "999999999999999868928", "999999999999999868928"},
    {1.2345678901234567e21, "1234567890123456774144", "1234567890123456774144"},
    {1.2345678901234567e22, "1.2345678901234568e+22", "12345678901234567741440"},
    {1e23, "1e+23", "99999999999999991611392"},
    // A power of two whose nearest 16-digit decimal does not read back, the one above it does.
    {0x1p-1017, "7.120236347223045e-307", ""},
    {0x1p-1074, "5e-324", ""},
    {std::numeric_limits<double>::min(), "2.2250738585072014e-308", ""},
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308", ""},
    {-1e100, "-1e+100", ""},
};

double readBack(const std::string& text) {
    double v = std::numeric_limits<double>::quiet_NaN();
    auto r = decimal::fromChars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return v;
}

} // namespace

TEST(DecimalText, WritesTheDesktopTexts) {
    for (const auto& c : kTexts) {
        SCOPED_TRACE(c.shortest);
        for (const auto& text : {decimal::shortest(c.value), decimal::portable::shortest(c.value)}) {
            EXPECT_EQ(text, c.shortest);
            EXPECT_EQ(bitsOf(readBack(text)), bitsOf(c.value));
        }
        for (const auto& text :
             {decimal::shortestFixed(c.value), decimal::portable::shortestFixed(c.value)}) {
            if (*c.fixed) {
                EXPECT_EQ(text, c.fixed);
            }
            EXPECT_EQ(text.find_first_of("e"), std::string::npos) << text;
            EXPECT_EQ(bitsOf(readBack(text)), bitsOf(c.value));
        }
    }
    EXPECT_EQ(decimal::portable::shortest(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(decimal::portable::shortestFixed(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(DecimalText, ReadsAsTheStandardLibrary) {
    constexpr double kUntouched = 77;
    struct Case {
        const char* text;
        std::errc ec;
        std::size_t used;
        double value;
    };
    const Case cases[] = {
        {"20000", std::errc(), 5, 20000},
        {"-20000.5", std::errc(), 8, -20000.5},
        {"0.1", std::errc(), 3, 0.1},
        {".5", std::errc(), 2, 0.5},
        {"5.", std::errc(), 2, 5},
        {"1E3", std::errc(), 3, 1000},
        {"25e-1x", std::errc(), 5, 2.5},
        {"7e", std::errc(), 1, 7}, // an exponent without digits is not read
        {"7e+", std::errc(), 1, 7},
        {"12abc", std::errc(), 2, 12},
        {"-0", std::errc(), 2, -0.0},
        {"0e999999999999", std::errc(), 14, 0},
        // Correctly rounded: the halfway case to the even neighbour, a long exact expansion.
        {"9007199254740993", std::errc(), 16, 9007199254740992.0},
        {"0.1000000000000000055511151231257827021181583404541015625", std::errc(), 57, 0.1},
        {"4.9406564584124654e-324", std::errc(), 23, 0x1p-1074},
        {"2.2250738585072011e-308", std::errc(), 23, 0x0.fffffffffffffp-1022},
        {"1e999", std::errc::result_out_of_range, 5, kUntouched},
        {"1.7976931348623159e308", std::errc::result_out_of_range, 22, kUntouched},
        {"1e-400", std::errc::result_out_of_range, 6, kUntouched},
        {"", std::errc::invalid_argument, 0, kUntouched},
        {"-", std::errc::invalid_argument, 0, kUntouched},
        {".", std::errc::invalid_argument, 0, kUntouched},
        {"e5", std::errc::invalid_argument, 0, kUntouched},
        {"+5", std::errc::invalid_argument, 0, kUntouched},
        {" 5", std::errc::invalid_argument, 0, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        for (auto read : {decimal::fromChars, decimal::portable::fromChars}) {
            double v = kUntouched;
            auto r = read(text.data(), text.data() + text.size(), v);
            EXPECT_EQ(r.ec, c.ec);
            EXPECT_EQ(r.ptr - text.data(), static_cast<std::ptrdiff_t>(c.used)); // nothing used when invalid
            EXPECT_EQ(bitsOf(v), bitsOf(c.value));
        }
    }
}

// Random doubles of every exponent, the powers of two (where the gap below is the narrow one) and
// their neighbours, whole values past 2^53 and cent amounts.
std::vector<double> sampleDoubles(std::size_t randomCount) {
    std::vector<double> out;
    for (int k = -1074; k <= 1023; ++k) {
        const double p = std::ldexp(1.0, k);
        out.insert(out.end(), {p, std::nextafter(p, 0.0),
                               std::nextafter(p, std::numeric_limits<double>::infinity()), -p});
    }
    std::mt19937_64 gen(20261224);
    std::uniform_real_distribution<double> money(0, 1e7);
    for (std::size_t i = 0; i < randomCount; ++i) {
        const double v = fromBits(gen());
        if (std::isfinite(v)) out.push_back(v);
        out.push_back(std::ldexp(static_cast<double>(gen() >> 11), 1 + static_cast<int>(gen() % 70)));
        out.push_back(std::round(money(gen) * 100) / 100);
    }
    return out;
}

TEST(DecimalText, PortableTextsReadBackAsTheSameDouble) {
    for (double v : sampleDoubles(4000)) {
        const std::string s = decimal::portable::shortest(v);
        double back = 0;
        auto r = decimal::portable::fromChars(s.data(), s.data() + s.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << s;
        ASSERT_EQ(r.ptr, s.data() + s.size()) << s;
        ASSERT_EQ(bitsOf(back), bitsOf(v)) << s;
    }
}

TEST(DecimalText, PortablePathMatchesTheStandardLibrary) {
    if (!decimal::kStandardFloatingChars) GTEST_SKIP() << "this standard library has no floating to_chars";
    for (double v : sampleDoubles(8000)) {
        ASSERT_EQ(decimal::portable::shortest(v), decimal::shortest(v));
        ASSERT_EQ(decimal::portable::shortestFixed(v), decimal::shortestFixed(v));
        const std::string s = decimal::shortest(v);
        double a = 1, b = 2;
        auto ra = decimal::fromChars(s.data(), s.data() + s.size(), a);
        auto rb = decimal::portable::fromChars(s.data(), s.data() + s.size(), b);
        ASSERT_EQ(ra.ec, rb.ec) << s;
        ASSERT_EQ(ra.ptr, rb.ptr) << s;
        ASSERT_EQ(bitsOf(a), bitsOf(b)) << s;
    }
}
