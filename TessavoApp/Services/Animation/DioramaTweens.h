#pragma once

#include "Foundation/RawEnum.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavo {

// The records of everything that moves on the diorama map. Plain values: the engine ages them (`elapsed`) and
// throws them away; every curve below is a pure function of the record's fields, so creators and drawers agree
// on what a record looks like at a given age. Times are seconds, colours "#RRGGBB" strings.

// Displayed height of a hex, in HX units.
struct HexHeightSpringTween {
    HexCoordinate coordinate;
    double currentHX = 0;
    double targetHX = 0;
    double velocity = 0;  // HX per second

    bool isSettled() const;
    bool operator==(const HexHeightSpringTween&) const = default;
};

// Lift of the hex under the command hover; 1 is the full lift.
struct HexHoverLiftTween {
    HexCoordinate coordinate;
    double currentFactor = 0;
    double targetFactor = 0;
    double velocity = 0;

    bool isSettled() const;
    bool operator==(const HexHoverLiftTween&) const = default;
};

enum class ProjectileKind { claim, transfer, attackVictory, attackRepelled, reinforce, siphon, beam, beamExplode, mortar };

template <>
struct EnumTraits<ProjectileKind> {
    static constexpr std::array<std::pair<ProjectileKind, std::string_view>, 9> cases{{
        {ProjectileKind::claim, "claim"},
        {ProjectileKind::transfer, "transfer"},
        {ProjectileKind::attackVictory, "attackVictory"},
        {ProjectileKind::attackRepelled, "attackRepelled"},
        {ProjectileKind::reinforce, "reinforce"},
        {ProjectileKind::siphon, "siphon"},
        {ProjectileKind::beam, "beam"},
        {ProjectileKind::beamExplode, "beamExplode"},
        {ProjectileKind::mortar, "mortar"},
    }};
};

// Shared by the timed tweens: `progress` is 1 once the duration is not above 0, else the age over the
// duration clamped to 0 ... 1; `raw` is the same ratio unclamped.
namespace tween_timing {
double progress(double elapsed, double duration);
bool isComplete(double elapsed, double duration);
double raw(double elapsed, double duration);
// 4p³ below one half, else 1 − (2 − 2p)³ / 2.
double cubicEaseInOut(double p);
} // namespace tween_timing

// A shot or a transfer flying on an arc; a mortar spends 78 % of its life in flight and the rest in the impact.
struct ParabolicProjectileTween {
    UUID id;
    HexCoordinate source;
    HexCoordinate target;
    ProjectileKind kind = ProjectileKind::claim;
    std::int64_t hxAmount = 0;
    std::string colorHex;
    double elapsed = 0;
    double duration = 0;

    double progress() const { return tween_timing::progress(elapsed, duration); }
    bool isComplete() const { return tween_timing::isComplete(elapsed, duration); }
    double easedProgress() const;
    double flightProgress() const;
    double impactProgress() const;
    bool operator==(const ParabolicProjectileTween&) const = default;
};

// A straight beam along a row of hexes.
struct BeamRayTween {
    UUID id;
    HexCoordinate source;
    HexCoordinate target;
    std::vector<HexCoordinate> rayCoords;
    std::vector<HexCoordinate> splashCoords;
    bool isExplosive = false;
    std::string colorHex;
    double elapsed = 0;
    double duration = 0;

    double progress() const { return tween_timing::progress(elapsed, duration); }
    bool isComplete() const { return tween_timing::isComplete(elapsed, duration); }
    double alpha() const;
    double terminusShockwaveProgress() const;
    bool operator==(const BeamRayTween&) const = default;
};

// An expanding blast ring.
struct BlastShockwaveTween {
    UUID id;
    HexCoordinate coordinate;
    double maxRadiusMultiplier = 0;
    std::string colorHex;
    double elapsed = 0;
    double duration = 0;

    double progress() const { return tween_timing::progress(elapsed, duration); }
    bool isComplete() const { return tween_timing::isComplete(elapsed, duration); }
    bool operator==(const BlastShockwaveTween&) const = default;
};

// A scaled, fading copy of a hex outline.
struct HexShockwaveTween {
    UUID id;
    HexCoordinate coordinate;
    std::string colorHex;
    double elapsed = 0;
    double duration = 0;

    double progress() const { return tween_timing::progress(elapsed, duration); }
    bool isComplete() const { return tween_timing::isComplete(elapsed, duration); }
    double scale() const;
    double alpha() const;
    bool operator==(const HexShockwaveTween&) const = default;
};

// A structure prop growing out of a hex top, overshooting and settling.
struct StructurePopInTween {
    UUID id;
    HexCoordinate coordinate;
    double elapsed = 0;
    double duration = 0;

    double progress() const { return tween_timing::progress(elapsed, duration); }
    bool isComplete() const { return tween_timing::isComplete(elapsed, duration); }
    double scale() const;
    bool operator==(const StructurePopInTween&) const = default;
};

// A text rising above a hex; `verticalOffsetSeed` stacks several texts on one hex.
struct WorldSpaceFloaterTween {
    UUID id;
    HexCoordinate coordinate;
    std::string text;
    std::string colorHex;
    double verticalOffsetSeed = 0;
    double elapsed = 0;
    double duration = 0;

    double progress() const { return tween_timing::progress(elapsed, duration); }
    bool isComplete() const { return tween_timing::isComplete(elapsed, duration); }
    double verticalRisePx() const;
    double alpha() const;
    double scale() const;
    bool operator==(const WorldSpaceFloaterTween&) const = default;
};

} // namespace tessavo
