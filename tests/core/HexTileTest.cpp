/*
 * Checks the map tile model from two sides: the values computed from a tile's fields, such as its
 * title, combat strength, yield and capacity, and its keyed form, which saved data passes through.
 * Tiles are built by small helpers and then changed field by field, since a direct assignment
 * skips the constructor's limits. The constructor and the decoder correct their input differently,
 * so each has its own table of cases. The decoder fills in absent optional keys and drops
 * structures it does not know, but it refuses missing required keys and wrong types.
 */
#include "Foundation/Keyed.h"
#include "Models/HexTile.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using B = TerrainBiome;
using I = RegionalImprovement;

// hx is passed explicitly, so a test can ask for an owned tile with 0 HX; left out of the
// constructor call, an owned tile would get 1.
HexTile owned(B biome = B::grassland, std::int64_t hx = 1) {
    return HexTile({2, -1}, TileOwnership::owned("p1"), biome, ResourceBundle::zero(), hx);
}

// Leaves hx out, so the constructor supplies the wild default of 0.
HexTile wild(B biome = B::grassland) { return HexTile({2, -1}, TileOwnership::wild(), biome, ResourceBundle::zero()); }

// The final 2 is the bonus that turnHXYield adds, and the yield checks below depend on it.
const LandmarkInfo kPark{"Riverside Park", LandmarkCategory::publicPark, "+2 HX per turn", 2};

TEST(TileOwnershipTest, KeyedForm) {
    EXPECT_EQ(keyed::encodeValue(TileOwnership::wild()).dump(), R"({"wild":{}})");
    EXPECT_EQ(keyed::encodeValue(TileOwnership::owned("p1")).dump(), R"({"owned":{"playerID":"p1"}})");

    // Extra content is tolerated: a playerID inside "wild" is ignored, and so is an unknown key
    // beside "owned".
    const std::pair<const char*, TileOwnership> good[] = {
        {R"({"wild": {}})", TileOwnership::wild()},
        {R"({"wild": {"playerID": "x"}})", TileOwnership::wild()},
        {R"({"owned": {"playerID": "p2"}, "note": 1})", TileOwnership::owned("p2")},
    };
    for (const auto& [json, expected] : good) {
        SCOPED_TRACE(json);
        EXPECT_EQ(keyed::decodeValue<TileOwnership>(keyed::parseJson(json)), expected);
    }
    // Exactly one known case key must be present. Two known keys, no keys and a single unknown key
    // all end in the same message, because unknown keys do not count.
    for (const char* json : {R"({"owned": {"playerID": "p"}, "wild": {}})", R"({})", R"({"other": {}})"}) {
        SCOPED_TRACE(json);
        try {
            keyed::decodeValue<TileOwnership>(keyed::parseJson(json));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.message(), "Invalid number of keys found, expected one.");
        }
    }
    // Here the case can be identified but its content is unusable, or the value is not an object
    // at all. Only the error type is checked, as these do not share the key count message.
    for (const char* json : {R"({"owned": {}})", R"({"owned": {"playerID": 3}})", R"("wild")"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(keyed::decodeValue<TileOwnership>(keyed::parseJson(json)), DecodingError);
    }
    EXPECT_EQ(TileOwnership::owned("p1").ownerID(), "p1");
    EXPECT_FALSE(TileOwnership::wild().ownerID());
    EXPECT_NE(TileOwnership::owned("p1"), TileOwnership::owned("p2"));
}

TEST(HexTileTest, DisplayTitle) {
    struct Case {
        const char* expected;
        HexTile tile;
    };
    // Takes the shield as an argument because the title depends on its sign: 3 gives "Shielded
    // Home", while 0 and -2 both give "Home Base".
    auto home = [](B biome, std::int64_t shield) {
        auto tile = owned(biome);
        tile.isHomeBase = true;
        tile.starterShieldTurns = shield;
        return tile;
    };
    auto built = [](I improvement, std::int64_t tier) {
        auto tile = owned();
        tile.improvement = improvement;
        tile.structureTier = tier;
        return tile;
    };
    // Home status outranks a structure, so the beam set here must not show up in the title.
    auto homeWithStructure = home(B::desert, 0);
    homeWithStructure.improvement = I::beam;
    // This tile qualifies for three titles at once: landmark, home base and tier 3 market. The
    // landmark has to win.
    auto landmarkTile = built(I::market, 3);
    landmarkTile.isHomeBase = true;
    landmarkTile.landmark = kPark;
    auto wildLandmark = wild();
    wildLandmark.landmark = LandmarkInfo{"Lady", LandmarkCategory::civicMonument, "", 1};
    auto plaza = wild();
    plaza.landmark = LandmarkInfo{"Fountain", LandmarkCategory::historicPlaza, "", 1};
    auto center = wild();
    center.landmark = LandmarkInfo{"Museum", LandmarkCategory::culturalCenter, "", 1};
    auto wildStructure = wild();
    wildStructure.improvement = I::spring;

    // The cases follow the precedence of the title: landmark, then home base, then structure, then
    // biome. A tier is shown from 2 upwards, and a structure gives its name to a wild tile as
    // well. Only the biome fallback depends on ownership, with "Territory" for owned tiles and
    // "Wild" for the rest.
    const Case cases[] = {
        {"Home Base (Waterway)", home(B::lakeAndRiver, 0)},
        {"Home Base (Waterway)", home(B::lakeAndRiver, -2)},
        {"Shielded Home (Waterway)", home(B::lakeAndRiver, 3)},
        {"Artillery", built(I::artillery, 1)},
        {"Artillery (Tier 3)", built(I::artillery, 3)},
        {"Siphon (Tier 2)", built(I::siphon, 2)},
        {"Home Base (Desert)", homeWithStructure},
        {"🌳 Riverside Park", landmarkTile},
        {"🗽 Lady", wildLandmark},
        {"⛲️ Fountain", plaza},
        {"🏛️ Museum", center},
        {"Spring", wildStructure},
        {"Desert Territory", owned(B::desert)},
        {"Forest Territory", owned(B::forestAndJungle)},
        {"Cobblestone Territory", owned(B::cobblestone)},
        {"Wild Beach", wild(B::beach)},
        {"Wild Swamp", wild(B::swamp)},
        {"Wild Grassland", wild(B::grassland)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.tile.displayTitle(), c.expected);
}

TEST(HexTileTest, CombatAndYieldValues) {
    auto besieged = owned(B::grassland, 0);
    besieged.isUnderSiege = true;
    // 0 HX + 0 defence - 1 for the siege would be -1, but the result is held at a minimum of 1.
    EXPECT_EQ(besieged.effectiveDefense(), 1);
    besieged.hx = 5;
    besieged.defenseLevel = 2;
    // 5 HX + 2 defence - 1 for the siege = 6; lifting the siege gives the point back.
    EXPECT_EQ(besieged.effectiveDefense(), 6);
    besieged.isUnderSiege = false;
    EXPECT_EQ(besieged.effectiveDefense(), 7);
    besieged.attackLevel = 3;
    EXPECT_EQ(besieged.effectiveAttack(), 8);

    // One HX has to stay behind on the tile, so an owned tile can send hx - 1, and never less than
    // 0. With 1 HX nothing is available, and with 2 HX one is.
    EXPECT_EQ(owned(B::grassland, 1).availableAttackHX(), 0);
    EXPECT_FALSE(owned(B::grassland, 1).canProjectPowerToNeighbor());
    EXPECT_EQ(owned(B::grassland, 2).availableAttackHX(), 1);
    EXPECT_TRUE(owned(B::grassland, 2).canProjectPowerToNeighbor());
    EXPECT_EQ(owned(B::grassland, 0).availableAttackHX(), 0);
    // 5 HX would leave 4 to send if the tile were owned, so the zeros below come from its being
    // wild and not from a lack of HX.
    auto strongWild = wild();
    strongWild.hx = 5;
    EXPECT_EQ(strongWild.availableAttackHX(), 0);
    EXPECT_FALSE(strongWild.canProjectPowerToNeighbor());

    // An owned tile keeps a height of at least 1 even when empty, whereas a wild one has 0
    // whatever its HX.
    EXPECT_EQ(owned(B::grassland, 0).heightMultiplier(), 1);
    EXPECT_EQ(owned(B::grassland, 7).heightMultiplier(), 7);
    EXPECT_EQ(strongWild.heightMultiplier(), 0);

    auto landmarked = owned();
    landmarked.landmark = kPark;
    // Base yield 1 plus the landmark's 2. The hourly name returns the same number, without any
    // conversion by time.
    EXPECT_EQ(landmarked.turnHXYield(), 3);
    EXPECT_EQ(landmarked.hourlyHXYield(), 3);
    EXPECT_EQ(owned().turnHXYield(), 1);
    landmarked.isUnderSiege = true;
    // A siege cuts off the whole yield, base and landmark bonus alike, and a landmark on a wild
    // tile earns nothing either.
    EXPECT_EQ(landmarked.turnHXYield(), 0);
    strongWild.landmark = kPark;
    EXPECT_EQ(strongWild.turnHXYield(), 0);
}

TEST(HexTileTest, CapacityByTier) {
    // Columns are tier, bonus and capacity, where capacity is 10 plus the bonus. Tiers outside 1
    // to 3 count as the nearest valid one, so -1 gives 10 and 9 gives 15.
    const std::tuple<std::int64_t, std::int64_t, std::int64_t> rows[] = {
        {-1, 0, 10}, {1, 0, 10}, {2, 2, 12}, {3, 5, 15}, {9, 5, 15}};
    for (const auto& [tier, bonus, capacity] : rows) {
        SCOPED_TRACE(tier);
        auto tile = owned();
        tile.structureTier = tier; // assigned directly, past the constructor's limits
        EXPECT_EQ(tile.structureHXCapacityBonus(), bonus);
        EXPECT_EQ(tile.maxTileHXCapacity(), capacity);
        // The static overload must agree with the member, since both answer the same question for
        // a given tier.
        EXPECT_EQ(HexTile::maxTileHXCapacity(tier), capacity);
    }

    // 14 HX is already above the tier 2 capacity of 12. The remaining room must then be 0 and not
    // -2, which a caller could otherwise add to the tile.
    auto tile = owned(B::grassland, 14);
    tile.structureTier = 2;
    EXPECT_EQ(tile.remainingCapacity(), 0);
    EXPECT_TRUE(tile.isAtMaxCapacity());
    // A limit passed by the caller takes the place of the tier's capacity here, leaving 20 - 14 =
    // 6.
    EXPECT_FALSE(tile.isAtMaxCapacity(20));
    EXPECT_EQ(tile.remainingCapacity(20), 6);
    tile.hx = 11;
    EXPECT_EQ(tile.remainingCapacity(), 1);
    EXPECT_FALSE(tile.isAtMaxCapacity());
}

TEST(HexTileTest, BadgesAndNeglect) {
    auto tile = owned();
    EXPECT_FALSE(tile.siegeBadgeText());
    tile.isUnderSiege = true;
    EXPECT_EQ(tile.siegeBadgeText(), "⚠️ Under Siege (-1 DEF, Severed Supply)");

    // Neglect starts at 6 turns, so 5 is the last value without a badge. The badge and isNeglected
    // share this threshold and have to change together.
    tile.turnsNeglected = 5;
    EXPECT_FALSE(tile.isNeglected());
    EXPECT_FALSE(tile.neglectBadgeText());
    tile.turnsNeglected = 6;
    EXPECT_TRUE(tile.isNeglected());
    EXPECT_EQ(tile.neglectBadgeText(), "⏳ Neglected (Weathering -1 HX/turn)");

    EXPECT_FALSE(tile.isProtected());
    tile.starterShieldTurns = 1;
    EXPECT_TRUE(tile.isProtected());
    EXPECT_EQ(tile.id(), "2,-1");
}

TEST(HexTileTest, TrapVisibility) {
    auto tile = owned();
    // With no trap on the tile, even its owner with the second argument set sees nothing.
    EXPECT_FALSE(tile.hasVisibleTrap("p1", true));
    // The player who armed the trap sees it regardless of the flag. Anyone else sees it only when
    // the flag is true, so a rival gets no hint of it.
    tile.trap = TileTrapState{TileTrapKind::mine, "p1", 2, 4};
    EXPECT_TRUE(tile.hasVisibleTrap("p1", false));
    EXPECT_TRUE(tile.hasVisibleTrap("ally", true));
    EXPECT_FALSE(tile.hasVisibleTrap("rival", false));
}

TEST(HexTileTest, ConstructorLimitsAndDefaults) {
    // No hx is given, so ownership decides: 1 for an owned tile and 0 for a wild one. Tier 9 is
    // cut to 3 and walk progress 1.5 to 1.0; the second tile tests the lower ends, where tier 0
    // becomes 1 and -0.2 becomes 0.0.
    HexTile clamped({0, 0}, TileOwnership::owned("p1"), B::swamp, ResourceBundle::zero(), std::nullopt, 0, 0,
                    I::beam, 9, false, {}, 0, 1.5);
    EXPECT_EQ(clamped.hx, 1);
    EXPECT_EQ(clamped.structureTier, 3);
    EXPECT_EQ(clamped.walkProgress, 1.0);

    HexTile low({0, 0}, TileOwnership::wild(), B::swamp, ResourceBundle::zero(), std::nullopt, 0, 0, std::nullopt, 0,
                false, {}, 0, -0.2);
    EXPECT_EQ(low.hx, 0);
    EXPECT_EQ(low.structureTier, 1);
    EXPECT_EQ(low.walkProgress, 0.0);

    EXPECT_EQ(owned(B::grassland, 0).hx, 0) << "a given hx is stored as it is";
}

// Holds just the five keys the decoder insists on. A new required key must be added here, or every
// decoder case below will throw.
Json minimalTile(const char* ownership) {
    auto json = keyed::parseJson(R"({"coordinate": {"q": 4, "r": -2}, "biome": "Swamps",
                                     "naturalResources": {"amounts": {"Water": 1}}, "hx": 3})");
    json["ownership"] = keyed::parseJson(ownership);
    return json;
}

TEST(HexTileTest, DecoderDefaultsAndCorrections) {
    struct Case {
        const char* label;
        const char* ownership;
        Json extra;
        std::function<void(const HexTile&)> check;
    };
    // Each case decodes the minimal tile with its extra keys laid over it, then inspects the
    // result. The label appears in the failure output through SCOPED_TRACE.
    const Case cases[] = {
        {"owned minimal", R"({"owned": {"playerID": "p1"}})", Json::object(),
         [](const HexTile& t) {
             // The default depends on ownership: an owned tile without the key counts as fully
             // walked, a wild one as not walked at all. The walk progress case after these shows
             // that a given 1.7 is kept, unlike in the constructor, which would cut it to 1.0.
             EXPECT_EQ(t.walkProgress, 1.0);
             EXPECT_EQ(t.structureTier, 1);
             EXPECT_FALSE(t.isHomeBase);
             EXPECT_FALSE(t.isUnderSiege);
             EXPECT_TRUE(t.discoveredByPlayerIDs.empty());
             EXPECT_EQ(t.attackLevel, 0);
             EXPECT_EQ(t.defenseLevel, 0);
             EXPECT_EQ(t.starterShieldTurns, 0);
             EXPECT_EQ(t.lastTendedTurn, 0);
             EXPECT_EQ(t.turnsNeglected, 0);
             EXPECT_FALSE(t.improvement || t.landmark || t.trap || t.siphonPreferredDirection);
             EXPECT_EQ(t.hx, 3);
             EXPECT_EQ(t.biome, B::swamp);
             EXPECT_EQ(t.naturalResources, ResourceBundle(0, 0, 1));
         }},
        {"wild minimal", R"({"wild": {}})", Json::object(), [](const HexTile& t) { EXPECT_EQ(t.walkProgress, 0.0); }},
        {"walk progress unlimited", R"({"wild": {}})", {{"walkProgress", 1.7}},
         [](const HexTile& t) { EXPECT_EQ(t.walkProgress, 1.7); }},
        {"market tier 7", R"({"owned": {"playerID": "p1"}})", {{"improvement", "Market"}, {"structureTier", 7}},
         [](const HexTile& t) {
             EXPECT_EQ(t.improvement, I::market);
             EXPECT_EQ(t.structureTier, 3);
         }},
        {"beam tier 0", R"({"owned": {"playerID": "p1"}})", {{"improvement", "Beam"}, {"structureTier", 0}},
         [](const HexTile& t) { EXPECT_EQ(t.structureTier, 1); }},
        {"tier without structure", R"({"owned": {"playerID": "p1"}})", {{"structureTier", 2}},
         [](const HexTile& t) {
             // A tier has no meaning without a structure, so the stored 2 is dropped and the tier
             // falls back to 1.
             EXPECT_FALSE(t.improvement);
             EXPECT_EQ(t.structureTier, 1);
         }},
        {"older structure name", R"({"owned": {"playerID": "p1"}})", {{"improvement", "Lumber Camp"}, {"structureTier", 2}},
         [](const HexTile& t) {
             // The name "Lumber Camp" is translated to beam and keeps its tier, so such saves lose
             // nothing.
             EXPECT_EQ(t.improvement, I::beam);
             EXPECT_EQ(t.structureTier, 2);
         }},
        {"retired structure", R"({"owned": {"playerID": "p1"}})", {{"improvement", "Watchtower"}, {"structureTier", 3}},
         [](const HexTile& t) {
             // A name with no successor leaves the tile without a structure, and its tier goes
             // too. The tile itself still loads.
             EXPECT_FALSE(t.improvement);
             EXPECT_EQ(t.structureTier, 1);
         }},
        {"unknown structure", R"({"owned": {"playerID": "p1"}})", {{"improvement", "market"}},
         [](const HexTile& t) { EXPECT_FALSE(t.improvement); }},
        {"older biome", R"({"wild": {}})", {{"biome", "Highlands"}},
         [](const HexTile& t) { EXPECT_EQ(t.biome, B::cobblestone); }},
        {"nulls read as absent", R"({"owned": {"playerID": "p1"}})",
         {{"walkProgress", nullptr}, {"isHomeBase", nullptr}, {"improvement", nullptr}, {"trap", nullptr}},
         [](const HexTile& t) {
             // An explicit null must give the same default as a missing key, including the 1.0
             // that depends on ownership.
             EXPECT_EQ(t.walkProgress, 1.0);
             EXPECT_FALSE(t.isHomeBase);
             EXPECT_FALSE(t.improvement);
             EXPECT_FALSE(t.trap);
         }},
        {"flat bundle and unknown keys", R"({"wild": {}})",
         {{"naturalResources", {{"wood", 2}}}, {"futureField", true}},
         [](const HexTile& t) { EXPECT_EQ(t.naturalResources, ResourceBundle(2, 0, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto json = minimalTile(c.ownership);
        // Overwrites keys the minimal tile already has, such as biome, and adds the others. The
        // JSON is rebuilt for each case, so nothing carries over.
        for (const auto& [key, value] : c.extra.items()) json[key] = value;
        c.check(keyed::decodeValue<HexTile>(json));
    }
}

TEST(HexTileTest, DecoderFailures) {
    const auto base = minimalTile(R"({"owned": {"playerID": "p1"}})");
    // These are the keys without a default. Each is removed alone from a tile that is otherwise
    // valid, so the exception can only come from that key.
    for (const char* key : {"coordinate", "ownership", "biome", "naturalResources", "hx"}) {
        SCOPED_TRACE(key);
        auto missing = base;
        missing.erase(key);
        EXPECT_THROW(keyed::decodeValue<HexTile>(missing), DecodingError);
    }
    // Being optional does not excuse a wrong type: 1 is not accepted as a bool, nor 2.5 as an
    // integer. An improvement given as a number fails, although an unknown improvement name is
    // merely dropped. A trap that does not decode fails the whole tile as well.
    const std::pair<const char*, Json> mistyped[] = {
        {"hx", 2.5},
        {"hx", "3"},
        {"biome", 4},
        {"attackLevel", "1"},
        {"isHomeBase", 1},
        {"improvement", 2},
        {"structureTier", "3"},
        {"walkProgress", "full"},
        {"discoveredByPlayerIDs", "p1"},
        {"trap", {{"kind", "Mine"}, {"armedByPlayerID", "p1"}, {"damageHX", 2}, {"armedAtTurn", 1}}},
        {"ownership", {{"owned", {{"playerID", "p1"}}}, {"wild", Json::object()}}},
        {"ownership", Json::object()},
    };
    for (const auto& [key, value] : mistyped) {
        SCOPED_TRACE(std::string(key) + " = " + value.dump());
        auto bad = base;
        bad[key] = value;
        EXPECT_THROW(keyed::decodeValue<HexTile>(bad), DecodingError);
    }
}

TEST(HexTileTest, KeyedFormRoundTrip) {
    const auto plain = owned(B::beach, 4);
    const auto json = keyed::encodeValue(plain);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    // The order of the keys is part of the check. Empty optionals are left out entirely and not
    // written as null, so improvement, landmark, trap and siphonPreferredDirection are absent
    // here.
    EXPECT_EQ(keys, (std::vector<std::string>{"coordinate", "ownership", "biome", "naturalResources", "hx",
                                              "attackLevel", "defenseLevel", "structureTier", "isHomeBase",
                                              "discoveredByPlayerIDs", "starterShieldTurns", "walkProgress",
                                              "isUnderSiege", "lastTendedTurn", "turnsNeglected"}));
    EXPECT_EQ(keyed::decodeValue<HexTile>(json), plain);

    // Fills every optional and moves the other fields off their defaults, so a field lost in
    // encoding or decoding makes the final comparison fail.
    const HexTile full({-3, 8}, TileOwnership::owned("raider-1"), B::desert, ResourceBundle(0, 2, 1), 9, 1, 2,
                       I::siphon, 2, true, {"p1", "p2"}, 3, 0.25, true, 41, 7, kPark,
                       TileTrapState{TileTrapKind::mine, "raider-1", 2, 40}, std::string("NE"));
    const auto fullJson = keyed::encodeValue(full);
    keys.clear();
    for (const auto& [key, value] : fullJson.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"coordinate", "ownership", "biome", "naturalResources", "hx",
                                              "attackLevel", "defenseLevel", "improvement", "structureTier",
                                              "isHomeBase", "discoveredByPlayerIDs", "starterShieldTurns",
                                              "walkProgress", "isUnderSiege", "lastTendedTurn", "turnsNeglected",
                                              "landmark", "trap", "siphonPreferredDirection"}));
    EXPECT_EQ(fullJson["improvement"], "Siphon");
    EXPECT_EQ(fullJson["biome"], "Deserts");
    // Goes through text, unlike the plain tile above, so number and string formatting is covered
    // too.
    EXPECT_EQ(keyed::decodeValue<HexTile>(keyed::parseJson(fullJson.dump())), full);
}

} // namespace
} // namespace tessavo
