#pragma once
// The simulator's reports: the text on standard output, the JSON file and the SVG plot.

#include "sim/ExactReturn.h"
#include "sim/SimConfig.h"
#include "sim/Simulator.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tav::sim {

struct Report {
    SimConfig config;
    RunResult run;
    std::optional<ExactReturn> exact;
    std::optional<SpeedFloor> floor;

    // Whether the simulated base game, corrected for the forced-loss test, agrees with the
    // exact return within its 95 % confidence interval (unlimited bank only).
    std::optional<bool> exactAgrees() const;
};

std::string textReport(const Report& r);
// Everything but the measured speed depends only on the config and the seed; the speed is
// kept apart under "speed".
nlohmann::ordered_json jsonReport(const Report& r);
// What the plot shows: its two heading lines, the running return (spins, return, 95 % half-width)
// and the share of paid spins in each win band.
struct PlotData {
    std::string title;
    std::string subtitle;
    double finalRtp = 0.0;
    std::vector<std::array<double, 3>> points;
    std::array<double, kBandCount> bands{};
};
PlotData plotDataOf(const Report& r);
// From a JSON report written by jsonReport; empty when it lacks a field the plot needs.
std::optional<PlotData> plotDataOf(const nlohmann::ordered_json& j);
std::string svgPlot(const PlotData& data);
std::string svgPlot(const Report& r);

// Writes `content` to `path` through a temporary file beside it, so that a failure leaves no
// half-written file; false with the reason in `error` on failure.
bool writeFileWhole(const std::string& path, const std::string& content, std::string& error);

} // namespace tav::sim
