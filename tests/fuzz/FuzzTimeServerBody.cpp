// The time server's body on any bytes, through the whole server clock: the
// scripted server answers with the input, the clock synchronises, and its time
// is the body's leading integer when that fits a signed 32-bit value, else the
// clock stays unsynchronised and logs the failure; the clock keeps counting.
#include "FuzzCheck.h"
#include "HeadlessServices.h"
#include "app/clock/SyncTimer.h"
#include "platform/headless/ScriptedHttpClient.h"

#include <cstdint>
#include <optional>
#include <string>

using namespace tav;

namespace {

// An independent reading of the rule: white space, an optional sign, digits.
std::optional<std::int64_t> reference(const std::string& body) {
    std::size_t i = 0;
    while (i < body.size() && std::string(" \t\n\v\f\r").find(body[i]) != std::string::npos) ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    std::size_t count = 0;
    std::string digits; // without leading zeros
    for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i, ++count)
        if (!(digits.empty() && body[i] == '0')) digits += body[i];
    if (count == 0 || digits.size() > 10) return std::nullopt;
    std::int64_t v = digits.empty() ? 0 : std::stoll(digits);
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return v;
}

struct Env {
    test::HeadlessServices services;
    ScriptedHttpClient http{services.loop};
    Env() {
        services.services.http = &http;
        services.services.timeServerUrl = "http://time.test/";
        SyncTimer::resetForRestart();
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

    e.services.log.clear();
    e.http.answer(body);
    SyncTimer& clock = SyncTimer::sharedInstance();
    clock.onActivate();
    e.services.loop.runUntilIdle();
    if (parsed) {
        FUZZ_CHECK(clock.time() == static_cast<double>(*parsed), body);
        FUZZ_CHECK(!e.services.log.contains("Error while connecting time server"), body);
    } else {
        FUZZ_CHECK(clock.time() == 0, body);
        FUZZ_CHECK(e.services.log.contains("Error while connecting time server: Incorrect time format: "),
                   body);
    }
    const double before = clock.time();
    e.services.loop.advance(SyncTimer::kTickMs);
    FUZZ_CHECK(clock.time() == (before == 0 ? 0 : before + 1), body);
    return 0;
}
