/*
 * Checks that a world survives being exported, written as JSON text, read back and restored into
 * another engine. Two routes must agree: the keyed JSON tree, and a text writer and reader that
 * work without it; the tree is the reference, down to the bytes written and the wording of a
 * refusal. Most inputs come from playSomeTurns, which plays a rich world, or from
 * minimalSnapshotJson, which holds just the required keys. Other tests cover defaults, malformed
 * input, cutting overfull tile stacks on reading and on restoring, and which engine state a
 * restore replaces or leaves alone.
 */
#include "EngineTestSupport.h"

#include "Engine/GameWorldSnapshot.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/JsonNesting.h"
#include "Foundation/Keyed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// A world that has been played through the engine's own operations: claims, a rival, war, a walk with
// progress, bookmarks, a chosen playstyle, streaming-yield timers and a landmark.
void playSomeTurns(EngineHarness& h) {
    // Later tests lean on what this leaves behind: an active walk, two bookmarks, non-empty yield
    // timers and at least four stored tiles. Removing a step here can break their preconditions.
    h.soloWorld({3, -2});
    h.engine.selectPlaystyle(Playstyle::builder);
    h.engine.spawnRivalFactionNearby("faction-solaris", "Solaris Guild", "#EF4444", AIArchetype::ambitiousConqueror,
                                     HexCoordinate{3, -2});
    h.engine.seedPublicLandmarks();
    h.engine.grantBonusHX(20, local);
    h.engine.reinforceTile(local, {3, -2}, 3);
    h.engine.claimWildTile(local, HexCoordinate{3, -2}, {4, -2});
    h.engine.reinforceTile(local, {4, -2}, 2);
    h.engine.declareWar("faction-solaris", local);
    h.engine.adjustDiplomacyKarma(local, -7, std::string("test"));
    h.engine.startStride(local, {4, -2});
    // Stops part of the way onto the tile, so the world holds fractional progress and a walk that
    // is still active when it is exported.
    h.engine.stepStride(local, {5, -2}, 0.4);
    h.clock->advance(90);
    // ASSERT_TRUE returns only from this helper, not from the calling test, which goes on with a
    // partly built world if it fails.
    ASSERT_TRUE(h.engine.setTileBookmark({3, -2}, "Home", TileBookmarkTag::rally, local));
    // Separates the two bookmarks in time, so their order in an export does not depend on a tie.
    h.clock->advance(5);
    ASSERT_TRUE(h.engine.setTileBookmark({4, -2}, "edge", TileBookmarkTag::frontier, local));
    h.engine.streamingYieldManager()->tickStreamingYields(400, h.engine.tiles(), local);
    h.engine.grantResources(ResourceBundle(2, 1, 0), "faction-solaris");
}

// Runs both routes on one snapshot and returns what the text reader gave. The expectations do not
// stop the caller, so a mismatch here is reported together with whatever the caller checks next.
GameWorldSnapshot throughText(const GameWorldSnapshot& snapshot) {
    const std::string text = encodeSnapshotText(snapshot);
    EXPECT_EQ(text, Json(snapshot).dump()) << "the text writer and the keyed tree must agree byte for byte";
    GameWorldSnapshot decoded = decodeSnapshotText(text);
    // Reads the same text through the tree, so a difference can only come from the readers and not
    // from the input.
    EXPECT_EQ(decoded, keyed::parseJson(text).get<GameWorldSnapshot>()) << "the text reader and the tree disagree";
    return decoded;
}

TEST(GameWorldSnapshot, APlayedWorldReadsBackEqualAndRestoresTheSameWorld) {
    EngineHarness h;
    playSomeTurns(h);
    const GameWorldSnapshot exported = h.engine.exportSnapshot(51.5, -0.12);
    // These three checks guard the test itself: without a walk, timers and bookmarks the
    // comparison below would pass while covering much less.
    ASSERT_TRUE(exported.players.at(local).activeStride.has_value());
    ASSERT_FALSE(exported.streamingYieldManager->tileStates.empty());
    ASSERT_EQ(exported.tileBookmarks.size(), 2u);

    const GameWorldSnapshot decoded = throughText(exported);
    EXPECT_EQ(decoded, exported);

    EngineHarness other;
    other.engine.restore(decoded);
    // The anchor is passed in by the caller of exportSnapshot, so both exports need the same
    // coordinates to compare equal.
    EXPECT_EQ(other.engine.exportSnapshot(51.5, -0.12), exported);
    EXPECT_EQ(other.engine.tile({4, -2}), h.engine.tile({4, -2}));
    EXPECT_EQ(other.engine.ownedTiles("faction-solaris"), h.engine.ownedTiles("faction-solaris"));
}

TEST(GameWorldSnapshot, WritesTheTwentyFiveKeysInOrder) {
    EngineHarness h;
    playSomeTurns(h);
    const Json json = h.engine.exportSnapshot(1, 2);
    std::vector<std::string> keys;
    // Iteration follows the order in which the keys were written, which is what makes the
    // comparison with the expected list a check of the order.
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected{
        "hasPlacedHomeBase", "anchorLatitude", "anchorLongitude", "tiles", "players", "playerResources",
        "currentTurn", "currentTurnHour", "lastTurnTimestamp", "subscribedShards", "shardEventLog",
        "filteredOutOfShardEventsCount", "diplomaticRelations", "pairwiseDiplomaticRelations", "tradeRoutes",
        "alliedTroopLoans", "tileTradeOffers", "aiFactions", "activeQuests", "onboardingState",
        "streamingYieldManager", "playstyleMastery", "hasGrantedBuilderStartingBonus",
        "usedFreeFootholdInLatestStride", "tileBookmarks"};
    EXPECT_EQ(keys, expected);
    // The turn is written under both names with one value, so a reader that knows only one of them
    // still finds it.
    EXPECT_EQ(json["currentTurnHour"], json["currentTurn"]);
    EXPECT_EQ(json["lastTurnTimestamp"], Json(h.engine.lastTurnTimestamp().timeIntervalSinceReferenceDate));
    // Coordinate-keyed maps are flat arrays: key, value, key, value.
    ASSERT_TRUE(json["tiles"].is_array());
    EXPECT_EQ(json["tiles"].size(), 2 * h.engine.tiles().size());
    // Element 0 is the key and element 1 its tile, and the tile repeats its own coordinate, so the
    // two must match.
    EXPECT_EQ(json["tiles"][0], Json(json["tiles"][1]["coordinate"]));

    // A default snapshot has neither onboarding state nor mastery. Those two keys are left out
    // rather than written as null, which leaves 25 - 2 = 23.
    GameWorldSnapshot bare;
    const Json empty = bare;
    EXPECT_FALSE(empty.contains("onboardingState"));
    EXPECT_FALSE(empty.contains("playstyleMastery"));
    EXPECT_EQ(empty.size(), 23u);
}

// Holds the ten keys a read cannot do without and no others, so a test can add, drop or spoil one
// key and know that nothing else affects the result. Each call parses a fresh copy that the caller
// may change freely.
Json minimalSnapshotJson() {
    return Json::parse(R"({"hasPlacedHomeBase": true, "anchorLatitude": 1.5, "anchorLongitude": -2,
        "tiles": [], "players": {}, "playerResources": {}, "lastTurnTimestamp": 123.25,
        "subscribedShards": [], "shardEventLog": [], "filteredOutOfShardEventsCount": 0})");
}

TEST(GameWorldSnapshot, ReadsTheTurnFromEitherKey) {
    // A null in either column means that the key is left out of the JSON, not that it is written
    // as null.
    struct Case {
        Json turn;
        Json turnHour;
        std::int64_t expected;
    };
    // With both keys present currentTurn wins, as 5 does over 9. The second name is then not even
    // checked, so "bad" does no harm, and with neither key the turn is 1.
    for (const auto& c : std::vector<Case>{{nullptr, 7, 7}, {nullptr, nullptr, 1}, {5, 9, 5}, {5, "bad", 5}}) {
        Json json = minimalSnapshotJson();
        if (!c.turn.is_null()) json["currentTurn"] = c.turn;
        if (!c.turnHour.is_null()) json["currentTurnHour"] = c.turnHour;
        EXPECT_EQ(json.get<GameWorldSnapshot>().currentTurn, c.expected) << json.dump();
    }
}

TEST(GameWorldSnapshot, ATurnOutsideTheReachableRangeFailsTheRead) {
    // The reachable range includes both ends: 0 and this value read, while -1 and one past this
    // value fail. The limit holds under either key name.
    const std::int64_t last = kMaxWorldTurn;
    struct Case {
        const char* key;
        std::int64_t turn;
        bool reads;
    };
    for (const auto& c : std::vector<Case>{{"currentTurn", -1099511627775, false},
                                           {"currentTurn", -1, false},
                                           {"currentTurn", last + 1, false},
                                           {"currentTurnHour", -5, false},
                                           {"currentTurn", 0, true},
                                           {"currentTurn", last, true}}) {
        Json json = minimalSnapshotJson();
        json[c.key] = c.turn;
        if (c.reads)
            EXPECT_EQ(json.get<GameWorldSnapshot>().currentTurn, c.turn) << json.dump();
        else
            EXPECT_THROW(json.get<GameWorldSnapshot>(), DecodingError) << json.dump();
    }
}

TEST(GameWorldSnapshot, TextNestedPastAnyFormOfTheWorldIsRefusedUnbuilt) {
    // Even where a key would be skipped, and even when the text is otherwise well formed.
    const std::string minimal = minimalSnapshotJson().dump();
    // The outer object is a level of its own, so these texts are 66 and 100001 levels deep.
    for (const std::size_t depth : {std::size_t{65}, std::size_t{100'000}}) {
        // Dropping the first brace of the minimal world splices the deep value in front of its
        // keys, giving one object that is valid apart from its depth.
        const std::string deep =
            "{\"x\": " + std::string(depth, '[') + std::string(depth, ']') + ", " + minimal.substr(1);
        try {
            decodeSnapshotText(deep);
            // ADD_FAILURE records the problem and carries on, so the second depth is still tried.
            ADD_FAILURE() << depth << " levels read";
        } catch (const DecodingError& e) {
            // Checks the wording because a DecodingError for another reason would also land here
            // and hide a missing depth check.
            EXPECT_NE(std::string(e.what()).find("nests deeper"), std::string::npos) << e.what();
        }
    }
    // Sixty-four levels still read.
    const std::string fine = "{\"x\": " + std::string(63, '[') + std::string(63, ']') + ", " + minimal.substr(1);
    // The 63 arrays and the outer object make exactly 64 levels.
    EXPECT_NO_THROW(decodeSnapshotText(fine));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(keyed::nestsWithin("[\"" + std::string(100, '[') + "\\\"\"]", 1));
}

TEST(GameWorldSnapshot, AMinimalWorldTakesTheDefaults) {
    const auto s = minimalSnapshotJson().get<GameWorldSnapshot>();
    EXPECT_TRUE(s.hasPlacedHomeBase);
    EXPECT_EQ(s.anchorLongitude, -2.0);
    EXPECT_EQ(s.lastTurnTimestamp, Date(123.25));
    EXPECT_TRUE(s.tradeRoutes.empty());
    EXPECT_FALSE(s.onboardingState.has_value());
    EXPECT_FALSE(s.playstyleMastery.has_value());
    // The manager is a pointer but is never null after a read: a missing key gives a default
    // manager, so the dereference below is valid.
    ASSERT_NE(s.streamingYieldManager, nullptr);
    EXPECT_EQ(*s.streamingYieldManager, StreamingYieldManager());
    EXPECT_FALSE(s.hasGrantedBuilderStartingBonus);
}

TEST(GameWorldSnapshot, MissingOrMalformedKeysFailTheWholeRead) {
    for (const char* key : {"hasPlacedHomeBase", "anchorLatitude", "anchorLongitude", "tiles", "players",
                            "playerResources", "lastTurnTimestamp", "subscribedShards", "shardEventLog",
                            "filteredOutOfShardEventsCount"}) {
        Json missing = minimalSnapshotJson();
        missing.erase(key);
        EXPECT_THROW(missing.get<GameWorldSnapshot>(), DecodingError) << key;
        // For a required key null is as bad as absence, unlike the optional keys further down.
        Json null = minimalSnapshotJson();
        null[key] = nullptr;
        EXPECT_THROW(null.get<GameWorldSnapshot>(), DecodingError) << key;
    }
    // Optional keys: null reads as absent, a wrong shape still fails.
    for (const char* key : {"diplomaticRelations", "tradeRoutes", "aiFactions", "onboardingState",
                            "streamingYieldManager", "playstyleMastery", "usedFreeFootholdInLatestStride",
                            "tileBookmarks"}) {
        Json null = minimalSnapshotJson();
        null[key] = nullptr;
        EXPECT_NO_THROW(null.get<GameWorldSnapshot>()) << key;
        // A text fits none of these keys, since they hold lists, objects or a flag. It must fail
        // the read rather than fall back to the default.
        Json malformed = minimalSnapshotJson();
        malformed[key] = "x";
        EXPECT_THROW(malformed.get<GameWorldSnapshot>(), DecodingError) << key;
    }
    // The root itself has to be an object, so an empty array is refused before any key is looked
    // up.
    EXPECT_THROW(Json::array().get<GameWorldSnapshot>(), DecodingError);
}

TEST(GameWorldSnapshot, OneMalformedTileFailsTheReadNamingIt) {
    EngineHarness h;
    playSomeTurns(h);
    Json json = h.engine.exportSnapshot(0, 0);
    // Keys sit at even positions and tiles at odd ones, so element 7 is the fourth tile. The error
    // path names the position of the pair's key, which is why 6 is expected below.
    json["tiles"][7]["hx"] = 2.5;
    try {
        (void)json.get<GameWorldSnapshot>();
        FAIL() << "a tile with a fractional stack was read";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.path(), "tiles[6].hx");
    }
    Json odd = minimalSnapshotJson();
    // A single element is a coordinate without its tile, so the flat list has an odd length and
    // cannot be paired up.
    odd["tiles"] = Json::array({Json{{"q", 0}, {"r", 0}}});
    EXPECT_THROW(odd.get<GameWorldSnapshot>(), DecodingError);
    Json badKey = minimalSnapshotJson();
    // The tile is valid here and only its key has the wrong shape, so the failure must come from
    // reading the coordinate.
    badKey["tiles"] = Json::array({"0,0", Json(HexTile::generateWildTile({0, 0}))});
    EXPECT_THROW(badKey.get<GameWorldSnapshot>(), DecodingError);
}

// The text writer spells every member of a tile itself; each row sets members a played world rarely has.
TEST(GameWorldSnapshot, TheTextWriterSpellsEveryTileMemberAsTheTreeDoes) {
    const auto owned = [](HexCoordinate at, std::string owner) {
        HexTile tile = HexTile::generateWildTile(at);
        tile.ownership = TileOwnership::owned(std::move(owner));
        return tile;
    };
    std::vector<HexTile> tiles;
    tiles.push_back(HexTile::generateWildTile({-3, 7}));
    // Carries a value for the optional members together, so separators and key order between them
    // are covered in one row.
    HexTile everything = owned({1, -1}, local);
    everything.improvement = RegionalImprovement::siphon;
    everything.structureTier = 3;
    everything.isHomeBase = true;
    everything.isUnderSiege = true;
    // Quotes, a tab and a character outside ASCII need escaping or multi-byte output, and as a set
    // the ids must also come out in the same order from both writers.
    everything.discoveredByPlayerIDs = {"a", local, "Zo\u00eb \"q\"", "tab\there"};
    // In doubles this sum is 0.30000000000000004 and not 0.3, so the writer has to give all the
    // digits the tree gives.
    everything.walkProgress = 0.1 + 0.2;
    everything.landmark = LandmarkInfo{"Caf\u00e9 \"Central\"", LandmarkCategory::civicMonument, "+1 \u2b21", 1};
    everything.trap = TileTrapState{TileTrapKind::mine, "faction-x", 3, 12};
    everything.siphonPreferredDirection = "northEast";
    tiles.push_back(everything);
    // The coordinate and several members take the ends of the 64-bit range, where a writer that
    // negates the lowest value to print its digits would overflow.
    HexTile extremes = owned({std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
                             "Zo\u00eb");
    extremes.hx = std::numeric_limits<std::int64_t>::min();
    extremes.attackLevel = -1;
    // Mixes a zero, a negative and a positive amount, so both writers must agree on which entries
    // to spell out and how.
    extremes.naturalResources = ResourceBundle(0, -2, 5);
    extremes.walkProgress = 1e-7;
    extremes.lastTendedTurn = std::numeric_limits<std::int64_t>::max();
    tiles.push_back(extremes);
    // Covers the spellings where number writers tend to differ: negative zero, a whole number as a
    // real, a large exponent, and NaN, for which JSON has no number.
    for (const double progress : {0.0, -0.0, 1.0, 0.4, 2.5e300, std::nan("")}) {
        // Uses the list's current length as q, which gives each of these tiles its own coordinate.
        HexTile walked = owned({static_cast<std::int64_t>(tiles.size()), 0}, "p");
        walked.walkProgress = progress;
        tiles.push_back(walked);
    }
    for (const auto& tile : tiles) {
        // Each tile goes into a snapshot of its own, so a mismatch points to one tile and the
        // message prints just that one.
        GameWorldSnapshot snapshot;
        snapshot.tiles.emplace(tile.coordinate, tile);
        EXPECT_EQ(encodeSnapshotText(snapshot), Json(snapshot).dump()) << Json(tile).dump();
    }
}

// What reading a text gives: the snapshot, or the refusal's full text (message and path).
struct ReadOutcome {
    // Holds a value exactly when the read succeeded; the refusal is empty in that case.
    std::optional<GameWorldSnapshot> snapshot;
    std::string refusal;
};

// Turns a read into a value that can be compared. Only DecodingError counts as a refusal; another
// exception type passes through and fails the test, so both readers have to report bad input with
// this one type.
template <typename Read>
ReadOutcome readWith(Read read) {
    try {
        return {read(), {}};
    } catch (const DecodingError& e) {
        return {std::nullopt, e.what()};
    }
}

// Changes only the first match. A search text that is not there is reported as a failure, since
// the case would otherwise run on unchanged input and prove nothing about its own edit.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The text reader decodes tiles while it parses and skips the library's parser for plain text; whatever the
// text, it must end exactly as parsing the whole text into a tree and decoding that.
TEST(GameWorldSnapshot, TheTextReaderEndsExactlyAsTheTreeDoes) {
    EngineHarness h;
    playSomeTurns(h);
    const Json world = h.engine.exportSnapshot(51.5, -0.12);
    const std::string text = world.dump();
    const std::string minimal = minimalSnapshotJson().dump();
    // Includes the value as well as the key, so replacing it swaps the whole number. The tiles are
    // written before the players, so the first match lies in the first tile.
    const std::string tileHX = "\"hx\":" + world["tiles"][1]["hx"].dump();
    const std::string tiles = "\"tiles\":[";
    // The key and value of the first tile as text. Put in front of the existing list, it makes the
    // same coordinate appear twice.
    const std::string oneTile = world["tiles"][0].dump() + "," + world["tiles"][1].dump();

    Json escapedNames = world;
    // Mixes characters that must be escaped (quote, backslash, newline, a control character) with
    // a four-byte one that may stand as it is.
    escapedNames["players"][local]["displayName"] = "Zo\u00eb \"the\" \\ \n\x01 \xF0\x9F\xA6\x8A";

    // Sets each member that the cases below edit, because replaced needs to find it in the text.
    // The direction is set as well, as the landmark and trap are inserted just before it.
    HexTile sample = HexTile::generateWildTile({1, 1}, TerrainBiome::swamp);
    sample.ownership = TileOwnership::owned("p");
    sample.hx = 3;
    sample.improvement = RegionalImprovement::siphon;
    sample.structureTier = 2;
    sample.discoveredByPlayerIDs = {"p", "q"};
    sample.walkProgress = 0.4;
    sample.siphonPreferredDirection = "north";
    // This is the exact form the writer gives. One small edit to it decides whether the reader can
    // stay on its direct path or has to hand the tile to the tree.
    const std::string canonical = Json(sample).dump();
    // Puts the tile text, unparsed, into the minimal world under the coordinate (1, 1). The text
    // may therefore be malformed or use unusual spacing.
    const auto withTile = [&](const std::string& tileText) {
        return replaced(minimal, "\"tiles\":[]", "\"tiles\":[{\"q\":1,\"r\":1}," + tileText + "]");
    };
    const LandmarkInfo landmark{"Old Mill", LandmarkCategory::civicMonument, "+1", 1};
    const TileTrapState trap{TileTrapKind::mine, "p", 2, 3};

    struct Case {
        const char* name;
        std::string text;
        // States what the tree route is expected to do. The text reader is compared with the
        // tree's actual outcome, not with this flag.
        bool reads;
    };
    // Several cases carry two faults to pin which one is reported. The tree parses everything
    // before decoding, so a syntax error near the end must win over a bad tile seen earlier.
    // Repeated keys follow the tree as well: the last value counts, so a null tiles key followed
    // by the real list reads, while the list followed by null fails.
    const std::vector<Case> cases{
        {"a played world", text, true},
        {"escapes and four-byte characters", escapedNames.dump(), true},
        {"hand-written escapes", replaced(text, "\"player-local\"", R"("player\u002dlocal\/\u00e9\u4e2d")"), true},
        {"a surrogate pair", replaced(text, "\"Home\"", R"("\ud83e\udd8a")"), true},
        {"a lone surrogate", replaced(text, "\"Home\"", R"("\ud83e")"), false},
        {"pretty-printed", world.dump(2), true},
        {"a byte order mark", "\xEF\xBB\xBF" + text, true},
        {"an exponent and a negative zero",
         replaced(replaced(text, tileHX, "\"hx\":1E0"), "\"attackLevel\":0", "\"attackLevel\":-0"), true},
        {"a fractional stack", replaced(text, tileHX, "\"hx\":2.5"), false},
        {"a stack beyond 64 bits", replaced(text, tileHX, "\"hx\":18446744073709551616"), false},
        {"a number beyond a double", replaced(text, tileHX, "\"hx\":1e999"), false},
        {"a vanishing number", replaced(text, "\"anchorLatitude\":51.5", "\"anchorLatitude\":1e-400"), true},
        {"a leading zero", replaced(text, tileHX, "\"hx\":01"), false},
        {"a trailing comma", replaced(text, "]}", "],}"), false},
        {"invalid UTF-8", replaced(text, "\"Home\"", "\"H\xC3\x28\""), false},
        {"an overlong form", replaced(text, "\"Home\"", "\"\xE0\x80\xAF\""), false},
        {"a raw control character", replaced(text, "\"Home\"", "\"H\tme\""), false},
        {"a truncated text", text.substr(0, text.size() / 2), false},
        {"trailing content", text + " {}", false},
        {"an empty text", "", false},
        {"a syntax error after a malformed tile", replaced(replaced(text, tileHX, "\"hx\":2.5"), "]}", "]]"), false},
        {"a malformed tile and a missing required key",
         replaced(replaced(text, tileHX, "\"hx\":2.5"), "\"hasPlacedHomeBase\":true,", ""), false},
        {"an odd tile array with a malformed tile",
         replaced(replaced(text, tileHX, "\"hx\":2.5"), tiles, tiles + "1,"), false},
        {"a coordinate that is not one",
         replaced(text, tiles, tiles + "\"0,0\"," + world["tiles"][1].dump() + ","), false},
        {"a later tile for the same coordinate", replaced(text, tiles, tiles + oneTile + ","), true},
        {"tiles given twice, the second null", replaced(text, "\"players\":", "\"tiles\":null,\"players\":"), false},
        {"tiles given twice, the first null", replaced(text, tiles, "\"tiles\":null," + tiles), true},
        {"tiles given twice, both arrays", replaced(text, tiles, "\"tiles\":[1]," + tiles), true},
        {"tiles as an object", replaced(minimal, "\"tiles\":[]", "\"tiles\":{}"), false},
        {"tiles missing", replaced(minimal, "\"tiles\":[],", ""), false},
        {"a tiles key deeper down", replaced(minimal, "\"players\":{}", "\"players\":{\"tiles\":[1]}"), false},
        {"a minimal world", minimal, true},
        // Tiles in the form the writer gives are read straight from the text; every other form takes the tree.
        {"a canonical tile", withTile(canonical), true},
        {"a tile with spaces", withTile(Json::parse(canonical).dump(1)), true},
        {"a retired biome name",
         withTile(replaced(canonical, "\"biome\":\"Swamps\"", "\"biome\":\"Highlands\"")), true},
        {"an unknown biome name", withTile(replaced(canonical, "\"biome\":\"Swamps\"", "\"biome\":\"Lava\"")), true},
        {"a legacy structure name", withTile(replaced(canonical, "\"improvement\":\"Siphon\"",
                                                        "\"improvement\":\"Trading Post\"")), true},
        {"an unknown structure name", withTile(replaced(canonical, "\"improvement\":\"Siphon\"",
                                                         "\"improvement\":\"Moat\"")), true},
        {"a retired structure name", withTile(replaced(canonical, "\"improvement\":\"Siphon\"",
                                                        "\"improvement\":\"Watchtower\"")), true},
        {"a tier above 3", withTile(replaced(canonical, "\"structureTier\":2", "\"structureTier\":7")), true},
        {"a tier without a structure", withTile(replaced(canonical, "\"improvement\":\"Siphon\",", "")),
         true},
        {"a resource twice", withTile(replaced(canonical, "\"amounts\":{", "\"amounts\":{\"Water\":4,")), true},
        {"a resource twice, the later empty",
         withTile(replaced(canonical, "\"amounts\":{", "\"amounts\":{\"Water\":4,\"Water\":0,")), true},
        {"an unknown resource", withTile(replaced(canonical, "\"amounts\":{", "\"amounts\":{\"Gold\":\"x\",")), true},
        {"a resource given twice, the earlier a text",
         withTile(replaced(canonical, "\"amounts\":{", "\"amounts\":{\"Water\":\"x\",")), true},
        {"a resource amount that is a text",
         withTile(replaced(canonical, "\"amounts\":{", "\"amounts\":{\"Water\":\"x\"},\"older\":{")), false},
        {"a whole number of walked progress",
         withTile(replaced(canonical, "\"walkProgress\":0.4", "\"walkProgress\":1")), true},
        {"walked progress as null", withTile(replaced(canonical, "\"walkProgress\":0.4", "\"walkProgress\":null")),
         true},
        {"a stack written as a real", withTile(replaced(canonical, "\"hx\":3", "\"hx\":3.0")), true},
        {"a stack beyond 64 bits in a canonical tile",
         withTile(replaced(canonical, "\"hx\":3", "\"hx\":9223372036854775808")), false},
        {"a stack that is a text", withTile(replaced(canonical, "\"hx\":3", "\"hx\":\"3\"")), false},
        {"a tile without its stack", withTile(replaced(canonical, "\"hx\":3,", "")), false},
        {"a landmark and a trap", withTile(replaced(canonical, ",\"siphonPreferredDirection\"",
                                                     ",\"landmark\":" + Json(landmark).dump() + ",\"trap\":" +
                                                         Json(trap).dump() + ",\"siphonPreferredDirection\"")),
         true},
        {"an unknown key", withTile(replaced(canonical, "\"hx\":3,", "\"hx\":3,\"colour\":1,")), true},
        {"a key given twice", withTile(replaced(canonical, "\"hx\":3,", "\"hx\":3,\"hx\":4,")), true},
        {"a wild tile", withTile(replaced(canonical, "{\"owned\":{\"playerID\":\"p\"}}", "{\"wild\":{}}")), true},
        {"an ownership with two cases",
         withTile(replaced(canonical, "{\"owned\":{\"playerID\":\"p\"}}", "{\"wild\":{},\"owned\":{}}")), false},
        {"a coordinate with a third key",
         replaced(withTile(canonical), "{\"q\":1,\"r\":1}", "{\"q\":1,\"r\":1,\"s\":2}"), true},
        {"a coordinate given as reals", replaced(withTile(canonical), "{\"q\":1,\"r\":1}", "{\"q\":1.0,\"r\":1e0}"),
         true},
        {"an array", "[" + text + "]", false},
        {"a number", "12", false},
    };
    for (const auto& c : cases) {
        const ReadOutcome tree = readWith([&] { return keyed::parseJson(c.text).get<GameWorldSnapshot>(); });
        const ReadOutcome streamed = readWith([&] { return decodeSnapshotText(c.text); });
        // Checks the table against the reference first, so a wrong expectation shows up separately
        // from a disagreement between the readers.
        EXPECT_EQ(tree.snapshot.has_value(), c.reads) << c.name << ": " << tree.refusal;
        // Compares the whole message with its path. When both routes succeed, both texts are
        // empty.
        EXPECT_EQ(streamed.refusal, tree.refusal) << c.name;
        EXPECT_EQ(streamed.snapshot, tree.snapshot) << c.name;
    }
}

TEST(GameWorldSnapshot, ReadingCutsOverfullStacksAndCreditsTheOwner) {
    struct Case {
        const char* name;
        std::string owner;          // empty: wild
        std::int64_t limit;         // the owner's maxTileHXLimit
        // The tier as stored in the JSON. Reading may replace it before the capacity is worked
        // out.
        std::int64_t tier;
        bool improvement;
        // Adds a builder mastery of tier 3 to the world, which can raise the capacity of a tile
        // that has a structure.
        bool builderTier3;
        std::int64_t hx;
        std::int64_t expectedHX;
        // What the owner gets back: the part of the stack above the capacity, such as 13 - 12 = 1
        // for a limit of 12. It is 0 when the tile is wild or its owner is not in the world.
        std::int64_t credited;
    };
    // In the builder row a stack of 16 is cut to the ceiling of 15 and 1 is credited. The same
    // stack without a structure is cut to 10, so 6 go back. For the unknown owner the limit of 15
    // has no player to come from, so 10 applies and the surplus of 4 is lost.
    const std::vector<Case> cases{
        {"wild tier 0", "", 10, 0, false, false, 12, 10, 0},
        {"limit 12 tier 1", "p", 12, 1, false, false, 13, 12, 1},
        {"limit 20 counts as 10", "p", 20, 1, false, false, 13, 10, 3},
        {"builder bonus capped at 15", local, 10, 2, true, true, 16, 15, 1},
        // A tile without a structure reads with tier 1 whatever was stored, so neither bonus applies.
        {"no structure reads as tier 1", local, 10, 2, false, true, 16, 10, 6},
        {"unknown owner", "ghost", 15, 1, false, false, 14, 10, 0},
        {"within capacity", "p", 10, 1, false, false, 9, 9, 0},
    };
    for (const auto& c : cases) {
        Json json = minimalSnapshotJson();
        HexTile tile = HexTile::generateWildTile({1, 1});
        if (!c.owner.empty()) tile.ownership = TileOwnership::owned(c.owner);
        tile.structureTier = c.tier;
        if (c.improvement) tile.improvement = RegionalImprovement::market;
        tile.hx = c.hx;
        // Writes the one tile as a flat key and value pair, the shape the reader expects of a map
        // keyed by coordinate.
        json["tiles"] = Json::array({Json(tile.coordinate), Json(tile)});
        for (const std::string& id : {std::string("p"), local}) {
            // Both players start with a balance of 4, so the expected balance is 4 plus the
            // credit. They share the limit under test, which leaves "ghost" as the only owner the
            // world does not know.
            PlayerState player = test::makePlayer(id, id, false, {0, 0}, 4);
            player.maxTileHXLimit = c.limit;
            json["players"][id] = player;
        }
        if (c.builderTier3) json["playstyleMastery"] = PlaystyleMasteryState(Playstyle::builder, 300, 3, 0);
        const auto s = json.get<GameWorldSnapshot>();
        EXPECT_EQ(s.tiles.at({1, 1}).hx, c.expectedHX) << c.name;
        // A wild tile or an unknown owner has no balance to look at, so this checks instead that
        // player p was not credited by mistake.
        const std::string owner = c.owner == "ghost" || c.owner.empty() ? "p" : c.owner;
        EXPECT_EQ(s.players.at(owner).hxBalance, 4 + c.credited) << c.name;
    }
}

TEST(GameWorldSnapshot, ExportCopiesAndChangesNothing) {
    EngineHarness h;
    playSomeTurns(h);
    const auto before = h.engine.exportSnapshot(3, 4);
    const auto again = h.engine.exportSnapshot(3, 4);
    EXPECT_EQ(before, again);
    // Compares the two pointers, not their contents: the export must hold a manager of its own, or
    // later ticks would change a snapshot already taken.
    EXPECT_NE(before.streamingYieldManager, h.engine.streamingYieldManager());
    EXPECT_EQ(before.anchorLatitude, 3.0);
    EXPECT_TRUE(before.onboardingState.has_value());
    // The engine's later ticks do not reach an exported snapshot, nor one that was restored.
    h.engine.streamingYieldManager()->tickStreamingYields(900, h.engine.tiles(), local);
    EXPECT_EQ(before, again);
    EngineHarness other;
    other.engine.restore(before);
    // Ticks the restored engine, which must work on its own copy. Sharing the manager would let
    // one restored world alter the snapshot and every other world restored from it.
    other.engine.streamingYieldManager()->tickStreamingYields(900, other.engine.tiles(), local);
    EXPECT_NE(other.engine.streamingYieldManager(), before.streamingYieldManager);
    EXPECT_EQ(before, again);
}

TEST(GameWorldSnapshot, RestoreKeepsWhatTheSnapshotDoesNotHold) {
    EngineHarness h;
    playSomeTurns(h);
    // The snapshot carries the anchor 0, 0, so the grid anchor of 10, 20 checked below can only
    // survive if restore leaves it alone.
    const auto snapshot = h.engine.exportSnapshot(0, 0);

    EngineHarness other;
    const RaiderCamp camp(UUID::generate(*other.random), {9, 9}, 4, std::nullopt, 2, 3, true);
    // This state is set before the restore and with values of its own, so finding it afterwards
    // shows that restore neither cleared nor replaced it.
    GameWorldEngineTestAccess::setRaiders(other.engine, {camp}, {});
    other.engine.setGridAnchor({10.0, 20.0});
    other.engine.setIsAuthoritativeMultiplayerClient(true);
    other.engine.setVisionRadius(3);
    other.engine.restore(snapshot);
    EXPECT_EQ(other.engine.raiderCamps(), std::vector<RaiderCamp>{camp});
    EXPECT_EQ(other.engine.gridAnchor(), (LocationCoordinate2D{10.0, 20.0}));
    EXPECT_TRUE(other.engine.isAuthoritativeMultiplayerClient());
    EXPECT_EQ(other.engine.visionRadius(), 3);
    // The counterpart to the checks above: the players do come from the snapshot and replace what
    // the engine had.
    EXPECT_EQ(other.engine.players(), h.engine.players());
}

TEST(GameWorldSnapshot, RestoreWithoutOnboardingOrMastery) {
    // No onboarding state: the engine keeps its own; no mastery: it follows the onboarding playstyle.
    EngineHarness h;
    h.soloWorld();
    GameWorldSnapshot snapshot = h.engine.exportSnapshot(0, 0);
    // Clearing both members gives the same snapshot as a stored world without these keys.
    snapshot.onboardingState.reset();
    snapshot.playstyleMastery.reset();

    EngineHarness strategist;
    strategist.engine.selectPlaystyle(Playstyle::strategist);
    // Taken by value, so the comparison after the restore is with the earlier state and not with
    // the engine's current one.
    const OnboardingState kept = strategist.engine.onboardingState();
    strategist.engine.restore(snapshot);
    EXPECT_EQ(strategist.engine.onboardingState(), kept);
    ASSERT_TRUE(strategist.engine.playstyleMastery().has_value());
    EXPECT_EQ(strategist.engine.playstyleMastery()->playstyle, Playstyle::strategist);
    // The mastery rebuilt from the playstyle starts from the beginning, at tier 1 with no
    // experience.
    EXPECT_EQ(strategist.engine.playstyleMastery()->tier, 1);
    EXPECT_EQ(strategist.engine.playstyleMastery()->xp, 0);

    // No playstyle was chosen here, so there is nothing to derive a mastery from and it stays
    // empty.
    EngineHarness fresh;
    fresh.engine.restore(snapshot);
    EXPECT_FALSE(fresh.engine.playstyleMastery().has_value());

    // The snapshot's onboarding state wins over the engine's, without the setter's side effects.
    EngineHarness builder;
    builder.soloWorld();
    builder.engine.selectPlaystyle(Playstyle::builder);
    GameWorldSnapshot withBuilder = builder.engine.exportSnapshot(0, 0);
    // The mastery names explorer while the onboarding state names builder. Finding explorer
    // afterwards shows that a stored mastery is taken as it is and not derived again from the
    // onboarding state.
    withBuilder.playstyleMastery = PlaystyleMasteryState(Playstyle::explorer, 120, std::nullopt, 1);
    // Uses the engine that already holds its own onboarding state and mastery, so both have to be
    // replaced and not merely filled in.
    strategist.engine.restore(withBuilder);
    EXPECT_EQ(strategist.engine.onboardingState(), *withBuilder.onboardingState);
    EXPECT_EQ(strategist.engine.playstyleMastery()->playstyle, Playstyle::explorer);
}

TEST(GameWorldSnapshot, BookmarksExportNewestFirstAndDuplicatesRestore) {
    EngineHarness h;
    h.soloWorld();
    ASSERT_TRUE(h.engine.setTileBookmark({0, 0}, "beta", TileBookmarkTag::rally, local));
    ASSERT_TRUE(h.engine.setTileBookmark({1, 0}, "Alpha", TileBookmarkTag::rally, local));
    // Only the third bookmark is later than the others. The first two share a time, and "Alpha" is
    // expected ahead of "beta" although it was set second.
    h.clock->advance(10);
    ASSERT_TRUE(h.engine.setTileBookmark({0, 1}, "zulu", TileBookmarkTag::farm, local));
    const auto snapshot = h.engine.exportSnapshot(0, 0);
    Json keyedForm = snapshot;
    std::vector<std::string> names;
    for (const auto& b : keyedForm.at("tileBookmarks")) names.push_back(b.at("name").get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"zulu", "Alpha", "beta"}));

    // A stored world that lists a coordinate twice: the later bookmark wins.
    Json again = keyedForm.at("tileBookmarks").front();
    again["name"] = "again";
    keyedForm["tileBookmarks"].push_back(again);
    EngineHarness other;
    // The duplicate has to get through the text reader as well as restore. It must neither throw
    // nor add an entry, so the count stays at 3 and the appended name wins.
    EXPECT_NO_THROW(other.engine.restore(decodeSnapshotText(keyedForm.dump())));
    EXPECT_EQ(other.engine.tileBookmarks().size(), 3u);
    EXPECT_EQ(other.engine.tileBookmarks().at({0, 1}).name, "again");
}

TEST(GameWorldSnapshot, RestoreSanitizesStacksAgainstTheRestoredWorld) {
    EngineHarness h;
    h.soloWorld();
    GameWorldSnapshot snapshot = h.engine.exportSnapshot(0, 0);
    // Writes past the capacity of 10 directly into the snapshot, which avoids the cut made when
    // JSON is read. Restore must therefore apply the limit itself and credit the surplus, 14 - 10
    // = 4, to the owner's reserve.
    snapshot.tiles.at({0, 0}).hx = 14;
    const std::int64_t reserve = snapshot.players.at(local).hxBalance;
    EngineHarness other;
    other.engine.restore(snapshot);
    EXPECT_EQ(other.engine.tile({0, 0}).hx, 10);
    EXPECT_EQ(other.reserve(local), reserve + 4);
}

TEST(GameWorldSnapshot, TheTurnHourIsTheTurnUnderItsSecondName) {
    GameWorldSnapshot s;
    // There is one stored turn and two ways to reach it, so a change through either name must show
    // under the other.
    s.currentTurn = 4;
    EXPECT_EQ(s.currentTurnHour(), 4);
    s.setCurrentTurnHour(9);
    EXPECT_EQ(s.currentTurn, 9);
    // The manager is held as given: only the engine's export and restore copy it.
    auto manager = std::make_shared<StreamingYieldManager>();
    s.streamingYieldManager = manager;
    // Copying a snapshot copies the pointer, so both copies share one manager, and a change made
    // through one is seen in the other.
    EXPECT_EQ(GameWorldSnapshot(s).streamingYieldManager, manager);
}

} // namespace
} // namespace tessavo
