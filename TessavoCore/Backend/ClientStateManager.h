#pragma once

#include "Backend/ShardSyncStatus.h"
#include "Backend/SupabaseDiplomacyRows.h"
#include "Backend/SupabaseHexTileRow.h"
#include "Backend/SupabasePlayerRow.h"
#include "Backend/SupabaseShardRows.h"
#include "Dispatch/ActionDispatchAck.h"
#include "Dispatch/GameCommandEnvelope.h"
#include "Foundation/Date.h"
#include "Foundation/Random.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/LRUCache.h"
#include "Models/RegionShardEvent.h"

#include <functional>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tessavo {

class ShardPollingLoop;
class ShardRealtimeSocket;

// Receives the events of one shard; called from whatever thread delivers them.
using ShardEventHandler = std::function<void(const RegionShardEvent&)>;

// All mutable state of one backend client behind one lock: subscriptions and the in-memory mock tables.
// Every operation holds the lock for its whole body and calls nothing outside this object meanwhile (but the
// conditions on mock rows it is given).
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

    // ---- Mock backend tables ----
    // A condition on the rows of a mock table; an empty one takes every row. It is evaluated with the lock held,
    // so it must not call back into the client.
    template <typename Row>
    using MockRowCondition = std::function<bool(const Row&)>;

    // The recorded events are the mock backend's shard events.
    void eraseRecordedEvents(const MockRowCondition<RegionShardEvent>& where);

    // Tiles, per shard and coordinate key.
    std::optional<std::vector<SupabaseHexTileRow>> getMockTiles(const HexShardID& shard) const;
    void setMockTiles(const std::vector<SupabaseHexTileRow>& rows, const HexShardID& shard);
    // Into the table of the shard its shardId names ((0, 0) when that text names none).
    void setMockTile(const SupabaseHexTileRow& row);
    std::vector<SupabaseHexTileRow> allMockTiles() const;
    void eraseMockTiles(const MockRowCondition<SupabaseHexTileRow>& where);
    void deleteMockTileShard(const HexShardID& shard);

    // The keyed tables: players, diplomacy and trade, world shards; rows by their key, in key order.
    template <typename Row>
    std::vector<Row> mockRows(const MockRowCondition<Row>& where = {}) const;
    // Stores the row under its key, replacing the row stored there.
    template <typename Row>
    void putMockRow(const Row& row);
    template <typename Row>
    void eraseMockRows(const MockRowCondition<Row>& where);

    // Empties every mock table, the event list and the acknowledgement cache; subscriptions stay.
    void resetMockServerWorld();

    // ---- Mock backend: action rules, acknowledgement cache, rejection hook ----
    // Only the newest acknowledgements are kept, so that a long session cannot grow the cache without end.
    static constexpr std::int64_t maxMockAcks = 1000;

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
    // Forgets the player's acknowledgements ("pa:…" stays when "p" goes), or every one without a player.
    void forgetMockAcks(const std::optional<std::string>& playerID);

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
    template <typename Row>
    using MockTable = std::map<std::string, Row>;
    std::tuple<MockTable<SupabasePlayerRow>, MockTable<SupabaseDiplomaticRelationRow>,
               MockTable<SupabaseTradeRouteRow>, MockTable<SupabaseAlliedTroopLoanRow>,
               MockTable<SupabaseTileTradeOfferRow>, MockTable<SupabaseWorldShardRow>>
        mockTables_;
    template <typename Row>
    MockTable<Row>& mockTable() { return std::get<MockTable<Row>>(mockTables_); }
    template <typename Row>
    const MockTable<Row>& mockTable() const { return std::get<MockTable<Row>>(mockTables_); }

    // ---- Mock backend: action rules, acknowledgement cache, rejection hook ----
    // Called with the lock held.
    const SupabaseHexTileRow* mockTileAt(const HexCoordinate& coordinate) const;
    void storeMockTile(const HexCoordinate& coordinate, SupabaseHexTileRow row);
    LRUCache<std::string, ActionDispatchAck> mockAckCache_{maxMockAcks};
    std::optional<MockRejectionEvaluator> mockRejectionEvaluator_;
};

// The key a keyed mock table stores a row under.
inline const std::string& mockRowKey(const SupabasePlayerRow& row) { return row.id; }
inline const std::string& mockRowKey(const SupabaseDiplomaticRelationRow& row) { return row.relationId; }
inline const std::string& mockRowKey(const SupabaseTradeRouteRow& row) { return row.id; }
inline const std::string& mockRowKey(const SupabaseAlliedTroopLoanRow& row) { return row.id; }
inline const std::string& mockRowKey(const SupabaseTileTradeOfferRow& row) { return row.id; }
inline const std::string& mockRowKey(const SupabaseWorldShardRow& row) { return row.shardId; }

template <typename Row>
std::vector<Row> ClientStateManager::mockRows(const MockRowCondition<Row>& where) const {
    std::lock_guard guard(lock_);
    std::vector<Row> rows;
    for (const auto& [key, row] : mockTable<Row>())
        if (!where || where(row)) rows.push_back(row);
    return rows;
}

template <typename Row>
void ClientStateManager::putMockRow(const Row& row) {
    std::lock_guard guard(lock_);
    mockTable<Row>().insert_or_assign(mockRowKey(row), row);
}

template <typename Row>
void ClientStateManager::eraseMockRows(const MockRowCondition<Row>& where) {
    std::lock_guard guard(lock_);
    std::erase_if(mockTable<Row>(), [&](const auto& entry) { return !where || where(entry.second); });
}

} // namespace tessavo
