#pragma once
// Turns a sound recipe (tones, chords, arpeggios, filtered noise, drum rolls,
// envelopes and an echo) into 16-bit stereo PCM at 44100 Hz. Pure code: the
// same recipe always gives the same samples.
//
// One-shot sounds are cut to their length with a short fade, so they end on
// silence. Looping sounds are rendered on a circle: whatever rings on past the
// end (note releases, echoes) is folded back onto the start, so the last sample
// runs straight into the first.

#include "platform/Audio.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tav {

struct SynthEnvelope {
    double attackMs = 8;   // smooth rise from silence
    double decayMs = 0;    // exponential decay time constant after the attack; 0 holds the level
    double releaseMs = 60; // smooth fall to silence at the end of the note
};

enum class SynthWave { Sine, Triangle, Soft, Bell, Pluck, Organ };
enum class SynthFilter { LowPass, BandPass, HighPass };

struct SynthVoice {
    enum class Kind { Tone, Noise, Roll };
    Kind kind = Kind::Tone;
    double startMs = 0;
    double durMs = 100;
    double gain = 0.5;
    double pan = 0; // -1 left .. 1 right
    SynthEnvelope env;
    // Tone
    SynthWave wave = SynthWave::Sine;
    double freq = 440;
    double freqEnd = 0; // glide target (0: none)
    double vibratoHz = 0;
    double vibratoSemitones = 0;
    // Noise and roll
    SynthFilter filter = SynthFilter::LowPass;
    double cutoff = 1000;
    double cutoffEnd = 0; // sweep target (0: none)
    double q = 0.7;
    double tremoloHz = 0;
    double tremoloDepth = 0; // 0..1
    double hitMs = 60;       // roll: time between hits
    double hitDecayMs = 40;  // roll: decay of one hit
    std::uint32_t seed = 1;
};

struct SoundRecipe {
    std::string name;
    double lengthMs = 0;
    bool loop = false;
    double bpm = 0; // loops: tempo; the length is a whole number of beats
    double beats = 0;
    double level = 0.5; // peak as a share of full scale
    double echoDelayMs = 0;
    double echoFeedback = 0;
    double echoMix = 0;
    std::vector<SynthVoice> voices;
};

class SoundSynth {
public:
    static constexpr double kFadeOutMs = 6;

    // Number of stereo frames of a sound of that length.
    static std::size_t framesFor(double lengthMs);
    static PcmBuffer render(const SoundRecipe& recipe);

    // The same rendering in steps, for a loop that must not stall: each step() does about
    // stepFrames frames of the work (adding the voices one after the other, then the mix: what
    // rings on past a loop's end folded back, the echo, the fade, the scaling into samples), so
    // a long voice takes several steps; it says whether the sound is done, and take() then hands
    // over exactly what render() gives, whatever the step size.
    class Rendering {
    public:
        static constexpr std::size_t kStepFrames = 8192;
        explicit Rendering(const SoundRecipe& recipe, std::size_t stepFrames = kStepFrames);
        ~Rendering();
        Rendering(const Rendering&) = delete;
        Rendering& operator=(const Rendering&) = delete;
        bool step();
        PcmBuffer take() { return std::move(out_); }

    private:
        enum class Phase { Voices, Fold, Echo, EchoMix, Fade, Peak, Scale, Done };
        struct Voice; // a voice part of the way through
        // Each does at most budget frames of its phase and moves on to the next once it is done;
        // they return the frames they did.
        std::size_t addVoices(std::size_t budget);
        std::size_t fold(std::size_t budget);
        std::size_t echo(std::size_t budget);
        std::size_t echoMix(std::size_t budget);
        std::size_t fade();
        std::size_t peak(std::size_t budget);
        std::size_t scale(std::size_t budget);

        const SoundRecipe& recipe_;
        std::size_t frames_ = 0;
        std::size_t stepFrames_ = kStepFrames;
        Phase phase_ = Phase::Voices;
        std::size_t nextVoice_ = 0;
        std::unique_ptr<Voice> voice_;
        std::size_t at_ = 0; // where the phase is (a frame, or a sample)
        // The echo: its delay in frames, the pass around a loop's circle, the delayed signals.
        std::size_t echoDelay_ = 0;
        int echoPass_ = 0, echoPasses_ = 0;
        std::vector<float> delayedL_, delayedR_;
        float peak_ = 0;
        double scale_ = 0;
        std::vector<float> left_, right_;
        PcmBuffer out_;
    };

    // Frequency of a note name such as "A4", "C#5", "Eb3" (0 when unreadable).
    static double noteFrequency(const std::string& note);
    // Reads one recipe (see art/sounds.json); throws nlohmann::json errors or
    // std::invalid_argument on a malformed one.
    static SoundRecipe parseRecipe(const std::string& name, const nlohmann::json& j);
};

} // namespace tav
