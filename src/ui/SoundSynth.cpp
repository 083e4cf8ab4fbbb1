/*
 * Turns a JSON recipe into a flat list of voices and renders that list into interleaved 16-bit
 * stereo. parseRecipe() expands chords and arpeggios into single tones, so the renderer meets only
 * tones, noises and rolls. Rendering is a state machine: step() spends a budget of frames on the
 * current phase, and the phases run in a fixed order from summing the voices in float, through
 * fold, echo and fade, to measuring the peak and scaling to integers. The phases share left_,
 * right_ and the cursor at_, which has to be set for a phase before that phase reads it. The
 * recipe is held by reference, so it must outlive the rendering.
 */
#include "ui/SoundSynth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace tav {

namespace {

constexpr double kRate = kAudioSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Negative times count as zero and the rest round to the nearest frame: at 44100 Hz, 10 ms is 441
// frames and 2 ms (88.2) is 88.
std::size_t msToFrames(double ms) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, ms) * kRate / 1000.0));
}

// Smooth 0..1 ramp (raised cosine): no corner at either end, so no click.
double smoothRamp(double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// Sine of a phase in cycles, from a table with linear interpolation (about
// -100 dB of error, far below the 16-bit floor of what we hear).
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        // The table has one entry more than a cycle needs, so interpolating from entry 4095 can
        // read its right-hand neighbour without wrapping.
        for (int i = 0; i <= kSize; ++i) table_[static_cast<std::size_t>(i)] = std::sin(kTwoPi * i / kSize);
    }
    double operator()(double cycles) const {
        // Subtracting the floor also brings negative phases into the cycle: -0.25 becomes 0.75,
        // which is table position 3072.
        double x = (cycles - std::floor(cycles)) * kSize;
        auto i = static_cast<std::size_t>(x);
        double f = x - static_cast<double>(i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    double table_[kSize + 1];
};

// Built on first use and then shared by all voices, so the sines are computed once.
const SineTable& sine() {
    static const SineTable t;
    return t;
}

// One sample of a waveform at phase p (cycles). fast and slow are the voice's
// fading factors (exp(-t x 9) and exp(-t x 16) style), kept by the caller.
double waveAt(SynthWave w, double p, double modPhase, double fadeA, double fadeB) {
    const SineTable& sn = sine();
    switch (w) {
    case SynthWave::Sine:
        return sn(p);
    case SynthWave::Triangle: {
        double x = p - std::floor(p);
        // Starts at +1 for x = 0, falls to -1 at x = 0.5 and climbs back, so unlike the sine it
        // does not begin at zero.
        return 4.0 * std::abs(x - 0.5) - 1.0;
    }
    case SynthWave::Soft: // a gentle saw: a few harmonics falling off fast
        return (sn(p) + 0.35 * sn(2 * p) + 0.16 * sn(3 * p) + 0.07 * sn(4 * p)) / 1.3;
    case SynthWave::Bell: { // two-operator FM with a fading index
        // The index falls from 2.45 at the start towards 0.25, so the tone loses brightness but
        // keeps a little modulation. It is in radians, hence the division by kTwoPi before it is
        // added to a phase in cycles.
        double index = 2.2 * fadeA + 0.25;
        return sn(p + index * sn(modPhase) / kTwoPi);
    }
    case SynthWave::Pluck: // upper harmonics die away first
        return (sn(p) + 0.5 * fadeA * sn(2 * p) + 0.3 * fadeB * sn(3 * p)) / 1.4;
    case SynthWave::Organ:
        return (sn(p) + 0.5 * sn(2 * p) + 0.25 * sn(4 * p)) / 1.5;
    }
    return 0;
}

// Per-sample decay factors of the timbres that change over a note.
void fadeRates(SynthWave w, double& a, double& b) {
    double perSecondA = w == SynthWave::Bell ? 6.0 : 9.0, perSecondB = 16.0;
    a = std::exp(-perSecondA / kRate);
    b = std::exp(-perSecondB / kRate);
}

// Topology-preserving state-variable filter.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double k = 1.4, a1 = 0, a2 = 0, a3 = 0;
    void tune(double cutoff, double q) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff stops
        // at 0.45 of the rate, 19845 Hz.
        double fc = std::clamp(cutoff, 20.0, kRate * 0.45);
        double g = std::tan(std::numbers::pi * fc / kRate);
        // k is the damping; the floor on q avoids a division by zero and limits k to 10.
        k = 1.0 / std::max(q, 0.1);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double process(double x, SynthFilter type) {
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both outputs were computed from the old state, so the state may be overwritten only from
        // here on.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
        case SynthFilter::LowPass:
            return v2;
        case SynthFilter::BandPass:
            return v1 * k; // unity gain at the centre
        case SynthFilter::HighPass:
            // What remains of the input once the band and low parts are taken out.
            return x - k * v1 - v2;
        }
        return v2;
    }
};

struct Noise {
    std::uint32_t s;
    // A xorshift generator never leaves zero, so a zero seed is replaced by a fixed non-zero one.
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the 32-bit state, which is never zero, to a value strictly between -1 and 1.
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

// A JSON number is taken as a frequency in Hz without a check; a string must be a readable note
// name. Other JSON types make get() throw.
double numberOrNote(const nlohmann::json& j) {
    if (j.is_number()) return j.get<double>();
    double f = SoundSynth::noteFrequency(j.get<std::string>());
    if (f <= 0) throw std::invalid_argument("unreadable note " + j.get<std::string>());
    return f;
}

SynthWave waveNamed(const std::string& s) {
    if (s == "sine") return SynthWave::Sine;
    if (s == "triangle") return SynthWave::Triangle;
    if (s == "soft") return SynthWave::Soft;
    if (s == "bell") return SynthWave::Bell;
    if (s == "pluck") return SynthWave::Pluck;
    if (s == "organ") return SynthWave::Organ;
    throw std::invalid_argument("unknown wave " + s);
}

SynthFilter filterNamed(const std::string& s) {
    if (s == "lowpass") return SynthFilter::LowPass;
    if (s == "bandpass") return SynthFilter::BandPass;
    if (s == "highpass") return SynthFilter::HighPass;
    throw std::invalid_argument("unknown filter " + s);
}

// Fields shared by every voice kind.
SynthVoice commonVoice(const nlohmann::json& j) {
    SynthVoice v;
    v.startMs = j.value("at", 0.0);
    v.durMs = j.value("dur", 100.0);
    v.gain = j.value("gain", 0.5);
    v.pan = j.value("pan", 0.0);
    v.env.attackMs = j.value("attack", 8.0);
    v.env.decayMs = j.value("decay", 0.0);
    v.env.releaseMs = j.value("release", 60.0);
    // The name is checked for noise and roll voices too, so an unknown wave is an error even where
    // the wave is not used.
    v.wave = waveNamed(j.value("wave", std::string("sine")));
    // contains() has to come first, because operator[] on a const JSON object requires the key to
    // exist.
    if (j.contains("glide")) v.freqEnd = numberOrNote(j["glide"]);
    if (j.contains("vibrato")) {
        // Vibrato and tremolo are pairs, rate first and depth second; at() throws when an element
        // is absent.
        v.vibratoHz = j["vibrato"].at(0).get<double>();
        v.vibratoSemitones = j["vibrato"].at(1).get<double>();
    }
    v.cutoff = j.value("cutoff", 1000.0);
    v.cutoffEnd = j.value("sweep", 0.0);
    v.q = j.value("q", 0.7);
    if (j.contains("tremolo")) {
        v.tremoloHz = j["tremolo"].at(0).get<double>();
        v.tremoloDepth = j["tremolo"].at(1).get<double>();
    }
    v.hitMs = j.value("hit", 60.0);
    v.hitDecayMs = j.value("hitDecay", 40.0);
    v.seed = j.value("seed", 1u);
    return v;
}

} // namespace

std::size_t SoundSynth::framesFor(double lengthMs) {
    return msToFrames(lengthMs);
}

double SoundSynth::noteFrequency(const std::string& note) {
    // Indexed by letter minus 'A'. Octaves begin at C, so A and B are the highest notes of theirs,
    // 9 and 11 semitones up.
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2) return 0;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semi = kSemis[letter - 'A'];
    std::size_t i = 1;
    // Only a lower-case b after the letter means flat. The first character is always the letter,
    // so "bb3" reads as B flat 3.
    if (note[i] == '#')
        semi += 1, ++i;
    else if (note[i] == 'b')
        semi -= 1, ++i;
    if (i >= note.size()) return 0;
    int octave = 0;
    try {
        std::size_t used = 0;
        octave = std::stoi(note.substr(i), &used);
        // stoi stops quietly at the first character it cannot use, so the length check is what
        // rejects "A4x".
        if (used != note.size() - i) return 0;
    } catch (const std::exception&) {
        return 0;
    }
    // A4 gives (4 + 1) * 12 + 9 = 69, the 440 Hz reference. Eb3 gives 48 + 4 - 1 = 51, 18
    // semitones lower, about 155.6 Hz.
    int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

SoundRecipe SoundSynth::parseRecipe(const std::string& name, const nlohmann::json& j) {
    SoundRecipe r;
    r.name = name;
    r.loop = j.value("loop", false);
    r.bpm = j.value("bpm", 0.0);
    r.beats = j.value("beats", 0.0);
    // An explicit length wins over tempo and beats. Otherwise 8 beats at 120 bpm make 8 * 60000 /
    // 120 = 4000 ms.
    if (j.contains("lengthMs"))
        r.lengthMs = j["lengthMs"].get<double>();
    else if (r.bpm > 0 && r.beats > 0)
        r.lengthMs = r.beats * 60000.0 / r.bpm;
    if (r.lengthMs <= 0) throw std::invalid_argument(name + ": no length");
    r.level = j.value("level", 0.5);
    // Without this block the delay stays 0, which makes the echo phase skip itself.
    if (j.contains("echo")) {
        const auto& e = j["echo"];
        r.echoDelayMs = e.value("delay", 0.0);
        r.echoFeedback = e.value("feedback", 0.3);
        r.echoMix = e.value("mix", 0.3);
    }
    std::uint32_t seed = 1;
    for (const auto& vj : j.at("voices")) {
        SynthVoice base = commonVoice(vj);
        // The default seed depends only on the voice's place in the list, so a recipe repeats
        // exactly while its noises differ from each other. The counter also advances past voices
        // with their own seed, so giving one voice a seed leaves the others as they were.
        if (!vj.contains("seed")) base.seed = seed * 2654435761u;
        ++seed;
        // The first key found decides the kind, in the order tone, chord, arp, noise, roll; the
        // later ones are then ignored.
        if (vj.contains("tone")) {
            base.kind = SynthVoice::Kind::Tone;
            base.freq = numberOrNote(vj["tone"]);
            r.voices.push_back(base);
        } else if (vj.contains("chord")) {
            double strum = vj.value("strum", 0.0);
            int k = 0;
            for (const auto& n : vj["chord"]) {
                SynthVoice v = base;
                v.kind = SynthVoice::Kind::Tone;
                v.freq = numberOrNote(n);
                v.startMs += strum * k;
                // Each strummed note loses the time by which it starts late, so the notes end
                // together: with a duration of 500 and a strum of 30, the third starts 60 ms late
                // and lasts 440 ms. The 1 ms floor covers strums longer than the note.
                v.durMs = std::max(1.0, v.durMs - strum * k);
                ++k;
                r.voices.push_back(v);
            }
        } else if (vj.contains("arp")) {
            const auto& notes = vj["arp"];
            // The note index below is taken modulo the size, which must not be zero.
            if (notes.empty()) throw std::invalid_argument(name + ": empty arpeggio");
            double step = vj.value("step", 100.0);
            // count may exceed the number of notes, and the pattern then starts over: three notes
            // with a count of 5 play 0, 1, 2, 0, 1.
            int count = vj.value("count", static_cast<int>(notes.size()));
            double gainStep = vj.value("gainStep", 1.0);
            double gain = base.gain;
            for (int k = 0; k < count; ++k) {
                SynthVoice v = base;
                v.kind = SynthVoice::Kind::Tone;
                v.freq = numberOrNote(notes[static_cast<std::size_t>(k) % notes.size()]);
                v.startMs += step * k;
                v.gain = gain;
                // The gain changes geometrically: 0.5 with a gainStep of 0.8 gives 0.5, 0.4, 0.32.
                gain *= gainStep;
                r.voices.push_back(v);
            }
        } else if (vj.contains("noise")) {
            base.kind = SynthVoice::Kind::Noise;
            // For noise and roll voices the value of the key is the filter name.
            base.filter = filterNamed(vj["noise"].get<std::string>());
            r.voices.push_back(base);
        } else if (vj.contains("roll")) {
            base.kind = SynthVoice::Kind::Roll;
            base.filter = filterNamed(vj["roll"].get<std::string>());
            r.voices.push_back(base);
        } else {
            throw std::invalid_argument(name + ": a voice needs tone, chord, arp, noise or roll");
        }
    }
    return r;
}

PcmBuffer SoundSynth::render(const SoundRecipe& r) {
    // Using the stepped renderer with an unlimited budget keeps a single code path, so both ways
    // give the same samples.
    Rendering rendering(r, std::numeric_limits<std::size_t>::max());
    while (!rendering.step()) {
    }
    return rendering.take();
}

// One voice added into the sum, a stretch of frames at a time: everything that changes from one
// frame to the next is kept here between stretches, so the samples do not depend on where the
// stretches end.
struct SoundSynth::Rendering::Voice {
    Voice(const SynthVoice& voice, std::size_t size) : v(voice) {
        first = msToFrames(v.startMs);
        count = msToFrames(v.durMs);
        // The steps below divide by count, and a voice of no length is done() at once.
        if (count == 0) return;
        // Clips the voice to the mix buffer; add() relies on this for its indexing and does no
        // bounds check of its own.
        if (first + count > size) count = size > first ? size - first : 0;
        // Equal-power panning, scaled so that the centre leaves the gain unchanged: pan 0 gives a
        // factor of 1 on both sides, pan -1 gives about 1.41 on the left and 0 on the right.
        const double angle = (std::clamp(v.pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
        gl = std::cos(angle) * std::sqrt(2.0) * v.gain;
        gr = std::sin(angle) * std::sqrt(2.0) * v.gain;
        // Envelope segments in frames; the decay runs as a per-frame factor.
        attack = std::min(v.env.attackMs, v.durMs * 0.5);
        // The attack takes at most half the note and the release at most what is left, so the two
        // ramps never overlap: a 10 ms note with attack 8 and release 60 gets 5 ms of each.
        release = std::min(v.env.releaseMs, v.durMs - attack);
        decayStep = v.env.decayMs > 0 ? std::exp(-kMsPerFrame / v.env.decayMs) : 1.0;
        fadeRates(v.wave, fadeStepA, fadeStepB);
        freq = v.freq;
        // A constant ratio per frame makes the glide even in pitch: from 440 to 880 Hz it passes
        // about 622 Hz halfway.
        glideStep = v.freqEnd > 0 ? std::pow(v.freqEnd / v.freq, 1.0 / static_cast<double>(count)) : 1.0;
        cutoff = v.cutoff;
        cutoffStep =
            v.cutoffEnd > 0 ? std::pow(v.cutoffEnd / v.cutoff, 1.0 / static_cast<double>(count)) : 1.0;
        filter.tune(cutoff, v.q);
        hitDecayStep = std::exp(-kMsPerFrame / std::max(v.hitDecayMs, 1.0));
        // Used as a modulus in add(), so it must be at least one frame.
        hitFrames = std::max<std::size_t>(1, msToFrames(v.hitMs));
        onsetFrames = std::max<std::size_t>(1, msToFrames(2.0));
    }

    bool done() const { return i >= count; }

    // Adds up to budget more frames; returns how many it added.
    std::size_t add(std::size_t budget, std::vector<float>& left, std::vector<float>& right) {
        const SineTable& sn = sine();
        // Compares by subtraction because i + budget could overflow with the unlimited budget of
        // render().
        const std::size_t end = count - i > budget ? i + budget : count;
        const std::size_t began = i;
        for (; i < end; ++i) {
            double tMs = static_cast<double>(i) * kMsPerFrame;
            // decay is read before it is stepped and stays at 1 during the attack, so the fall
            // begins from full level.
            double env = decay;
            if (tMs < attack)
                env *= smoothRamp(tMs / attack);
            else if (v.env.decayMs > 0)
                decay *= decayStep;
            // Measured from the voice's own duration, not from the clipped count: a voice cut off
            // by the end of a one-shot may still be loud there, and fade() brings it down.
            if (release > 0 && tMs > v.durMs - release) env *= smoothRamp((v.durMs - tMs) / release);

            double s = 0;
            if (v.kind == SynthVoice::Kind::Tone) {
                // Vibrato bends this copy only; applied to freq itself it would build up from
                // frame to frame.
                double f = freq;
                if (v.vibratoHz > 0)
                    f *= std::pow(2.0, v.vibratoSemitones / 12.0 * sn(v.vibratoHz * tMs / 1000.0));
                s = waveAt(v.wave, phase, modPhase, fadeA, fadeB);
                // Adding up the phase, instead of computing it from the time, keeps the wave
                // continuous while the frequency moves. Wrapping it preserves precision on long
                // notes.
                phase += f / kRate;
                phase -= std::floor(phase);
                // The modulator runs at 3.5 times the note, which puts partials between the
                // harmonics and gives the bell its metallic colour.
                modPhase += f * 3.5 / kRate;
                modPhase -= std::floor(modPhase);
                fadeA *= fadeStepA;
                fadeB *= fadeStepB;
                freq *= glideStep;
            } else {
                if (cutoffStep != 1.0) {
                    cutoff *= cutoffStep;
                    // Retuning needs a tangent, so it happens every 32 frames. The test uses the
                    // voice's own frame number, so the size of a step cannot shift it.
                    if (i % 32 == 0) filter.tune(cutoff, v.q);
                }
                s = filter.process(noise.next(), v.filter);
                if (v.kind == SynthVoice::Kind::Roll) {
                    // Each hit: a quick smooth onset, then an exponential fall.
                    std::size_t since = i % hitFrames;
                    // Every hit restarts at full level. With the defaults, hits are 2646 frames
                    // apart and the level has dropped to exp(-1.5), about 0.22, when the next one
                    // comes.
                    if (since == 0) hitLevel = 1.0;
                    double onset =
                        since < onsetFrames ? smoothRamp(static_cast<double>(since) / onsetFrames) : 1.0;
                    s *= onset * hitLevel;
                    hitLevel *= hitDecayStep;
                }
                // The quarter-cycle offset starts the sine at its top, so the gain begins at its
                // lowest: a depth of 0.4 swings from 0.6 up to 1 and back.
                if (v.tremoloHz > 0)
                    s *= 1.0 - v.tremoloDepth * (0.5 + 0.5 * sn(v.tremoloHz * tMs / 1000.0 + 0.25));
            }
            s *= env;
            left[first + i] += static_cast<float>(s * gl);
            right[first + i] += static_cast<float>(s * gr);
        }
        return end - began;
    }

    static constexpr double kMsPerFrame = 1000.0 / kRate;
    const SynthVoice& v;
    std::size_t first = 0, count = 0, i = 0;
    double gl = 0, gr = 0;
    double attack = 0, release = 0, decayStep = 1, decay = 1;
    double phase = 0, modPhase = 0;
    double fadeA = 1, fadeB = 1, fadeStepA = 1, fadeStepB = 1;
    double freq = 0, glideStep = 1;
    Svf filter;
    // v is declared before noise and therefore bound first, which this initializer depends on.
    Noise noise{v.seed};
    double cutoff = 0, cutoffStep = 1;
    double hitDecayStep = 1, hitLevel = 0;
    std::size_t hitFrames = 1, onsetFrames = 1;
};

// A step size of zero is raised to one, since step() would otherwise never make progress.
SoundSynth::Rendering::Rendering(const SoundRecipe& r, std::size_t stepFrames)
    : recipe_(r), frames_(framesFor(r.lengthMs)), stepFrames_(std::max<std::size_t>(1, stepFrames)) {
    out_.assign(frames_ * 2, 0);
    // With no frames the sound is done at once and its output is empty; this also keeps fold()
    // from taking a remainder by zero.
    if (frames_ == 0) {
        phase_ = Phase::Done;
        return;
    }
    // Room for whatever rings on past the end; a loop folds it back onto the start.
    double endMs = r.lengthMs;
    for (const auto& v : r.voices) endMs = std::max(endMs, v.startMs + v.durMs);
    // The extra frame covers rounding: a start and a duration of half a frame each round up to
    // one, while their sum also rounds to one.
    const std::size_t work = r.loop ? framesFor(endMs) + 1 : frames_;
    left_.assign(work, 0.f);
    right_.assign(work, 0.f);
}

// Defined here because destroying the unique_ptr needs the complete Voice type, which the header
// only declares.
SoundSynth::Rendering::~Rendering() = default;

bool SoundSynth::Rendering::step() {
    std::size_t budget = stepFrames_;
    while (phase_ != Phase::Done && budget > 0) {
        std::size_t did = 0;
        switch (phase_) {
        case Phase::Voices:
            did = addVoices(budget);
            break;
        case Phase::Fold:
            did = fold(budget);
            break;
        case Phase::Echo:
            did = echo(budget);
            break;
        case Phase::EchoMix:
            did = echoMix(budget);
            break;
        case Phase::Fade:
            // Takes no budget: the fade is at most 265 frames and is done in one go. It can exceed
            // what is left, so the subtraction below is capped to keep the unsigned budget from
            // wrapping.
            did = fade();
            break;
        case Phase::Peak:
            did = peak(budget);
            break;
        case Phase::Scale:
            did = scale(budget);
            break;
        case Phase::Done:
            break;
        }
        // Moving from one phase to the next costs a frame, so that a step always ends.
        budget -= std::min(budget, std::max<std::size_t>(did, 1));
    }
    return phase_ == Phase::Done;
}

std::size_t SoundSynth::Rendering::addVoices(std::size_t budget) {
    std::size_t did = 0;
    while (did < budget) {
        if (!voice_) {
            if (nextVoice_ == recipe_.voices.size()) {
                phase_ = Phase::Fold;
                // Folding starts at the first frame past the nominal end.
                at_ = frames_;
                break;
            }
            voice_ = std::make_unique<Voice>(recipe_.voices[nextVoice_++], left_.size());
        }
        did += voice_->add(budget - did, left_, right_);
        // A voice with nothing to add is finished right away, so the loop always moves on even
        // when add() returns 0.
        if (voice_->done()) voice_.reset();
    }
    return did;
}

// What rang on past a loop's end, added back onto its start.
std::size_t SoundSynth::Rendering::fold(std::size_t budget) {
    const std::size_t size = left_.size();
    if (!recipe_.loop || size <= frames_) {
        phase_ = Phase::Echo;
        return 0;
    }
    const std::size_t end = size - at_ > budget ? at_ + budget : size;
    const std::size_t began = at_;
    for (; at_ < end; ++at_) {
        // The remainder wraps tails longer than the loop itself: with 1000 frames, frames 1300 and
        // 2300 both land on 300. Sources lie past the end and targets before it, so nothing is
        // added twice.
        left_[at_ % frames_] += left_[at_];
        right_[at_ % frames_] += right_[at_];
    }
    if (at_ == size) {
        // From here on the buffers hold exactly one turn of the loop, which the echo needs for its
        // wrap-around.
        left_.resize(frames_);
        right_.resize(frames_);
        phase_ = Phase::Echo;
    }
    return end - began;
}

// Ping-pong echo. On a loop it runs around the circle until the feedback has died away.
std::size_t SoundSynth::Rendering::echo(std::size_t budget) {
    const SoundRecipe& r = recipe_;
    const std::size_t n = left_.size();
    // Zero passes marks the first call, which sets up the phase or skips it when the echo would be
    // inaudible.
    if (echoPasses_ == 0) {
        echoDelay_ = msToFrames(r.echoDelayMs);
        if (echoDelay_ == 0 || r.echoMix <= 0 || n == 0) {
            phase_ = Phase::Fade;
            return 0;
        }
        delayedL_.assign(n, 0.f);
        delayedR_.assign(n, 0.f);
        // Each later pass overwrites the delayed signal instead of adding to it. It then finds the
        // previous pass's echoes at the end of the circle, which were still zero the first time,
        // so the start gradually receives the echoes of the end.
        echoPasses_ = r.loop ? 6 : 1;
        echoPass_ = 0;
        at_ = 0;
    }
    const std::size_t d = echoDelay_;
    const double fb = std::clamp(r.echoFeedback, 0.0, 0.85);
    std::vector<float>&dl = delayedL_, &dr = delayedR_;
    const std::size_t end = n - at_ > budget ? at_ + budget : n;
    const std::size_t began = at_;
    for (std::size_t& i = at_; i < end; ++i) {
        std::size_t j;
        // On a loop the source wraps round: with n = 1000 and d = 300, frame 100 reads frame 800,
        // and d = 1300 gives the same. A one-shot has no source before the delay, so those frames
        // keep their zeros.
        if (i >= d)
            j = i - d;
        else if (r.loop)
            j = (i + n - (d % n)) % n;
        else
            continue;
        // Left hears the dry right plus the right echo, and the other way round.
        dl[i] = static_cast<float>(right_[j] + fb * dr[j]);
        dr[i] = static_cast<float>(left_[j] + fb * dl[j]);
    }
    if (at_ == n) {
        at_ = 0;
        if (++echoPass_ == echoPasses_) phase_ = Phase::EchoMix;
    }
    return end - began;
}

// Mixing waits until all passes are over, because each pass reads the dry signal from left_ and
// right_.
std::size_t SoundSynth::Rendering::echoMix(std::size_t budget) {
    const std::size_t n = left_.size();
    const std::size_t end = n - at_ > budget ? at_ + budget : n;
    const std::size_t began = at_;
    for (; at_ < end; ++at_) {
        left_[at_] += static_cast<float>(recipe_.echoMix * delayedL_[at_]);
        right_[at_] += static_cast<float>(recipe_.echoMix * delayedR_[at_]);
    }
    if (at_ == n) {
        // Swapping with an empty vector releases the memory, which clear() would not promise.
        std::vector<float>().swap(delayedL_);
        std::vector<float>().swap(delayedR_);
        phase_ = Phase::Fade;
    }
    return end - began;
}

// A one-shot ends on silence.
std::size_t SoundSynth::Rendering::fade() {
    const std::size_t frames = frames_;
    std::size_t fade = 0;
    if (!recipe_.loop) {
        fade = std::min(frames, framesFor(kFadeOutMs));
        for (std::size_t i = 0; i < fade; ++i) {
            float g = static_cast<float>(smoothRamp(static_cast<double>(i) / static_cast<double>(fade)));
            // Works backwards from the end with a gain that starts at 0, so the very last frame is
            // exactly zero.
            left_[frames - 1 - i] *= g;
            right_[frames - 1 - i] *= g;
        }
    }
    phase_ = Phase::Peak;
    at_ = 0;
    return fade;
}

std::size_t SoundSynth::Rendering::peak(std::size_t budget) {
    const std::size_t end = frames_ - at_ > budget ? at_ + budget : frames_;
    const std::size_t began = at_;
    // One peak serves both channels, so the scaling keeps the stereo balance.
    for (; at_ < end; ++at_) peak_ = std::max({peak_, std::abs(left_[at_]), std::abs(right_[at_])});
    if (at_ == frames_) {
        // The loudest sample is brought to level, up or down, so voice gains matter only relative
        // to each other. Near-silence gets a scale of 0 instead of a division by almost nothing.
        scale_ = peak_ > 1e-9 ? std::clamp(recipe_.level, 0.0, 1.0) * 32767.0 / peak_ : 0.0;
        phase_ = Phase::Scale;
        at_ = 0;
    }
    return end - began;
}

std::size_t SoundSynth::Rendering::scale(std::size_t budget) {
    const std::size_t end = frames_ - at_ > budget ? at_ + budget : frames_;
    const std::size_t began = at_;
    for (std::size_t& i = at_; i < end; ++i) {
        // Left and right alternate in the output. The clamp keeps a rounded value inside the
        // 16-bit range.
        out_[2 * i] = static_cast<std::int16_t>(std::clamp(std::lround(left_[i] * scale_), -32767L, 32767L));
        out_[2 * i + 1] =
            static_cast<std::int16_t>(std::clamp(std::lround(right_[i] * scale_), -32767L, 32767L));
    }
    if (at_ == frames_) {
        std::vector<float>().swap(left_);
        std::vector<float>().swap(right_);
        phase_ = Phase::Done;
    }
    return end - began;
}

} // namespace tav
