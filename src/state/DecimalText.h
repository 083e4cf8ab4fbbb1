#pragma once
// Doubles as text, the way the record writes and reads them: std::to_chars and std::from_chars
// where the standard library has them for floating point, and a portable equivalent that gives
// the same text where it has not (the web build's libc++ has them for integers only).
//
// The portable functions are always compiled, so that a build with the standard ones can check
// them against those.

#include <charconv>
#include <string>
#include <system_error>

namespace tav::decimal {

namespace portable {
// As std::to_chars(value): the shortest text that reads back as value, in fixed or exponent
// notation, whichever is shorter (fixed on a tie); whole values in fixed notation exactly.
std::string shortest(double value);
// As std::to_chars(value, std::chars_format::fixed).
std::string shortestFixed(double value);
// As std::from_chars(first, last, value) for decimal numbers (no "inf", "nan" or hex): reads
// [-]digits[.digits][(e|E)[sign]digits] with at least one digit before the exponent, correctly
// rounded; value is left alone when nothing is read or the number is beyond a double's range.
std::from_chars_result fromChars(const char* first, const char* last, double& value);
} // namespace portable

#if defined(__cpp_lib_to_chars)
inline constexpr bool kStandardFloatingChars = true;

inline std::string shortest(double value) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
inline std::string shortestFixed(double value) {
    // The longest fixed text of a double (the smallest subnormal) takes 327 characters.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
#else
inline constexpr bool kStandardFloatingChars = false;

inline std::string shortest(double value) {
    return portable::shortest(value);
}
inline std::string shortestFixed(double value) {
    return portable::shortestFixed(value);
}
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return portable::fromChars(first, last, value);
}
#endif

} // namespace tav::decimal
