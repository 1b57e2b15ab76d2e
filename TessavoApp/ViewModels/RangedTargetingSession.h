#pragma once

#include "Models/HexCoordinate.h"
#include "Models/TacticalWeapons.h"

#include <cstdint>
#include <set>

namespace tessavo {

// A ranged shot being aimed: the weapon tile, its kind, the HX it commits and the hexes it may hit.
struct RangedTargetingSession {
    HexCoordinate source;
    RangedAttackKind kind{};
    std::int64_t committedHX = 1;
    std::set<HexCoordinate> validTargets;

    bool operator==(const RangedTargetingSession&) const = default;
};

} // namespace tessavo
