/*
 * Plain value types for shards, raider camps and raider patrols, compared field by field, with the
 * JSON conversions declared beside them. Absent values are kept as empty optionals rather than as
 * special numbers.
 */
#pragma once

// Rows of the backend tables "world_shards", "raider_camps" and "raider_patrols".

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/UUID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

// The server's turn bookkeeping of one shard.
struct SupabaseWorldShardRow {
    std::string shardId;
    // Turns count from 1; from_json uses the same value when the column is missing.
    std::int64_t currentTurn = 1;
    std::optional<Date> lastTurnAt;

    // The shard's text key doubles as the row's identity; there is no separate UUID as in the
    // other two rows.
    const std::string& id() const { return shardId; }
    bool operator==(const SupabaseWorldShardRow&) const = default;
};

// Every column required except the aggro target.
struct SupabaseRaiderCampRow {
    UUID id;
    std::string shardId;
    std::string coordId;
    std::int64_t q = 0;
    std::int64_t r = 0;
    std::int64_t strengthHx = 0;
    std::optional<std::string> aggroTargetPlayerId;
    std::int64_t spawnedAtTick = 0;
    std::int64_t lastRaidTick = 0;
    // Applies to rows built in code; a row read from JSON must state it.
    bool isActive = true;

    bool operator==(const SupabaseRaiderCampRow&) const = default;
};

struct SupabaseRaiderPatrolRow {
    UUID id;
    UUID campId;
    std::string shardId;
    std::int64_t q = 0;
    std::int64_t r = 0;
    // Both are needed for a target place, since 0 is a valid coordinate and cannot mean "none".
    std::optional<std::int64_t> targetQ;
    std::optional<std::int64_t> targetR;
    std::int64_t strengthHx = 0;
    std::optional<std::string> targetPlayerId;

    bool operator==(const SupabaseRaiderPatrolRow&) const = default;
};

// These must stay in the namespace of the row types, where the JSON library finds them by
// argument-dependent lookup.
void to_json(Json& j, const SupabaseWorldShardRow& row);
void from_json(const ParsedJson& j, SupabaseWorldShardRow& row);
void to_json(Json& j, const SupabaseRaiderCampRow& row);
void from_json(const ParsedJson& j, SupabaseRaiderCampRow& row);
void to_json(Json& j, const SupabaseRaiderPatrolRow& row);
void from_json(const ParsedJson& j, SupabaseRaiderPatrolRow& row);

} // namespace tessavo
