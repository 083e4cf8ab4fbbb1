#include "ui/SoundSynth.h"

#include "SoundTestEnv.h"
#include "ui/SoundLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

namespace tav {
namespace {

struct Stats {
    int peak = 0;
    int maxStep = 0;  // largest jump between neighbouring samples of one channel
    int seamStep = 0; // jump from the last frame to the first
    int first = 0, last = 0;
};

Stats statsOf(const PcmBuffer& pcm) {
    Stats s;
    std::size_t frames = pcm.size() / 2;
    for (std::size_t i = 0; i < pcm.size(); ++i) s.peak = std::max(s.peak, std::abs(int(pcm[i])));
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t i = 1; i < frames; ++i)
            s.maxStep = std::max(s.maxStep, std::abs(int(pcm[2 * i + c]) - int(pcm[2 * (i - 1) + c])));
        s.seamStep = std::max(s.seamStep, std::abs(int(pcm[c]) - int(pcm[2 * (frames - 1) + c])));
        s.first = std::max(s.first, std::abs(int(pcm[c])));
        s.last = std::max(s.last, std::abs(int(pcm[2 * (frames - 1) + c])));
    }
    return s;
}

class SoundRecipes : public ::testing::Test {
protected:
    test::SoundTestEnv env;
    SoundLibrary& lib = SoundLibrary::instance();
};

TEST_F(SoundRecipes, EveryRequiredNameHasARecipe) {
    ASSERT_TRUE(lib.loaded());
    std::ifstream in(std::string(TAVRENNE_DEFAULT_ART_DIR) + "/required-sounds.json");
    ASSERT_TRUE(in);
    auto names = nlohmann::json::parse(in).at("sounds");
    ASSERT_GT(names.size(), 0u);
    for (const auto& n : names) EXPECT_TRUE(lib.hasSound(n.get<std::string>())) << n;
    EXPECT_FALSE(env.log.contains("bad recipe")) << "every recipe parses";
}

TEST_F(SoundRecipes, OneShotsLastExactlyAsLongAsTheGameWaitsForThem) {
    const std::map<std::string, double> waits = {{"SoundWin0", 579},
                                                 {"SoundWin1", 743},
                                                 {"SoundWin2", 1718},
                                                 {"SoundWin3", 4330},
                                                 {"SoundRing0", 1136},
                                                 {"SoundRing1", 2591},
                                                 {"SoundRing2", 3569},
                                                 {"SoundPLRSlot06", 2200},
                                                 {"SoundPLRSlot07", 4600},
                                                 {"SoundPLRSlot08", 2200},
                                                 {"SoundPLRSlot09", 2300},
                                                 {"SoundPLRSlot11Low", 8500},
                                                 {"SoundPLRSlot11High", 2200},
                                                 {"SoundPLRSlot12Low", 2000},
                                                 {"SoundPLRSlot12High", 4100},
                                                 {"SoundSKNWink", 90},
                                                 {"SoundSKNBonusType1", 8800},
                                                 {"SoundSKNBonusType2", 3700},
                                                 {"SoundSKNBonusType3", 7300},
                                                 {"SoundVLVSlot5", 2100},
                                                 {"SoundVLVSlot6", 1200},
                                                 {"SoundVLVSlot7", 7700},
                                                 {"SoundVLVSlot8", 5800},
                                                 {"SoundVLVSlot9", 7600},
                                                 // award and closing messages: the titles' waiting times
                                                 {"SoundORVBonusStart", 5500},
                                                 {"SoundORVBonusEnd", 3700},
                                                 {"SoundDRVBonusStart", 6100},
                                                 {"SoundDRVBonusAdd", 2000},
                                                 {"SoundDRVBonusEnd", 3500},
                                                 {"SoundPLRBonusEnd", 4100},
                                                 {"SoundSKNBonusStart", 3500},
                                                 {"SoundSKNBonusEnd", 6500},
                                                 {"SoundVLVBonusStart", 7700},
                                                 {"SoundVLVBonusEnd", 2600},
                                                 {"SoundHLRBonusStart", 5700},
                                                 {"SoundHLRBonusEnd", 3800},
                                                 // a double-up step waits 600 ms before it goes on
                                                 {"SoundGambleWin1", 600},
                                                 {"SoundGambleWin5", 600}};
    for (const auto& [name, ms] : waits) {
        const SoundRecipe* r = lib.recipe(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_FALSE(r->loop) << name;
        EXPECT_DOUBLE_EQ(r->lengthMs, ms) << name;
    }
}

TEST_F(SoundRecipes, CuesAreShortLoopsAreWholeBeatsAndStopSoundsRise) {
    for (const char* name : {"SoundStopSpin", "SoundBet", "SoundInfo", "SoundAutoStart", "SoundAutoStop",
                             "SoundShowGamble", "SoundPLRBonusSlot", "SoundSKNWink"})
        EXPECT_LT(lib.recipe(name)->lengthMs, 300) << name;
    for (const char* name :
         {"SoundReeling", "SoundWait", "SoundTakeSlow", "SoundTakeFast", "SoundChangeCard", "SoundDrumroll",
          "SoundORVBonus", "SoundPLRBonus", "SoundSKNBonusReeling", "SoundHLRBonusGame"}) {
        const SoundRecipe* r = lib.recipe(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_TRUE(r->loop) << name;
        ASSERT_GT(r->bpm, 0) << name;
        EXPECT_EQ(r->beats, std::floor(r->beats)) << name;
        EXPECT_DOUBLE_EQ(r->lengthMs, r->beats * 60000.0 / r->bpm) << name;
        EXPECT_EQ(r->lengthMs, std::floor(r->lengthMs)) << name << ": whole milliseconds";
    }
    for (const char* family : {"SoundORVBonusSlot", "SoundDRVBonusSlot", "SoundVLVBonusSlot",
                               "SoundHLRBonusSlot", "SoundGambleWin"}) {
        double previous = 0;
        for (int k = 1; k <= 5; ++k) {
            std::string name = family + std::to_string(k);
            const SoundRecipe* r = lib.recipe(name);
            ASSERT_NE(r, nullptr) << name;
            ASSERT_FALSE(r->voices.empty());
            // The pitch of the lead (first) note climbs with the number.
            EXPECT_GT(r->voices.front().freq, previous) << name;
            previous = r->voices.front().freq;
            if (std::string(family) != "SoundGambleWin") {
                EXPECT_LT(r->lengthMs, 300) << name;
            }
        }
    }
}

TEST_F(SoundRecipes, EverySoundRendersToItsLengthWithinLevelsAndWithoutClicks) {
    for (const std::string& name : lib.soundNames()) {
        const SoundRecipe* r = lib.recipe(name);
        PcmBuffer pcm = SoundSynth::render(*r);
        ASSERT_EQ(pcm.size(), 2 * SoundSynth::framesFor(r->lengthMs)) << name;
        ASSERT_GT(pcm.size(), 2u) << name;
        Stats s = statsOf(pcm);
        EXPECT_LE(s.peak, 32767 * 0.75) << name << ": too loud";
        EXPECT_GE(s.peak, 32767 * 0.2) << name << ": too quiet";
        if (r->loop) {
            // The seam is no harder a step than any inside the loop.
            EXPECT_LE(s.seamStep, s.maxStep) << name;
        } else {
            EXPECT_LE(s.first, 600) << name << ": starts with a click";
            EXPECT_LE(s.last, 50) << name << ": ends with a click";
        }
    }
}

TEST(SoundSynth, RendersTheSameSamplesEveryTime) {
    SoundRecipe r = SoundSynth::parseRecipe("T", nlohmann::json::parse(R"({
        "lengthMs": 250, "level": 0.5, "echo": {"delay": 40, "feedback": 0.3, "mix": 0.2},
        "voices": [{"noise": "bandpass", "dur": 200, "cutoff": 900}, {"tone": "A4", "dur": 240, "wave": "bell"}]})"));
    EXPECT_EQ(SoundSynth::render(r), SoundSynth::render(r));
}

TEST(SoundSynth, LoopFoldsItsTailOntoTheStart) {
    // A note that starts near the end rings on over the seam: its tail appears at the start.
    SoundRecipe r = SoundSynth::parseRecipe("L", nlohmann::json::parse(R"({
        "loop": true, "bpm": 120, "beats": 1, "level": 0.5,
        "voices": [{"tone": "A4", "at": 400, "dur": 300, "attack": 5, "release": 100}]})"));
    PcmBuffer pcm = SoundSynth::render(r);
    ASSERT_EQ(pcm.size(), 2 * SoundSynth::framesFor(500));
    int early = 0;
    for (std::size_t i = 0; i < SoundSynth::framesFor(150); ++i)
        early = std::max(early, std::abs(int(pcm[2 * i])));
    EXPECT_GT(early, 1000);
    Stats s = statsOf(pcm);
    EXPECT_LE(s.seamStep, s.maxStep);
}

TEST(SoundSynth, NoteNames) {
    struct {
        const char* name;
        double hz;
    } cases[] = {{"A4", 440},       {"A5", 880},       {"C4", 261.6256}, {"C#5", 554.3653},
                 {"Db5", 554.3653}, {"Bb3", 233.0819}, {"E2", 82.4069},  {"H4", 0},
                 {"A", 0},          {"C#", 0},         {"G4x", 0},       {"", 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(SoundSynth::noteFrequency(c.name), c.hz, 1e-3) << c.name;
    }
}

TEST(SoundSynth, MalformedRecipesAreRefused) {
    const char* bad[] = {
        R"({"voices": []})",                                                  // no length
        R"({"lengthMs": 100, "voices": [{"dur": 50}]})",                      // no voice kind
        R"({"lengthMs": 100, "voices": [{"tone": "Q9"}]})",                   // unreadable note
        R"({"lengthMs": 100, "voices": [{"tone": "A4", "wave": "square"}]})", // unknown wave
        R"({"lengthMs": 100, "voices": [{"noise": "notch"}]})",               // unknown filter
        R"({"lengthMs": 100, "voices": [{"arp": []}]})",                      // empty arpeggio
        R"({"lengthMs": 100})",                                               // no voices
    };
    for (const char* text : bad) {
        EXPECT_ANY_THROW(SoundSynth::parseRecipe("X", nlohmann::json::parse(text))) << text;
    }
}

TEST_F(SoundRecipes, SamplesAreCachedAndHandedToAServiceThatWantsThem) {
    auto a = lib.samples("SoundBet");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, lib.samples("SoundBet"));
    EXPECT_EQ(lib.samples("SoundNothing"), nullptr);
    SoundClass c = lib.instantiate("SoundWin0", env.audio);
    EXPECT_TRUE(c.known);
    EXPECT_DOUBLE_EQ(c.lengthMs, 579);
    EXPECT_DOUBLE_EQ(env.audio.soundLengthMs("SoundWin0"), 579);
}

// Steps of a rendering until it is done.
std::size_t stepsToRender(const SoundRecipe& recipe,
                          std::size_t stepFrames = SoundSynth::Rendering::kStepFrames) {
    SoundSynth::Rendering rendering(recipe, stepFrames);
    std::size_t steps = 1;
    while (!rendering.step()) ++steps;
    return steps;
}

// A rendering in steps carries every voice's state (phases, envelopes, filters, noise, the hits
// of a roll) and the mix's (the fold, the echo's passes) from one step to the next: whatever the
// step size, and wherever the steps end inside a voice or the mix, every sound comes out as a
// rendering in one go does. And a long voice is spread over steps of kStepFrames frames.
TEST_F(SoundRecipes, ARenderingInStepsOfAnySizeGivesTheSamplesOfAWholeOne) {
    for (const std::string& name : lib.soundNames()) {
        SCOPED_TRACE(name);
        const SoundRecipe& recipe = *lib.recipe(name);
        const PcmBuffer whole = SoundSynth::render(recipe);
        for (std::size_t stepFrames : {std::size_t{61}, SoundSynth::Rendering::kStepFrames}) {
            SoundSynth::Rendering rendering(recipe, stepFrames);
            std::size_t steps = 1;
            while (!rendering.step()) ++steps;
            EXPECT_EQ(rendering.take(), whole) << "in steps of " << stepFrames << " frames";
            if (stepFrames != SoundSynth::Rendering::kStepFrames) continue;
            std::size_t longestVoice = 0;
            for (const SynthVoice& v : recipe.voices)
                longestVoice =
                    std::max(longestVoice, std::min(SoundSynth::framesFor(v.durMs), whole.size() / 2));
            EXPECT_GE(steps, longestVoice / stepFrames) << "a long voice takes several steps";
        }
    }
}

// The step-by-step warm-up of a platform without threads: every sound ends up cached with the
// samples a whole rendering gives, each rendered once in its steps, and a sound played first
// meanwhile keeps the samples it was played with.
TEST_F(SoundRecipes, WarmingUpInStepsCachesEverySoundAsAWholeRenderingDoes) {
    const auto playedFirst = lib.samples("SoundWin3");
    const auto stepsOf = [this](const std::string& name) { return stepsToRender(*lib.recipe(name)); };
    std::size_t steps = 0, all = 0;
    for (const std::string& name : lib.soundNames()) all += stepsOf(name);
    while (lib.warmUpOne()) ASSERT_LT(++steps, 10 * all + 10) << "the warm-up ends";
    EXPECT_EQ(steps, all - stepsOf("SoundWin3")) << "each sound rendered once, in its steps";
    EXPECT_EQ(lib.samples("SoundWin3"), playedFirst);
    for (const std::string& name : lib.soundNames()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(*lib.samples(name), SoundSynth::render(*lib.recipe(name)));
    }
}

// A page that opens names its sounds: the warm-up renders every one of them before any other.
TEST_F(SoundRecipes, TheSoundsAPageNamesAreWarmedUpFirst) {
    const std::vector<std::string> first{"SoundPLR", "SoundWin3"};
    const auto named = [&](const std::string& n) { return n.starts_with(first[0]) || n == first[1]; };
    ASSERT_TRUE(lib.warmUpOne()); // under way with another order
    lib.warmFirst(first);
    std::size_t namedLeft = 0;
    for (const std::string& n : lib.soundNames()) namedLeft += named(n) ? 1 : 0;
    ASSERT_GT(namedLeft, 2u);
    std::vector<std::string> cachedBefore;
    for (;;) {
        std::size_t left = 0;
        for (const std::string& n : lib.soundNames()) left += named(n) && !lib.hasSamples(n) ? 1 : 0;
        if (left == 0) break;
        ASSERT_TRUE(lib.warmUpOne());
    }
    for (const std::string& n : lib.soundNames())
        if (!named(n) && lib.hasSamples(n)) cachedBefore.push_back(n);
    EXPECT_LE(cachedBefore.size(), 1u) << "only the sound under way when they were named";
}

// A sound asked for while the warm-up is part of the way through it is finished from there, not
// rendered over again, and comes out as a whole rendering does.
TEST_F(SoundRecipes, ASoundAskedForDuringItsWarmUpIsFinishedFromWhereItIs) {
    // Every sound cached but one that takes several steps: the warm-up can only be on that one.
    std::string name;
    for (const std::string& n : lib.soundNames()) {
        if (name.empty() && stepsToRender(*lib.recipe(n)) >= 4)
            name = n;
        else
            ASSERT_TRUE(lib.samples(n));
    }
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(lib.warmUpOne());
    ASSERT_TRUE(lib.warmUpOne()); // two of its steps
    const auto pcm = lib.samples(name);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(*pcm, SoundSynth::render(*lib.recipe(name)));
    EXPECT_FALSE(lib.warmUpOne()) << "nothing is left to warm up";
    EXPECT_EQ(lib.samples(name), pcm);
}

} // namespace
} // namespace tav

namespace tav {
namespace {

void writeWav(const std::string& path, const PcmBuffer& pcm) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(kAudioChannels);
    u32(kAudioSampleRate);
    u32(kAudioSampleRate * kAudioChannels * 2);
    u16(kAudioChannels * 2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

// For listening: TAVRENNE_SOUND_WAV_DIR=/tmp/wavs tavrenne_tests --gtest_filter='*RenderToWav*'
// writes every sound as <name>.wav (check with `sox <file> -n stat`).
TEST(SoundSynth, RenderToWavForListening) {
    const char* dir = std::getenv("TAVRENNE_SOUND_WAV_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set TAVRENNE_SOUND_WAV_DIR to write the sounds as WAV files";
    test::SoundTestEnv env;
    SoundLibrary& lib = SoundLibrary::instance();
    for (const std::string& name : lib.soundNames())
        writeWav(std::string(dir) + "/" + name + ".wav", *lib.samples(name));
}

} // namespace
} // namespace tav
