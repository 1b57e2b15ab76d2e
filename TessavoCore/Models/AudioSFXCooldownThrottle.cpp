/*
 * Supplies the loudness and repeat limits of the sound effects. Both the trim and the default
 * cooldown come from one table indexed by kind. The throttle adds a time per kind, so one effect
 * does not hold back another.
 */
#include "Models/AudioSFXCooldownThrottle.h"

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

struct KindTuning {
    float trim;
    double cooldown;
};

// Rows must stay in the declaration order of AudioSFXKind, because tuning indexes by the
// enumerator's value without a check; the names beside them have no effect.
constexpr std::array<KindTuning, 17> kindTable{{
    {0.52f, 0.055}, // tileSelect
    {0.72f, 0.075}, // march
    {0.85f, 0.07},  // capture
    {0.68f, 0.065}, // reinforce
    {0.88f, 0.095}, // upgrade
    {0.95f, 0.25},  // victory
    {0.82f, 0.25},  // defeat
    {0.74f, 0.22},  // turnTick
    {0.48f, 0.16},  // strideStep
    {0.90f, 0.35},  // strideTrailheadStart
    {0.78f, 0.13},  // strideNewHexDiscovered
    {0.82f, 0.085}, // strideAutoClaim
    {0.76f, 0.14},  // bookmarkSaved
    {0.88f, 0.16},  // hivePulse
    {0.90f, 0.16},  // beamFire
    {0.92f, 0.20},  // mortarLaunch
    {0.94f, 0.18},  // mineTrigger
}};

const KindTuning& tuning(AudioSFXKind kind) { return kindTable[static_cast<std::size_t>(kind)]; }

} // namespace

float AudioGainCurve::perceptualGain(double linearVolume) {
    // Written so that NaN fails the test below and gives silence.
    double v = linearVolume > 1.0 ? 1.0 : linearVolume;
    v = v < 0.0 ? 0.0 : v;
    if (!(v > 0.0001)) return 0.0f;
    // The exponent lowers middle volumes: 0.5 gives about 0.32, while 1 stays 1.
    return static_cast<float>(std::pow(v, 1.65));
}

float AudioGainCurve::trimMultiplier(AudioSFXKind forKind) { return tuning(forKind).trim; }

double AudioSFXCooldownThrottle::defaultCooldown(AudioSFXKind forKind) { return tuning(forKind).cooldown; }

bool AudioSFXCooldownThrottle::shouldPlay(AudioSFXKind kind, double at, std::optional<double> overrideCooldown) {
    const double cooldown = overrideCooldown ? std::max(*overrideCooldown, 0.0) : defaultCooldown(kind);
    const auto last = lastPlayedAt_.find(kind);
    // With a cooldown of 0.055, a play at 10.00 blocks 10.03 but allows 10.06. An elapsed time
    // equal to the cooldown passes, and a time before the last play is refused even with a
    // cooldown of 0.
    if (last != lastPlayedAt_.end() && cooldown > at - last->second) return false;
    lastPlayedAt_[kind] = at;
    return true;
}

} // namespace tessavo
