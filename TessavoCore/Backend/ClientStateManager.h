#pragma once

#include "Backend/ShardSyncStatus.h"
#include "Backend/SupabaseDiplomacyRows.h"
#include "Backend/SupabaseHexTileRow.h"
#include "Backend/SupabasePlayerRow.h"
#include "Backend/SupabaseShardRows.h"
#include "Dispatch/ActionDispatchAck.h"
#include "Dispatch/GameCommandEnvelope.h"
#include "Dispatch/RegionShardEvent.h"
#include "Foundation/Date.h"
#include "Foundation/Random.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/LRUCache.h"

#include <functional>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavo {

class ShardPollingLoop;
class ShardRealtimeSocket;

// Receives the events of one shard; called from whatever thread delivers them.
using ShardEventHandler = std::function<void(const RegionShardEvent&)>;

// All mutable state of one backend client behind one lock: subscriptions and the in-memory mock tables.
// Every operation holds the lock for its whole body and calls nothing outside this object meanwhile.
class ClientStateManager {
public:
    // Subscriptions.
    std::set<std::string> subscribedChannels() const;
    SupabaseConnectionState connectionState() const;
    // Adds the channel key; a given handler replaces the shard's listeners.
    void subscribe(const HexShardID& to, const std::string& channel, std::optional<ShardEventHandler> handler);
    std::vector<ShardEventHandler> listeners(const HexShardID& shard) const;
    // Also ends the shard's network loops (after the lock is released).
    void unsubscribe(const HexShardID& from, const std::string& channel);
    // Ends every subscription and every network loop (the loops after the lock is released).
    void stopAllNetworkLoops();

    // ---- network loops of the live transport ----
    bool isSubscribed(const std::string& channel) const;
    void setPollingPaused(bool paused);
    bool isPollingPaused() const;
    // Stores the shard's loops; those they replace are cancelled and their websocket closed with code 1000.
    void registerNetworkLoops(const HexShardID& shard, std::shared_ptr<ShardPollingLoop> pollingTask,
                              std::shared_ptr<ShardRealtimeSocket> webSocketTask);

    // The newest events published through the client (at most maxRecordedEvents), oldest first.
    static constexpr std::size_t maxRecordedEvents = 1000;
    std::vector<RegionShardEvent> recordedEvents() const;
    // Records the event (dropping the oldest beyond the bound) and hands back the listeners of its shard (to be
    // called after the lock is released).
    std::vector<ShardEventHandler> recordEventAndGetListeners(const RegionShardEvent& event);

    // Tiles, per shard and coordinate key.
    std::optional<std::vector<SupabaseHexTileRow>> getMockTiles(const HexShardID& shard) const;
    void setMockTiles(const std::vector<SupabaseHexTileRow>& rows, const HexShardID& shard);
    // Into the table of the shard its shardId names ((0, 0) when that text names none).
    void setMockTile(const SupabaseHexTileRow& row);
    void deleteMockTiles(const std::string& ownedBy);
    void deleteMockTileShard(const HexShardID& shard);

    // Players, in identifier order.
    std::vector<SupabasePlayerRow> mockPlayers() const;
    void setMockPlayer(const SupabasePlayerRow& row);
    void removeMockPlayer(const std::string& id);

    // Diplomacy and trade; the shard getters return the rows whose shardId is the shard's key.
    std::vector<SupabaseDiplomaticRelationRow> getMockRelations(const HexShardID& in) const;
    std::vector<SupabaseTradeRouteRow> getMockTradeRoutes(const HexShardID& in) const;
    std::vector<SupabaseAlliedTroopLoanRow> getMockAlliedLoans(const HexShardID& in) const;
    std::vector<SupabaseTileTradeOfferRow> getMockTileTradeOffers(const HexShardID& in) const;
    void setMockRelation(const SupabaseDiplomaticRelationRow& row);
    void setMockTradeRoute(const SupabaseTradeRouteRow& row);
    void removeMockTradeRoute(const std::string& id);
    void deleteMockRelations(const std::string& playerID);
    // The player's trade routes, troop loans and tile trade offers, on either side.
    void deleteMockTradeRoutes(const std::string& playerID);

    // World shards, by shard key.
    std::optional<SupabaseWorldShardRow> getMockShard(const HexShardID& shardID) const;
    void setMockShard(const SupabaseWorldShardRow& row);

    // Empties every mock table and the event list; subscriptions stay.
    void resetMockServerWorld();

    // ---- Mock backend: action rules, acknowledgement cache, rejection hook ----
    // Only the newest acknowledgements are kept, so that a long session cannot grow the cache without end.
    static constexpr std::int64_t maxMockAcks = 1000;

    // The most HX a mock tile row holds, by its structure tier: 10 up to tier 1, 12 at 2, 15 from 3.
    static std::int64_t mockTierCapacity(std::int64_t structureTier);

    struct MockReinforceResult {
        std::int64_t oldHX;
        std::int64_t newHX;
    };
    struct MockTransferResult {
        std::int64_t movedHX;
        std::int64_t newSourceHX;
        std::int64_t newTargetHX;
    };
    struct MockAttackResult {
        bool attackerWon;
        std::int64_t attackScore;
        std::int64_t defenseScore;
        double winProbability;
        std::optional<double> combatRoll;
        std::optional<std::string> defenderID;
    };
    // Each rule holds the lock for its whole table change; rewritten rows get `now` as their update time.
    MockReinforceResult executeMockReinforce(const std::string& playerID, const HexCoordinate& tile,
                                             std::int64_t hxSpent, Date now);
    std::int64_t executeMockClaimWild(const std::string& playerID, const std::optional<HexCoordinate>& source,
                                      const HexCoordinate& target, Date now);
    // Throws GameEngineError; a refusal changes nothing.
    MockTransferResult executeMockTransferFriendlyHX(const std::string& playerID, const HexCoordinate& source,
                                                     const HexCoordinate& target, Date now);
    // Without a given roll one is drawn from `random`.
    MockAttackResult executeMockAttack(const std::string& playerID, const HexCoordinate& source,
                                       const HexCoordinate& target, std::int64_t committedHX,
                                       std::optional<double> combatRoll, RandomSource& random, Date now);
    // The HX actually added to the target.
    std::int64_t executeMockReinforceAlly(const std::string& playerID, const HexCoordinate& target,
                                          std::int64_t hxSent, const std::optional<HexCoordinate>& source, Date now);

    // "<playerID>:<envelope UUID>:<sequence>".
    static std::string mockAckKey(const GameCommandEnvelope& envelope);
    std::optional<ActionDispatchAck> cachedMockAck(const GameCommandEnvelope& envelope) const;
    void cacheMockAck(const GameCommandEnvelope& envelope, const ActionDispatchAck& ack);

    using MockRejectionEvaluator = std::function<std::optional<std::string>(const GameCommandEnvelope&)>;
    std::optional<MockRejectionEvaluator> mockRejectionEvaluator() const;
    void setMockRejectionEvaluator(std::optional<MockRejectionEvaluator> evaluator);

    // Empties the event list and the acknowledgement cache; the tables stay.
    void clearMockEvents();

private:
    mutable std::mutex lock_;
    std::set<std::string> subscribedChannels_;
    SupabaseConnectionState connectionState_ = SupabaseConnectionState::disconnected();
    std::unordered_map<HexShardID, std::vector<ShardEventHandler>> listeners_;
    std::unordered_map<HexShardID, std::shared_ptr<ShardPollingLoop>> pollingTasks_;
    std::unordered_map<HexShardID, std::shared_ptr<ShardRealtimeSocket>> webSocketTasks_;
    bool isPollingPaused_ = false;
    std::vector<RegionShardEvent> mockEvents_;
    std::unordered_map<HexShardID, std::map<std::string, SupabaseHexTileRow>> mockTilesByShard_;
    std::map<std::string, SupabasePlayerRow> mockPlayersById_;
    std::map<std::string, SupabaseDiplomaticRelationRow> mockRelationsById_;
    std::map<std::string, SupabaseTradeRouteRow> mockTradeRoutesById_;
    std::map<std::string, SupabaseAlliedTroopLoanRow> mockAlliedLoansById_;
    std::map<std::string, SupabaseTileTradeOfferRow> mockTileTradeOffersById_;
    std::map<std::string, SupabaseWorldShardRow> mockShardsById_;

    // ---- Mock backend: action rules, acknowledgement cache, rejection hook ----
    // Called with the lock held.
    const SupabaseHexTileRow* mockTileAt(const HexCoordinate& coordinate) const;
    void storeMockTile(const HexCoordinate& coordinate, SupabaseHexTileRow row);
    LRUCache<std::string, ActionDispatchAck> mockAckCache_{maxMockAcks};
    std::optional<MockRejectionEvaluator> mockRejectionEvaluator_;
};

} // namespace tessavo
