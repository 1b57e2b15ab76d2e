#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Models/HexShardID.h"
#include "Models/HexTile.h"
#include "Models/TacticalWeapons.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tessavo {

// One row of the backend table "hex_tiles", read leniently (snake_case or older camelCase keys, defaults for
// missing columns) and written with snake_case keys.
struct SupabaseHexTileRow {
    std::string coordId;  // "<q>:<r>", with a colon
    std::int64_t q = 0;
    std::int64_t r = 0;
    std::string shardId;
    std::optional<std::string> ownerId;
    std::int64_t hx = 1;
    std::string biome = "Grasslands";
    std::optional<std::string> improvement;
    std::int64_t structureTier = 1;  // 1 ... 3
    std::int64_t attackLevel = 0;
    std::int64_t defenseLevel = 0;
    std::map<std::string, std::int64_t> naturalResources;
    bool isHomeBase = false;
    std::int64_t starterShieldTurns = 0;
    std::int64_t lastActiveTurn = 1;
    std::optional<TileTrapState> trap;
    std::optional<std::string> siphonDirection;
    std::optional<Date> updatedAt;

    SupabaseHexTileRow() = default;
    // Stores every field as given, except the tier, which is clamped to 1 ... 3.
    SupabaseHexTileRow(std::string coordId, std::int64_t q, std::int64_t r, std::string shardId,
                       std::optional<std::string> ownerId, std::int64_t hx, std::string biome,
                       std::optional<std::string> improvement, std::int64_t structureTier, std::int64_t attackLevel,
                       std::int64_t defenseLevel, std::map<std::string, std::int64_t> naturalResources,
                       bool isHomeBase, std::int64_t starterShieldTurns, std::int64_t lastActiveTurn,
                       std::optional<TileTrapState> trap, std::optional<std::string> siphonDirection,
                       std::optional<Date> updatedAt);
    // The row of a model tile, in the given shard or else the one holding the tile, written at `updatedAt`.
    SupabaseHexTileRow(const HexTile& tile, std::optional<HexShardID> shardID, Date updatedAt);

    const std::string& id() const { return coordId; }
    static std::string coordinateKey(std::int64_t q, std::int64_t r);

    HexTile toHexTile() const;
    // The eleven columns every version of the table has; `now` stands in for a missing updatedAt.
    Json legacyCorePayload(Date now) const;

    bool operator==(const SupabaseHexTileRow&) const = default;
};

void to_json(Json& j, const SupabaseHexTileRow& row);
void from_json(const ParsedJson& j, SupabaseHexTileRow& row);

} // namespace tessavo
