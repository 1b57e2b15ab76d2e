/*
 * Sets up a walk at its origin tile and converts its whole state to and from JSON. Identity, start
 * time, origin and current tile must be stored, while the other fields fall back to defaults when
 * absent.
 */
#include "Models/StrideSession.h"

#include "Foundation/Keyed.h"

namespace tessavo {

// The claimed set and the walk progress come from the caller and may already hold entries, whereas
// tilesClaimedDuringStride starts at 0. The size of the set therefore need not equal the counter.
StrideSession::StrideSession(UUID sessionID, Date startedAt, HexCoordinate originTile, bool hasTrailheadBonus,
                             bool autoClaimUnderfoot, std::set<HexCoordinate> claimedCoordinates,
                             std::map<HexCoordinate, double> walkProgressByCoordinate)
    : sessionID(sessionID),
      startedAt(startedAt),
      originTile(originTile),
      hasTrailheadBonus(hasTrailheadBonus),
      autoClaimUnderfoot(autoClaimUnderfoot),
      currentTile(originTile),
      pathCoordinates{originTile},
      claimedCoordinates(std::move(claimedCoordinates)),
      walkProgressByCoordinate(std::move(walkProgressByCoordinate)) {}

void to_json(Json& j, const StrideSession& s) {
    j = Json::object();
    keyed::put(j, "sessionID", s.sessionID);
    keyed::put(j, "startedAt", s.startedAt);
    keyed::put(j, "originTile", s.originTile);
    keyed::put(j, "hasTrailheadBonus", s.hasTrailheadBonus);
    keyed::put(j, "autoClaimUnderfoot", s.autoClaimUnderfoot);
    keyed::put(j, "currentTile", s.currentTile);
    keyed::put(j, "pathCoordinates", s.pathCoordinates);
    keyed::put(j, "newlyDiscoveredTilesCount", s.newlyDiscoveredTilesCount);
    keyed::put(j, "hxEarnedDuringStride", s.hxEarnedDuringStride);
    keyed::put(j, "tilesClaimedDuringStride", s.tilesClaimedDuringStride);
    keyed::put(j, "claimedCoordinates", s.claimedCoordinates);
    // Keyed by coordinate, not by string, so it is encoded as a flat map instead of going through
    // put.
    j["walkProgressByCoordinate"] = keyed::encodeFlatMap(s.walkProgressByCoordinate);
}

void from_json(const ParsedJson& j, StrideSession& s) {
    s.sessionID = keyed::required<UUID>(j, "sessionID");
    s.startedAt = keyed::required<Date>(j, "startedAt");
    s.originTile = keyed::required<HexCoordinate>(j, "originTile");
    s.hasTrailheadBonus = keyed::valueOr<bool>(j, "hasTrailheadBonus", false);
    // Falls back to true, the same default as the member's initialiser; the trailhead bonus falls
    // back to false in the same way.
    s.autoClaimUnderfoot = keyed::valueOr<bool>(j, "autoClaimUnderfoot", true);
    // Must be read before the path, whose fallback is built from this value.
    s.currentTile = keyed::required<HexCoordinate>(j, "currentTile");
    // A walk stored without its path restarts the path at the tile the walker is on.
    s.pathCoordinates = keyed::valueOr<std::vector<HexCoordinate>>(j, "pathCoordinates", {s.currentTile});
    s.newlyDiscoveredTilesCount = keyed::valueOr<std::int64_t>(j, "newlyDiscoveredTilesCount", 0);
    s.hxEarnedDuringStride = keyed::valueOr<std::int64_t>(j, "hxEarnedDuringStride", 0);
    s.tilesClaimedDuringStride = keyed::valueOr<std::int64_t>(j, "tilesClaimedDuringStride", 0);
    // Counters and set are read independently: an absent set becomes empty even if the stored
    // claim counter is above 0.
    s.claimedCoordinates = keyed::valueOr<std::set<HexCoordinate>>(j, "claimedCoordinates", {});
    s.walkProgressByCoordinate =
        keyed::optionalFlatMap<std::map<HexCoordinate, double>>(j, "walkProgressByCoordinate").value_or(
            std::map<HexCoordinate, double>{});
}

} // namespace tessavo
