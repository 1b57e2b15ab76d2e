#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/BackendError.h"
#include "Backend/SupabaseRest.h"

namespace tessavo {

QCoro::Task<std::optional<SupabaseWorldShardRow>> SupabaseGameServiceClient::fetchWorldShard(HexShardID shardID) {
    if (config_.isMockTransport) co_return stateManager_->getMockShard(shardID);
    const QueryItems query{{"shard_id", "eq." + shardID.description()}, {"select", "*"}, {"limit", "1"}};
    const auto rows = co_await fetchOptionalTable<SupabaseWorldShardRow>("world_shards", query);
    if (rows.empty()) co_return std::nullopt;
    co_return rows.front();
}

QCoro::Task<void> SupabaseGameServiceClient::upsertWorldShard(SupabaseWorldShardRow row) {
    if (config_.isMockTransport) {
        stateManager_->setMockShard(row);
        co_return;
    }
    QByteArray body = rest::body(Json(row));
    const HTTPAnswer answer = co_await upsert("world_shards", "shard_id", std::move(body), timeouts_.standard);
    if (rest::hasStatus(answer, {404, 400})) co_return;
    validateHTTPResponse(answer);
}

QCoro::Task<std::vector<SupabaseRaiderCampRow>> SupabaseGameServiceClient::fetchRaiderCamps(HexShardID in) {
    if (config_.isMockTransport) co_return std::vector<SupabaseRaiderCampRow>{};
    const QueryItems query{{"shard_id", "eq." + in.description()}, {"is_active", "eq.true"}, {"select", "*"}};
    co_return co_await fetchOptionalTable<SupabaseRaiderCampRow>("raider_camps", query);
}

QCoro::Task<std::vector<SupabaseRaiderPatrolRow>> SupabaseGameServiceClient::fetchRaiderPatrols(HexShardID in) {
    if (config_.isMockTransport) co_return std::vector<SupabaseRaiderPatrolRow>{};
    const QueryItems query = rest::shardQuery(in);
    co_return co_await fetchOptionalTable<SupabaseRaiderPatrolRow>("raider_patrols", query);
}

QCoro::Task<HTTPAnswer> SupabaseGameServiceClient::callProcedure(const std::string& name, const Json& body) {
    Request request{"POST", procedureURL(name), rest::body(body), timeouts_.procedure, false};
    return send(std::move(request));
}

QCoro::Task<SupabaseGameServiceClient::SpawnShardRaiderResult> SupabaseGameServiceClient::spawnShardRaider(
    HexShardID shardID, std::optional<HexCoordinate> origin) {
    if (config_.isMockTransport) co_return spawnMockShardRaider(shardID, origin);

    Json body = Json::object();
    body["p_shard_id"] = shardID.description();
    body["p_origin_q"] = origin ? Json(origin->q) : Json(nullptr);
    body["p_origin_r"] = origin ? Json(origin->r) : Json(nullptr);
    const HTTPAnswer answer = co_await callProcedure("spawn_shard_raider", body);
    validateHTTPResponse(answer);

    SpawnShardRaiderResult result;
    const Json json = Json::parse(answer.body.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) co_return result;
    const auto success = json.find("success");
    if (success != json.end() && success->is_boolean() && !success->get<bool>()) {
        const auto error = json.find("error");
        throw BackendError(BackendError::supabaseDomain, 409,
                           error != json.end() && error->is_string() ? error->get<std::string>()
                                                                     : "No open Wild hex (2–4 away) for Raiders");
    }
    const auto integer = [&json](const char* key) -> std::optional<std::int64_t> {
        const auto it = json.find(key);
        if (it == json.end()) return std::nullopt;
        try {
            return keyed::decodeInt64(*it);
        } catch (const DecodingError&) {
            return std::nullopt;
        }
    };
    const auto text = [&json](const char* key) -> std::optional<std::string> {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto q = integer("q");
    const auto r = integer("r");
    if (q && r) result.coordinate = HexCoordinate{*q, *r};
    result.raiderID = text("raider_id");
    result.raiderName = text("name");
    co_return result;
}

QCoro::Task<void> SupabaseGameServiceClient::tickShardRaiders(HexShardID shardID) {
    if (config_.isMockTransport) co_return;
    Json body = Json::object();
    body["p_shard_id"] = shardID.description();
    const HTTPAnswer answer = co_await callProcedure("tick_shard_raiders", body);
    if (rest::hasStatus(answer, {404, 400})) co_return;
    validateHTTPResponse(answer);
}

QCoro::Task<void> SupabaseGameServiceClient::tickShardStructures(HexShardID shardID, bool force) {
    if (config_.isMockTransport) co_return;
    Json body = Json::object();
    body["p_shard_id"] = shardID.description();
    body["p_force"] = force;
    const HTTPAnswer answer = co_await callProcedure("tick_shard_structures", body);
    if (rest::hasStatus(answer, {404, 400})) co_return;
    validateHTTPResponse(answer);
}

} // namespace tessavo
