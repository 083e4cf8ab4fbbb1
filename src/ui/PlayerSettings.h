#pragma once
// The player's settings: sound, motion, the limits of autoplay and the reminder of
// the time played. Saved as one JSON object under "settings" (state/SavedValues.h);
// the shell owns the live copy (GameSettings) and every page reads it there.

#include <nlohmann/json.hpp>

#include <array>

namespace tav {

struct PlayerSettings {
    static constexpr const char* kKey = "settings";
    static constexpr int kVersion = 1;

    // Volumes count in tenths: 0 (silent) to 10 (full).
    static constexpr int kVolumeSteps = 10;
    // The choices offered; 0 stands for "no limit" / "off".
    static constexpr std::array<int, 5> kSpinLimits{0, 10, 25, 50, 100};
    static constexpr std::array<int, 5> kLossLimits{0, 100, 500, 1000, 5000}; // credits
    static constexpr std::array<int, 5> kWinLimits{0, 100, 500, 1000, 5000};  // credits
    static constexpr std::array<int, 4> kRealityCheckMinutes{0, 15, 30, 60};

    int musicVolume = kVolumeSteps;
    int effectsVolume = kVolumeSteps;
    bool muted = false;
    // Decorative loops stilled, win highlights shown steady rather than flashing.
    bool reducedMotion = false;
    // Autoplay stops after this many paid spins (0: runs on).
    int autoplaySpins = 0;
    // ... once the balance has dropped by this many credits since it began (0: off).
    int stopOnLoss = 0;
    // ... after any single win above this many credits (0: off).
    int stopOnWin = 0;
    // ... when free games are won.
    bool stopOnFreeGames = false;
    // A reminder of the time played and the session's result, every this many minutes (0: off).
    int realityCheckMinutes = 60;

    // Whether autoplay runs with any limit.
    bool autoplayLimited() const {
        return autoplaySpins > 0 || stopOnLoss > 0 || stopOnWin > 0 || stopOnFreeGames;
    }

    nlohmann::json toJson() const;
    // A field that is absent, of another type or not among the choices keeps its default.
    static PlayerSettings fromJson(const nlohmann::json& object);

    bool operator==(const PlayerSettings&) const = default;
};

} // namespace tav
