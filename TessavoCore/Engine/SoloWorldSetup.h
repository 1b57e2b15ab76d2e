#pragma once

#include "Foundation/Date.h"
#include "Models/HexCoordinate.h"

#include <cstdint>
#include <string>

namespace tessavo {

// The arguments of a solo world, named at the call: setupSoloPlayerWorld({.at = home, .displayName = name, ...}).
struct SoloWorldSetup {
    HexCoordinate at;
    bool isPrivacySafe = false;
    bool spawnAIRival = false;
    std::string displayName;
    // Below 2 the world starts at turn 1.
    std::int64_t initialTurn = 1;
    Date initialLastTurnTimestamp;
};

} // namespace tessavo
