/*
 * Tests how PlayerState and the StrideSession nested in it are built, corrected and stored as
 * JSON. Decoding fills in optional keys, rejects missing required keys or wrong types, and
 * corrects out-of-range limits and karma. The constructor clamps karma alone, and a direct write
 * to a field is not checked. Round trips therefore use values already in range, or the decoded
 * player would differ from the one written.
 */
#include "Foundation/Keyed.h"
#include "Models/PlayerState.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

Json parse(std::string_view text) { return keyed::parseJson(text); }

PlayerState decodePlayer(const Json& j) { return keyed::decodeValue<PlayerState>(j); }

// Holds just the four required keys, so whatever else a decoded player contains comes from the
// defaults. The tests copy it and add one key at a time.
const char* kMinimalPlayer =
    R"({"id": "p-1", "displayName": "Ada", "factionColorHex": "#10B981", "homeBaseCoordinate": {"q": 2, "r": -1}})";

// Builds a walk whose fields differ from what the constructor sets, so a field lost in a round
// trip shows up as a difference. The constructor has already put the origin on the path, so the
// push leaves two tiles: (3, -2), then (4, -2). Setting the current tile does not extend the path,
// hence the separate push. The half second and the quarter are exact in binary.
StrideSession sampleWalk() {
    StrideSession walk(*UUID::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"), Date(700000000.5), {3, -2}, true, false,
                       {{4, -2}}, {{{3, -2}, 1.0}, {{4, -2}, 0.25}});
    walk.currentTile = {4, -2};
    walk.pathCoordinates.push_back({4, -2});
    walk.newlyDiscoveredTilesCount = 2;
    walk.hxEarnedDuringStride = 3;
    walk.tilesClaimedDuringStride = 1;
    return walk;
}

TEST(PlayerStateTest, MinimalObjectTakesTheDefaults) {
    const auto p = decodePlayer(parse(kMinimalPlayer));
    EXPECT_EQ(p.id, "p-1");
    EXPECT_EQ(p.avatarColorHex, std::nullopt);
    EXPECT_FALSE(p.isAI);
    EXPECT_EQ(p.hxBalance, 0);
    EXPECT_EQ(p.homeBaseCoordinate, (HexCoordinate{2, -1}));
    EXPECT_TRUE(p.isPrivacySafeHomeBase);
    EXPECT_TRUE(p.discoveredCoordinates.empty());
    EXPECT_TRUE(p.footstepVisitedCoordinates.empty());
    EXPECT_EQ(p.activeStride, std::nullopt);
    EXPECT_EQ(p.maxTileHXLimit, 10);
    EXPECT_EQ(p.lastSeenAt, std::nullopt);
    EXPECT_TRUE(p.hasPlacedBase);
    EXPECT_EQ(p.diplomacyKarma, 0);
    // With no avatar colour stored, the faction colour is used instead.
    EXPECT_EQ(p.effectiveAvatarColorHex(), "#10B981");
}

TEST(PlayerStateTest, RequiredKeysAndTypes) {
    // The rows lack the home base, lack the id, give a number where a boolean is needed, and hold
    // a broken walk. The last one shows that a bad optional part fails the whole player instead of
    // being dropped.
    for (const char* text : {
             R"({"id": "p", "displayName": "A", "factionColorHex": "#000000"})",
             R"({"displayName": "A", "factionColorHex": "#000000", "homeBaseCoordinate": {"q": 0, "r": 0}})",
             R"({"id": "p", "displayName": "A", "factionColorHex": "#000000", "homeBaseCoordinate": {"q": 0, "r": 0},
                 "isAI": 1})",
             R"({"id": "p", "displayName": "A", "factionColorHex": "#000000", "homeBaseCoordinate": {"q": 0, "r": 0},
                 "activeStride": {"sessionID": "x"}})",
         }) {
        EXPECT_THROW(decodePlayer(parse(text)), DecodingError) << text;
    }
}

TEST(PlayerStateTest, DecoderCorrectsLimitAndKarma) {
    struct Case { std::string key; std::int64_t stored, read; };
    // The two corrections differ. A limit outside 10 to 15 falls back to 10, so 16 becomes 10 and
    // not 15. Karma is clamped to the nearer bound, so 250 becomes 100 and -101 becomes -100.
    const Case cases[] = {
        {"maxTileHXLimit", 9, 10},   {"maxTileHXLimit", 10, 10}, {"maxTileHXLimit", 12, 12},
        {"maxTileHXLimit", 15, 15},  {"maxTileHXLimit", 16, 10}, {"maxTileHXLimit", -40, 10},
        {"diplomacyKarma", 250, 100}, {"diplomacyKarma", -101, -100}, {"diplomacyKarma", -37, -37},
    };
    for (const auto& c : cases) {
        auto j = parse(kMinimalPlayer);
        j[c.key] = c.stored;
        const auto p = decodePlayer(j);
        EXPECT_EQ(c.key == "maxTileHXLimit" ? p.maxTileHXLimit : p.diplomacyKarma, c.read) << c.key << " " << c.stored;
    }
}

TEST(PlayerStateTest, ConstructorClampsKarmaOnly) {
    // The limit of 40 survives here although the decoder would turn it into 10, while karma of
    // -500 is clamped to -100 straight away.
    const PlayerState p("p-2", "Bo", "#F59E0B", std::nullopt, false, 5, {}, false, {}, {}, std::nullopt, 40,
                        std::nullopt, false, -500);
    EXPECT_EQ(p.diplomacyKarma, -100);
    EXPECT_EQ(p.maxTileHXLimit, 40);
    PlayerState direct = p;
    direct.diplomacyKarma = 300;
    EXPECT_EQ(direct.diplomacyKarma, 300) << "a direct write is stored unchanged";
}

TEST(PlayerStateTest, KarmaTierBounds) {
    struct Case { std::int64_t karma; DiplomacyKarmaTier tier; };
    // The rows sit on both sides of each boundary. The upper tiers begin at 0, 15 and 40; below
    // zero, -24 is still wary and -25 is tarnished.
    const Case cases[] = {
        {-25, DiplomacyKarmaTier::tarnished}, {-24, DiplomacyKarmaTier::wary},     {-1, DiplomacyKarmaTier::wary},
        {0, DiplomacyKarmaTier::steady},      {14, DiplomacyKarmaTier::steady},    {15, DiplomacyKarmaTier::honorable},
        {39, DiplomacyKarmaTier::honorable},  {40, DiplomacyKarmaTier::exemplary},
    };
    for (const auto& c : cases) {
        PlayerState p;
        p.diplomacyKarma = c.karma;
        EXPECT_EQ(p.diplomacyKarmaTier(), c.tier) << c.karma;
    }
}

TEST(PlayerStateTest, RoundTripAndAbsentOptionals) {
    // The limit 13 and karma -30 lie within the decoder's ranges, so decoding gives them back
    // unchanged and the players compare equal.
    PlayerState p("p-3", "Cy", "#3B82F6", std::nullopt, true, 17, {-4, 9}, false, {{0, 0}, {1, -1}}, {{0, 0}},
                  std::nullopt, 13, std::nullopt, false, -30);
    Json j = p;
    EXPECT_FALSE(j.contains("avatarColorHex"));
    EXPECT_FALSE(j.contains("activeStride"));
    EXPECT_FALSE(j.contains("lastSeenAt"));
    EXPECT_EQ(decodePlayer(keyed::parseJson(j.dump())), p);

    p.avatarColorHex = "#FFFFFF";
    p.activeStride = sampleWalk();
    // updatedAt is another way to reach lastSeenAt, not a field of its own. That is why the object
    // below has a lastSeenAt key and no updatedAt key.
    p.setUpdatedAt(Date(123.5));
    EXPECT_EQ(p.lastSeenAt, Date(123.5));
    EXPECT_EQ(p.updatedAt(), Date(123.5));
    EXPECT_EQ(p.effectiveAvatarColorHex(), "#FFFFFF");
    j = p;
    EXPECT_EQ(j["lastSeenAt"], 123.5);
    EXPECT_FALSE(j.contains("updatedAt"));
    EXPECT_EQ(decodePlayer(keyed::parseJson(j.dump())), p);
}

TEST(StrideSessionTest, ConstructorStartsTheWalkOnItsOrigin) {
    // The tile lists are empty, yet the path already contains the origin and the current tile
    // equals it.
    const StrideSession walk(UUID::generate(), Date(10), {3, -2}, false, true, {}, {});
    EXPECT_EQ(walk.currentTile, (HexCoordinate{3, -2}));
    EXPECT_EQ(walk.pathCoordinates, (std::vector<HexCoordinate>{{3, -2}}));
    EXPECT_EQ(walk.newlyDiscoveredTilesCount, 0);
    EXPECT_EQ(walk.hxEarnedDuringStride, 0);
    EXPECT_EQ(walk.tilesClaimedDuringStride, 0);
}

TEST(StrideSessionTest, KeyedFormAndDefaults) {
    const auto walk = sampleWalk();
    const Json j = walk;
    EXPECT_EQ(j["sessionID"], "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // Coordinates can't be JSON object keys, which have to be strings, so the map is written as
    // one flat array with each key followed by its value.
    EXPECT_EQ(j["walkProgressByCoordinate"].dump(), R"([{"q":3,"r":-2},1.0,{"q":4,"r":-2},0.25])");
    EXPECT_EQ(keyed::decodeValue<StrideSession>(keyed::parseJson(j.dump())), walk);

    // Only the four required keys are present, and the lower-case session id is accepted.
    const auto sparse = keyed::decodeValue<StrideSession>(parse(
        R"({"sessionID": "6f9619ff-8b86-d011-b42d-00c04fc964ff", "startedAt": 5,
            "originTile": {"q": 0, "r": 0}, "currentTile": {"q": 1, "r": 0}})"));
    // The path holds (1, 0), the current tile, and not the origin (0, 0): steps taken before are
    // not made up.
    EXPECT_EQ(sparse.pathCoordinates, (std::vector<HexCoordinate>{{1, 0}})) << "the path restarts at the current tile";
    EXPECT_TRUE(sparse.autoClaimUnderfoot);
    EXPECT_FALSE(sparse.hasTrailheadBonus);
    EXPECT_TRUE(sparse.claimedCoordinates.empty());
    EXPECT_TRUE(sparse.walkProgressByCoordinate.empty());

    // The current tile is required; the origin is not used in its place.
    EXPECT_THROW(keyed::decodeValue<StrideSession>(parse(
                     R"({"sessionID": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "startedAt": 5,
                         "originTile": {"q": 0, "r": 0}})")),
                 DecodingError);
    // One element is a key without a value, so an array of odd length is refused.
    EXPECT_THROW(keyed::decodeValue<StrideSession>(parse(
                     R"({"sessionID": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "startedAt": 5,
                         "originTile": {"q": 0, "r": 0}, "currentTile": {"q": 0, "r": 0},
                         "walkProgressByCoordinate": [{"q": 0, "r": 0}]})")),
                 DecodingError)
        << "a flat map needs a value for every key";
}

} // namespace
} // namespace tessavo
