// Synthesis cost of the sound library: one typical cue, the longest one-shot,
// and the whole library (what a start-up that synthesized everything would pay).
#include "ui/SoundSynth.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Parses the art directory's sound list into recipes. A file that cannot be opened reads as empty
// input, on which the parser throws; a missing "sounds" key throws too, so no benchmark runs on a
// partial list.
std::vector<tav::SoundRecipe> loadRecipes() {
    std::ifstream in(std::string(TAVRENNE_DEFAULT_ART_DIR) + "/sounds.json");
    auto doc = nlohmann::json::parse(in);
    std::vector<tav::SoundRecipe> out;
    for (const auto& [name, j] : doc.at("sounds").items())
        out.push_back(tav::SoundSynth::parseRecipe(name, j));
    return out;
}

// Returns a reference into the caller's vector, which must outlive it and must not be empty. An
// unknown name yields the first recipe instead of an error, so a renamed sound would be timed as
// another one.
const tav::SoundRecipe& recipeNamed(const std::vector<tav::SoundRecipe>& all, const std::string& name) {
    for (const auto& r : all)
        if (r.name == name) return r;
    return all.front();
}

// Loading and lookup stay outside the timed loop, and all must live as long as r, which points
// into it.
void BM_SynthOne(benchmark::State& state, const char* name) {
    auto all = loadRecipes();
    const auto& r = recipeNamed(all, name);
    for (auto _ : state) benchmark::DoNotOptimize(tav::SoundSynth::render(r));
    state.SetLabel(std::to_string(static_cast<int>(r.lengthMs)) + " ms of sound");
}
BENCHMARK_CAPTURE(BM_SynthOne, StopSpin, "SoundStopSpin")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthOne, Win3, "SoundWin3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthOne, SKNBonusType1, "SoundSKNBonusType1")->Unit(benchmark::kMillisecond);

// One iteration renders every recipe once, so the reported time is for the whole library and not
// per sound.
void BM_SynthLibrary(benchmark::State& state) {
    auto all = loadRecipes();
    double ms = 0;
    for (const auto& r : all) ms += r.lengthMs;
    for (auto _ : state)
        for (const auto& r : all) benchmark::DoNotOptimize(tav::SoundSynth::render(r));
    state.SetLabel(std::to_string(all.size()) + " sounds, " + std::to_string(static_cast<int>(ms)) +
                   " ms of sound");
}
// The fixed count keeps the run to three passes.
BENCHMARK(BM_SynthLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
