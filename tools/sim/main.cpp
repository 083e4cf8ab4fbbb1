// tavrenne-sim: plays a slot title's own outcome path for many paid spins and reports its
// return, hit rate, free-games figures, volatility and win distribution (text, JSON, SVG).
// Bad input ends with a message and exit code 2 before anything is played or written.

#include "sim/Report.h"

#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    using namespace tav::sim;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedArgs parsed = parseArgs(args);
    if (!parsed.config) {
        if (parsed.exitCode == 0) {
            std::cout << parsed.message;
            return 0;
        }
        std::cerr << "tavrenne-sim: " << parsed.message << "\n";
        return parsed.exitCode;
    }

    if (!parsed.config->replotPath.empty()) {
        std::ifstream in(parsed.config->replotPath);
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(in, nullptr, false);
        const auto data = j.is_discarded() ? std::nullopt : plotDataOf(j);
        if (!data) {
            std::cerr << "tavrenne-sim: " << parsed.config->replotPath
                      << " is not a report of tavrenne-sim\n";
            return 2;
        }
        std::string error;
        if (!writeFileWhole(parsed.config->plotPath, svgPlot(*data), error)) {
            std::cerr << "tavrenne-sim: " << error << "\n";
            return 2;
        }
        return 0;
    }

    Report report;
    report.config = *parsed.config;
    if (report.config.spins > 0) report.run = runSimulation(report.config);
    if (report.config.floor) report.floor = measureSpeedFloor(report.config);
    if (report.config.exact) report.exact = exactReturn(report.config.gameId, report.config.lines);

    std::cout << textReport(report) << std::flush;

    std::string error;
    if (!report.config.jsonPath.empty() &&
        !writeFileWhole(report.config.jsonPath, jsonReport(report).dump(2) + "\n", error)) {
        std::cerr << "tavrenne-sim: " << error << "\n";
        return 2;
    }
    if (!report.config.plotPath.empty() && !writeFileWhole(report.config.plotPath, svgPlot(report), error)) {
        std::cerr << "tavrenne-sim: " << error << "\n";
        return 2;
    }
    return 0;
}
