/*
 * Converts a hex tile between three forms: the game's HexTile, the backend row and the row's JSON.
 * Writing goes from a tile through the tile constructor to to_json, or to legacyCorePayload for
 * the smaller set of columns. Reading goes through from_json, which fills gaps with defaults, and
 * then toHexTile. Biome, improvement and resource names stay plain text in the row, so a value the
 * game does not know survives a read and is interpreted only in toHexTile.
 */
#include "Backend/SupabaseHexTileRow.h"

#include "Backend/BackendRowCoding.h"
#include "Foundation/Numbers.h"
#include "Foundation/RawEnum.h"

namespace tessavo {

namespace {

// A tier of 0 becomes 1, 7 becomes 3, and 2 stays as it is.
std::int64_t clampedTier(std::int64_t tier) { return clampValue<std::int64_t>(tier, 1, 3); }

} // namespace

// The initializers read the parameters, which hide the fields of the same name. from_json builds
// its row here, so a stored tier of 5 is read as 3.
SupabaseHexTileRow::SupabaseHexTileRow(std::string coordId, std::int64_t q, std::int64_t r, std::string shardId,
                                       std::optional<std::string> ownerId, std::int64_t hx, std::string biome,
                                       std::optional<std::string> improvement, std::int64_t structureTier,
                                       std::int64_t attackLevel, std::int64_t defenseLevel,
                                       std::map<std::string, std::int64_t> naturalResources, bool isHomeBase,
                                       std::int64_t starterShieldTurns, std::int64_t lastActiveTurn,
                                       std::optional<TileTrapState> trap, std::optional<std::string> siphonDirection,
                                       std::optional<Date> updatedAt)
    : coordId(std::move(coordId)), q(q), r(r), shardId(std::move(shardId)), ownerId(std::move(ownerId)), hx(hx),
      biome(std::move(biome)), improvement(std::move(improvement)), structureTier(clampedTier(structureTier)),
      attackLevel(attackLevel), defenseLevel(defenseLevel), naturalResources(std::move(naturalResources)),
      isHomeBase(isHomeBase), starterShieldTurns(starterShieldTurns), lastActiveTurn(lastActiveTurn),
      trap(std::move(trap)), siphonDirection(std::move(siphonDirection)), updatedAt(updatedAt) {}

// The row's lastActiveTurn is filled from the tile's lastTendedTurn. naturalResources is missing
// from the initializers because it starts empty and the body fills it.
SupabaseHexTileRow::SupabaseHexTileRow(const HexTile& tile, std::optional<HexShardID> shardID, Date updatedAt)
    : coordId(coordinateKey(tile.coordinate.q, tile.coordinate.r)), q(tile.coordinate.q), r(tile.coordinate.r),
      shardId((shardID ? *shardID : tile.coordinate.shardID()).description()), ownerId(tile.ownership.ownerID()),
      hx(tile.hx), biome(std::string(rawValue(tile.biome))),
      improvement(tile.improvement ? std::optional(std::string(rawValue(*tile.improvement))) : std::nullopt),
      structureTier(clampedTier(tile.structureTier)), attackLevel(tile.attackLevel), defenseLevel(tile.defenseLevel),
      isHomeBase(tile.isHomeBase), starterShieldTurns(tile.starterShieldTurns), lastActiveTurn(tile.lastTendedTurn),
      trap(tile.trap), siphonDirection(tile.siphonPreferredDirection), updatedAt(updatedAt) {
    // Amounts of 4, 0 and -2 store only the 4. If nothing is left the map stays empty, which
    // toHexTile takes as missing data.
    for (const auto& [type, amount] : tile.naturalResources.amounts)
        if (amount >= 1) naturalResources[std::string(rawValue(type))] = amount;
}

// Signs are kept, so q = -2 and r = 5 give "-2:5". The tile constructor and from_json share this
// function, so both produce the same key for a tile.
std::string SupabaseHexTileRow::coordinateKey(std::int64_t q, std::int64_t r) {
    return std::to_string(q) + ":" + std::to_string(r);
}

HexTile SupabaseHexTileRow::toHexTile() const {
    const HexCoordinate coordinate{q, r};
    // An unknown biome becomes grassland in the tile only; the row keeps its text.
    const TerrainBiome terrain = fromRawValue<TerrainBiome>(biome).value_or(TerrainBiome::grassland);
    ResourceBundle resources;
    // Unknown resource names and amounts below 1 are skipped without failing the row.
    for (const auto& [name, amount] : naturalResources)
        if (const auto type = fromRawValue<ResourceType>(name); type && amount >= 1) resources.set(*type, amount);
    // An empty bundle counts as missing data, whether the map was empty or held only unknown names
    // or zero amounts. Only the resources of the generated tile are used. The terrain passed in is
    // the one after the fallback above.
    if (resources.isEmpty())
        resources = HexTile::generateWildTile(coordinate, terrain, coordinate).naturalResources;
    const TileOwnership ownership = ownerId ? TileOwnership::owned(*ownerId) : TileOwnership::wild();
    // The arguments are positional and many neighbours are integers, so a swapped pair would still
    // compile. The tier is clamped again because the field is public and can change after
    // construction. The literal arguments stand where the row has no field, so what a tile held
    // there is lost on a trip through a row.
    return HexTile(coordinate, ownership, terrain, resources, hx, attackLevel, defenseLevel,
                   improvement ? fromLegacyRawValue(*improvement) : std::nullopt, clampedTier(structureTier),
                   isHomeBase, {}, starterShieldTurns, ownerId ? 1.0 : 0.0, false, lastActiveTurn, 0, std::nullopt,
                   trap, siphonDirection);
}

// Tier, attack, defense, resources, last active turn, trap and siphon direction are not part of
// this payload.
Json SupabaseHexTileRow::legacyCorePayload(Date now) const {
    Json j = Json::object();
    j["coord_id"] = coordId;
    j["q"] = q;
    j["r"] = r;
    j["shard_id"] = shardId;
    j["hx"] = hx;
    j["biome"] = biome;
    j["is_home_base"] = isHomeBase;
    j["starter_shield_turns"] = starterShieldTurns;
    j["updated_at"] = rowcoding::dateText(updatedAt.value_or(now));
    // A missing owner or improvement is written as null, so the payload has the same keys for
    // every row.
    j["owner_id"] = ownerId ? Json(*ownerId) : Json(nullptr);
    j["improvement"] = improvement ? Json(*improvement) : Json(nullptr);
    return j;
}

// Each key is also the first spelling from_json looks for, so a renamed column has to change in
// both functions.
void to_json(Json& j, const SupabaseHexTileRow& row) {
    j = Json::object();
    keyed::put(j, "coord_id", row.coordId);
    keyed::put(j, "q", row.q);
    keyed::put(j, "r", row.r);
    keyed::put(j, "shard_id", row.shardId);
    keyed::putOptional(j, "owner_id", row.ownerId);
    keyed::put(j, "hx", row.hx);
    keyed::put(j, "biome", row.biome);
    keyed::putOptional(j, "improvement", row.improvement);
    keyed::put(j, "structure_tier", row.structureTier);
    keyed::put(j, "attack_level", row.attackLevel);
    keyed::put(j, "defense_level", row.defenseLevel);
    keyed::put(j, "natural_resources", row.naturalResources);
    keyed::put(j, "is_home_base", row.isHomeBase);
    keyed::put(j, "starter_shield_turns", row.starterShieldTurns);
    keyed::put(j, "last_active_turn", row.lastActiveTurn);
    keyed::putOptional(j, "trap_json", row.trap);
    keyed::putOptional(j, "siphon_direction", row.siphonDirection);
    rowcoding::putOptionalDate(j, "updated_at", row.updatedAt);
}

void from_json(const ParsedJson& j, SupabaseHexTileRow& row) {
    using namespace rowcoding;
    // The coordinates are read first and have no default, because the fallback key and shard are
    // computed from them.
    const std::int64_t q = required<keyed::GridCoordinate>(j, {"q"});
    const std::int64_t r = required<keyed::GridCoordinate>(j, {"r"});
    // The defaults are worked out only for a row that lacks the column.
    auto coordId = optional<std::string>(j, {"coord_id", "coordId"});
    // A key that is present is kept as stored, without comparing it with q and r. toHexTile places
    // the tile by q and r alone.
    if (!coordId) coordId = SupabaseHexTileRow::coordinateKey(q, r);
    auto shardId = optional<std::string>(j, {"shard_id", "shardId"});
    if (!shardId) shardId = HexCoordinate{q, r}.shardID().description();
    // The row is assigned only after every column has been read, so a decoding error leaves it
    // unchanged. The defaults repeat those of the struct's fields and should change together with
    // them.
    row = SupabaseHexTileRow(
        std::move(*coordId), q, r, std::move(*shardId),
        optional<std::string>(j, {"owner_id", "ownerId"}), valueOr<std::int64_t>(j, {"hx"}, 1),
        valueOr<std::string>(j, {"biome"}, "Grasslands"), optional<std::string>(j, {"improvement"}),
        valueOr<keyed::AnyInteger>(j, {"structure_tier", "structureTier"}, 1),
        valueOr<std::int64_t>(j, {"attack_level", "attackLevel"}, 0),
        valueOr<std::int64_t>(j, {"defense_level", "defenseLevel"}, 0),
        valueOr<std::map<std::string, std::int64_t>>(j, {"natural_resources", "naturalResources"}, {}),
        valueOr<bool>(j, {"is_home_base", "isHomeBase"}, false),
        valueOr<std::int64_t>(j, {"starter_shield_turns", "starterShieldTurns"}, 0),
        valueOr<std::int64_t>(j, {"last_active_turn", "lastActiveTurn"}, 1),
        optional<TileTrapState>(j, {"trap_json", "trap"}), optional<std::string>(j, {"siphon_direction", "siphonDirection"}),
        optionalDate(j, {"updated_at", "updatedAt"}));
}

} // namespace tessavo
