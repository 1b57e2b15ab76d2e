#pragma once

#include "Models/HexTile.h"

#include <string>
#include <vector>

namespace tessavo {

// The read-only view of the world that the tutorial's step conditions use; the engine implements it.
class WorldTileQuery {
public:
    virtual ~WorldTileQuery() = default;

    // Every tile owned by exactly this player, ordered by q, then r; empty when it owns nothing.
    virtual std::vector<HexTile> ownedTiles(const std::string& playerID) const = 0;
    // Whether this world's home base has been placed; false in a new world and after clearing for onboarding.
    virtual bool hasPlacedHomeBase() const = 0;
};

} // namespace tessavo
