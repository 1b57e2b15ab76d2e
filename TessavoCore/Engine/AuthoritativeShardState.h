#pragma once

#include "Foundation/Date.h"
#include "Models/AlliedTroopLoan.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/PlayerState.h"
#include "Models/RaiderCamp.h"
#include "Models/RaiderPatrol.h"
#include "Models/ResourceBundle.h"
#include "Models/TileTradeOffer.h"
#include "Models/TradeRoute.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavo {

// One pull of the server's shard state, named at the call: reconcileAuthoritativeShardState({.remoteTiles = tiles,
// ...}). An absent optional means that kind of data was not read: the local data stays as it is.
struct AuthoritativeShardState {
    // When two share a coordinate, the later one counts.
    std::vector<HexTile> remoteTiles{};
    // The local player's row under the id "player-local".
    std::vector<PlayerState> remotePlayers{};
    std::map<std::string, ResourceBundle> remotePlayerResources{};
    // The local player's relations.
    std::optional<std::map<std::string, DiplomaticRelation>> remoteDiplomacy{};
    // Relations between any two factions, by pair key.
    std::optional<std::map<std::string, DiplomaticRelation>> remotePairwiseDiplomacy{};
    std::optional<std::vector<TradeRoute>> remoteTradeRoutes{};
    std::optional<std::vector<AlliedTroopLoan>> remoteAlliedLoans{};
    std::optional<std::vector<TileTradeOffer>> remoteTileTradeOffers{};
    std::optional<std::vector<RaiderCamp>> remoteRaiderCamps{};
    std::optional<std::vector<RaiderPatrol>> remoteRaiderPatrols{};
    // The shard's turn counter and the time of its last turn.
    std::optional<std::int64_t> sharedTurn{};
    std::optional<Date> sharedLastTurnAt{};
    // Move the turn counter without catching up the turns in between.
    bool alignSharedTurnClockOnly = false;
    // A tile of the local player that the server no longer lists may be reset to wild.
    bool allowRemovingMissingLocalOwnedTiles = false;
    // Coordinates the merge must not touch.
    std::unordered_set<HexCoordinate> protectedCoordinates{};
    // Whether a coordinate lies in the shards that were read; none means every coordinate does.
    std::function<bool(const HexCoordinate&)> isCoordinateInSyncedShards{};
};

} // namespace tessavo
