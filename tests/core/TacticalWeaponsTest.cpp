/*
 * Pins the fixed tables and the keyed JSON form of the tactical weapon models. The two enum tests
 * walk the full case list beside a table of expected texts and ranges, then send each value
 * through encode and decode. The trap and resolution tests compare the JSON, key order included,
 * and decode it back to an equal value. Broken input, such as a missing key or a string in place
 * of a number, has to end in DecodingError.
 */
#include "Foundation/Keyed.h"
#include "Models/TacticalWeapons.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

TEST(HivePulseVariantTest, CasesAndTexts) {
    struct Row {
        HivePulseVariant variant;
        const char* raw;
        const char* emoji;
        const char* image;
        std::int64_t radius;
        const char* summary;
    };
    // Rows are matched to allCases by position, so they have to stand in the order in which the
    // enum lists its cases. A new variant needs its row at the same place, or the later rows are
    // compared with the wrong case.
    const Row rows[] = {
        {HivePulseVariant::raiseHive, "Raise Hive", "🧬", "hexagon.fill", 1,
         "+1 HX on center & all owned Ring-1 neighbors (respects tile cap)."},
        {HivePulseVariant::bomb, "Bomb", "💣", "flame.fill", 1,
         "Deals 2 HX splash damage to all hostile Ring-1 borders around this tile."},
        {HivePulseVariant::mine, "Mine", "🪤", "exclamationmark.triangle.fill", 0,
         "Arms a hidden 2 HX defensive trap that retaliates against hostile melee/stride entry."},
        {HivePulseVariant::mixed, "Mixed Wave", "🌊", "waveform.path.ecg", 2,
         "Cascading wave: +2 center, +1 owned / -2 hostile Ring-1, -1 hostile Ring-2."},
    };
    const auto all = allCases<HivePulseVariant>();
    // A fatal assert, because the loop indexes rows by the size of all: with five cases and four
    // rows it would read past the array.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all[i], row.variant);
        EXPECT_EQ(rawValue(row.variant), row.raw);
        EXPECT_EQ(displayName(row.variant), row.raw);
        EXPECT_EQ(emoji(row.variant), row.emoji);
        EXPECT_EQ(systemImage(row.variant), row.image);
        EXPECT_EQ(affectedRadius(row.variant), row.radius);
        EXPECT_EQ(summaryDescription(row.variant), row.summary);
        // An empty bundle can pay only if the cost asks for nothing, so this holds each pulse
        // variant to a cost of zero.
        EXPECT_TRUE(ResourceBundle::zero().canAfford(resourceCost(row.variant)));
        EXPECT_EQ(keyed::decodeValue<HivePulseVariant>(keyed::encodeValue(row.variant)), row.variant);
    }
    // Decoding wants the whole raw text in its exact case: "mine" differs from "Mine" in one
    // letter, and "Mixed" is only the start of "Mixed Wave".
    EXPECT_THROW(keyed::decodeValue<HivePulseVariant>(Json("mine")), DecodingError);
    EXPECT_THROW(keyed::decodeValue<HivePulseVariant>(Json("Mixed")), DecodingError);
}

TEST(RangedAttackKindTest, CasesTextsAndRangeWindows) {
    struct Row {
        RangedAttackKind kind;
        const char* raw;
        const char* name;
        const char* emoji;
        const char* image;
        const char* structure;
        // min range, then max range at tiers 0, 1, 2, 3 and 9
        std::int64_t minRange;
        std::int64_t maxRanges[5];
    };
    const Row rows[] = {
        {RangedAttackKind::directionalBeam, "Directional Beam", "Beam", "\u26A1\uFE0F", "bolt.horizontal.fill",
         "Beam structure (Tier 1+)", 1, {2, 2, 3, 4, 4}},
        {RangedAttackKind::directionalBeamExplode, "Beam + Explode", "Blast Beam", "💥", "burst.fill",
         "Beam structure (Tier 1+)", 1, {2, 2, 3, 4, 4}},
        {RangedAttackKind::mortar, "Catapult / Mortar", "Mortar", "\u2604\uFE0F", "scope",
         "Artillery structure (Tier 1+)", 2, {2, 2, 3, 4, 4}},
    };
    // Same order as the columns of maxRanges. Tiers 0 and 9 probe the ends: a beam reaches 2 at
    // tier 0 just as at tier 1, and 4 at tier 9 just as at tier 3.
    const std::int64_t tiers[] = {0, 1, 2, 3, 9};
    const auto all = allCases<RangedAttackKind>();
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all[i], row.kind);
        EXPECT_EQ(rawValue(row.kind), row.raw);
        EXPECT_EQ(displayName(row.kind), row.name);
        EXPECT_EQ(emoji(row.kind), row.emoji);
        EXPECT_EQ(systemImage(row.kind), row.image);
        EXPECT_EQ(requiredStructureSummary(row.kind), row.structure);
        EXPECT_EQ(minRange(row.kind), row.minRange);
        for (std::size_t t = 0; t < std::size(tiers); ++t)
            EXPECT_EQ(maxRange(row.kind, tiers[t]), row.maxRanges[t]) << "tier " << tiers[t];
        EXPECT_TRUE(extraResourceCost(row.kind).isEmpty());
        EXPECT_EQ(keyed::decodeValue<RangedAttackKind>(keyed::encodeValue(row.kind)), row.kind);
    }
    // A tier-1 mortar strikes at distance 2 only.
    EXPECT_EQ(minRange(RangedAttackKind::mortar), maxRange(RangedAttackKind::mortar, 1));
    // "Mortar" is the display name; the raw value, which is what decodes, is "Catapult / Mortar".
    EXPECT_THROW(keyed::decodeValue<RangedAttackKind>(Json("Mortar")), DecodingError);
}

TEST(TileTrapStateTest, KeyedForm) {
    const TileTrapState trap{TileTrapKind::mine, "player-local", 2, 14};
    const auto json = keyed::encodeValue(trap);
    EXPECT_EQ(json.dump(), R"({"kind":"mine","armedByPlayerID":"player-local","damageHX":2,"armedAtTurn":14})");
    EXPECT_EQ(keyed::decodeValue<TileTrapState>(json), trap);

    // In turn: a kind in the wrong case, no kind, no armedAtTurn, and damageHX as the string "2",
    // which is not converted to a number.
    for (const char* bad : {
             R"({"kind":"Mine","armedByPlayerID":"a","damageHX":2,"armedAtTurn":1})",
             R"({"armedByPlayerID":"a","damageHX":2,"armedAtTurn":1})",
             R"({"kind":"mine","armedByPlayerID":"a","damageHX":2})",
             R"({"kind":"mine","armedByPlayerID":"a","damageHX":"2","armedAtTurn":1})",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(keyed::decodeValue<TileTrapState>(keyed::parseJson(bad)), DecodingError);
    }
}

TEST(WeaponResolutionTest, KeyedFormsRoundTripInFieldOrder) {
    const HivePulseResolution pulse{HivePulseVariant::mixed, "p1", {1, -1}, {{1, -1}, {2, -1}}, 3, 4, "Wave"};
    const auto pulseJson = keyed::encodeValue(pulse);
    EXPECT_EQ(pulseJson.dump(),
              R"({"variant":"Mixed Wave","playerID":"p1","centerTile":{"q":1,"r":-1},)"
              R"("affectedCoords":[{"q":1,"r":-1},{"q":2,"r":-1}],"hxAddedTotal":3,"damageDealtTotal":4,)"
              R"("summary":"Wave"})");
    EXPECT_EQ(keyed::decodeValue<HivePulseResolution>(pulseJson), pulse);

    const RangedAttackResolution shot{RangedAttackKind::mortar, "p2", {0, 0}, {2, 0}, {{2, 0}},
                                      {{2, 0}, {3, 0}}, 4, 5, 1, "Boom"};
    const auto shotJson = keyed::encodeValue(shot);
    // Keys are collected in the order they were written, so comparing the vectors pins that order
    // too. The loop below reuses the list to cover each field.
    std::vector<std::string> keys;
    for (const auto& [key, value] : shotJson.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "attackerID", "sourceTile", "targetTile", "rayCoords",
                                              "affectedCoords", "committedHX", "totalDamageHX", "tilesNeutralized",
                                              "summary"}));
    EXPECT_EQ(keyed::decodeValue<RangedAttackResolution>(shotJson), shot);

    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        // A fresh copy each round leaves exactly one key missing. Erasing from shotJson itself
        // would let a later field pass as required merely because an earlier one is gone.
        auto missing = shotJson;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<RangedAttackResolution>(missing), DecodingError);
    }
    auto missingSummary = pulseJson;
    missingSummary.erase("summary");
    EXPECT_THROW(keyed::decodeValue<HivePulseResolution>(missingSummary), DecodingError);
}

} // namespace
} // namespace tessavo
