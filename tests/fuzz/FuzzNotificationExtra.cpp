// A notification's extra data, any JSON (or any bytes, taken as a text), as it
// reaches the running game both ways (received while running, opened from):
// only a finite chips number above 0 adds credits, chips x denomination held
// within the balance's range; anything else adds nothing; the game never fails
// and keeps its notifications scheduled.
#include "FuzzGame.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace tav;

namespace {

// The credits a notice with this extra data leaves, from credits c.
std::int64_t expectedCredits(std::int64_t c, const nlohmann::json& extra, int denomination) {
    if (!extra.is_object()) return c;
    auto it = extra.find("chips");
    if (it == extra.end() || !it->is_number()) return c;
    const double chips = it->get<double>();
    if (!std::isfinite(chips) || !(chips > 0)) return c;
    const double v = std::trunc(static_cast<double>(c) + chips * denomination);
    return static_cast<std::int64_t>(
        std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

void deliver(fuzz::Game& g, const nlohmann::json& extra, bool opened, const std::string& input) {
    Terminal& t = g.terminal();
    t.setCredits(10000);
    g.ctx.settle();
    const std::int64_t expected = expectedCredits(t.credits(), extra, t.denomination);
    const int schedules = g.ctx.notifications().scheduleCount();
    NotificationNotice notice{opened ? 1102 : 1101, extra};
    if (opened) {
        g.ctx.notifications().deliverOpened(notice);
    } else {
        g.ctx.notifications().deliverReceived(notice);
    }
    g.ctx.settle();
    FUZZ_CHECK(t.credits() == expected, input);
    FUZZ_CHECK(g.ctx.notifications().scheduleCount() == schedules + 2, input);
    FUZZ_CHECK(g.ctx.notifications().scheduled().size() == 2, input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Game& g = fuzz::Game::instance();
    const std::string input(reinterpret_cast<const char*>(data), size);
    nlohmann::json value = nlohmann::json::parse(input, nullptr, false);
    if (value.is_discarded()) value = nlohmann::json(input);
    // The value as the whole extra data, and as the chips inside it.
    deliver(g, value, false, input);
    deliver(g, nlohmann::json{{"chips", value}}, true, input);
    g.ctx.log().clear();
    return 0;
}
