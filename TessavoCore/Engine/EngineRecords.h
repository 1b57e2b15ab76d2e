#pragma once

#include "Models/HexCoordinate.h"

#include <cstdint>

namespace tessavo {

// What one turn's income credit gave a player (GameWorldEngine::creditTickHXIncome).
struct TickHXCredit {
    std::int64_t creditedHX = 0;
    std::int64_t ownedCount = 0;
    std::int64_t tradeBonus = 0;
    bool operator==(const TickHXCredit&) const = default;
};

// The middle of a player's land and how far it reaches (GameWorldEngine::regionCenterAndRadius).
struct PlayerRegion {
    HexCoordinate center;
    double radius = 0;
    bool operator==(const PlayerRegion&) const = default;
};

} // namespace tessavo
