/*
 * Checks how a biome and a hex coordinate become a repeatable set of decorative props. The
 * coordinate alone yields a 64-bit seed, the seed fixes the number of slots and their placement,
 * and the biome, together with the seed's parity, decides the kind of prop. Expected seeds and
 * slots are written out as literals, so a change in the mixing or in the order of arithmetic shows
 * up here. The last test covers the JSON form.
 */
#include "Foundation/Keyed.h"
#include "Models/BiomePropProfile.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using K = BiomePropKind;

// Reals computed in the profile's own operation order, so the comparison is exact.
BiomePropSlot slot(std::int64_t vertex, std::uint64_t edgeRemainder, K kind, std::uint64_t scaleRemainder,
                   double rotation) {
    // Remainders are hundredths: an edge remainder of 11 gives 0.11 * 0.4 = 0.044 and a scale
    // remainder of 29 gives 0.29 + 0.8 = 1.09. Regrouping the arithmetic could change the last bit
    // and break the exact comparison.
    return {vertex, static_cast<double>(edgeRemainder) / 100.0 * 0.4, kind,
            static_cast<double>(scaleRemainder) / 100.0 + 0.8, rotation};
}

TEST(HexBiomeProfileTest, ReproducesTheReferenceProfiles) {
    struct Case {
        HexCoordinate at;
        TerrainBiome biome;
        std::uint64_t seed;
        std::vector<BiomePropSlot> slots;
    };
    // The origin has seed 0, so both its slots are all zeros apart from the kind. An even seed
    // gives two slots and an odd one three, as the last two rows show.
    const Case cases[] = {
        {{0, 0}, TerrainBiome::forestAndJungle, 0,
         {slot(0, 0, K::pineTree, 0, 0), slot(0, 0, K::pineTree, 0, 0)}},
        {{1, 0}, TerrainBiome::forestAndJungle, 16810910109777637952ull,
         {slot(2, 11, K::pineTree, 29, 204), slot(5, 29, K::pineTree, 20, 61)}},
        {{0, 1}, TerrainBiome::grassland, 16294208416658607535ull,
         {slot(4, 32, K::flowerPatch, 17, 51), slot(2, 37, K::flowerPatch, 15, 153),
          slot(1, 55, K::flowerPatch, 19, 96)}},
        {{3, 3}, TerrainBiome::lakeAndRiver, 14001898070989809329ull,
         {slot(1, 26, K::waterReeds, 1, 222), slot(2, 21, K::waterReeds, 3, 220),
          slot(3, 43, K::waterReeds, 33, 12)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.description());
        const HexBiomeProfile profile(c.biome, c.at);
        EXPECT_EQ(profile.seed, c.seed);
        EXPECT_EQ(profile.biome, c.biome);
        EXPECT_EQ(profile.propSlots, c.slots);
        // Building the profile again from the same input must give an equal one, since nothing
        // random enters.
        EXPECT_EQ(profile, HexBiomeProfile(c.biome, c.at));
    }
    // The decimal figures a reader sees.
    const HexBiomeProfile sample(TerrainBiome::forestAndJungle, {1, 0});
    EXPECT_DOUBLE_EQ(sample.propSlots[0].edgeFraction, 0.044);
    EXPECT_DOUBLE_EQ(sample.propSlots[0].scale, 1.09);
    EXPECT_DOUBLE_EQ(sample.propSlots[1].edgeFraction, 0.116);
    EXPECT_DOUBLE_EQ(sample.propSlots[1].scale, 1.00);
}

TEST(HexBiomeProfileTest, NegativeCoordinatesMixTheirTwosComplementBits) {
    const HexCoordinate at{-5, -9};
    // The casts wrap modulo 2^64, so -5 becomes 2^64 - 5, and the unsigned products below wrap as
    // well. With signed arithmetic such overflow would be undefined.
    const std::uint64_t q = static_cast<std::uint64_t>(at.q), r = static_cast<std::uint64_t>(at.r);
    std::uint64_t x = (q * 0x517cc1b727220a95ull) ^ (r * 0x9e3779b97f4a7c15ull);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    x ^= x >> 31;
    EXPECT_EQ(HexBiomeProfile::seedFor(at), x);
}

TEST(HexBiomeProfileTest, BiomeChoosesTheKindOnly) {
    // Each pair lists the kind for an even seed, then for an odd seed. Some biomes use the same
    // kind for both.
    const std::pair<TerrainBiome, std::pair<K, K>> kinds[] = {
        {TerrainBiome::forestAndJungle, {K::pineTree, K::deciduousTree}},
        {TerrainBiome::lakeAndRiver, {K::waterReeds, K::waterReeds}},
        {TerrainBiome::cobblestone, {K::stoneBoulders, K::stoneBoulders}},
        {TerrainBiome::beach, {K::palmTree, K::palmTree}},
        {TerrainBiome::swamp, {K::waterReeds, K::waterReeds}},
        {TerrainBiome::grassland, {K::deciduousTree, K::flowerPatch}},
        {TerrainBiome::desert, {K::desertMesa, K::desertMesa}},
    };
    // The names refer to the parity of the seed, not of the coordinates: the seeds listed earlier
    // for these hexes end in 2 and 5.
    const HexCoordinate even{1, 0}, odd{0, 1};
    for (const auto& [biome, expected] : kinds) {
        SCOPED_TRACE(rawValue(biome));
        for (const auto& [at, kind] : {std::pair{even, expected.first}, std::pair{odd, expected.second}}) {
            const HexBiomeProfile profile(biome, at);
            const HexBiomeProfile reference(TerrainBiome::lakeAndRiver, at);
            ASSERT_EQ(profile.propSlots.size(), reference.propSlots.size());
            for (std::size_t i = 0; i < profile.propSlots.size(); ++i) {
                auto moved = profile.propSlots[i];
                EXPECT_EQ(moved.kind, kind);
                // The reference biome uses reeds for either parity. Giving the copy that kind lets
                // one whole-slot comparison prove that every other field is independent of the
                // biome.
                moved.kind = K::waterReeds;
                EXPECT_EQ(moved, reference.propSlots[i]);
            }
        }
    }
}

// Samples hexes on both sides of zero. The upper limits follow from the largest remainders: 59 /
// 100 * 0.4 = 0.236 and 39 / 100 + 0.8 = 1.19, with a tiny allowance for rounding.
TEST(HexBiomeProfileTest, SlotsStayInRange) {
    for (std::int64_t q = -30; q <= 30; q += 3) {
        for (std::int64_t r = -30; r <= 30; r += 7) {
            const HexBiomeProfile profile(TerrainBiome::desert, {q, r});
            ASSERT_EQ(profile.propSlots.size(), 2 + (profile.seed & 1));
            for (const auto& s : profile.propSlots) {
                EXPECT_GE(s.vertexIndex, 0);
                EXPECT_LE(s.vertexIndex, 5);
                EXPECT_GE(s.edgeFraction, 0.0);
                EXPECT_LE(s.edgeFraction, 0.236 + 1e-12);
                EXPECT_GE(s.scale, 0.8);
                EXPECT_LE(s.scale, 1.19 + 1e-12);
                EXPECT_GE(s.rotationDeg, 0.0);
                EXPECT_LE(s.rotationDeg, 359.0);
            }
        }
    }
}

TEST(HexBiomeProfileTest, Constants) {
    EXPECT_EQ(HexBiomeProfile::defaultOuterScale, 0.92);
    EXPECT_EQ(HexBiomeProfile::innerTranslucentWindowRatio, 0.7416198487);
    // This is the product of the two values above: 0.92 * 0.7416198487 = 0.682290260804.
    EXPECT_EQ(HexBiomeProfile::defaultInnerScale, 0.682290260804);
}

TEST(HexBiomeProfileTest, KeyedFormKeepsTheFullSeed) {
    const HexBiomeProfile profile(TerrainBiome::forestAndJungle, {1, 0});
    const auto json = keyed::encodeValue(profile);
    // The seed is larger than a signed 64-bit integer can hold, so it has to be written as
    // unsigned. The 58 characters run up to the opening quote of the next key, proving that the
    // number ends there.
    EXPECT_EQ(json.dump().substr(0, 58), R"({"biome":"Forests & Jungles","seed":16810910109777637952,")");
    EXPECT_EQ(keyed::decodeValue<HexBiomeProfile>(keyed::parseJson(json.dump())), profile);

    const auto slotJson = keyed::encodeValue(profile.propSlots[0]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : slotJson.items()) keys.push_back(key);
    // Comparing vectors checks the order of the keys too, not just their presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"vertexIndex", "edgeFraction", "kind", "scale", "rotationDeg"}));

    // Decoding is strict: a missing field or an unknown kind throws instead of falling back to a
    // default. Each case edits its own copy, so only one thing is wrong at a time.
    auto noRotation = slotJson;
    noRotation.erase("rotationDeg");
    EXPECT_THROW(keyed::decodeValue<BiomePropSlot>(noRotation), DecodingError);
    auto badKind = slotJson;
    badKind["kind"] = "PineTree";
    EXPECT_THROW(keyed::decodeValue<BiomePropSlot>(badKind), DecodingError);
    auto noSlots = json;
    noSlots.erase("propSlots");
    EXPECT_THROW(keyed::decodeValue<HexBiomeProfile>(noSlots), DecodingError);
}

} // namespace
} // namespace tessavo
