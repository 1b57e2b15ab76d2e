#pragma once

#include "Backend/BackendRowStore.h"
#include "Backend/ClientStateManager.h"
#include "Backend/GameServiceProtocol.h"
#include "Backend/SupabaseBackendConfig.h"
#include "Backend/SupabaseDiplomacyRows.h"
#include "Backend/SupabaseHexTileRow.h"
#include "Backend/SupabasePlayerRow.h"
#include "Backend/SupabaseShardEventRow.h"
#include "Backend/SupabaseShardRows.h"
#include "Dispatch/ActionDispatchAck.h"
#include "Dispatch/GameCommandEnvelope.h"
#include "Engine/GameAction.h"
#include "Foundation/Clock.h"
#include "Foundation/Json.h"
#include "Foundation/Random.h"
#include "Models/CombatResolution.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/HexTile.h"
#include "Models/ResourceBundle.h"

#include <QUrl>
#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QNetworkReply;

namespace tessavo {

class GameWorldEngine;
class SupabaseRestTransport;

// Seconds each kind of request may stay idle before it fails with a time-out.
struct SupabaseRequestTimeouts {
    double poll = 6;        // the polling read of new shard events
    double shardRead = 8;   // shard events, diplomacy, trade, world-shard and raider reads
    double procedure = 10;  // the shard procedures
    double standard = 12;   // tiles, players, every write and delete
    double action = 12;     // the action procedure; past it the command is applied locally
};

// Seconds between the cycles of the live transport of a subscribed shard.
struct SupabaseRealtimeIntervals {
    double polling = 8;     // from the end of one polling read to the start of the next
    double heartbeat = 25;  // between heartbeats on the realtime websocket
};

// The one object through which the game talks to the hosted multiplayer backend, or to the in-memory mock
// backend when the configuration says so (each table operation goes to the row store the configuration
// chose: RestRowStore or MockRowStore). Its operations are coroutines on the Qt event loop of the thread
// that created the client: call them from that thread and keep the client alive until they finish.
// Failures: BackendError (HTTP, URL and transport), DecodingError (an answer that does not read),
// SupabaseServiceError (a display name already taken).
class SupabaseGameServiceClient : public GameServiceProtocol {
public:
    struct Dependencies {
        std::shared_ptr<Clock> clock;
        std::shared_ptr<RandomSource> random;
        SupabaseRequestTimeouts timeouts;
        SupabaseRealtimeIntervals realtime;
        RowDecoding decoding{};
    };

    // The answer of a raider spawn.
    struct SpawnShardRaiderResult {
        std::optional<std::string> raiderID;
        std::optional<std::string> raiderName;
        std::optional<HexCoordinate> coordinate;
        bool operator==(const SpawnShardRaiderResult&) const = default;
    };

    explicit SupabaseGameServiceClient(SupabaseBackendConfig config);
    SupabaseGameServiceClient(SupabaseBackendConfig config, Dependencies dependencies);
    ~SupabaseGameServiceClient() override;
    SupabaseGameServiceClient(const SupabaseGameServiceClient&) = delete;
    SupabaseGameServiceClient& operator=(const SupabaseGameServiceClient&) = delete;

    const SupabaseBackendConfig& config() const { return config_; }
    std::set<std::string> subscribedChannels() const;
    SupabaseConnectionState connectionState() const;

    // Subscriptions: from then on the events published for the shard reach the handler (which replaces an
    // earlier one). The realtime channel and polling of a live configuration are started by the client core.
    void subscribe(HexShardID to);
    void subscribe(const HexShardID& to, ShardEventHandler handler) override;
    void unsubscribe(const HexShardID& from) override;

    // ---- realtime channel and polling (SupabaseGameServiceClient+Realtime.cpp) ----
    // While paused, the polling loops skip their reads (and deliver nothing); the websockets stay open.
    void setBackgroundPollingPaused(bool paused);

    // Shard events: the newest `limit` (at least 1) of a shard, newest first.
    QCoro::Task<std::vector<SupabaseShardEventRow>> fetchShardEvents(HexShardID in, std::int64_t limit);
    // Records the event, calls the shard's listeners on the calling thread, and on a live realtime
    // configuration posts it to the backend (a failure of the post comes after the listeners ran).
    QCoro::Task<void> publishShardEvent(RegionShardEvent event) override;

    // Tiles.
    QCoro::Task<std::vector<SupabaseHexTileRow>> fetchTiles(HexShardID in);
    // Several shards in one request (duplicates dropped, ordered by shardQ then shardR).
    QCoro::Task<std::vector<SupabaseHexTileRow>> fetchTiles(std::vector<HexShardID> in);
    // Succeeds when the backend answers a small read with a 2xx status within the time-out.
    QCoro::Task<void> verifyConnection(double timeoutSeconds);
    QCoro::Task<void> upsertTile(HexTile tile);
    // A 400 is retried once with the legacy eleven-column payload.
    QCoro::Task<void> upsertTileRow(SupabaseHexTileRow row);
    QCoro::Task<void> deleteTiles(std::string ownedBy);
    QCoro::Task<void> deleteTiles(HexShardID in);

    // Players.
    QCoro::Task<std::vector<SupabasePlayerRow>> fetchPlayers();
    // The one row of the player, none when the table holds no such row.
    QCoro::Task<std::optional<SupabasePlayerRow>> fetchPlayer(std::string id);
    QCoro::Task<bool> isDisplayNameAvailable(std::string name, std::optional<std::string> excludingPlayerID);
    QCoro::Task<void> upsertPlayer(std::string id, std::string username, std::optional<std::string> gameCenterId,
                                   std::string factionName, std::string colorHex, std::int64_t reserveHX,
                                   std::optional<ResourceBundle> resources,
                                   std::optional<HexCoordinate> homeCoordinate, bool isPrivacySafe,
                                   bool clearHomeCoordinate, std::optional<std::int64_t> diplomacyKarma);
    QCoro::Task<void> deletePlayer(std::string id);

    // Diplomacy and trade: a backend without these tables reads as empty and takes writes as done (404/400).
    QCoro::Task<std::vector<SupabaseDiplomaticRelationRow>> fetchDiplomaticRelations(HexShardID in);
    QCoro::Task<void> upsertDiplomaticRelation(SupabaseDiplomaticRelationRow row);
    QCoro::Task<std::vector<SupabaseAlliedTroopLoanRow>> fetchAlliedTroopLoans(HexShardID in);
    QCoro::Task<std::vector<SupabaseTileTradeOfferRow>> fetchTileTradeOffers(HexShardID in);
    QCoro::Task<std::vector<SupabaseTradeRouteRow>> fetchTradeRoutes(HexShardID in);
    QCoro::Task<void> upsertTradeRoute(SupabaseTradeRouteRow row);
    QCoro::Task<void> deleteTradeRoute(std::string id);

    // The server side of a shard: its turn record, raiders and procedures.
    QCoro::Task<std::optional<SupabaseWorldShardRow>> fetchWorldShard(HexShardID shardID);
    QCoro::Task<void> upsertWorldShard(SupabaseWorldShardRow row);
    QCoro::Task<std::vector<SupabaseRaiderCampRow>> fetchRaiderCamps(HexShardID in);
    QCoro::Task<std::vector<SupabaseRaiderPatrolRow>> fetchRaiderPatrols(HexShardID in);
    QCoro::Task<SpawnShardRaiderResult> spawnShardRaider(HexShardID shardID, std::optional<HexCoordinate> origin);
    QCoro::Task<void> tickShardRaiders(HexShardID shardID);
    QCoro::Task<void> tickShardStructures(HexShardID shardID, bool force);

    // Taking things down.
    void disconnectAllShards();
    // Removes everything the player owns or takes part in, step by step; the first failure ends it. An
    // identifier that could change a filter's logic tree is refused before anything is deleted.
    QCoro::Task<void> clearPlayerBackendData(std::string playerID);
    // Empties every game table of the backend (developer tools only).
    QCoro::Task<void> resetEntireServerWorld();

    // The answer check shared by every table request: passes a 2xx answer; otherwise throws a BackendError
    // of the domain "Tessavo.Supabase" (code = status, "HTTP <code>: <body>" or "HTTP <code>") or, for an
    // answer that is not HTTP, the URL error badServerResponse.
    static void validateHTTPResponse(const HTTPAnswer& answer);
    // Whether a 409 or 400 answer reports a player row refused for a display name already in use.
    static bool isDisplayNameUniqueViolation(const HTTPAnswer& answer);

    // ---- Action road (SupabaseGameServiceClient+Actions.cpp) ----
    // Sends one numbered command to the action procedure. When the procedure is missing or gives no usable
    // answer (404, "PGRST202", an error without a message, a transport failure or time-out, an answer that is
    // not HTTP, a body that cannot be encoded) the command is applied by the mock backend and acknowledged
    // with "fallback": "local"; only a failure of that local application fails the call. On the mock
    // transport: rejection hook, then the acknowledgement cache (an idempotent replay), then the mock backend.
    QCoro::Task<ActionDispatchAck> dispatchEnvelope(GameCommandEnvelope envelope) override;
    // One unnumbered action; the combat outcome, if any.
    QCoro::Task<std::optional<CombatResolution>> dispatchAction(GameAction action) override;
    // endpoint + "rest/v1/rpc/<functionName>".
    QUrl rpcURL(const std::string& functionName) const;

    // ---- Mock backend controls (SupabaseGameServiceClient+Mock.cpp) ----
    // The hook may reject envelopes on the mock transport; it is called outside every lock, from any thread.
    void setMockRejectionHandler(std::optional<ClientStateManager::MockRejectionEvaluator> handler);
    void seedMockTiles(const std::vector<SupabaseHexTileRow>& rows, const HexShardID& shard);
    void setMockTile(const SupabaseHexTileRow& row);
    // A row put straight into a keyed mock table (players, diplomacy and trade, world shards), as another
    // player's server would have written it; nothing in the program calls it.
    template <typename Row>
    void seedMockRow(const Row& row) { stateManager_->putMockRow(row); }
    // The published events, oldest first.
    std::vector<RegionShardEvent> publishedMockEvents() const;
    // Forgets the published events and the cached acknowledgements.
    void clearMockEvents();
    // When set, the mock backend applies commands through this engine instead of its own rules.
    std::shared_ptr<GameWorldEngine> mockEngine() const { return mockEngine_; }
    void setMockEngine(std::shared_ptr<GameWorldEngine> engine) { mockEngine_ = std::move(engine); }

private:
    // The rows of a read that must succeed.
    template <typename Row>
    static std::vector<Row> requiredRows(RowsAnswer<Row> read);
    // The rows of a read of a table the backend may lack: 404 and 400 read as no rows.
    template <typename Row>
    static std::vector<Row> optionalRows(RowsAnswer<Row> read);
    // The check of a write to a table (or a call of a procedure) the backend may lack: 404 and 400 count as done.
    static void validateUnlessMissing(const HTTPAnswer& answer);
    // A delete whose 404, or 400 naming a missing table, counts as done.
    QCoro::Task<void> deleteRowsAllowingMissingTable(BackendTableName table, RowQuery query);
    QCoro::Task<void> deleteRowsStrict(BackendTableName table, RowQuery query);

    Date now() const { return clock_->now(); }

    // ---- realtime channel and polling (SupabaseGameServiceClient+Realtime.cpp) ----
    friend class ShardPollingLoop;
    friend class ShardRealtimeSocket;
    std::shared_ptr<ShardPollingLoop> startLiveRealtimeTransport(const HexShardID& shard);
    std::shared_ptr<ShardRealtimeSocket> makeRealtimeWebSocketTask(const HexShardID& shard);
    // The polling read of the rows stamped at `from` (to the millisecond) or later, started; a URL error when
    // none can be formed.
    QNetworkReply* startRecentShardEventsRead(const HexShardID& shard, Date from);
    // Its rows, or the failure of the read.
    std::vector<SupabaseShardEventRow> finishRecentShardEventsRead(QNetworkReply& reply);
    // A fresh "shardSyncTick" event for the shard.
    RegionShardEvent makeSyncTick(const HexShardID& shard);

    SupabaseBackendConfig config_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<RandomSource> random_;
    SupabaseRequestTimeouts timeouts_;
    SupabaseRealtimeIntervals realtimeIntervals_;
    std::unique_ptr<ClientStateManager> stateManager_;
    std::unique_ptr<SupabaseRestTransport> rest_;
    // Chosen once from the configuration.
    std::unique_ptr<BackendRowStore> rows_;

    // ---- Mock backend (SupabaseGameServiceClient+Mock.cpp) ----
    // Applies the action to the mock tables (or the attached engine), publishes one shard event and returns
    // the combat outcome of an attack.
    QCoro::Task<std::optional<CombatResolution>> dispatchMockAction(GameAction action,
                                                                   std::optional<std::int64_t> sequence,
                                                                   std::optional<UUID> envelopeID,
                                                                   std::optional<HexShardID> shardOverride,
                                                                   std::optional<double> combatRoll);
    std::shared_ptr<GameWorldEngine> mockEngine_;
};

template <typename Row>
std::vector<Row> SupabaseGameServiceClient::requiredRows(RowsAnswer<Row> read) {
    validateHTTPResponse(read.answer);
    return std::move(read.rows);
}

template <typename Row>
std::vector<Row> SupabaseGameServiceClient::optionalRows(RowsAnswer<Row> read) {
    if (read.answer.statusCode == 404 || read.answer.statusCode == 400) return {};
    return requiredRows(std::move(read));
}

} // namespace tessavo
