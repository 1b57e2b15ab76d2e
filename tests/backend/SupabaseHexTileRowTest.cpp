/*
 * Checks the row form of a hex tile in both directions: from JSON to a row and back, from a row to
 * a model tile, and from a model tile to a row. Decoding is lenient about absent keys but strict
 * about values of the wrong type, while conversion to a model tile replaces names it does not
 * know. Most tests start from a shared builder and change just the part under test. The last one
 * covers the reduced payload for the older set of columns.
 */
#include "Backend/SupabaseHexTileRow.h"

#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

SupabaseHexTileRow decodeTile(const std::string& json) { return keyed::decodeValue<SupabaseHexTileRow>(Json::parse(json)); }

// Strength 4, tier 2, levels 1 and last active turn 3 all differ from the decoding defaults (1, 1,
// 0 and 1), so a value lost on the way shows up.
SupabaseHexTileRow rowAt(std::int64_t q, std::int64_t r, std::map<std::string, std::int64_t> resources = {},
                         std::string biome = "Grasslands", std::optional<std::string> improvement = std::nullopt,
                         std::optional<std::string> owner = std::nullopt) {
    return SupabaseHexTileRow(SupabaseHexTileRow::coordinateKey(q, r), q, r, "shard:0:0", owner, 4, biome,
                              improvement, 2, 1, 1, resources, false, 0, 3, std::nullopt, std::nullopt, std::nullopt);
}

TEST(SupabaseHexTileRowTest, AMinimalObjectTakesEveryDefault) {
    const auto row = decodeTile(R"({"q":3,"r":-2})");
    // The key "3:-2" and the shard are worked out from q and r; the rest are fixed defaults. Only
    // the coordinate cannot be filled in, so leaving out r throws.
    EXPECT_EQ(row, SupabaseHexTileRow("3:-2", 3, -2, "shard:0:0", std::nullopt, 1, "Grasslands", std::nullopt, 1, 0, 0,
                                      {}, false, 0, 1, std::nullopt, std::nullopt, std::nullopt));
    // The shard is derived for each axis with its sign: q 40 falls in shard 1 and r -33 in shard
    // -1.
    EXPECT_EQ(decodeTile(R"({"q":40,"r":-33})").shardId, "shard:1:-1");
    EXPECT_THROW(decodeTile(R"({"q":3})"), DecodingError);
}

TEST(SupabaseHexTileRowTest, SnakeKeysWinAndCamelKeysStandInForMissingOrNull) {
    EXPECT_EQ(decodeTile(R"({"q":1,"r":2,"coord_id":null,"coordId":"legacy"})").coordId, "legacy");
    EXPECT_EQ(decodeTile(R"({"q":1,"r":2,"coord_id":"new","coordId":"legacy"})").coordId, "new");
    EXPECT_EQ(decodeTile(R"({"q":1,"r":2,"ownerId":"p","isHomeBase":true,"lastActiveTurn":9})").ownerId, "p");
    // A present value of the wrong type is an error; the default stands in just for a missing or
    // null one. The same goes for a trap that is not an object and for 30 February, a date that
    // does not exist.
    EXPECT_THROW(decodeTile(R"({"q":1,"r":2,"coord_id":5})"), DecodingError);
    EXPECT_THROW(decodeTile(R"({"q":1,"r":2,"trap_json":"armed"})"), DecodingError);
    EXPECT_THROW(decodeTile(R"({"q":1,"r":2,"updated_at":"2024-02-30 00:00:00+00"})"), DecodingError);
}

TEST(SupabaseHexTileRowTest, TheTierIsClampedWhenReadAndWhenBuilt) {
    // Tiers are kept within 1 to 3: 7 becomes 3, while 0 and -4 become 1.
    const std::pair<int, int> cases[] = {{7, 3}, {0, 1}, {-4, 1}, {2, 2}};
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(decodeTile(R"({"q":0,"r":0,"structure_tier":)" + std::to_string(stored) + "}").structureTier, expected);
    auto built = rowAt(0, 0);
    // Building with tier 9 stores 3, so the JSON written from the row is in range too.
    built = SupabaseHexTileRow(built.coordId, 0, 0, built.shardId, {}, 1, "Grasslands", {}, 9, 0, 0, {}, false, 0, 1,
                               {}, {}, {});
    EXPECT_EQ(built.structureTier, 3);
    EXPECT_EQ(Json(built).at("structure_tier"), 3);
}

TEST(SupabaseHexTileRowTest, WritesSnakeKeysInOrderLeavingOutAbsentOptionals) {
    // The exact text fixes the key order. Owner, improvement, trap, direction and update time are
    // unset, so their keys are left out instead of written as null.
    EXPECT_EQ(Json(rowAt(1, 2, {{"Wood", 2}})).dump(),
              R"({"coord_id":"1:2","q":1,"r":2,"shard_id":"shard:0:0","hx":4,"biome":"Grasslands",)"
              R"("structure_tier":2,"attack_level":1,"defense_level":1,"natural_resources":{"Wood":2},)"
              R"("is_home_base":false,"starter_shield_turns":0,"last_active_turn":3})");
    const SupabaseHexTileRow full("1:2", 1, 2, "shard:0:0", "p", 4, "Beaches", "Market", 2, 1, 1, {}, true, 2, 3,
                                  TileTrapState{TileTrapKind::mine, "p", 3, 7}, "NE", Date(736259696.0));
    const Json written = full;
    EXPECT_EQ(written.at("updated_at"), "2024-05-01T12:34:56Z");
    EXPECT_TRUE(written.at("trap_json").is_object());
    // Every optional is set in this row, so the round trip would reveal a field that is written
    // but not read back.
    EXPECT_EQ(decodeTile(written.dump()), full);
}

TEST(SupabaseHexTileRowTest, ToHexTileMapsNamesAndFallsBackToGeneratedResources) {
    const HexCoordinate at{7, -3};
    const auto generated = HexTile::generateWildTile(at, TerrainBiome::grassland, at).naturalResources;
    // Resource names are case-sensitive: "wood" is not recognised, so the tile gets the same
    // resources as a generated one. One known name is enough to prevent that, even with amount 0,
    // and names not listed then count as 0.
    EXPECT_EQ(rowAt(7, -3, {{"wood", 5}}).toHexTile().naturalResources, generated);
    EXPECT_EQ(rowAt(7, -3, {{"Wood", 0}, {"Stone", 2}}).toHexTile().naturalResources, ResourceBundle(0, 2, 0));
    EXPECT_EQ(rowAt(0, 0, {}, "Grassland").toHexTile().biome, TerrainBiome::grassland);
    // An unknown biome name falls back to grassland, and the lower-case "beaches" is unknown.
    EXPECT_EQ(rowAt(0, 0, {}, "beaches").toHexTile().biome, TerrainBiome::grassland);
    EXPECT_EQ(rowAt(0, 0, {}, "Beaches").toHexTile().biome, TerrainBiome::beach);
    // "Windmill" is read as a market, whereas "Watchtower" gives no improvement at all.
    EXPECT_EQ(rowAt(0, 0, {}, "Grasslands", "Windmill").toHexTile().improvement, RegionalImprovement::market);
    EXPECT_EQ(rowAt(0, 0, {}, "Grasslands", "Watchtower").toHexTile().improvement, std::nullopt);

    const auto owned = rowAt(1, 1, {{"Water", 3}}, "Swamps", std::nullopt, std::string()).toHexTile();
    EXPECT_EQ(owned.ownership, TileOwnership::owned(""));
    // Walk progress is not stored in the row; it follows from ownership, 1.0 for an owned tile and
    // 0.0 for a wild one.
    EXPECT_EQ(owned.walkProgress, 1.0);
    EXPECT_EQ(owned.hx, 4);
    EXPECT_EQ(owned.structureTier, 2);
    EXPECT_EQ(owned.lastTendedTurn, 3);
    const auto wild = rowAt(1, 1, {{"Water", 3}}).toHexTile();
    EXPECT_TRUE(wild.ownership.isWild());
    EXPECT_EQ(wild.walkProgress, 0.0);
}

TEST(SupabaseHexTileRowTest, BuiltFromAModelTile) {
    HexTile tile(HexCoordinate{40, -33}, TileOwnership::owned("p"), TerrainBiome::desert, ResourceBundle(2, 0, 1), 6);
    tile.structureTier = 2;
    tile.lastTendedTurn = 12;
    tile.siphonPreferredDirection = "SW";
    const SupabaseHexTileRow row(tile, std::nullopt, Date(5));
    // With no shard given, it is derived from the coordinate. Stone is 0 and is left out of the
    // resource map, and the last tended turn becomes the last active turn.
    EXPECT_EQ(row, SupabaseHexTileRow("40:-33", 40, -33, "shard:1:-1", "p", 6, "Deserts", std::nullopt, 2, 0, 0,
                                      {{"Wood", 2}, {"Water", 1}}, false, 0, 12, std::nullopt, "SW", Date(5)));
    // A shard passed in wins over the derived one, even where the two differ.
    EXPECT_EQ(SupabaseHexTileRow(tile, HexShardID{4, 4}, Date(5)).shardId, "shard:4:4");
}

TEST(SupabaseHexTileRowTest, TheLegacyPayloadHasElevenColumns) {
    // Owner and improvement are written as explicit nulls here, unlike in the normal JSON form.
    // Tier, levels, resources and last active turn are not sent at all. The row has no update
    // time, so the date passed in is used.
    const Json legacy = rowAt(1, 2, {{"Wood", 2}}).legacyCorePayload(Date(736259696.0));
    EXPECT_EQ(legacy, Json::parse(R"({"coord_id":"1:2","q":1,"r":2,"shard_id":"shard:0:0","hx":4,"biome":"Grasslands",
        "is_home_base":false,"starter_shield_turns":0,"updated_at":"2024-05-01T12:34:56Z","owner_id":null,
        "improvement":null})"));
    auto row = rowAt(1, 2, {}, "Grasslands", "Beam", "p");
    // A time already set on the row wins over the date passed in; 0 seconds is the start of 2001
    // and counts as set.
    row.updatedAt = Date(0);
    const Json owned = row.legacyCorePayload(Date(736259696.0));
    EXPECT_EQ(owned.at("owner_id"), "p");
    EXPECT_EQ(owned.at("improvement"), "Beam");
    EXPECT_EQ(owned.at("updated_at"), "2001-01-01T00:00:00Z");
}

} // namespace
