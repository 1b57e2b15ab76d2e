#pragma once

// The sound effects are synthesised, never loaded: pure functions from a cue to its mono float samples.

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/RawEnum.h"
#include "Models/AudioSFXCooldownThrottle.h"

namespace tessavo {

inline constexpr double standardSampleRate = 44100;

// One tone of a standard cue: a sine with its second and third harmonics under a short attack and a decay.
struct ToneStage {
    double frequencyHz = 0;
    double duration = 0;       // seconds
    double harmonicBlend = 0;  // level of the second harmonic (the third gets 0.35 of it)
    double gainWeight = 0;     // level of the stage
};

// The tactical cues, synthesised from their own recipes with their own cooldowns.
enum class TacticalSFXKey {
    beamDischarge,
    blastBeamDischarge,
    mortarLaunch,
    mortarImpact,
    raiderIncursionWarning,
    tradeDeliveryChime,
    treatyCompletionBell,
};

template <>
struct EnumTraits<TacticalSFXKey> {
    static constexpr std::array<std::pair<TacticalSFXKey, std::string_view>, 7> cases{{
        {TacticalSFXKey::beamDischarge, "beamDischarge"},
        {TacticalSFXKey::blastBeamDischarge, "blastBeamDischarge"},
        {TacticalSFXKey::mortarLaunch, "mortarLaunch"},
        {TacticalSFXKey::mortarImpact, "mortarImpact"},
        {TacticalSFXKey::raiderIncursionWarning, "raiderIncursionWarning"},
        {TacticalSFXKey::tradeDeliveryChime, "tradeDeliveryChime"},
        {TacticalSFXKey::treatyCompletionBell, "treatyCompletionBell"},
    }};
};

struct TacticalCueTuning {
    double length = 0;    // seconds
    double cooldown = 0;  // seconds
    float trim = 0;
    std::string_view systemSound;
};

const TacticalCueTuning& tacticalTuning(TacticalSFXKey key);

// The named system sound a standard cue falls back to ("Tink", "Pop", "Hero", "Glass", "Basso").
std::string_view systemSoundName(AudioSFXKind kind);

const std::vector<ToneStage>& toneStages(AudioSFXKind kind);

// Stages rendered back to back into round(sampleRate × total duration) frames (at least 1); frames a stage
// renders past that end are dropped.
std::vector<float> synthesizeToneStages(const std::vector<ToneStage>& stages, double sampleRate);
std::vector<float> synthesizeStandardCue(AudioSFXKind kind, double sampleRate);
// One rising pentatonic tone of a hold-to-pour reinforcement; the step is clamped to 0 ... 7.
std::vector<float> synthesizePourStep(int step, double sampleRate);
double pourStepFrequency(int step);
// Every sample clamped to ±0.95; the noise restarts from its fixed seed for every buffer.
std::vector<float> synthesizeTacticalCue(TacticalSFXKey key, double sampleRate);
// Our own short tones standing in for the platform's named system sounds; empty for a name we do not know.
std::vector<float> synthesizeSystemSound(std::string_view name, double sampleRate);

} // namespace tessavo
