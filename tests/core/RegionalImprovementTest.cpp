/*
 * Pins the fixed rules for map improvements: their texts, how stored names decode, the numbers for
 * each tier, build costs, ranged attacks and upgrade recipes. Expected values are written out in
 * tables and compared with plain function calls, so a change in balance or wording has to be made
 * here as well. The names double as the encoded form, which makes them part of the data format and
 * not just display text. No state is shared between the tests.
 */
#include "Foundation/Keyed.h"
#include "Models/RegionalImprovement.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using I = RegionalImprovement;
using K = RangedAttackKind;

TEST(RegionalImprovementTest, CasesAndTexts) {
    struct Row {
        RegionalImprovement improvement;
        const char* raw;
        StructureCategory category;
        const char* description;
    };
    // Must list the improvements in the order `allCases` gives them, since the loop pairs the two
    // by index.
    const Row rows[] = {
        {I::market, "Market", StructureCategory::economy,
         "+1/+1.5/+2 Reserve HX/m per adjacent friendly hex & +10/+15/+20 Reserve vault cap. Anchors Trade Routes."},
        {I::spring, "Spring", StructureCategory::economy,
         "Bubbles +1 HX/m onto adjacent friendly stacks below cap (T1: 2, T2: 4, T3: 6 lowest neighbors)."},
        {I::siphon, "Siphon", StructureCategory::attack,
         "Steals 1 HX/m from adjacent At-War/Raider borders (T1: 1, T2: 2, T3: 3 targets), collapsing 1 HX non-Home "
         "borders to Wild."},
        {I::beam, "Beam", StructureCategory::attack,
         "Active at T1. Expends N-1 stack HX along axial rays (T1: R1–2, T2: R1–3, T3: R1–4 + 1 HX endpoint splash)."},
        {I::artillery, "Artillery", StructureCategory::attack,
         "Active at T1. Expends N-1 stack HX over walls (T1: Ring 2, T2: Ring 2–3, T3: Ring 2–4 + 1 HX impact "
         "splash)."},
    };
    const auto all = allCases<RegionalImprovement>();
    // Ends the test on a mismatch, so the loop cannot index past the end of `rows`.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all[i], row.improvement);
        EXPECT_EQ(rawValue(row.improvement), row.raw);
        EXPECT_EQ(displayName(row.improvement), row.raw);
        EXPECT_EQ(category(row.improvement), row.category);
        EXPECT_EQ(description(row.improvement), row.description);
        EXPECT_TRUE(resourceRequirement(row.improvement).isEmpty());
        // Encoded as a bare string, the same text that is displayed.
        EXPECT_EQ(keyed::encodeValue(row.improvement), Json(row.raw));
    }
    EXPECT_EQ(keyed::encodeValue(StructureCategory::attack), Json("Attack"));
    EXPECT_EQ(keyed::decodeValue<StructureCategory>(Json("Economy")), StructureCategory::economy);
    // Categories decode strictly and by exact case, unlike improvements, which fall back to a
    // default.
    EXPECT_THROW(keyed::decodeValue<StructureCategory>(Json("economy")), DecodingError);
}

TEST(RegionalImprovementTest, LegacyNamesAndLenientDecoder) {
    struct Case {
        const char* text;
        // Empty when the name is unknown, whereas decoding still gives a value. This is the only
        // way to tell an unknown name from a real market.
        std::optional<RegionalImprovement> legacy;
        RegionalImprovement decoded;
    };
    // Matching is by exact case, so "Trading Post" is known but "trading post" is not. It decodes
    // to a market only through the fallback, as does an empty string.
    const Case cases[] = {
        {"Market", I::market, I::market},
        {"Windmill", I::market, I::market},
        {"Hydroelectric Dam", I::market, I::market},
        {"Trading Post", I::market, I::market},
        {"Trade Hub", I::market, I::market},
        {"Spring", I::spring, I::spring},
        {"Siphon", I::siphon, I::siphon},
        {"Raider Outpost", I::siphon, I::siphon},
        {"Beam", I::beam, I::beam},
        {"Timber Mill", I::beam, I::beam},
        {"Lumber Camp", I::beam, I::beam},
        {"Artillery", I::artillery, I::artillery},
        {"Mine", I::artillery, I::artillery},
        {"Stoneworks", I::artillery, I::artillery},
        {"Watchtower", std::nullopt, I::market},
        {"Frontier Outpost", std::nullopt, I::market},
        {"trading post", std::nullopt, I::market},
        {"beam", std::nullopt, I::market},
        {"mine", std::nullopt, I::market},
        {"", std::nullopt, I::market},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromLegacyRawValue(c.text), c.legacy);
        EXPECT_EQ(keyed::decodeValue<RegionalImprovement>(Json(c.text)), c.decoded);
    }
    // The plain lookup knows current names only; old ones go through the legacy lookup.
    EXPECT_FALSE(fromRawValue<RegionalImprovement>("Trading Post"));
    // The fallback covers unknown text, not a value of the wrong type.
    EXPECT_THROW(keyed::decodeValue<RegionalImprovement>(Json(1)), DecodingError);
}

TEST(RegionalImprovementTest, TierTables) {
    struct Row {
        std::int64_t tier;
        std::int64_t capBonus, vaultBonus;
        double marketYield;
        std::int64_t springs, siphons;
    };
    // Tiers outside 1 to 3 are pulled to the nearest end: -4 and 0 give the tier 1 numbers, and 7
    // gives those of tier 3.
    const Row rows[] = {
        {-4, 0, 10, 1.0, 2, 1}, {0, 0, 10, 1.0, 2, 1}, {1, 0, 10, 1.0, 2, 1}, {2, 2, 15, 1.5, 4, 2},
        {3, 5, 20, 2.0, 6, 3},  {7, 5, 20, 2.0, 6, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tier);
        // The cap bonus depends on the tier alone, so each improvement must give the same number.
        for (const auto improvement : allCases<RegionalImprovement>())
            EXPECT_EQ(maxTileHXBonus(improvement, row.tier), row.capBonus);
        EXPECT_EQ(marketVaultCapBonus(row.tier), row.vaultBonus);
        // Exact comparison works for these doubles, because 1.0, 1.5 and 2.0 have exact binary
        // forms.
        EXPECT_EQ(marketYieldPerFriendlyNeighbor(row.tier), row.marketYield);
        EXPECT_EQ(springTargetCount(row.tier), row.springs);
        EXPECT_EQ(siphonTargetCount(row.tier), row.siphons);
    }
}

TEST(RegionalImprovementTest, BuildCosts) {
    // The cost is 5 plus 2 for each one owned, held between 5 and 9: -1 counts as 0, and 40 costs
    // the same as 2.
    const std::pair<std::int64_t, std::int64_t> rows[] = {{-1, 5}, {0, 5}, {1, 7}, {2, 9}, {40, 9}};
    for (const auto& [owned, cost] : rows) {
        SCOPED_TRACE(owned);
        EXPECT_EQ(buildStackCompressionCost(owned), cost);
        // One more than the cost, so a tile at the minimum still has 1 left after paying: 6 - 5 =
        // 1.
        EXPECT_EQ(buildMinimumTileHX(owned), cost + 1);
    }
}

TEST(RegionalImprovementTest, UnlockedRangedAttacks) {
    // The lists are compared in order, and a tier below 1 acts as tier 1, as -1 does further down.
    EXPECT_EQ(unlockedRangedAttacks(I::beam, 2), std::vector<K>{K::directionalBeam});
    EXPECT_EQ(unlockedRangedAttacks(I::beam, 3), (std::vector<K>{K::directionalBeam, K::directionalBeamExplode}));
    EXPECT_EQ(unlockedRangedAttacks(I::beam, -1), std::vector<K>{K::directionalBeam});
    EXPECT_EQ(unlockedRangedAttacks(I::artillery, 0), std::vector<K>{K::mortar});
    // Artillery gains no new kind at tier 3, in contrast to the beam.
    EXPECT_EQ(unlockedRangedAttacks(I::artillery, 3), std::vector<K>{K::mortar});
    for (const auto improvement : {I::market, I::spring, I::siphon})
        for (const std::int64_t tier : {1, 3})
            EXPECT_TRUE(unlockedRangedAttacks(improvement, tier).empty());

    EXPECT_FALSE(unlocksRangedAttack(I::beam, K::directionalBeamExplode, 2));
    EXPECT_TRUE(unlocksRangedAttack(I::beam, K::directionalBeamExplode, 3));
    // Tier 9 is past the top tier and must still not open up another improvement's attack.
    for (const std::int64_t tier : {1, 3, 9}) {
        EXPECT_FALSE(unlocksRangedAttack(I::beam, K::mortar, tier));
        for (const auto kind : allCases<RangedAttackKind>()) EXPECT_FALSE(unlocksRangedAttack(I::market, kind, tier));
    }
}

TEST(StructureUpgradeRecipeTest, RecipesAndKeyedForm) {
    // As with building, the stack needed is one more than the stack spent: 10 against 9 here, and
    // 12 against 11 for tier 3.
    EXPECT_EQ(StructureUpgradeRecipe::recipe(2), (StructureUpgradeRecipe{2, 10, 9, 0, ResourceBundle::zero()}));
    EXPECT_EQ(StructureUpgradeRecipe::recipe(3), (StructureUpgradeRecipe{3, 12, 11, 0, ResourceBundle::zero()}));
    // Only tiers 2 and 3 can be upgraded to; anything else gives no recipe instead of the nearest
    // one.
    for (const std::int64_t tier : {1, 4, 0, -2}) EXPECT_FALSE(StructureUpgradeRecipe::recipe(tier)) << tier;

    // Unlike the real recipes, this one has a cost and resources above zero, so that those fields
    // show up in the encoded text.
    const StructureUpgradeRecipe recipe{2, 10, 9, 1, ResourceBundle(1, 0, 2)};
    const auto json = keyed::encodeValue(recipe);
    // Compared as text, so the order of the keys counts too. The zero amount between wood and
    // water is left out.
    EXPECT_EQ(json.dump(), R"({"targetTier":2,"requiredTileHX":10,"stackCompressionCost":9,"hxCost":1,)"
                           R"("resourceCost":{"amounts":{"Wood":1,"Water":2}}})");
    EXPECT_EQ(keyed::decodeValue<StructureUpgradeRecipe>(json), recipe);
    for (const char* key : {"targetTier", "requiredTileHX", "stackCompressionCost", "hxCost", "resourceCost"}) {
        SCOPED_TRACE(key);
        // A fresh copy each time, so exactly one key is missing. No field has a default to fall
        // back on.
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<StructureUpgradeRecipe>(missing), DecodingError);
    }
}

} // namespace
} // namespace tessavo
