#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "Engine/TileStore.h"
#include "Models/CombatOddsPreview.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/PlayerState.h"
#include "Models/RegionShardEvent.h"
#include "Models/TileBookmark.h"
#include "Models/TileTradeOffer.h"
#include "Models/TradeRoute.h"

namespace tessavo {

// The world as the views read it: the board, its drawn decorations, the drag preview and the diplomacy screens
// ask these and never the engine. The engine answers each (see EngineWorldReads); containers come back by reference because the
// board reads some of them every frame. Main thread only.
class WorldReads {
public:
    // The local player's id, as the engine names it.
    static constexpr const char* localPlayerID = "player-local";

    virtual ~WorldReads() = default;

    // The stored tile; a hex never seen before gets its wild tile, which is stored.
    virtual HexTile tile(const HexCoordinate& at) = 0;
    virtual const TileStore::Map& tiles() const = 0;
    // Grows with every tile write not yet reported in a change.
    virtual std::uint64_t unreportedTileWrites() const = 0;
    virtual std::vector<HexTile> ownedTiles(const std::string& playerID) const = 0;
    virtual std::size_t ownedTileCount(const std::string& playerID) const = 0;
    virtual const std::map<std::string, PlayerState>& players() const = 0;
    // The registered player, or nullptr; valid until that player is removed.
    virtual const PlayerState* player(const std::string& playerID) const = 0;
    virtual std::string playerDisplayName(const std::string& playerID) const = 0;
    virtual bool isRaiderFaction(const std::string& playerID) const = 0;
    virtual std::int64_t maxReserveHXCapacity(const std::string& playerID) const = 0;
    virtual std::int64_t currentTurn() const = 0;
    // The engine's own record of what happened on the shard, newest first.
    virtual const std::vector<RegionShardEvent>& shardEventLog() const = 0;

    virtual const std::vector<TradeRoute>& tradeRoutes() const = 0;
    virtual bool isAllied(const std::string& a, const std::string& b) const = 0;
    // The local player's standing with a faction.
    virtual DiplomaticRelation diplomaticRelation(const std::string& factionID) const = 0;
    virtual const std::map<std::string, DiplomaticRelation>& diplomaticRelations() const = 0;
    virtual const std::map<std::string, DiplomaticRelation>& pairwiseDiplomaticRelations() const = 0;
    virtual const std::set<std::string>& encounteredFactionIDs() const = 0;
    virtual const std::vector<TileTradeOffer>& tileTradeOffers() const = 0;
    virtual const std::optional<PlaystyleMasteryState>& playstyleMastery() const = 0;

    virtual std::optional<TileBookmark> bookmark(const HexCoordinate& at) const = 0;
    virtual std::vector<TileBookmark> sortedTileBookmarks() const = 0;

    virtual std::int64_t maxTileHXCapacity(const HexCoordinate& at, const std::optional<std::string>& playerID) = 0;
    virtual std::int64_t effectiveDefense(const HexTile& tile) = 0;
    virtual std::optional<CombatOddsPreview> calculateCombatOdds(const HexCoordinate& from, const HexCoordinate& to,
                                                                 std::optional<std::int64_t> committedHX) = 0;
};

}  // namespace tessavo
