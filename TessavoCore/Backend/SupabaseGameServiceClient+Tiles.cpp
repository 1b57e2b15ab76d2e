/*
 * Reads, stores and deletes hex tile rows, by shard or by owner, and offers a small read as a
 * connection check. upsertTile builds a row and goes through upsertTileRow, so both share the
 * second attempt after a 400.
 */
#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/SupabaseRest.h"

#include <algorithm>

namespace tessavo {

QCoro::Task<std::vector<SupabaseHexTileRow>> SupabaseGameServiceClient::fetchTiles(HexShardID in) {
    RowQuery query = RowQuery::inShard(in);
    co_return requiredRows(co_await rows_->select(tables::hexTiles, std::move(query), timeouts_.standard));
}

QCoro::Task<std::vector<SupabaseHexTileRow>> SupabaseGameServiceClient::fetchTiles(std::vector<HexShardID> in) {
    // std::unique drops only neighbouring duplicates, so the sort must come first: (1, 0), (0, 2),
    // (1, 0) becomes (0, 2), (1, 0).
    std::sort(in.begin(), in.end(), [](const HexShardID& a, const HexShardID& b) {
        return a.shardQ != b.shardQ ? a.shardQ < b.shardQ : a.shardR < b.shardR;
    });
    in.erase(std::unique(in.begin(), in.end()), in.end());
    // An empty list is answered without a request, so no filter with an empty set of keys is ever
    // built.
    if (in.empty()) co_return std::vector<SupabaseHexTileRow>{};
    if (in.size() == 1) co_return co_await fetchTiles(in.front());

    std::vector<std::string> keys;
    for (const auto& shard : in) keys.push_back(shard.description());
    RowQuery query{.filters = {RowFilter::oneOf("shard_id", std::move(keys))}, .columns = "*"};
    co_return requiredRows(co_await rows_->select(tables::hexTiles, std::move(query), timeouts_.standard));
}

QCoro::Task<void> SupabaseGameServiceClient::verifyConnection(double timeoutSeconds) {
    // Only the status is checked, so a table without rows passes too.
    RowQuery query{.columns = "coord_id", .limit = 1};
    validateHTTPResponse(co_await rows_->probe(tables::hexTiles, std::move(query), timeoutSeconds));
}

QCoro::Task<void> SupabaseGameServiceClient::upsertTile(HexTile tile) {
    // The row is stamped with the client's clock, not with a time from the tile.
    SupabaseHexTileRow row(tile, std::nullopt, now());
    co_await upsertTileRow(std::move(row));
}

QCoro::Task<void> SupabaseGameServiceClient::upsertTileRow(SupabaseHexTileRow row) {
    // The row is passed without a move because the second attempt needs it intact.
    HTTPAnswer answer = co_await rows_->upsert(tables::hexTiles, row, timeouts_.standard);
    // An older hex_tiles table lacks the newer columns: store what it can hold.
    if (rest::hasStatus(answer, {400}))
        answer = co_await rows_->upsert(tables::hexTiles, row, timeouts_.standard, RowColumns::legacyCore);
    validateHTTPResponse(answer);
}

QCoro::Task<void> SupabaseGameServiceClient::deleteTiles(std::string ownedBy) {
    RowQuery query{.filters = {RowFilter::equals("owner_id", std::move(ownedBy))}};
    co_await deleteRowsStrict(tables::hexTiles, std::move(query));
}

QCoro::Task<void> SupabaseGameServiceClient::deleteTiles(HexShardID in) {
    RowQuery query{.filters = {RowFilter::equals("shard_id", in.description())}};
    co_await deleteRowsStrict(tables::hexTiles, std::move(query));
}

} // namespace tessavo
