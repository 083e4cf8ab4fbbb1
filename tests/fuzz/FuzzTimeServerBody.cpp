// The time server's body on any bytes, through the whole server clock: the
// scripted server answers with the input, the clock synchronises, and its time
// is the body's number when the body is only digits (white space around them)
// that fit a signed 32-bit value no more than a year ahead of both the last time
// taken and the device clock; else the clock stays unsynchronised and logs the
// failure; the clock keeps counting.
#include "FuzzCheck.h"
#include "HeadlessServices.h"
#include "app/clock/SyncTimer.h"
#include "platform/headless/ScriptedHttpClient.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

using namespace tav;

namespace {

// An independent reading of the rule: white space, digits, white space.
std::optional<std::int64_t> reference(const std::string& body) {
    const std::string space = " \t\n\v\f\r";
    const std::size_t first = body.find_first_not_of(space);
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = body.find_last_not_of(space);
    std::string digits = body.substr(first, last - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1)); // leading zeros
    if (digits.size() > 10) return std::nullopt;
    const std::int64_t v = std::stoll(digits);
    if (v > INT32_MAX) return std::nullopt;
    return v;
}

struct Env {
    test::HeadlessServices services;
    std::int64_t lastTaken = 0;     // the last time the clock took
    std::int64_t lastTakenAtMs = 0; // the loop's time then
    ScriptedHttpClient http{services.loop};
    Env() {
        services.services.http = &http;
        services.services.timeServerUrl = "http://time.test/";
        http.answer("0");
        SyncTimer::sharedInstance();
        services.loop.runUntilIdle();
    }
};

Env& env() {
    static Env e;
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Env& e = env();
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto expected = reference(body);
    const auto parsed = SyncTimer::parseTime(body);
    FUZZ_CHECK(parsed.has_value() == expected.has_value(), body);
    if (parsed) FUZZ_CHECK(*parsed == *expected, body);

    constexpr std::int64_t kYear = 365LL * 24 * 3600;
    const std::int64_t nowMs = e.services.loop.nowMs();
    std::int64_t base = e.services.wallClock.unixMs() / 1000;
    if (e.lastTaken > 0) base = std::max(base, e.lastTaken + (nowMs - e.lastTakenAtMs) / 1000);
    const bool plausible = parsed && *parsed <= base + kYear;

    e.services.log.clear();
    e.http.answer(body);
    SyncTimer& clock = SyncTimer::sharedInstance();
    clock.onActivate();
    e.services.loop.runUntilIdle();
    if (plausible) {
        FUZZ_CHECK(clock.time() == static_cast<double>(*parsed), body);
        FUZZ_CHECK(!e.services.log.contains("Error while connecting time server"), body);
        e.lastTaken = *parsed;
        e.lastTakenAtMs = nowMs;
    } else {
        FUZZ_CHECK(clock.time() == 0, body);
        FUZZ_CHECK(
            e.services.log.contains(parsed ? "Error while connecting time server: Time more than a year ahead"
                                           : "Error while connecting time server: Incorrect time format: "),
            body);
    }
    const double before = clock.time();
    e.services.loop.advance(SyncTimer::kTickMs);
    FUZZ_CHECK(clock.time() == (before == 0 ? 0 : before + 1), body);
    return 0;
}
