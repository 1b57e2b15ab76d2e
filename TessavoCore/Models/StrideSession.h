#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace tessavo {

// One Stride walk in progress: a real-world walk that discovers and claims the tiles underfoot.
struct StrideSession {
    UUID sessionID;
    Date startedAt;
    HexCoordinate originTile;
    bool hasTrailheadBonus = false;
    bool autoClaimUnderfoot = true;
    HexCoordinate currentTile;
    std::vector<HexCoordinate> pathCoordinates;
    std::int64_t newlyDiscoveredTilesCount = 0;
    std::int64_t hxEarnedDuringStride = 0;
    std::int64_t tilesClaimedDuringStride = 0;
    std::set<HexCoordinate> claimedCoordinates;
    std::map<HexCoordinate, double> walkProgressByCoordinate;

    StrideSession() = default;
    // Starts the walk on its origin: current tile and path are the origin, counters 0.
    StrideSession(UUID sessionID, Date startedAt, HexCoordinate originTile, bool hasTrailheadBonus,
                  bool autoClaimUnderfoot, std::set<HexCoordinate> claimedCoordinates,
                  std::map<HexCoordinate, double> walkProgressByCoordinate);

    bool operator==(const StrideSession&) const = default;
};

void to_json(Json& j, const StrideSession& session);
void from_json(const ParsedJson& j, StrideSession& session);

} // namespace tessavo
