#include "state/DecimalText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tav::decimal::portable {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A positive decimal number: digits d1 d2 ... dn (d1 not 0) standing for d1.d2...dn x 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// Reads digits x 10^power with strtod. The text has no decimal point, so the locale cannot
// change how it reads.
double valueOf(std::string_view digits, std::int64_t power) {
    std::string text(digits);
    text.push_back('e');
    text += std::to_string(power);
    return std::strtod(text.c_str(), nullptr);
}

double valueOf(const Decimal& d) {
    return valueOf(d.digits,
                   static_cast<std::int64_t>(d.exponent) - static_cast<std::int64_t>(d.digits.size()) + 1);
}

// The n significant digits of a nearest to it, as printf's %.*e rounds them.
Decimal rounded(double a, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", n - 1, a);
    Decimal d;
    const char* p = buf;
    for (; *p != 'e' && *p != 'E' && *p != '\0'; ++p)
        if (isDigit(*p)) d.digits.push_back(*p);
    if (*p != '\0') d.exponent = std::atoi(p + 1);
    return d;
}

// The next n-digit decimal below d (d has n digits).
Decimal below(Decimal d) {
    std::size_t i = d.digits.size();
    while (i-- > 0) {
        if (d.digits[i] != '0') {
            --d.digits[i];
            break;
        }
        d.digits[i] = '9';
    }
    if (d.digits[0] == '0') { // 10...0 x 10^e drops to 9...9 x 10^(e-1)
        d.digits.erase(0, 1);
        d.digits.push_back('9');
        --d.exponent;
    }
    return d;
}

// The next n-digit decimal above d (d has n digits).
Decimal above(Decimal d) {
    std::size_t i = d.digits.size();
    while (i-- > 0) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return d;
        }
        d.digits[i] = '0';
    }
    d.digits.insert(d.digits.begin(), '1'); // 9...9 x 10^e rises to 10...0 x 10^(e+1)
    d.digits.pop_back();
    ++d.exponent;
    return d;
}

// The shortest decimal that reads back as a (finite, > 0), the nearest to a of those. At each
// length the decimals that can read back are the two next to a: printf's nearest one, and the
// one on a's other side, which reads back alone where a's gap to its lower neighbour is the
// narrower one (a power of two).
Decimal shortestDigits(double a) {
    Decimal d;
    for (int n = 1; n <= 17; ++n) {
        d = rounded(a, n);
        const double v = valueOf(d);
        if (v != a) {
            d = v > a ? below(d) : above(d);
            if (valueOf(d) != a) continue;
        }
        break;
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

bool isWhole(double a) {
    return a == std::floor(a);
}

// a (finite, >= 0) in fixed notation: a whole value with all its digits, as printf's %.0f
// writes them exactly; any other with the shortest digits that read back.
std::string fixedText(double a, const Decimal* known) {
    if (isWhole(a)) {
        char buf[400];
        const int n = std::snprintf(buf, sizeof buf, "%.0f", a);
        return std::string(buf, static_cast<std::size_t>(n));
    }
    const Decimal d = known ? *known : shortestDigits(a);
    std::string out;
    if (d.exponent >= 0) {
        // Not whole, so some digit stands after the point.
        out.append(d.digits, 0, static_cast<std::size_t>(d.exponent) + 1);
        out.push_back('.');
        out.append(d.digits, static_cast<std::size_t>(d.exponent) + 1, std::string::npos);
    } else {
        out = "0.";
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    }
    return out;
}

std::string exponentText(const Decimal& d) {
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back('.');
        out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('e');
    out.push_back(d.exponent < 0 ? '-' : '+');
    const int e = std::abs(d.exponent);
    if (e < 10) out.push_back('0');
    out += std::to_string(e);
    return out;
}

// The texts every notation shares: not a number, the infinities and zero; empty for the rest.
std::string specialText(double value) {
    const char* sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return std::string(sign) + "nan";
    if (std::isinf(value)) return std::string(sign) + "inf";
    if (value == 0) return std::string(sign) + "0";
    return {};
}

} // namespace

std::string shortest(double value) {
    if (auto s = specialText(value); !s.empty()) return s;
    const double a = std::abs(value);
    const Decimal d = shortestDigits(a);
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    const int fixedLength = e >= 0 ? (e + 1) + (n > e + 1 ? n - e : 0) : 1 - e + n;
    const int exponentLength = n + (n > 1 ? 1 : 0) + 2 + (std::abs(e) >= 100 ? 3 : 2);
    std::string out = value < 0 ? "-" : "";
    out += fixedLength <= exponentLength ? fixedText(a, &d) : exponentText(d);
    return out;
}

std::string shortestFixed(double value) {
    if (auto s = specialText(value); !s.empty()) return s;
    std::string out = value < 0 ? "-" : "";
    out += fixedText(std::abs(value), nullptr);
    return out;
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    std::string digits; // every mantissa digit, the point taken out
    std::int64_t power = 0;
    bool any = false, nonZero = false;
    for (; p < last && isDigit(*p); ++p) {
        digits.push_back(*p);
        any = true;
        nonZero = nonZero || *p != '0';
    }
    if (p < last && *p == '.') {
        const char* q = p + 1;
        for (; q < last && isDigit(*q); ++q) {
            digits.push_back(*q);
            --power;
            any = true;
            nonZero = nonZero || *q != '0';
        }
        if (any) p = q;
    }
    if (!any) return {first, std::errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool expNegative = false;
        if (q < last && (*q == '+' || *q == '-')) expNegative = *q++ == '-';
        if (q < last && isDigit(*q)) {
            std::int64_t e = 0;
            for (; q < last && isDigit(*q); ++q)
                if (e < 1000000000) e = e * 10 + (*q - '0');
            power += expNegative ? -e : e;
            p = q;
        }
    }
    if (!nonZero) {
        value = negative ? -0.0 : 0.0;
        return {p, std::errc()};
    }
    const double magnitude = valueOf(digits, power);
    if (std::isinf(magnitude) || magnitude == 0) return {p, std::errc::result_out_of_range};
    value = negative ? -magnitude : magnitude;
    return {p, std::errc()};
}

} // namespace tav::decimal::portable
