/*
 * Constructs a player's state and converts it to and from JSON. The two ways in differ: the
 * constructor clamps only the karma, while the decoder also corrects the tile limit and fills in
 * missing optional keys. Encoding writes the members as they stand, so a value set directly is
 * corrected only when it is read back.
 */
#include "Models/PlayerState.h"

#include "Foundation/Keyed.h"

namespace tessavo {

// maxTileHXLimit is stored as given. A player built with 20 is written as 20 and decoded as 10,
// and so no longer equals the one that was saved.
PlayerState::PlayerState(std::string id, std::string displayName, std::string factionColorHex,
                         std::optional<std::string> avatarColorHex, bool isAI, std::int64_t hxBalance,
                         HexCoordinate homeBaseCoordinate, bool isPrivacySafeHomeBase,
                         std::set<HexCoordinate> discoveredCoordinates,
                         std::set<HexCoordinate> footstepVisitedCoordinates,
                         std::optional<StrideSession> activeStride, std::int64_t maxTileHXLimit,
                         std::optional<Date> lastSeenAt, bool hasPlacedBase, std::int64_t diplomacyKarma)
    : id(std::move(id)),
      displayName(std::move(displayName)),
      factionColorHex(std::move(factionColorHex)),
      avatarColorHex(std::move(avatarColorHex)),
      isAI(isAI),
      hxBalance(hxBalance),
      homeBaseCoordinate(homeBaseCoordinate),
      isPrivacySafeHomeBase(isPrivacySafeHomeBase),
      discoveredCoordinates(std::move(discoveredCoordinates)),
      footstepVisitedCoordinates(std::move(footstepVisitedCoordinates)),
      activeStride(std::move(activeStride)),
      maxTileHXLimit(maxTileHXLimit),
      lastSeenAt(lastSeenAt),
      hasPlacedBase(hasPlacedBase),
      diplomacyKarma(clampKarma(diplomacyKarma)) {}

void to_json(Json& j, const PlayerState& p) {
    j = Json::object();
    keyed::put(j, "id", p.id);
    keyed::put(j, "displayName", p.displayName);
    keyed::put(j, "factionColorHex", p.factionColorHex);
    keyed::putOptional(j, "avatarColorHex", p.avatarColorHex);
    keyed::put(j, "isAI", p.isAI);
    keyed::put(j, "hxBalance", p.hxBalance);
    keyed::put(j, "homeBaseCoordinate", p.homeBaseCoordinate);
    keyed::put(j, "isPrivacySafeHomeBase", p.isPrivacySafeHomeBase);
    keyed::put(j, "discoveredCoordinates", p.discoveredCoordinates);
    keyed::put(j, "footstepVisitedCoordinates", p.footstepVisitedCoordinates);
    keyed::putOptional(j, "activeStride", p.activeStride);
    keyed::put(j, "maxTileHXLimit", p.maxTileHXLimit);
    keyed::putOptional(j, "lastSeenAt", p.lastSeenAt);
    keyed::put(j, "hasPlacedBase", p.hasPlacedBase);
    keyed::put(j, "diplomacyKarma", p.diplomacyKarma);
}

// Every member is assigned, with a default where an optional key is missing, so decoding into a
// used object leaves none of its earlier values behind.
void from_json(const ParsedJson& j, PlayerState& p) {
    p.id = keyed::required<std::string>(j, "id");
    p.displayName = keyed::required<std::string>(j, "displayName");
    p.factionColorHex = keyed::required<std::string>(j, "factionColorHex");
    // Left empty when absent instead of copying the faction colour; effectiveAvatarColorHex makes
    // that choice on each call, so a later change of factionColorHex still shows.
    p.avatarColorHex = keyed::optional<std::string>(j, "avatarColorHex");
    p.isAI = keyed::valueOr<bool>(j, "isAI", false);
    p.hxBalance = keyed::valueOr<std::int64_t>(j, "hxBalance", 0);
    // Required even when hasPlacedBase is false, so a player without a base still needs a
    // coordinate in the record.
    p.homeBaseCoordinate = keyed::required<HexCoordinate>(j, "homeBaseCoordinate");
    // Unlike the other flags, a missing one here reads true.
    p.isPrivacySafeHomeBase = keyed::valueOr<bool>(j, "isPrivacySafeHomeBase", true);
    // The target is a set, so a coordinate listed twice is kept once, and a missing key gives an
    // empty set.
    p.discoveredCoordinates = keyed::valueOr<std::set<HexCoordinate>>(j, "discoveredCoordinates", {});
    p.footstepVisitedCoordinates = keyed::valueOr<std::set<HexCoordinate>>(j, "footstepVisitedCoordinates", {});
    p.activeStride = keyed::optional<StrideSession>(j, "activeStride");
    // A value out of range falls to the minimum, not to the nearest bound: 15 stays 15, but 16
    // becomes 10. A missing key also gives 10.
    p.maxTileHXLimit = PlayerState::effectiveTileHXLimit(
        keyed::valueOr<keyed::AnyInteger>(j, "maxTileHXLimit", PlayerState::minTileHXLimit));
    // A missing time stays empty, which isSeenOnline treats as offline.
    p.lastSeenAt = keyed::optional<Date>(j, "lastSeenAt");
    // A record without this key counts as having its base placed, matching the member's initial
    // value.
    p.hasPlacedBase = keyed::valueOr<bool>(j, "hasPlacedBase", true);
    // Unlike the tile limit, karma moves to the nearest bound: 150 becomes 100 and -150 becomes
    // -100.
    p.diplomacyKarma = clampKarma(keyed::valueOr<keyed::AnyInteger>(j, "diplomacyKarma", 0));
}

} // namespace tessavo
