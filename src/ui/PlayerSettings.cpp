/*
 * Turns the settings into one JSON object and back. Reading starts from the defaults and
 * overwrites a field only when its value passes the check for its kind, so one bad value costs
 * that setting alone. The names in toJson() and fromJson() must match, or a saved setting silently
 * returns to its default.
 */
#include "ui/PlayerSettings.h"

#include <algorithm>

namespace tav {

namespace {

// The value is compared as long long before it is narrowed, so 4294967321 (2^32 + 25) does not
// pass for 25. Among the spin limits 25 is taken, while 30 or 25.0 leaves the field alone.
template <std::size_t N>
void readChoice(const nlohmann::json& o, const char* name, const std::array<int, N>& choices, int& field) {
    auto it = o.find(name);
    if (it == o.end() || !it->is_number_integer()) return;
    const long long v = it->get<long long>();
    if (std::find(choices.begin(), choices.end(), v) != choices.end()) field = static_cast<int>(v);
}

// Both ends count, 0 and 10; a value outside, such as 11, is ignored rather than clamped.
void readVolume(const nlohmann::json& o, const char* name, int& field) {
    auto it = o.find(name);
    if (it == o.end() || !it->is_number_integer()) return;
    const long long v = it->get<long long>();
    if (v >= 0 && v <= PlayerSettings::kVolumeSteps) field = static_cast<int>(v);
}

void readFlag(const nlohmann::json& o, const char* name, bool& field) {
    auto it = o.find(name);
    if (it != o.end() && it->is_boolean()) field = it->get<bool>();
}

} // namespace

nlohmann::json PlayerSettings::toJson() const {
    return nlohmann::json{{"musicVolume", musicVolume},
                          {"effectsVolume", effectsVolume},
                          {"muted", muted},
                          {"reducedMotion", reducedMotion},
                          {"autoplaySpins", autoplaySpins},
                          {"stopOnLoss", stopOnLoss},
                          {"stopOnWin", stopOnWin},
                          {"stopOnFreeGames", stopOnFreeGames},
                          {"realityCheckMinutes", realityCheckMinutes}};
}

PlayerSettings PlayerSettings::fromJson(const nlohmann::json& o) {
    PlayerSettings s;
    if (!o.is_object()) return s;
    readVolume(o, "musicVolume", s.musicVolume);
    readVolume(o, "effectsVolume", s.effectsVolume);
    readFlag(o, "muted", s.muted);
    readFlag(o, "reducedMotion", s.reducedMotion);
    readChoice(o, "autoplaySpins", kSpinLimits, s.autoplaySpins);
    readChoice(o, "stopOnLoss", kLossLimits, s.stopOnLoss);
    readChoice(o, "stopOnWin", kWinLimits, s.stopOnWin);
    readFlag(o, "stopOnFreeGames", s.stopOnFreeGames);
    readChoice(o, "realityCheckMinutes", kRealityCheckMinutes, s.realityCheckMinutes);
    return s;
}

} // namespace tav
