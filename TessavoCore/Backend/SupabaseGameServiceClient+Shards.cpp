/*
 * Reads and writes the records of a shard and calls the procedures that spawn raiders and advance
 * raiders and structures. The table operations and the two ticks tolerate a backend that lacks
 * them, taking a 404 or 400 as no rows or as done. spawnShardRaider is stricter: a failed status
 * or an explicit refusal in the body throws.
 */
#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/BackendError.h"
#include "Backend/SupabaseRest.h"

namespace tessavo {

QCoro::Task<std::optional<SupabaseWorldShardRow>> SupabaseGameServiceClient::fetchWorldShard(HexShardID shardID) {
    RowQuery query{.filters = {RowFilter::equals("shard_id", shardID.description())}, .columns = "*", .limit = 1};
    const auto rows = optionalRows(co_await rows_->select(tables::worldShards, std::move(query), timeouts_.shardRead));
    if (rows.empty()) co_return std::nullopt;
    co_return rows.front();
}

QCoro::Task<void> SupabaseGameServiceClient::upsertWorldShard(SupabaseWorldShardRow row) {
    // A 400 also ends the call quietly, so a normal return does not prove that the row was stored.
    validateUnlessMissing(co_await rows_->upsert(tables::worldShards, row, timeouts_.standard));
}

QCoro::Task<std::vector<SupabaseRaiderCampRow>> SupabaseGameServiceClient::fetchRaiderCamps(HexShardID in) {
    // Both filters must match, so camps that are no longer active are left out. The flag is
    // compared as text.
    RowQuery query{.filters = {RowFilter::equals("shard_id", in.description()), RowFilter::equals("is_active", "true")},
                   .columns = "*"};
    co_return optionalRows(co_await rows_->select(tables::raiderCamps, std::move(query), timeouts_.shardRead));
}

QCoro::Task<std::vector<SupabaseRaiderPatrolRow>> SupabaseGameServiceClient::fetchRaiderPatrols(HexShardID in) {
    RowQuery query = RowQuery::inShard(in);
    co_return optionalRows(co_await rows_->select(tables::raiderPatrols, std::move(query), timeouts_.shardRead));
}

QCoro::Task<SupabaseGameServiceClient::SpawnShardRaiderResult> SupabaseGameServiceClient::spawnShardRaider(
    HexShardID shardID, std::optional<HexCoordinate> origin) {
    Json body = Json::object();
    body["p_shard_id"] = shardID.description();
    // Both origin keys are sent even when there is no origin, then holding JSON null.
    body["p_origin_q"] = origin ? Json(origin->q) : Json(nullptr);
    body["p_origin_r"] = origin ? Json(origin->r) : Json(nullptr);
    const HTTPAnswer answer = co_await rows_->call("spawn_shard_raider", std::move(body), timeouts_.procedure);
    validateHTTPResponse(answer);

    SpawnShardRaiderResult result;
    // With exceptions turned off, a malformed body yields a discarded value instead of a throw.
    // The status has passed by then, so such a body, or one that is not an object, gives a result
    // with its three fields unset.
    const ParsedJson json = ParsedJson::parse(answer.body.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) co_return result;
    const auto success = json.find("success");
    // Only a boolean false is a refusal; a missing "success" or one of another type lets the
    // reading go on.
    if (success != json.end() && success->is_boolean() && !success->get<bool>()) {
        const auto error = json.find("error");
        // This 409 is set here: the HTTP answer itself had a 2xx status.
        throw BackendError(BackendError::supabaseDomain, 409,
                           error != json.end() && error->is_string() ? error->get<std::string>()
                                                                     : "No open Wild hex (2–4 away) for Raiders");
    }
    const auto integer = [&json](const char* key) -> std::optional<std::int64_t> {
        const auto it = json.find(key);
        if (it == json.end()) return std::nullopt;
        // A value that does not decode as an integer counts as absent, so one odd field does not
        // fail a spawn that has taken place.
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
    // Both parts are needed: a q of 2 without an r leaves the coordinate unset, while the id and
    // name are still read.
    const auto q = integer("q");
    const auto r = integer("r");
    // A hex off the grid is no place the raider could stand.
    if (q && r && keyed::isWithin(*q, keyed::kGridCoordinateLimit) && keyed::isWithin(*r, keyed::kGridCoordinateLimit))
        result.coordinate = HexCoordinate{*q, *r};
    result.raiderID = text("raider_id");
    result.raiderName = text("name");
    co_return result;
}

QCoro::Task<void> SupabaseGameServiceClient::tickShardRaiders(HexShardID shardID) {
    Json body = Json::object();
    body["p_shard_id"] = shardID.description();
    // A missing procedure counts as a finished tick; other failed statuses, such as 500, throw.
    validateUnlessMissing(co_await rows_->call("tick_shard_raiders", std::move(body), timeouts_.procedure));
}

QCoro::Task<void> SupabaseGameServiceClient::tickShardStructures(HexShardID shardID, bool force) {
    Json body = Json::object();
    body["p_shard_id"] = shardID.description();
    body["p_force"] = force;
    validateUnlessMissing(co_await rows_->call("tick_shard_structures", std::move(body), timeouts_.procedure));
}

} // namespace tessavo
