/*
 * Pins the arithmetic, text and keyed form of resource bundles, and the names and decoding of
 * biomes and resource types. Bundles can be built from three amounts, from a map or from JSON, and
 * a map may bring in negative entries that the other two drop. The bundle tests therefore check
 * raw entries as well as totals, since an entry can be present without counting. The enum tests
 * contrast strict raw values with decoders that may be more forgiving.
 */
#include "Foundation/Keyed.h"
#include "Models/ResourceBundle.h"
#include "Models/TerrainBiome.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using R = ResourceType;

ResourceBundle decode(std::string_view text) { return keyed::decodeValue<ResourceBundle>(keyed::parseJson(text)); }

TEST(ResourceBundleTest, ThreeAmountConstructorKeepsOnlyPositiveAmounts) {
    // The constructor takes wood, stone, water, while the type order used for listing and output
    // is wood, water, stone. Arguments given in the wrong order still compile.
    const ResourceBundle bundle(0, -2, 5); // wood, stone, water
    EXPECT_EQ(bundle.amounts, (std::map<ResourceType, std::int64_t>{{R::water, 5}}));
    EXPECT_EQ(bundle.totalCount(), 5);
    EXPECT_FALSE(bundle.isEmpty());
    EXPECT_EQ(bundle.summaryText(), "💧5");
}

// The inline amounts keep the map's behaviour: ascending by type whatever the order of writes.
TEST(ResourceBundleTest, AmountsBehaveLikeTheMapTheyStandFor) {
    ResourceAmounts amounts;
    amounts[R::stone] = 4;
    amounts[R::wood] = 1;
    amounts[R::water] = 2;
    // Adds to the entry written above, 1 + 5 = 6, without creating a second one. Stone was written
    // first, yet iteration starts at wood.
    amounts[R::wood] += 5;
    EXPECT_EQ(amounts, (std::map<ResourceType, std::int64_t>{{R::wood, 6}, {R::water, 2}, {R::stone, 4}}));
    EXPECT_EQ(amounts.begin()->first, R::wood);
    // As with a map, erase returns how many entries went, so a repeated call gives 0 and is
    // harmless.
    EXPECT_EQ(amounts.erase(R::water), 1u);
    EXPECT_EQ(amounts.erase(R::water), 0u);
    EXPECT_EQ(amounts, (std::map<ResourceType, std::int64_t>{{R::wood, 6}, {R::stone, 4}}));
    EXPECT_NE(amounts, (std::map<ResourceType, std::int64_t>{{R::wood, 6}}));
    EXPECT_EQ(amounts.at(R::stone), 4);
    // `at` throws for a missing type, unlike the bundle's own subscript, which reads 0.
    EXPECT_THROW(amounts.at(R::water), std::out_of_range);
    EXPECT_EQ((ResourceAmounts{{R::stone, 1}, {R::wood, 2}, {R::stone, 9}}),
              (std::map<ResourceType, std::int64_t>{{R::stone, 1}, {R::wood, 2}, {R::stone, 9}}))
        << "of two entries with one type the first counts";
    amounts.clear();
    EXPECT_TRUE(amounts.empty());
    EXPECT_EQ(amounts, ResourceAmounts());
}

TEST(ResourceBundleTest, MapConstructorKeepsNegativeEntriesThatEverythingElseIgnores) {
    // The zero entry is dropped but -2 is kept and stays visible through the subscript. Totals,
    // the emptiness check, the summary and the encoded form pass over it.
    ResourceBundle bundle({{R::wood, 0}, {R::stone, -2}});
    EXPECT_EQ(bundle.amounts, (std::map<ResourceType, std::int64_t>{{R::stone, -2}}));
    EXPECT_TRUE(bundle.isEmpty());
    EXPECT_EQ(bundle.totalCount(), 0);
    EXPECT_EQ(bundle.summaryText(), "None");
    EXPECT_EQ(bundle[R::stone], -2);
    EXPECT_EQ(keyed::encodeValue(bundle).dump(), R"({"amounts":{}})");
    EXPECT_TRUE(bundle.canAfford(ResourceBundle::zero()));

    // A kept negative acts as a debt when something is added: -2 + 5 = 3.
    bundle.add(ResourceBundle(0, 5, 0));
    EXPECT_EQ(bundle[R::stone], 3);

    ResourceBundle deeper({{R::wood, -4}});
    // Here -4 + 3 = -1 is still not positive, so the entry disappears and the remaining debt is
    // forgotten.
    deeper.add(ResourceBundle(3, 0, 0));
    EXPECT_FALSE(deeper.amounts.contains(R::wood)) << "a sum of zero or less removes the entry";
}

TEST(ResourceBundleTest, SubtractFloorsAtZeroAndSkipsNonPositiveEntries) {
    ResourceBundle bundle(3, 4, 0);
    // Wood would fall to 3 - 5 = -2, so its entry is removed; stone ends at 4 - 1 = 3.
    bundle.subtract(ResourceBundle(5, 1, 0));
    EXPECT_EQ(bundle.amounts, (std::map<ResourceType, std::int64_t>{{R::stone, 3}}));

    // Were negatives applied, subtracting -7 would raise stone to 10, and adding -7 would wipe it
    // out.
    bundle.subtract(ResourceBundle({{R::stone, -7}}));
    EXPECT_EQ(bundle, ResourceBundle(0, 3, 0)) << "a negative amount subtracts nothing";
    bundle.add(ResourceBundle({{R::stone, -7}}));
    EXPECT_EQ(bundle, ResourceBundle(0, 3, 0)) << "a negative amount adds nothing";
}

TEST(ResourceBundleTest, ArithmeticSaturatesInsteadOfOverflowing) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    ResourceBundle bundle(max, 0, 0);
    bundle.add(ResourceBundle(1, 0, 0));
    EXPECT_EQ(bundle[R::wood], max);
    bundle.set(R::water, max);
    // Wood and water each hold the maximum, so the total must be capped as well as the single
    // additions.
    EXPECT_EQ(bundle.totalCount(), max);

    // Taking 1 from the smallest integer would overflow. The result is not positive in any case,
    // so the entry goes.
    ResourceBundle negative({{R::stone, std::numeric_limits<std::int64_t>::min()}});
    negative.subtract(ResourceBundle(0, 1, 0));
    EXPECT_FALSE(negative.amounts.contains(R::stone));
}

TEST(ResourceBundleTest, Affordability) {
    EXPECT_FALSE(ResourceBundle(2, 0, 0).canAfford(ResourceBundle(3, 0, 0)));
    EXPECT_TRUE(ResourceBundle(3, 1, 0).canAfford(ResourceBundle(3, 0, 0)));
    EXPECT_FALSE(ResourceBundle(3, 1, 0).canAfford(ResourceBundle(0, 0, 1)));
    // Cost entries of zero or less ask for nothing, so even an empty or negative holder can pay
    // them.
    for (const auto& holder : {ResourceBundle::zero(), ResourceBundle(1, 1, 1), ResourceBundle({{R::wood, -1}})}) {
        EXPECT_TRUE(holder.canAfford(ResourceBundle::zero()));
        EXPECT_TRUE(holder.canAfford(ResourceBundle({{R::water, -3}})));
    }
}

TEST(ResourceBundleTest, SubscriptSetterKeepsTheInvariant) {
    ResourceBundle bundle(4, 0, 0);
    // Setting zero or less removes the entry instead of storing it, so an emptied bundle equals
    // one that held nothing.
    bundle.set(R::stone, -1);
    EXPECT_FALSE(bundle.amounts.contains(R::stone));
    bundle.set(R::wood, 0);
    EXPECT_EQ(bundle, ResourceBundle::zero());
    EXPECT_EQ(bundle[R::wood], 0);
}

TEST(ResourceBundleTest, SummaryListsWoodWaterStoneWhateverTheInsertionOrder) {
    ResourceBundle bundle;
    bundle.set(R::stone, 12);
    bundle.set(R::wood, 3);
    EXPECT_EQ(bundle.summaryText(), "🪵3 🪨12");
    bundle.set(R::water, 1);
    EXPECT_EQ(bundle.summaryText(), "🪵3 💧1 🪨12");
    EXPECT_EQ(ResourceBundle::zero().summaryText(), "None");
}

TEST(ResourceBundleTest, KeyedFormWritesOnlyPositiveAmounts) {
    // The JSON keys follow the type order, which puts the third argument, water, before the
    // second, stone.
    EXPECT_EQ(keyed::encodeValue(ResourceBundle(2, 7, 1)).dump(), R"({"amounts":{"Wood":2,"Water":1,"Stone":7}})");
    EXPECT_EQ(keyed::encodeValue(ResourceBundle::zero()).dump(), R"({"amounts":{}})");
    const auto bundle = ResourceBundle(2, 7, 1);
    EXPECT_EQ(keyed::decodeValue<ResourceBundle>(keyed::encodeValue(bundle)), bundle);
}

// The presence of "amounts" picks the layout. The nested form wants exact names and ignores
// unknown keys whatever their value, as with "Gold": "x". The flat form ignores letter case and
// skips amounts that are not whole, so 2.5 is dropped but 4.0 reads as 4.
TEST(ResourceBundleTest, DecodesBothLayouts) {
    struct Case {
        const char* json;
        ResourceBundle expected;
    };
    const Case cases[] = {
        {R"({"amounts": {"wood": 3}})", ResourceBundle::zero()},       // nested: exact names only
        {R"({"wood": 3})", ResourceBundle(3, 0, 0)},                     // flat: any letter case
        {R"({"WOOD": 3, "sToNe": 2, "gold": 9})", ResourceBundle(3, 2, 0)},
        {R"({"Wood": "x", "Stone": 2})", ResourceBundle(0, 2, 0)},      // flat: bad amount skipped
        {R"({"Wood": 2.5, "Water": 4.0})", ResourceBundle(0, 0, 4)},
        {R"({"amounts": {"Wood": 0, "Stone": 4}})", ResourceBundle(0, 4, 0)},
        {R"({"amounts": {"Water": -3, "Gold": "x"}})", ResourceBundle::zero()},
        {R"({"amounts": {}, "Wood": 5})", ResourceBundle::zero()},      // "amounts" decides the layout
        {R"({"Water": 0, "Stone": -1})", ResourceBundle::zero()},
        {R"({})", ResourceBundle::zero()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto decoded = decode(c.json);
        EXPECT_EQ(decoded, c.expected);
        // Looks at the raw entries too, so a leftover zero or negative would show whatever bundle
        // equality makes of it.
        EXPECT_EQ(decoded.amounts, c.expected.amounts);
    }
    EXPECT_EQ(keyed::encodeValue(decode(R"({"amounts": {"Wood": 0, "Stone": 4}})")).dump(),
              R"({"amounts":{"Stone":4}})");
}

TEST(ResourceBundleTest, DecodingFailures) {
    // A bad amount under a known nested name throws, while the flat form skips it. A null
    // "amounts" still selects the nested layout and fails, and the root has to be an object.
    for (const char* json : {
             R"({"amounts": {"Wood": "x"}})",
             R"({"amounts": {"Stone": 1.5}})",
             R"({"amounts": {"Water": null}})",
             R"({"amounts": [1, 2]})",
             R"({"amounts": null})",
             R"([])",
             R"("Wood")",
             R"(3)",
         }) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decode(json), DecodingError);
    }
}

TEST(TerrainBiomeTest, CasesAndTextsInDeclarationOrder) {
    // `raw` is checked as raw value, display name and JSON text. The order of `resources` counts,
    // because vectors compare element by element.
    struct Row {
        TerrainBiome biome;
        const char* raw;
        const char* shortName;
        const char* symbol;
        std::vector<ResourceType> resources;
    };
    const std::vector<Row> rows = {
        {TerrainBiome::forestAndJungle, "Forests & Jungles", "Forest", "tree.fill", {R::wood}},
        {TerrainBiome::lakeAndRiver, "Lakes & Rivers", "Waterway", "water.waves", {R::water}},
        {TerrainBiome::cobblestone, "Cobblestone", "Cobblestone", "square.grid.3x3.fill", {R::stone}},
        {TerrainBiome::beach, "Beaches", "Beach", "beach.umbrella.fill", {R::water, R::stone}},
        {TerrainBiome::swamp, "Swamps", "Swamp", "humidity.fill", {R::water, R::wood}},
        {TerrainBiome::grassland, "Grasslands", "Grassland", "leaf.fill", {R::wood}},
        {TerrainBiome::desert, "Deserts", "Desert", "sun.max.fill", {R::stone}},
    };
    const auto all = allCases<TerrainBiome>();
    // Must hold before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(all.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all[i], row.biome);
        EXPECT_EQ(rawValue(row.biome), row.raw);
        EXPECT_EQ(displayName(row.biome), row.raw);
        EXPECT_EQ(shortName(row.biome), row.shortName);
        EXPECT_EQ(symbolName(row.biome), row.symbol);
        EXPECT_EQ(possibleResources(row.biome), row.resources);
        EXPECT_EQ(fromRawValue<TerrainBiome>(row.raw), row.biome);
        EXPECT_EQ(keyed::encodeValue(row.biome), Json(row.raw));
        EXPECT_EQ(keyed::decodeValue<TerrainBiome>(Json(row.raw)), row.biome);
    }
}

TEST(TerrainBiomeTest, LenientDecoderAndStrictRawValues) {
    // `isRawValue` shows what the lenient decoder hides. Three other names map to cobblestone, and
    // other unrecognised text becomes grassland, including "deserts" and " Deserts", because case
    // and spaces count. A successful decode therefore does not prove that the text was a real
    // biome name.
    struct Case {
        const char* stored;
        TerrainBiome decoded;
        bool isRawValue;
    };
    const Case cases[] = {
        {"Cobblestone", TerrainBiome::cobblestone, true},
        {"Hills & Mountains", TerrainBiome::cobblestone, false},
        {"Highlands", TerrainBiome::cobblestone, false},
        {"Mountains", TerrainBiome::cobblestone, false},
        {"highlands", TerrainBiome::grassland, false},
        {"deserts", TerrainBiome::grassland, false},
        {"Desert", TerrainBiome::grassland, false},
        {"desert", TerrainBiome::grassland, false},
        {"Tundra", TerrainBiome::grassland, false},
        {"", TerrainBiome::grassland, false},
        {" Deserts", TerrainBiome::grassland, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(keyed::decodeValue<TerrainBiome>(Json(c.stored)), c.decoded);
        EXPECT_EQ(fromRawValue<TerrainBiome>(c.stored).has_value(), c.isRawValue);
    }
    // The fallback covers unknown text only; a value of another JSON type still throws.
    EXPECT_THROW(keyed::decodeValue<TerrainBiome>(Json(3)), DecodingError);
    EXPECT_THROW(keyed::decodeValue<TerrainBiome>(Json::object()), DecodingError);
}

TEST(ResourceTypeTest, TextsAndStrictKeyedForm) {
    EXPECT_EQ(allCases<ResourceType>(), (std::vector<ResourceType>{R::wood, R::water, R::stone}));
    EXPECT_EQ(emoji(R::wood), "\U0001FAB5");
    EXPECT_EQ(emoji(R::water), "💧");
    EXPECT_EQ(emoji(R::stone), "🪨");
    EXPECT_EQ(symbolName(R::wood), "tree.fill");
    EXPECT_EQ(symbolName(R::water), "drop.fill");
    EXPECT_EQ(symbolName(R::stone), "mountain.2.fill");
    EXPECT_EQ(keyed::encodeValue(R::water), Json("Water"));
    EXPECT_EQ(keyed::decodeValue<ResourceType>(Json("Stone")), R::stone);
    // Unlike a biome, a resource type has no fallback, and its case must match. The any-case names
    // of the flat bundle layout do not apply here.
    EXPECT_THROW(keyed::decodeValue<ResourceType>(Json("stone")), DecodingError);
    EXPECT_FALSE(fromRawValue<ResourceType>("wood"));
}

} // namespace
} // namespace tessavo
