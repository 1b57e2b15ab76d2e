#pragma once

// Small helpers shared by the engine's files (not part of the library's interface).

#include "Foundation/Keyed.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/PlayerState.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessavo {

// The owner's id, or nullptr for a wild tile (no copy of the id).
inline const std::string* ownerOf(const HexTile& tile) {
    const auto* owned = std::get_if<TileOwnership::Owned>(&tile.ownership.value);
    return owned ? &owned->playerID : nullptr;
}

inline bool isOwnedBy(const HexTile& tile, const std::string& playerID) {
    const std::string* owner = ownerOf(tile);
    return owner && *owner == playerID;
}

// The HX ceiling of a tile as decided for `decider` (nullptr: unknown or wild): that player's unlocked
// limit (10 when outside 10 ... 15), the bonus of the tile's structure tier, and 5 more on the local
// player's structure tiles under a builder mastery of tier 3 or higher; never above 15.
inline std::int64_t tileHXCapacityRule(const HexTile& tile, const PlayerState* decider, bool deciderIsLocal,
                                       const std::optional<PlaystyleMasteryState>& mastery) {
    constexpr std::int64_t highestTileCapacity = 15;
    const std::int64_t base = decider ? PlayerState::effectiveTileHXLimit(decider->maxTileHXLimit)
                                      : PlayerState::minTileHXLimit;
    std::int64_t capacity = base + tile.structureHXCapacityBonus();
    if (deciderIsLocal && tile.improvement && mastery && mastery->playstyle == Playstyle::builder &&
        mastery->tier >= 3)
        capacity += 5;
    return std::min(capacity, highestTileCapacity);
}

// A reserve after the capacity clean-up credits it with a cut-back stack: never taken past the integer limit
// of saved worlds, however many overfull tiles one player had, so the sum cannot overflow and the world
// stays readable once saved. A reserve already past the limit is left as it is.
inline std::int64_t creditedReserve(std::int64_t reserve, std::int64_t excess) {
    if (excess <= 0) return reserve;
    if (reserve >= keyed::kIntegerLimit - excess) return std::max(reserve, keyed::kIntegerLimit);
    return reserve + excess;
}

inline bool isWildTile(const HexTile& tile) { return ownerOf(tile) == nullptr; }

// A pact, a trade partnership or a coalition.
inline bool isTreaty(DiplomaticRelation relation) {
    return relation == DiplomaticRelation::pact || relation == DiplomaticRelation::tradePartner ||
           relation == DiplomaticRelation::coalitionAlly;
}

// A player record as the engine seeds it: no avatar colour, no footsteps or walk, tile limit 10, never seen,
// base placed, karma 0; it has discovered the given hexes.
inline PlayerState makeSeededPlayer(const std::string& id, const std::string& displayName,
                                    const std::string& factionColorHex, bool isAI, std::int64_t hxBalance,
                                    const HexCoordinate& home, bool isPrivacySafeHomeBase,
                                    const std::vector<HexCoordinate>& discovered) {
    PlayerState player;
    player.id = id;
    player.displayName = displayName;
    player.factionColorHex = factionColorHex;
    player.avatarColorHex = std::nullopt;
    player.isAI = isAI;
    player.hxBalance = hxBalance;
    player.homeBaseCoordinate = home;
    player.isPrivacySafeHomeBase = isPrivacySafeHomeBase;
    player.discoveredCoordinates = {discovered.begin(), discovered.end()};
    player.footstepVisitedCoordinates = {};
    player.activeStride = std::nullopt;
    player.maxTileHXLimit = 10;
    player.lastSeenAt = std::nullopt;
    player.hasPlacedBase = true;
    player.diplomacyKarma = 0;
    return player;
}

} // namespace tessavo
