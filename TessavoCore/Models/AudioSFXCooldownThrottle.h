#pragma once

#include "Foundation/RawEnum.h"

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tessavo {

// The synthesised sound effects.
enum class AudioSFXKind {
    tileSelect,
    march,
    capture,
    reinforce,
    upgrade,
    victory,
    defeat,
    turnTick,
    strideStep,
    strideTrailheadStart,
    strideNewHexDiscovered,
    strideAutoClaim,
    bookmarkSaved,
    hivePulse,
    beamFire,
    mortarLaunch,
    mineTrigger,
};

template <>
struct EnumTraits<AudioSFXKind> {
    static constexpr std::array<std::pair<AudioSFXKind, std::string_view>, 17> cases{{
        {AudioSFXKind::tileSelect, "tileSelect"},
        {AudioSFXKind::march, "march"},
        {AudioSFXKind::capture, "capture"},
        {AudioSFXKind::reinforce, "reinforce"},
        {AudioSFXKind::upgrade, "upgrade"},
        {AudioSFXKind::victory, "victory"},
        {AudioSFXKind::defeat, "defeat"},
        {AudioSFXKind::turnTick, "turnTick"},
        {AudioSFXKind::strideStep, "strideStep"},
        {AudioSFXKind::strideTrailheadStart, "strideTrailheadStart"},
        {AudioSFXKind::strideNewHexDiscovered, "strideNewHexDiscovered"},
        {AudioSFXKind::strideAutoClaim, "strideAutoClaim"},
        {AudioSFXKind::bookmarkSaved, "bookmarkSaved"},
        {AudioSFXKind::hivePulse, "hivePulse"},
        {AudioSFXKind::beamFire, "beamFire"},
        {AudioSFXKind::mortarLaunch, "mortarLaunch"},
        {AudioSFXKind::mineTrigger, "mineTrigger"},
    }};
};

// Turns the player's linear volume into a perceptual gain and gives each kind a loudness trim.
struct AudioGainCurve {
    // clamp(v, 0, 1) ^ 1.65 as a float; 0 at or below 0.0001 (and for NaN).
    static float perceptualGain(double linearVolume);
    static float trimMultiplier(AudioSFXKind forKind);
};

// Stops one kind from firing again within its cooldown, so that bursts of the same effect do not pile up.
// Times are seconds on the caller's monotonic clock.
class AudioSFXCooldownThrottle {
public:
    static double defaultCooldown(AudioSFXKind forKind);

    // True, and remembered, when the kind may play at `at`; a negative override counts as 0. A refusal does not
    // restart the interval.
    bool shouldPlay(AudioSFXKind kind, double at, std::optional<double> overrideCooldown = std::nullopt);
    void reset() { lastPlayedAt_.clear(); }

private:
    std::unordered_map<AudioSFXKind, double> lastPlayedAt_;
};

} // namespace tessavo
