#pragma once

// Copies of the world kept to compare with or to go back to.

#include "Engine/TileStore.h"
#include "Engine/WorldState.h"
#include "Foundation/LocationCoordinate.h"
#include "Models/RaiderCamp.h"
#include "Models/RaiderIncursionEvent.h"
#include "Models/RaiderPatrol.h"
#include "Models/StreamingYieldManager.h"

#include <memory>
#include <vector>

namespace tessavo {

// A point the persistent world can be put back to: a mark in the tile journal and a copy of the rest of
// the world (small beside the tiles). While any point is held, every tile write keeps what it replaced.
struct WorldRollbackPoint {
    TileStore::MarkHandle tiles;
    // The persistent world without its tiles; its streaming-yield manager is its own copy. Shared with the
    // change scope opened on it (both only read it).
    std::shared_ptr<const WorldState> rest;
    LocationCoordinate2D anchor;
};

// The world as the outermost change scope found it, beyond the tiles (their journal tells those).
struct ChangeScopeBase {
    std::shared_ptr<const WorldState> rest;
    std::vector<RaiderCamp> raiderCamps;
    std::vector<RaiderPatrol> raiderPatrols;
    std::vector<RaiderIncursionEvent> recentRaiderEvents;
    std::shared_ptr<StreamingYieldManager> streamingYields;
};

} // namespace tessavo
