/*
 * Computes mono float buffers for sound effects from tables of tones and from per-cue formulas. A
 * standard cue is looked up by its kind as a list of stages, which synthesizeToneStages renders
 * one after another; the system sound replacements take the same path. A tactical cue runs
 * tacticalSample once per frame, with a TacticalVoice carrying phase and noise from one frame to
 * the next, so frames must be computed in order. The lookups index arrays by enum value, so table
 * order must follow enum order. No mutable state outlives a call: equal arguments give equal
 * buffers.
 */
#include "Services/Audio/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tessavo {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

struct StandardCue {
    std::string_view systemSound;
    std::vector<ToneStage> stages;
};

// In AudioSFXKind order.
const std::array<StandardCue, 17>& standardCues() {
    // Built on the first call and kept for the life of the program, so the references handed out
    // by toneStages stay valid. A stage reads frequency, seconds, harmonic blend, gain: {880,
    // 0.042, 0.18, 0.85} is 880 Hz for 42 ms.
    static const std::array<StandardCue, 17> cues{{
        {"Tink", {{880, 0.042, 0.18, 0.85}}},                                                    // tileSelect
        {"Pop", {{293.66, 0.055, 0.28, 0.78}, {440, 0.08, 0.22, 0.92}}},                          // march
        {"Hero", {{523.25, 0.075, 0.22, 0.85}, {783.99, 0.125, 0.28, 1.0}}},                      // capture
        {"Pop", {{329.63, 0.055, 0.25, 0.8}, {440, 0.07, 0.22, 0.9}}},                            // reinforce
        {"Hero", {{392, 0.065, 0.24, 0.82}, {587.33, 0.07, 0.24, 0.9}, {783.99, 0.12, 0.2, 0.95}}},  // upgrade
        {"Glass",
         {{523.25, 0.07, 0.26, 0.85}, {659.25, 0.07, 0.26, 0.9}, {783.99, 0.075, 0.26, 0.94},
          {1046.5, 0.175, 0.28, 1.0}}},                                                           // victory
        {"Basso", {{246.94, 0.095, 0.3, 0.9}, {185, 0.165, 0.28, 0.82}}},                          // defeat
        {"Pop", {{659.25, 0.065, 0.14, 0.76}, {987.77, 0.115, 0.12, 0.84}}},                       // turnTick
        {"Tink", {{620, 0.036, 0.14, 0.72}}},                                                      // strideStep
        {"Hero",
         {{440, 0.065, 0.22, 0.78}, {554.37, 0.065, 0.22, 0.86}, {659.25, 0.07, 0.22, 0.92},
          {880, 0.145, 0.25, 1.0}}},                                                              // strideTrailheadStart
        {"Hero", {{587.33, 0.06, 0.22, 0.82}, {880, 0.07, 0.22, 0.9}, {1174.66, 0.12, 0.18, 0.96}}},  // strideNewHex...
        {"Hero", {{698.46, 0.055, 0.24, 0.88}, {1046.5, 0.115, 0.26, 1.0}}},                       // strideAutoClaim
        {"Hero", {{554.37, 0.065, 0.2, 0.82}, {830.61, 0.125, 0.16, 0.94}}},                       // bookmarkSaved
        {"Hero", {{440, 0.055, 0.24, 0.82}, {659.25, 0.065, 0.24, 0.9}, {880, 0.125, 0.22, 0.96}}},  // hivePulse
        {"Glass", {{987.77, 0.045, 0.32, 0.92}, {1318.51, 0.095, 0.3, 0.98}}},                     // beamFire
        {"Basso", {{164.81, 0.075, 0.34, 0.96}, {123.47, 0.145, 0.32, 0.88}}},                     // mortarLaunch
        {"Basso", {{740, 0.03, 0.28, 0.88}, {196, 0.13, 0.35, 0.98}}},                             // mineTrigger
    }};
    return cues;
}

// In TacticalSFXKey order.
constexpr std::array<TacticalCueTuning, 7> tacticalTable{{
    {0.18, 0.16, 0.9f, "Glass"},   // beamDischarge
    {0.30, 0.16, 0.96f, "Glass"},  // blastBeamDischarge
    {0.16, 0.2, 0.92f, "Basso"},   // mortarLaunch
    {0.28, 0.2, 0.96f, "Basso"},   // mortarImpact
    {0.54, 0.45, 0.92f, "Basso"},  // raiderIncursionWarning
    {0.30, 0.22, 0.84f, "Pop"},    // tradeDeliveryChime
    {0.46, 0.3, 0.88f, "Hero"},    // treatyCompletionBell
}};

// Semitones above the base tone for steps 0 to 7. The last three are equal, so the pitch stops
// rising at step 5, one octave up.
constexpr std::array<int, 8> pourPentatonicSemitones{0, 2, 4, 7, 9, 12, 12, 12};

// Rounds to the nearest frame but gives at least one, so no buffer is empty: 0.18 s at 44100 is
// 7938 frames, 0 s is 1.
std::size_t frameCount(double seconds, double sampleRate) {
    const double frames = std::round(seconds * sampleRate);
    return frames < 1 ? 1 : static_cast<std::size_t>(frames);
}

// Linear attack: 0 at x = 0, 1 from x = length on. ramp(0.001, 0.004) is 0.25.
double ramp(double x, double length) { return std::min(x / length, 1.0); }

// Linear decay from 1 at x = 0 to 0 at x = length and beyond. It never goes negative, which
// matters because pow gives NaN for a negative base with a fractional exponent.
double fall(double x, double length) { return x < length ? std::max(1 - x / length, 0.0) : 0.0; }

// The noise of the tactical cues: a 64-bit linear congruential generator from a fixed seed.
class Noise {
public:
    // The multiplication wraps modulo 2^64, which is defined for unsigned integers and part of the
    // generator. The shift keeps the top 31 bits, 0 to 2147483647, which the rest maps to -1 ...
    // 1.
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 33) / 2147483647.0 * 2 - 1;
    }

private:
    std::uint64_t state_ = 6840388451747666749ULL;
};

// Shared state of one tactical buffer: two phase accumulators, the noise and its one-pole low-pass.
struct TacticalVoice {
    double sampleRate = standardSampleRate;
    double phi = 0;
    double psi = 0;
    double lp = 0;
    Noise noise;

    // Moves the phase on by one frame and returns it. Summing steps keeps a gliding tone at the
    // intended pitch; sin(twoPi * f * t) with a changing f would not. Each call advances time, so
    // call it at most once per frame.
    double advancePhi(double frequency) { return phi += twoPi * frequency / sampleRate; }
    double advancePsi(double frequency) { return psi += twoPi * frequency / sampleRate; }
    // Mixes the previous output with new noise, so a higher keep sounds duller: 0.9 takes a tenth
    // of each new value. The weights add up to 1, which holds the output within -1 ... 1.
    double lowPass(double keep) { return lp = keep * lp + (1 - keep) * noise.next(); }
};

// One frame of a cue at t seconds. Glides and filtered noise build on earlier frames, so use one
// voice per buffer and step t upwards from 0 without gaps. Except for the bell, which reads its
// length from tacticalTable, the segment times written here add up to the table's length; changing
// that alone would cut the tail or append silence.
double tacticalSample(TacticalSFXKey key, TacticalVoice& v, double t) {
    switch (key) {
    case TacticalSFXKey::beamDischarge: {
        // Sweep from 620 to 1480 Hz. Squaring p makes the climb start slowly: halfway it is only
        // at 835 Hz.
        if (t < 0.06) {
            const double p = t / 0.06;
            const double phi = v.advancePhi(620 + 860 * p * p);
            return (std::sin(phi) + 0.3 * std::sin(2 * phi) + 0.12 * std::sin(3 * phi)) * ramp(t, 0.004) *
                   (0.75 + 0.25 * p) * 0.38;
        }
        // These frequencies are fixed, so the phase comes straight from u. The 0.12 s fall ends at
        // 0.18 s, the length of the cue.
        const double u = t - 0.06;
        return (std::sin(twoPi * 1318.51 * u) + 0.32 * std::sin(twoPi * 1975.53 * u) +
                0.14 * std::sin(twoPi * 2637.02 * u)) *
               std::pow(fall(u, 0.12), 1.75) * 0.36;
    }
    case TacticalSFXKey::blastBeamDischarge: {
        if (t < 0.065) {
            const double p = t / 0.065;
            const double phi = v.advancePhi(520 + 1040 * p * p);
            return (std::sin(phi) + 0.34 * std::sin(2 * phi) + 0.15 * std::sin(3 * phi)) * ramp(t, 0.004) *
                   (0.8 + 0.2 * p) * 0.4;
        }
        // A boom gliding from 132 to 58 Hz, a high ring, and noise that is gone after 95 ms. The
        // boom uses psi, not phi, so it starts near phase 0 wherever the sweep ended.
        const double u = t - 0.065;
        const double q = std::min(u / 0.235, 1.0);
        const double psi = v.advancePsi(132 - 74 * std::pow(q, 0.65));
        const double lp = v.lowPass(0.86);
        return 0.48 * ramp(u, 0.005) * std::pow(1 - q, 1.45) * (std::sin(psi) + 0.35 * std::sin(2 * psi)) +
               0.16 * std::pow(1 - q, 2.4) * std::sin(twoPi * 1046.5 * u) + 0.26 * std::pow(fall(u, 0.095), 2.2) * lp;
    }
    case TacticalSFXKey::mortarLaunch: {
        // h runs from 0 to 1 over the cue, and the pitch drops from 185 to 82 Hz. The exponent
        // below 1 puts much of the drop early: at h = 0.25 the tone is already near 137 Hz, where
        // a straight line would give 159.
        const double h = std::min(t / 0.16, 1.0);
        const double phi = v.advancePhi(185 - 103 * std::pow(h, 0.55));
        const double lp = v.lowPass(0.88);
        const double f = fall(t, 0.065);
        return 0.46 * std::pow(1 - h, 1.85) * ramp(t, 0.006) * (std::sin(phi) + 0.18 * std::sin(2 * phi)) +
               0.22 * lp * ramp(t, 0.003) * f * f;
    }
    case TacticalSFXKey::mortarImpact: {
        // Built like the launch but lower and longer, from 128 to 44 Hz; the square root puts half
        // the drop into the first quarter. The 65.41 Hz partial stays fixed under the glide.
        const double h = std::min(t / 0.28, 1.0);
        const double phi = v.advancePhi(128 - 84 * std::sqrt(h));
        const double lp = v.lowPass(0.9);
        return 0.46 * std::pow(1 - h, 1.45) * ramp(t, 0.004) *
                   (std::sin(phi) + 0.28 * std::sin(2 * phi) + 0.22 * std::sin(twoPi * 65.41 * t)) +
               0.28 * std::pow(fall(t, 0.18), 1.9) * lp;
    }
    case TacticalSFXKey::raiderIncursionWarning: {
        if (t < 0.2) {
            // r is negative until 0.13 s, so g holds full level until then and falls to 0 at 0.2
            // s. At t = 0.165, r = (0.825 - 0.65) / 0.35 = 0.5 and g = 0.5.
            const double r = (t / 0.2 - 0.65) / 0.35;
            const double g = r >= 0 ? std::max(1 - r, 0.0) : 1.0;
            const double w = twoPi * 146.83;
            return (std::sin(w * t) + 0.46 * std::sin(2 * w * t) + 0.26 * std::sin(3 * w * t) +
                    0.12 * std::sin(4 * w * t)) *
                   ramp(t, 0.018) * std::pow(g, 1.4) * 0.28;
        }
        // A 50 ms gap between the two tones. phi has not been advanced yet, so the second tone
        // starts near phase 0.
        if (t < 0.25) return 0;
        const double u = t - 0.25;
        const double phi = v.advancePhi(130.81 - 12 * std::min(u / 0.29, 1.0));
        return (std::sin(phi) + 0.5 * std::sin(2 * phi) + 0.28 * std::sin(3 * phi) + 0.14 * std::sin(4 * phi)) *
               ramp(u, 0.02) * std::pow(fall(u, 0.29), 1.3) * 0.3;
    }
    case TacticalSFXKey::tradeDeliveryChime: {
        struct Note {
            double start, duration, frequency, weight;
        };
        static constexpr std::array<Note, 3> notes{{
            {0, 0.095, 523.25, 0.85}, {0.065, 0.105, 659.25, 0.92}, {0.13, 0.17, 783.99, 1.0}}};
        double sum = 0;
        for (const Note& n : notes) {
            // Notes overlap and are summed: at 0.08 s both the first (0 to 0.095 s) and the second
            // (0.065 to 0.17 s) sound.
            if (t < n.start || t >= n.start + n.duration) continue;
            const double u = t - n.start;
            const double d = std::max(1 - u / n.duration, 0.0);
            const double f = n.frequency;
            sum += (std::sin(twoPi * f * u) + 0.18 * std::sin(twoPi * 2 * f * u) +
                    0.1 * d * d * d * std::sin(twoPi * 4 * f * u)) *
                   std::pow(d, 2.1) * ramp(u, 0.004) * n.weight * 0.28;
        }
        return sum;
    }
    case TacticalSFXKey::treatyCompletionBell: {
        struct Strike {
            double onset, frequency, weight;
        };
        static constexpr std::array<Strike, 4> strikes{
            {{0, 392.0, 0.9}, {0.032, 493.88, 0.82}, {0.064, 587.33, 0.86}, {0.096, 783.99, 0.95}}};
        const double length = tacticalTable[static_cast<std::size_t>(TacticalSFXKey::treatyCompletionBell)].length;
        double sum = 0;
        for (const Strike& s : strikes) {
            if (t < s.onset) continue;
            const double u = t - s.onset;
            // Later strikes ring for less time, so that all end together: onset 0.096 leaves 0.364
            // s of 0.46. The floor keeps the divisor in fall positive should the length drop below
            // an onset.
            const double ring = std::max(length - s.onset, 0.05);
            const double f = s.frequency;
            sum += (std::sin(twoPi * f * u) + 0.24 * std::sin(twoPi * 2 * f * u) + 0.09 * std::sin(twoPi * 3 * f * u)) *
                   std::pow(fall(u, ring), 1.65) * ramp(u, 0.005) * s.weight * 0.16;
        }
        return sum;
    }
    }
    return 0;
}

} // namespace

const TacticalCueTuning& tacticalTuning(TacticalSFXKey key) { return tacticalTable[static_cast<std::size_t>(key)]; }

// The index is not range-checked, so kind must have a row in the table.
std::string_view systemSoundName(AudioSFXKind kind) {
    return standardCues()[static_cast<std::size_t>(kind)].systemSound;
}

const std::vector<ToneStage>& toneStages(AudioSFXKind kind) {
    return standardCues()[static_cast<std::size_t>(kind)].stages;
}

std::vector<float> synthesizeToneStages(const std::vector<ToneStage>& stages, double sampleRate) {
    double totalDuration = 0;
    for (const ToneStage& stage : stages) totalDuration += stage.duration;
    // Rounded once from the sum, while each stage rounds its own count, so the two can differ. Two
    // stages of 10.6 frames give a total of 21 but need 22, and the last frame is dropped; two of
    // 10.4 also give 21 but fill 20, and the last stays 0.
    const std::size_t total = frameCount(totalDuration, sampleRate);
    std::vector<float> samples(total, 0.0f);

    const auto maxAttack = static_cast<std::int64_t>(0.004 * sampleRate);
    std::size_t offset = 0;
    for (const ToneStage& stage : stages) {
        const double rounded = std::round(stage.duration * sampleRate);
        std::int64_t count = rounded < 1 ? 1 : static_cast<std::int64_t>(rounded);
        // A fifth of the stage, capped at 4 ms: 441 frames give 88, 1852 give 176 at 44100. It is
        // at least 1 because it is a divisor below.
        const std::int64_t attack = rounded < 1 ? 1 : std::max<std::int64_t>(std::min(count / 5, maxAttack), 1);
        // The index of the last frame, where the decay reaches 0 so that the next stage joins
        // without a click. A one-frame stage would make this 0 and divide by zero, hence the 1.
        const double last = count >= 3 ? static_cast<double>(count - 1) : 1.0;
        const double f = stage.frequencyHz;
        for (std::int64_t i = 0; i < count && offset + static_cast<std::size_t>(i) < total; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            const double rampValue = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
            const double decay = std::pow(std::max(1 - static_cast<double>(i) / last, 0.0), 1.65);
            const double wave = std::sin(twoPi * f * t) + stage.harmonicBlend * std::sin(twoPi * 2 * f * t) +
                                0.35 * stage.harmonicBlend * std::sin(twoPi * 3 * f * t);
            // Nothing clamps here, so blend and gain set the peak: the largest blend in the
            // tables, 0.4, at gain 1 stays below 0.36 * 1.54, about 0.55.
            samples[offset + static_cast<std::size_t>(i)] =
                static_cast<float>(wave * decay * rampValue * stage.gainWeight * 0.36);
        }
        offset += static_cast<std::size_t>(count);
    }
    return samples;
}

std::vector<float> synthesizeStandardCue(AudioSFXKind kind, double sampleRate) {
    return synthesizeToneStages(toneStages(kind), sampleRate);
}

double pourStepFrequency(int step) {
    // Keeps the table index in range: step -2 plays as 0, step 12 as 7.
    const int index = std::clamp(step, 0, 7);
    // Twelve semitones double the frequency. Step 3 is 7 semitones up: 329.63 * 2^(7/12), about
    // 493.9 Hz.
    return 329.63 * std::pow(2.0, pourPentatonicSemitones[static_cast<std::size_t>(index)] / 12.0);
}

std::vector<float> synthesizePourStep(int step, double sampleRate) {
    const double f = pourStepFrequency(step);
    const std::size_t count = frameCount(0.095, sampleRate);
    const double attack = static_cast<double>(std::max<std::int64_t>(static_cast<std::int64_t>(0.003 * sampleRate), 1));
    const double last = count > 1 ? static_cast<double>(count - 1) : 1.0;
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i);
        const double t = x / sampleRate;
        const double rampValue = x < attack ? x / attack : 1.0;
        const double fallValue = std::max(1 - x / last, 0.0);
        // The squared fall drops faster than a line. The partials add up to at most 1.4, so the
        // peak stays within 0.42 without a clamp.
        const double envelope = fallValue * fallValue * rampValue;
        samples[i] = static_cast<float>((std::sin(twoPi * f * t) + 0.3 * std::sin(twoPi * 2 * f * t) +
                                         0.1 * std::sin(twoPi * 4 * f * t)) *
                                        envelope * 0.3);
    }
    return samples;
}

// Uses only the length from the tuning; cooldown and trim do not change the samples. The voice is
// new for each buffer, so phases and filter start from 0.
std::vector<float> synthesizeTacticalCue(TacticalSFXKey key, double sampleRate) {
    const std::size_t count = frameCount(tacticalTuning(key).length, sampleRate);
    std::vector<float> samples(count);
    TacticalVoice voice;
    voice.sampleRate = sampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        const double sample = tacticalSample(key, voice, static_cast<double>(i) / sampleRate);
        samples[i] = static_cast<float>(std::clamp(sample, -0.95, 0.95));
    }
    return samples;
}

std::vector<float> synthesizeSystemSound(std::string_view name, double sampleRate) {
    // Holds each name used as systemSound in the cue tables above. A name added there needs an
    // entry here too, or this function returns an empty buffer for it.
    static const std::array<std::pair<std::string_view, std::vector<ToneStage>>, 5> sounds{{
        {"Tink", {{1760, 0.03, 0.1, 0.8}}},
        {"Pop", {{480, 0.035, 0.2, 0.9}}},
        {"Hero", {{523.25, 0.06, 0.2, 0.8}, {659.25, 0.06, 0.2, 0.85}, {783.99, 0.12, 0.2, 0.95}}},
        {"Glass", {{1567.98, 0.05, 0.25, 0.8}, {2093.0, 0.12, 0.2, 0.9}}},
        {"Basso", {{110, 0.2, 0.4, 1.0}}},
    }};
    for (const auto& [soundName, stages] : sounds)
        if (soundName == name) return synthesizeToneStages(stages, sampleRate);
    return {};
}

} // namespace tessavo
