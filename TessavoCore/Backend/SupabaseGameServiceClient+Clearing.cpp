#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/SupabaseRest.h"
#include "Foundation/Text.h"

namespace tessavo {

void SupabaseGameServiceClient::disconnectAllShards() { stateManager_->stopAllNetworkLoops(); }

QCoro::Task<void> SupabaseGameServiceClient::deleteRowsStrict(std::string table, QueryItems queryItems) {
    validateHTTPResponse(co_await remove(table, queryItems, timeouts_.standard));
}

QCoro::Task<void> SupabaseGameServiceClient::deleteRowsAllowingMissingTable(std::string table, QueryItems queryItems) {
    const HTTPAnswer answer = co_await remove(table, queryItems, timeouts_.standard);
    if (rest::hasStatus(answer, {404})) co_return;
    if (rest::hasStatus(answer, {400})) {
        const std::string body = text::lowercased(rest::utf8Text(answer.body).value_or(std::string()));
        for (const std::string_view marker : {"42p01", "pgrst205", "does not exist", "could not find the table"})
            if (body.find(marker) != std::string::npos) co_return;
    }
    validateHTTPResponse(answer);
}

QCoro::Task<void> SupabaseGameServiceClient::clearPlayerBackendData(std::string playerID) {
    if (config_.isMockTransport) {
        stateManager_->deleteMockTiles(playerID);
        stateManager_->deleteMockRelations(playerID);
        stateManager_->deleteMockTradeRoutes(playerID);
        stateManager_->removeMockPlayer(playerID);
        co_return;
    }
    // The identifier goes into or=(...) trees below; refuse it before the first delete rather than halfway.
    rest::requireLogicTreeIdentifier(playerID);
    const std::string& p = playerID;
    co_await deleteTiles(p);
    const std::pair<const char*, QueryItems> tolerant[] = {
        {"diplomatic_relations", {{"or", rest::eitherColumnEquals("faction_a", "faction_b", p)}}},
        {"trade_routes", {{"or", rest::eitherColumnEquals("owner_id", "partner_id", p)}}},
        {"allied_troop_loans", {{"or", rest::eitherColumnEquals("lender_id", "borrower_id", p)}}},
        {"tile_trade_offers", {{"or", rest::eitherColumnEquals("proposer_id", "recipient_id", p)}}},
        {"action_idempotency_log", {{"player_id", "eq." + p}}},
    };
    for (const auto& [table, query] : tolerant) co_await deleteRowsAllowingMissingTable(table, query);
    co_await deletePlayer(p);
}

QCoro::Task<void> SupabaseGameServiceClient::resetEntireServerWorld() {
    if (config_.isMockTransport) {
        stateManager_->resetMockServerWorld();
        co_return;
    }
    struct Step {
        const char* table;
        const char* column;
        bool strict;
    };
    static constexpr Step steps[] = {
        {"hex_tiles", "coord_id", true},
        {"diplomatic_relations", "relation_id", false},
        {"trade_routes", "id", false},
        {"allied_troop_loans", "id", false},
        {"tile_trade_offers", "id", false},
        {"raider_patrols", "id", false},
        {"raider_camps", "id", false},
        {"shard_events", "id", false},
        {"action_idempotency_log", "idempotency_key", false},
        {"world_shards", "shard_id", false},
        {"hex_shards", "shard_id", false},
        {"players", "id", true},
    };
    for (const auto& step : steps) {
        const QueryItems query{{step.column, "not.is.null"}};
        if (step.strict)
            co_await deleteRowsStrict(step.table, query);
        else
            co_await deleteRowsAllowingMissingTable(step.table, query);
    }
}

} // namespace tessavo
