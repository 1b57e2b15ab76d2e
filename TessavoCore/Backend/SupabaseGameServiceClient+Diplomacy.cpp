/*
 * Reads and writes the diplomacy and trade rows of the backend. Reads select by shard under the
 * shard-read timeout, while writes touch one row at a time under the standard one. Both send their
 * answers through helpers that tolerate a missing table, so a caller cannot tell an empty shard
 * from an absent table.
 */
#include "Backend/SupabaseGameServiceClient.h"

namespace tessavo {

// A backend without these tables still serves shard pulls: 404 and 400 read as empty and count as done.

QCoro::Task<std::vector<SupabaseDiplomaticRelationRow>> SupabaseGameServiceClient::fetchDiplomaticRelations(
    HexShardID in) {
    RowQuery query = RowQuery::inShard(in);
    // optionalRows is not told the row type here; the result type of the coroutine determines it.
    co_return optionalRows(co_await rows_->select(tables::diplomaticRelations, std::move(query), timeouts_.shardRead));
}

// Normal completion does not prove that the row was stored, since a 404 or 400 also ends this way.
QCoro::Task<void> SupabaseGameServiceClient::upsertDiplomaticRelation(SupabaseDiplomaticRelationRow row) {
    validateUnlessMissing(co_await rows_->upsert(tables::diplomaticRelations, row, timeouts_.standard));
}

QCoro::Task<std::vector<SupabaseAlliedTroopLoanRow>> SupabaseGameServiceClient::fetchAlliedTroopLoans(HexShardID in) {
    RowQuery query = RowQuery::inShard(in);
    co_return optionalRows(co_await rows_->select(tables::alliedTroopLoans, std::move(query), timeouts_.shardRead));
}

QCoro::Task<std::vector<SupabaseTileTradeOfferRow>> SupabaseGameServiceClient::fetchTileTradeOffers(HexShardID in) {
    RowQuery query = RowQuery::inShard(in);
    co_return optionalRows(co_await rows_->select(tables::tileTradeOffers, std::move(query), timeouts_.shardRead));
}

QCoro::Task<std::vector<SupabaseTradeRouteRow>> SupabaseGameServiceClient::fetchTradeRoutes(HexShardID in) {
    RowQuery query = RowQuery::inShard(in);
    co_return optionalRows(co_await rows_->select(tables::tradeRoutes, std::move(query), timeouts_.shardRead));
}

QCoro::Task<void> SupabaseGameServiceClient::upsertTradeRoute(SupabaseTradeRouteRow row) {
    validateUnlessMissing(co_await rows_->upsert(tables::tradeRoutes, row, timeouts_.standard));
}

QCoro::Task<void> SupabaseGameServiceClient::deleteTradeRoute(std::string id) {
    // Selects by id alone, without a shard, so the id has to be unique across shards.
    RowQuery query{.filters = {RowFilter::equals("id", std::move(id))}};
    validateUnlessMissing(co_await rows_->remove(tables::tradeRoutes, std::move(query), timeouts_.standard));
}

} // namespace tessavo
