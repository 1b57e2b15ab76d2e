/*
 * Maps the world shard, raider camp and raider patrol rows to and from JSON objects with
 * snake_case keys. Each from_json fills a local row and moves it into the target at the very end,
 * so a column that fails to decode leaves the caller's row as it was. Each pair of functions must
 * use the same key names, because a row written by one is read back by the other.
 */
#include "Backend/SupabaseShardRows.h"

#include "Backend/BackendRowCoding.h"

namespace tessavo {

void to_json(Json& j, const SupabaseWorldShardRow& row) {
    j = Json::object();
    keyed::put(j, "shard_id", row.shardId);
    keyed::put(j, "current_turn", row.currentTurn);
    rowcoding::putOptionalDate(j, "last_turn_at", row.lastTurnAt);
}

// Only shard_id is required. A shard without current_turn counts as being on turn 1, the same as
// the struct's default, and last_turn_at may be absent.
void from_json(const ParsedJson& j, SupabaseWorldShardRow& row) {
    using namespace rowcoding;
    SupabaseWorldShardRow out;
    out.shardId = required<std::string>(j, {"shard_id"});
    out.currentTurn = valueOr<std::int64_t>(j, {"current_turn"}, 1);
    out.lastTurnAt = optionalDate(j, {"last_turn_at"});
    row = std::move(out);
}

void to_json(Json& j, const SupabaseRaiderCampRow& row) {
    j = Json::object();
    keyed::put(j, "id", row.id);
    keyed::put(j, "shard_id", row.shardId);
    keyed::put(j, "coord_id", row.coordId);
    keyed::put(j, "q", row.q);
    keyed::put(j, "r", row.r);
    keyed::put(j, "strength_hx", row.strengthHx);
    keyed::putOptional(j, "aggro_target_player_id", row.aggroTargetPlayerId);
    keyed::put(j, "spawned_at_tick", row.spawnedAtTick);
    keyed::put(j, "last_raid_tick", row.lastRaidTick);
    keyed::put(j, "is_active", row.isActive);
}

// The struct's defaults do not stand in for missing columns here: is_active, for instance, must be
// present although the field starts as true. Only the aggro target may be absent.
void from_json(const ParsedJson& j, SupabaseRaiderCampRow& row) {
    using namespace rowcoding;
    SupabaseRaiderCampRow out;
    out.id = required<UUID>(j, {"id"});
    out.shardId = required<std::string>(j, {"shard_id"});
    out.coordId = required<std::string>(j, {"coord_id"});
    // q and r are decoded as keyed::GridCoordinate, not as plain int64 like the strength and the
    // ticks, although all are stored in the same integer type. A new coordinate column should be
    // read the same way.
    out.q = required<keyed::GridCoordinate>(j, {"q"});
    out.r = required<keyed::GridCoordinate>(j, {"r"});
    out.strengthHx = required<std::int64_t>(j, {"strength_hx"});
    out.aggroTargetPlayerId = optional<std::string>(j, {"aggro_target_player_id"});
    out.spawnedAtTick = required<std::int64_t>(j, {"spawned_at_tick"});
    out.lastRaidTick = required<std::int64_t>(j, {"last_raid_tick"});
    out.isActive = required<bool>(j, {"is_active"});
    row = std::move(out);
}

void to_json(Json& j, const SupabaseRaiderPatrolRow& row) {
    j = Json::object();
    keyed::put(j, "id", row.id);
    keyed::put(j, "camp_id", row.campId);
    keyed::put(j, "shard_id", row.shardId);
    keyed::put(j, "q", row.q);
    keyed::put(j, "r", row.r);
    keyed::putOptional(j, "target_q", row.targetQ);
    keyed::putOptional(j, "target_r", row.targetR);
    keyed::put(j, "strength_hx", row.strengthHx);
    keyed::putOptional(j, "target_player_id", row.targetPlayerId);
}

// The patrol's own place, its camp and its strength are required; where it is heading and whom it
// is after are optional.
void from_json(const ParsedJson& j, SupabaseRaiderPatrolRow& row) {
    using namespace rowcoding;
    SupabaseRaiderPatrolRow out;
    out.id = required<UUID>(j, {"id"});
    out.campId = required<UUID>(j, {"camp_id"});
    out.shardId = required<std::string>(j, {"shard_id"});
    out.q = required<keyed::GridCoordinate>(j, {"q"});
    out.r = required<keyed::GridCoordinate>(j, {"r"});
    // The two target columns are read independently, so a row may hold one without the other. Code
    // that needs a target place must check both.
    out.targetQ = optional<keyed::GridCoordinate>(j, {"target_q"});
    out.targetR = optional<keyed::GridCoordinate>(j, {"target_r"});
    out.strengthHx = required<std::int64_t>(j, {"strength_hx"});
    out.targetPlayerId = optional<std::string>(j, {"target_player_id"});
    row = std::move(out);
}

} // namespace tessavo
