#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/SupabaseRest.h"

#include <algorithm>

namespace tessavo {

SupabaseHexTileRow SupabaseGameServiceClient::seedTileRow(const HexShardID& shard) const {
    const std::int64_t q = HexShardID::shardSpan * shard.shardQ;
    const std::int64_t r = HexShardID::shardSpan * shard.shardR;
    return SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(q, r), q, r, shard.description(), std::nullopt, 1,
                              "Grasslands", std::nullopt, 1, 0, 0, {}, false, 0, 1, std::nullopt, std::nullopt,
                              std::nullopt);
}

QCoro::Task<std::vector<SupabaseHexTileRow>> SupabaseGameServiceClient::fetchTiles(HexShardID in) {
    if (config_.isMockTransport) {
        if (auto rows = stateManager_->getMockTiles(in)) co_return std::move(*rows);
        // A shard nobody has touched starts with one wild tile at its centre.
        std::vector<SupabaseHexTileRow> seeded{seedTileRow(in)};
        stateManager_->setMockTiles(seeded, in);
        co_return seeded;
    }
    const QueryItems query = rest::shardQuery(in);
    const HTTPAnswer answer = co_await get("hex_tiles", query, timeouts_.standard);
    validateHTTPResponse(answer);
    co_return rest::decodeRows<SupabaseHexTileRow>(answer.body);
}

QCoro::Task<std::vector<SupabaseHexTileRow>> SupabaseGameServiceClient::fetchTiles(std::vector<HexShardID> in) {
    std::sort(in.begin(), in.end(), [](const HexShardID& a, const HexShardID& b) {
        return a.shardQ != b.shardQ ? a.shardQ < b.shardQ : a.shardR < b.shardR;
    });
    in.erase(std::unique(in.begin(), in.end()), in.end());
    if (in.empty()) co_return std::vector<SupabaseHexTileRow>{};
    if (in.size() == 1) co_return co_await fetchTiles(in.front());

    if (config_.isMockTransport) {
        std::vector<SupabaseHexTileRow> rows;
        for (const auto& shard : in)
            if (auto stored = stateManager_->getMockTiles(shard)) rows.insert(rows.end(), stored->begin(), stored->end());
        co_return rows;
    }
    std::vector<std::string> keys;
    for (const auto& shard : in) keys.push_back(shard.description());
    const QueryItems query{{"shard_id", rest::inFilter(keys)}, {"select", "*"}};
    const HTTPAnswer answer = co_await get("hex_tiles", query, timeouts_.standard);
    validateHTTPResponse(answer);
    co_return rest::decodeRows<SupabaseHexTileRow>(answer.body);
}

QCoro::Task<void> SupabaseGameServiceClient::verifyConnection(double timeoutSeconds) {
    if (config_.isMockTransport) co_return;
    const QueryItems query{{"select", "coord_id"}, {"limit", "1"}};
    validateHTTPResponse(co_await get("hex_tiles", query, timeoutSeconds));
}

QCoro::Task<void> SupabaseGameServiceClient::upsertTile(HexTile tile) {
    SupabaseHexTileRow row(tile, std::nullopt, now());
    co_await upsertTileRow(std::move(row));
}

QCoro::Task<void> SupabaseGameServiceClient::upsertTileRow(SupabaseHexTileRow row) {
    if (config_.isMockTransport) {
        stateManager_->setMockTile(row);
        co_return;
    }
    QByteArray body = rest::body(Json(row));
    HTTPAnswer answer = co_await upsert("hex_tiles", "coord_id", std::move(body), timeouts_.standard);
    if (rest::hasStatus(answer, {400})) {
        // An older hex_tiles table lacks the newer columns: store what it can hold.
        QByteArray legacy = rest::body(row.legacyCorePayload(now()));
        answer = co_await upsert("hex_tiles", "coord_id", std::move(legacy), timeouts_.standard);
    }
    validateHTTPResponse(answer);
}

QCoro::Task<void> SupabaseGameServiceClient::deleteTiles(std::string ownedBy) {
    if (config_.isMockTransport) {
        stateManager_->deleteMockTiles(ownedBy);
        co_return;
    }
    const QueryItems query{{"owner_id", "eq." + ownedBy}};
    validateHTTPResponse(co_await remove("hex_tiles", query, timeouts_.standard));
}

QCoro::Task<void> SupabaseGameServiceClient::deleteTiles(HexShardID in) {
    if (config_.isMockTransport) {
        stateManager_->deleteMockTileShard(in);
        co_return;
    }
    const QueryItems query{{"shard_id", "eq." + in.description()}};
    validateHTTPResponse(co_await remove("hex_tiles", query, timeouts_.standard));
}

} // namespace tessavo
