#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/SupabaseRest.h"

namespace tessavo {

// A backend without these tables still serves shard pulls: 404 and 400 read as empty and count as done.

QCoro::Task<std::vector<SupabaseDiplomaticRelationRow>> SupabaseGameServiceClient::fetchDiplomaticRelations(
    HexShardID in) {
    if (config_.isMockTransport) co_return stateManager_->getMockRelations(in);
    const QueryItems query = rest::shardQuery(in);
    co_return co_await fetchOptionalTable<SupabaseDiplomaticRelationRow>("diplomatic_relations", query);
}

QCoro::Task<void> SupabaseGameServiceClient::upsertDiplomaticRelation(SupabaseDiplomaticRelationRow row) {
    if (config_.isMockTransport) {
        stateManager_->setMockRelation(row);
        co_return;
    }
    QByteArray body = rest::body(Json(row));
    const HTTPAnswer answer = co_await upsert("diplomatic_relations", "relation_id", std::move(body), timeouts_.standard);
    if (rest::hasStatus(answer, {404, 400})) co_return;
    validateHTTPResponse(answer);
}

QCoro::Task<std::vector<SupabaseAlliedTroopLoanRow>> SupabaseGameServiceClient::fetchAlliedTroopLoans(HexShardID in) {
    if (config_.isMockTransport) co_return stateManager_->getMockAlliedLoans(in);
    const QueryItems query = rest::shardQuery(in);
    co_return co_await fetchOptionalTable<SupabaseAlliedTroopLoanRow>("allied_troop_loans", query);
}

QCoro::Task<std::vector<SupabaseTileTradeOfferRow>> SupabaseGameServiceClient::fetchTileTradeOffers(HexShardID in) {
    if (config_.isMockTransport) co_return stateManager_->getMockTileTradeOffers(in);
    const QueryItems query = rest::shardQuery(in);
    co_return co_await fetchOptionalTable<SupabaseTileTradeOfferRow>("tile_trade_offers", query);
}

QCoro::Task<std::vector<SupabaseTradeRouteRow>> SupabaseGameServiceClient::fetchTradeRoutes(HexShardID in) {
    if (config_.isMockTransport) co_return stateManager_->getMockTradeRoutes(in);
    const QueryItems query = rest::shardQuery(in);
    co_return co_await fetchOptionalTable<SupabaseTradeRouteRow>("trade_routes", query);
}

QCoro::Task<void> SupabaseGameServiceClient::upsertTradeRoute(SupabaseTradeRouteRow row) {
    if (config_.isMockTransport) {
        stateManager_->setMockTradeRoute(row);
        co_return;
    }
    QByteArray body = rest::body(Json(row));
    const HTTPAnswer answer = co_await upsert("trade_routes", "id", std::move(body), timeouts_.standard);
    if (rest::hasStatus(answer, {404, 400})) co_return;
    validateHTTPResponse(answer);
}

QCoro::Task<void> SupabaseGameServiceClient::deleteTradeRoute(std::string id) {
    if (config_.isMockTransport) {
        stateManager_->removeMockTradeRoute(id);
        co_return;
    }
    const QueryItems query{{"id", "eq." + id}};
    const HTTPAnswer answer = co_await remove("trade_routes", query, timeouts_.standard);
    if (rest::hasStatus(answer, {404, 400})) co_return;
    validateHTTPResponse(answer);
}

} // namespace tessavo
