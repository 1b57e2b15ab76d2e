/*
 * Pins down the deterministic generation of wild tiles: a coordinate is hashed, and the hash
 * decides the biome, unless one is passed in, and the resource amounts. Fixed tables tie
 * coordinates to hashes and finished tiles, while hand-built hashes go straight to the resource
 * roll to reach its boundaries. The last test changes the biome of existing tiles and expects
 * resources to follow the same rolls. The tests share no state, so their order does not matter.
 */
#include "Models/HexTile.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using B = TerrainBiome;

TEST(WildTileGenerationTest, ReproducesTheReferenceTiles) {
    struct Case {
        HexCoordinate at;
        std::uint64_t hash;
        TerrainBiome biome;
        ResourceBundle resources; // wood, stone, water
        const char* summary;
    };
    const Case cases[] = {
        {{0, 0}, 0ull, B::forestAndJungle, ResourceBundle(1, 0, 0), "🪵1"},
        {{1, 0}, 865981886553899137ull, B::lakeAndRiver, ResourceBundle(0, 0, 2), "💧2"},
        {{0, 1}, 11638620882675624784ull, B::cobblestone, ResourceBundle(0, 1, 0), "🪨1"},
        {{-1, 0}, 1587553716563341940ull, B::forestAndJungle, ResourceBundle(2, 0, 0), "🪵2"},
        {{5, -3}, 13479799901871060258ull, B::swamp, ResourceBundle(1, 0, 0), "🪵1"},
        {{-7, 12}, 2232681842825101889ull, B::swamp, ResourceBundle(0, 0, 1), "💧1"},
        {{-20, -20}, 34552052696022908ull, B::swamp, ResourceBundle(1, 0, 1), "🪵1 💧1"},
        {{-20, -5}, 3596678752655952743ull, B::beach, ResourceBundle(0, 1, 1), "💧1 🪨1"},
        {{-20, 3}, 3774714040628509107ull, B::beach, ResourceBundle(0, 3, 0), "🪨3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.description());
        // Checked before the tile so that a failure shows whether the hash itself moved or only
        // the rules that read it.
        EXPECT_EQ(HexTile::wildTileHash(c.at), c.hash);
        const auto tile = HexTile::generateWildTile(c.at);
        EXPECT_EQ(tile.biome, c.biome);
        EXPECT_EQ(tile.naturalResources, c.resources);
        // The text has its own order: ResourceBundle(0, 1, 1) reads water before stone although
        // stone is the earlier argument, and zero amounts are left out.
        EXPECT_EQ(tile.naturalResources.summaryText(), c.summary);
        // A second call must give an equal tile, so generation may not depend on a random source
        // or on earlier calls.
        EXPECT_EQ(tile, HexTile::generateWildTile(c.at));
    }
}

TEST(WildTileGenerationTest, WildTileCarriesNothingElse) {
    const auto tile = HexTile::generateWildTile({-20, -5});
    HexTile expected({-20, -5}, TileOwnership::wild(), B::beach, ResourceBundle(0, 1, 1));
    EXPECT_EQ(tile, expected);
    // The equality above would still hold if both tiles took the same wrong default, so the
    // defaults are also checked against literal values.
    EXPECT_EQ(tile.hx, 0);
    EXPECT_EQ(tile.structureTier, 1);
    EXPECT_EQ(tile.walkProgress, 0.0);
    EXPECT_FALSE(tile.improvement || tile.landmark || tile.trap || tile.siphonPreferredDirection);
    EXPECT_TRUE(tile.discoveredByPlayerIDs.empty());
    EXPECT_EQ(tile.displayTitle(), "Wild Beach");
}

TEST(WildTileGenerationTest, PreferredBiomeAndSeedCoordinate) {
    // The primary is water 1, then the second roll (p = 0) draws water again.
    EXPECT_EQ(HexTile::generateWildTile({0, 0}, B::beach).naturalResources, ResourceBundle(0, 0, 2));

    // The third argument replaces the coordinate only as hash input: the tile stays at (3, 3) but
    // gets the biome and resources of (1, 0).
    const auto seeded = HexTile::generateWildTile({3, 3}, std::nullopt, HexCoordinate{1, 0});
    const auto reference = HexTile::generateWildTile({1, 0});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(seeded.coordinate, (HexCoordinate{3, 3}));
    EXPECT_EQ(seeded.biome, reference.biome);
    EXPECT_EQ(seeded.naturalResources, reference.naturalResources);
}

TEST(WildTileGenerationTest, ResourceRollsByHashBits) {
    struct Case {
        TerrainBiome biome;
        std::uint64_t hash;
        ResourceBundle expected;
    };
    // Bit 8 picks the primary of two candidates, bit 16 doubles it, (h >> 24) mod 100 is the roll for a
    // second resource and bit 32 picks it; bit 32 also counts as 256 in the roll.
    constexpr std::uint64_t doubled = 0x10000, primary1 = 1ull << 8, second1 = 1ull << 32;
    // The 64-bit parameter keeps the shift from overflowing. Values up to 255 stay below bit 32; a
    // larger one would also set the bit that picks the second resource.
    auto roll = [](std::uint64_t byte) { return byte << 24; };
    const Case cases[] = {
        {B::desert, doubled | roll(34) | second1, ResourceBundle(0, 2, 0)},     // one candidate: no second roll
        {B::beach, roll(35), ResourceBundle(0, 0, 1)},                          // p = 35: no second roll
        {B::beach, roll(34), ResourceBundle(0, 0, 2)},                          // p = 34: water again
        {B::beach, roll(79) | second1, ResourceBundle(0, 0, 1)},                // p = 335 mod 100 = 35
        {B::beach, roll(78) | second1, ResourceBundle(0, 1, 1)},                // p = 34: stone added
        {B::beach, doubled | primary1 | roll(44) | second1, ResourceBundle(0, 3, 0)}, // stone 2, then stone
        {B::swamp, primary1 | roll(0), ResourceBundle(1, 0, 1)},                // wood, then water
        {B::swamp, primary1 | roll(199), ResourceBundle(1, 0, 0)},              // p = 99
        {B::swamp, primary1 | roll(134), ResourceBundle(1, 0, 1)},              // p = 34
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hash);
        EXPECT_EQ(HexTile::generateResources(c.biome, c.hash), c.expected);
    }
}

TEST(WildTileGenerationTest, SingleResourceBiomesYieldOneType) {
    for (std::int64_t q = -40; q <= 40; q += 3)
        for (std::int64_t r = -40; r <= 40; r += 5)
            for (const auto biome : {B::forestAndJungle, B::lakeAndRiver, B::cobblestone, B::grassland, B::desert}) {
                const auto tile = HexTile::generateWildTile({q, r}, biome);
                // This must be an ASSERT: it leaves the test on an empty map, before begin() is
                // dereferenced below.
                ASSERT_EQ(tile.naturalResources.amounts.size(), 1u);
                EXPECT_EQ(tile.naturalResources.amounts.begin()->first, possibleResources(biome).front());
            }
}

TEST(WildTileGenerationTest, ApplyClassifiedBiome) {
    auto tile = HexTile::generateWildTile({-20, -5});
    const auto fresh = tile;
    tile.applyClassifiedBiome(tile.biome);
    EXPECT_EQ(tile, fresh);

    auto origin = HexTile::generateWildTile({0, 0});
    // The hash of (0, 0) is 0, so desert yields a single, undoubled stone. It replaces the old
    // wood 1; adding to it would give (1, 1, 0).
    origin.applyClassifiedBiome(B::desert);
    auto expected = HexTile::generateWildTile({0, 0});
    expected.biome = B::desert;
    expected.naturalResources = ResourceBundle(0, 1, 0);
    EXPECT_EQ(origin, expected);

    // Owned tiles keep everything but biome and resources; the seed replaces the tile's own coordinate.
    HexTile owned({7, 7}, TileOwnership::owned("p1"), B::grassland, ResourceBundle(9, 9, 9), 5, 1, 2,
                  RegionalImprovement::market, 2);
    auto reclassified = owned;
    // The seed's hash gives beach 3 stone, as in the reference table: a doubled primary of 2 plus
    // 1 from the second roll.
    reclassified.applyClassifiedBiome(B::beach, HexCoordinate{-20, 3});
    EXPECT_EQ(reclassified.biome, B::beach);
    EXPECT_EQ(reclassified.naturalResources, ResourceBundle(0, 3, 0));
    // With the two changed fields put back, one comparison with the untouched copy covers the
    // remaining fields that equality looks at.
    reclassified.biome = owned.biome;
    reclassified.naturalResources = owned.naturalResources;
    EXPECT_EQ(reclassified, owned);
}

} // namespace
} // namespace tessavo
