#pragma once

#include "Engine/TileStore.h"
#include "Engine/WorldState.h"
#include "Foundation/Date.h"
#include "Models/AIFaction.h"
#include "Models/AlliedTroopLoan.h"
#include "Models/CombatResolution.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/HexTile.h"
#include "Models/Onboarding/OnboardingState.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "Models/PlayerState.h"
#include "Models/RaiderCamp.h"
#include "Models/RaiderIncursionEvent.h"
#include "Models/RaiderPatrol.h"
#include "Models/RegionShardEvent.h"
#include "Models/ResourceBundle.h"
#include "Models/StreamingYieldManager.h"
#include "Models/TacticalWeapons.h"
#include "Models/TileBookmark.h"
#include "Models/TileTradeOffer.h"
#include "Models/TradeRoute.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavo {

// The engine's world and the reads and writes of it that apply no rule: the persistent world, its tile index
// and the latest outcomes. GameWorldEngine builds its rules on it; every write with a rule goes through the
// engine.
class GameWorldStateAccess {
public:
    // The persistent world, what a snapshot holds.
    const WorldState& world() const { return world_; }
    // The latest outcomes and the session's bookkeeping, never saved.
    const TransientWorldState& transient() const { return transient_; }

    const TileStore::Map& tiles() const { return world_.tiles; }
    // The stored tile, or nullptr; through the store's slot table, cheaper than a lookup in tiles().
    const HexTile* findTile(const HexCoordinate& at) const { return tiles_.find(at); }
    // The HX of a stored tile (it must be stored), without reading the tile itself.
    std::int64_t storedTileHX(const HexCoordinate& at) const { return tiles_.storedHX(at); }
    const std::map<std::string, PlayerState>& players() const { return world_.players; }
    const std::map<std::string, ResourceBundle>& playerResources() const { return world_.playerResources; }
    const std::map<std::string, double>& fractionalHXReserveByPlayer() const {
        return transient_.fractionalHXReserveByPlayer;
    }
    std::int64_t currentTurn() const { return world_.currentTurn; }
    std::int64_t currentTurnHour() const { return world_.currentTurn; }
    Date lastTurnTimestamp() const { return world_.lastTurnTimestamp; }
    const std::unordered_set<HexShardID>& subscribedShards() const { return world_.subscribedShards; }
    // Adds the shard to the subscribed ones: its events are logged from now on.
    void subscribeShard(const HexShardID& shard) { world_.subscribedShards.insert(shard); }
    const std::vector<RegionShardEvent>& shardEventLog() const { return world_.shardEventLog; }
    std::int64_t filteredOutOfShardEventsCount() const { return world_.filteredOutOfShardEventsCount; }
    const std::optional<CombatResolution>& lastCombatResolution() const { return transient_.lastCombatResolution; }
    const std::optional<HivePulseResolution>& lastHivePulseResolution() const {
        return transient_.lastHivePulseResolution;
    }
    const std::optional<RangedAttackResolution>& lastRangedAttackResolution() const {
        return transient_.lastRangedAttackResolution;
    }
    const std::optional<TriggeredMineEvent>& lastTriggeredMineEvent() const {
        return transient_.lastTriggeredMineEvent;
    }
    const std::vector<RaiderCamp>& raiderCamps() const { return transient_.raiderCamps; }
    const std::vector<RaiderPatrol>& raiderPatrols() const { return transient_.raiderPatrols; }
    const std::vector<RaiderIncursionEvent>& recentRaiderEvents() const { return transient_.recentRaiderEvents; }
    const std::set<std::string>& encounteredFactionIDs() const { return transient_.encounteredFactionIDs; }
    const std::optional<FirstContactRival>& latestFirstContactRival() const {
        return transient_.latestFirstContactRival;
    }

    const std::map<std::string, DiplomaticRelation>& diplomaticRelations() const { return world_.diplomaticRelations; }
    void setDiplomaticRelations(std::map<std::string, DiplomaticRelation> v) {
        world_.diplomaticRelations = std::move(v);
    }
    const std::map<std::string, DiplomaticRelation>& pairwiseDiplomaticRelations() const {
        return world_.pairwiseDiplomaticRelations;
    }
    void setPairwiseDiplomaticRelations(std::map<std::string, DiplomaticRelation> v) {
        world_.pairwiseDiplomaticRelations = std::move(v);
    }
    const std::vector<TradeRoute>& tradeRoutes() const { return world_.tradeRoutes; }
    void setTradeRoutes(std::vector<TradeRoute> v) { world_.tradeRoutes = std::move(v); }
    const std::vector<AlliedTroopLoan>& alliedTroopLoans() const { return world_.alliedTroopLoans; }
    void setAlliedTroopLoans(std::vector<AlliedTroopLoan> v) { world_.alliedTroopLoans = std::move(v); }
    const std::vector<TileTradeOffer>& tileTradeOffers() const { return world_.tileTradeOffers; }
    void setTileTradeOffers(std::vector<TileTradeOffer> v) { world_.tileTradeOffers = std::move(v); }
    const std::map<std::string, AIFaction>& aiFactions() const { return world_.aiFactions; }
    void setAIFactions(std::map<std::string, AIFaction> v) { world_.aiFactions = std::move(v); }
    const std::vector<RegionalQuest>& activeQuests() const { return world_.activeQuests; }
    void setActiveQuests(std::vector<RegionalQuest> v) { world_.activeQuests = std::move(v); }
    const std::map<HexCoordinate, TileBookmark>& tileBookmarks() const { return world_.tileBookmarks; }
    void setTileBookmarks(std::map<HexCoordinate, TileBookmark> v) { world_.tileBookmarks = std::move(v); }
    const std::shared_ptr<StreamingYieldManager>& streamingYieldManager() const { return world_.streamingYieldManager; }
    const std::optional<PlaystyleMasteryState>& playstyleMastery() const { return world_.playstyleMastery; }
    void setPlaystyleMastery(std::optional<PlaystyleMasteryState> v) { world_.playstyleMastery = std::move(v); }
    bool hasGrantedBuilderStartingBonus() const { return world_.hasGrantedBuilderStartingBonus; }
    bool usedFreeFootholdInLatestStride() const { return world_.usedFreeFootholdInLatestStride; }
    const OnboardingState& onboardingState() const { return *world_.onboardingState; }

    // The coordinates each owner holds (only owners with at least one), ascending by q then r.
    const std::unordered_map<std::string, TileStore::OwnedSet>& ownedCoordinatesByOwner() const {
        return tiles_.ownersIndex();
    }
    // See TileStore::takeGainsSinceNeighbourRead: whether a reader of every neighbour of the player's tiles
    // may read only around `gained`.
    bool takeGainsSinceNeighbourRead(const std::string& playerID, std::vector<HexCoordinate>& gained) {
        return tiles_.takeGainsSinceNeighbourRead(playerID, gained);
    }
    // The tiles with a starter shield left, ascending by q then r.
    const TileStore::OwnedSet& shieldedCoordinates() const { return tiles_.shieldedCoordinates(); }
    // See TileStore::contactCoordinates and edgeCoordinates.
    const TileStore::OwnedSet* contactCoordinates(const std::string& playerID) {
        return tiles_.contactCoordinates(playerID);
    }
    const TileStore::OwnedSet* edgeCoordinates(const std::string& playerID) { return tiles_.edgeCoordinates(playerID); }
    // See TileStore::ownedCoordinatesStamp and identity.
    std::uint64_t ownedCoordinatesStamp(const std::string& playerID) const {
        return tiles_.ownedCoordinatesStamp(playerID);
    }
    std::uint64_t tileStoreIdentity() const { return tiles_.identity(); }
    // The HX on the player's tiles, summed with saturation; kept up to date as tiles change.
    std::int64_t ownedTileHXTotal(const std::string& playerID) const { return tiles_.ownedHXTotal(playerID); }

protected:
    GameWorldStateAccess() = default;
    GameWorldStateAccess(const GameWorldStateAccess&) = delete;
    GameWorldStateAccess& operator=(const GameWorldStateAccess&) = delete;
    ~GameWorldStateAccess() = default;

    WorldState world_;
    // The index over world_.tiles: every tile write goes through it.
    TileStore tiles_{world_.tiles};
    TransientWorldState transient_;
};

} // namespace tessavo
