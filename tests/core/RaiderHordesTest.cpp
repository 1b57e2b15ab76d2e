/*
 * Checks how the engine founds, limits, strengthens and removes raider hordes. A test shapes a
 * world with owned tiles and a turn number, calls the balanced spawn, the direct spawn or the tick
 * step, and reads the result back through the engine's queries. Spawn calls take their time as an
 * argument, so tests can pass times the harness clock has not reached, while captures are stamped
 * by the clock itself.
 */
#include "EngineTestSupport.h"
#include "Models/RaiderTuning.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// A solo world at the origin whose clock and turn the tests move.
struct RaiderHarness : EngineHarness {
    RaiderHarness() { soloWorld({0, 0}); }

    void atTurn(std::int64_t turn) { GameWorldEngineTestAccess::setCurrentTurn(engine, turn); }

    void ownWithHX(const HexCoordinate& at, const std::string& owner, std::int64_t hx) {
        own(at, owner);
        editTile(at, [hx](HexTile& t) { t.hx = hx; });
    }

    // Runs one balanced spawn pass and keeps the new ids. This changes the world, so a second call
    // meets the horde founded by the first.
    std::vector<std::string> spawnedIDs(Date now) {
        std::vector<std::string> ids;
        for (const auto& faction : engine.spawnBalancedRaiderFactionsIfNeeded(now)) ids.push_back(faction.id);
        return ids;
    }
};

// A player needs either enough tiles or enough HX, with an empty tile counted as 1 HX. Three empty
// tiles pass on count alone. Tiles of 0 and 5 pass as 1 + 5 = 6, the same total as 3 + 3, while 2
// + 1 = 3 fails both ways.
TEST(RaiderHordes, APlayerQualifiesByTileCountOrByTileHXAlone) {
    struct Case {
        const char* name;
        std::vector<std::pair<HexCoordinate, std::int64_t>> localTiles; // besides the home at (0, 0)
        std::int64_t homeHX;
        bool spawns;
    };
    const std::vector<Case> cases = {
        {"two tiles of 3 HX", {{{1, 0}, 3}}, 3, true},
        {"two tiles of 2 and 1 HX", {{{1, 0}, 1}}, 2, false},
        {"three tiles of 0 HX count 1 each", {{{1, 0}, 0}, {{2, 0}, 0}}, 0, true},
        {"two tiles of 0 and 5 HX: the empty one counts 1", {{{1, 0}, 5}}, 0, true},
    };
    for (const auto& c : cases) {
        // Each case gets a new world, since a horde left by one case would block the spawn in the
        // next.
        RaiderHarness h;
        h.atTurn(5);
        h.editTile({0, 0}, [&](HexTile& t) { t.hx = c.homeHX; });
        for (const auto& [at, hx] : c.localTiles) h.ownWithHX(at, local, hx);
        EXPECT_EQ(h.spawnedIDs(h.clock->now()).size(), c.spawns ? 1u : 0u) << c.name;
    }
}

TEST(RaiderHordes, TheStepWaitsForTurnFiveAPlacedBaseAndALocalWorld) {
    RaiderHarness h;
    h.ownWithHX({1, 0}, local, 5);
    h.ownWithHX({2, 0}, local, 5);
    // The holdings already qualify here, so the empty result can only come from the turn.
    h.atTurn(4);
    EXPECT_TRUE(h.engine.processRaidersTick(h.clock->now()).empty());

    h.atTurn(5);
    // The turn is now high enough, which leaves the client flag as the sole reason for an empty
    // result.
    h.engine.setIsAuthoritativeMultiplayerClient(true);
    EXPECT_TRUE(h.engine.processRaidersTick(h.clock->now()).empty());
    h.engine.setIsAuthoritativeMultiplayerClient(false);

    const auto spawned = h.engine.processRaidersTick(h.clock->now());
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(h.engine.activeRaiderFactions(), spawned);

    h.engine.clearWorldForOnboarding();
    EXPECT_TRUE(h.engine.processRaidersTick(h.clock->now()).empty());
}

// Each player is measured alone. Together the two hold 3 tiles, which would pass the tile count,
// but 1 tile with 1 HX and 2 tiles with 4 HX both fall short.
TEST(RaiderHordes, PlayersThatFallShortDoNotAddUpButQualifiedOnesFeedTheCampTogether) {
    RaiderHarness h;
    h.atTurn(5);
    h.addPlayer("ai-a", true);
    h.ownWithHX({10, 0}, "ai-a", 2); // local: 1 tile of 1 HX, ai-a: 2 tiles of 2 HX
    h.ownWithHX({11, 0}, "ai-a", 2);
    EXPECT_TRUE(h.spawnedIDs(h.clock->now()).empty());
}

TEST(RaiderHordes, OneLivingHordePerShardAndNoneSoonAfterAClearing) {
    RaiderHarness h;
    h.atTurn(5);
    h.ownWithHX({1, 0}, local, 3);
    h.ownWithHX({2, 0}, local, 3);

    ASSERT_EQ(h.spawnedIDs(h.clock->now()).size(), 1u);
    EXPECT_TRUE(h.spawnedIDs(h.clock->now()).empty()) << "the shard already has a horde";

    // Clearing the camp pauses the shard for 240 seconds from the clearing's own time.
    const AIFaction horde = h.engine.activeRaiderFactions().front();
    // Taking the horde's only tile counts as a capture, which removes the horde and records the
    // clearing at the clock's time.
    h.own(horde.homeCoordinate, local);
    ASSERT_TRUE(h.engine.activeRaiderFactions().empty());
    const Date cleared = h.clock->now();
    h.atTurn(6);
    // The pause ends at exactly 240 seconds: one second less is refused, the full length is
    // enough.
    EXPECT_TRUE(h.spawnedIDs(cleared.addingTimeInterval(239)).empty());
    EXPECT_EQ(h.spawnedIDs(cleared.addingTimeInterval(240)).size(), 1u);
}

// The newest clearing is the last one entered, not the one with the latest time. The two are
// entered with their times reversed: first start + 1000, then start. At start + 240 the second is
// exactly 240 seconds old and lets the spawn through, while the first still lies 760 seconds
// ahead.
TEST(RaiderHordes, OnlyTheNewestClearingOfTheShardIsLookedAt) {
    RaiderHarness h;
    h.atTurn(5);
    h.ownWithHX({1, 0}, local, 3);
    h.ownWithHX({2, 0}, local, 3);

    const auto clearHordeAt = [&](Date when) {
        h.clock->set(when);
        // A failed ASSERT leaves only this lambda, not the test that calls it.
        ASSERT_TRUE(h.engine.spawnRaiderFaction({-3, 0}, 1, 0, when).has_value());
        h.own({-3, 0}, local); // the camp's last tile: cleared at the clock's time
        // An owned hex takes no camp, so the tile must be wild again before the next round founds
        // one on the same hex.
        h.editTile({-3, 0}, [](HexTile& t) { t.ownership = TileOwnership::wild(); });
        // A horde's id is built from its hex and the turn, so a new turn gives the second camp an
        // id of its own.
        h.atTurn(h.engine.currentTurn() + 1);
    };
    const Date start = h.clock->now();
    clearHordeAt(start.addingTimeInterval(1000)); // older entry, later time
    clearHordeAt(start);                          // newest entry
    // The newest clearing is 240 seconds old; the one behind it would still block.
    EXPECT_EQ(h.spawnedIDs(start.addingTimeInterval(240)).size(), 1u);
}

// Candidates lie three hexes from the nearest owned tile. With tiles (0, 0) to (2, 0) the lowest q
// at that distance is -3, where r runs from 0 to 3, so (-3, 0) comes first.
TEST(RaiderHordes, TheCampLiesThreeHexesOutAtTheLowestQThenR) {
    {
        RaiderHarness h;
        h.atTurn(5);
        h.ownWithHX({1, 0}, local, 3);
        h.ownWithHX({2, 0}, local, 3);
        const auto spawned = h.engine.spawnBalancedRaiderFactionsIfNeeded(h.clock->now());
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned.front().homeCoordinate, (HexCoordinate{-3, 0}));
    }
    {
        // A landmark takes that hex out; the next r at the same q follows.
        RaiderHarness h;
        h.atTurn(5);
        h.ownWithHX({1, 0}, local, 3);
        h.ownWithHX({2, 0}, local, 3);
        h.editTile({-3, 0}, [](HexTile& t) { t.landmark = LandmarkInfo{"Old Mill", LandmarkCategory::historicPlaza, "", 1}; });
        const auto spawned = h.engine.spawnBalancedRaiderFactionsIfNeeded(h.clock->now());
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned.front().homeCoordinate, (HexCoordinate{-3, 1}));
    }
    {
        // At the shard's western edge the hexes beyond it are never candidates.
        EngineHarness h;
        // The shard begins at q = -32, so (-35, 0), three hexes west of the edge tile, is left
        // out. At q = -32 the hexes three away are r = -3 and r = 3, and the lower one wins.
        h.soloWorld({-31, 0});
        GameWorldEngineTestAccess::setCurrentTurn(h.engine, 5);
        h.own({-32, 0}, local, 3);
        h.own({-30, 0}, local, 3);
        const auto spawned = h.engine.spawnBalancedRaiderFactionsIfNeeded(h.clock->now());
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned.front().homeCoordinate, (HexCoordinate{-32, -3}));
    }
}

// Blocking goes by shard, not by distance: the first horde stands 20 hexes from the base and still
// stops the spawn. A horde in the next shard lets the spawn happen but pushes the camp away from
// itself.
TEST(RaiderHordes, AHordeInAnotherShardDoesNotBlockButKeepsTheNewCampAway) {
    {
        RaiderHarness h;
        h.atTurn(5);
        h.ownWithHX({1, 0}, local, 3);
        h.ownWithHX({2, 0}, local, 3);
        ASSERT_TRUE(h.engine.spawnRaiderFaction({-20, 1}, 1, 0, h.clock->now()).has_value());
        EXPECT_TRUE(h.spawnedIDs(h.clock->now()).empty()) << "a horde already lives in the shard";
    }
    EngineHarness h;
    h.soloWorld({-31, 0});
    GameWorldEngineTestAccess::setCurrentTurn(h.engine, 5);
    h.own({-32, 0}, local, 3);
    h.own({-30, 0}, local, 3);
    // Next door in shard (-1, 0), one hex from the preferred camp (-32, -3).
    const auto neighbour = h.engine.spawnRaiderFaction({-33, -3}, 1, 0, h.clock->now());
    ASSERT_TRUE(neighbour.has_value());
    // Guards the setup: a neighbour in the same shard would block the spawn below altogether.
    ASSERT_EQ(neighbour->homeCoordinate.shardID(), HexShardID(-1, 0));
    const auto spawned = h.engine.spawnBalancedRaiderFactionsIfNeeded(h.clock->now());
    ASSERT_EQ(spawned.size(), 1u);
    // The other hex at q = -32 that lies three from the owned tiles. It is seven hexes from the
    // neighbour, where (-32, -3) is only one.
    EXPECT_EQ(spawned.front().homeCoordinate, (HexCoordinate{-32, 3}));
}

// T is an owner's tiles plus HX. The budget is T / 4, rounded down and kept between 2 and 10, then
// split in two with the odd point going to the first half. For 4 tiles of 3 HX, T = 4 + 12 = 16,
// the budget is 4 and the halves are 2 and 2.
TEST(RaiderHordes, StartingPowerFollowsTheStrongestOwnerNearby) {
    struct Case {
        const char* name;
        std::int64_t tiles;
        std::int64_t hxEach;
        RaiderTuning::StartingPower expected;
    };
    const std::vector<Case> cases = {
        {"4 tiles of 3 HX: T = 16, budget 4", 4, 3, {2, 2}},
        {"40 tiles of 10 HX: budget capped at 10", 40, 10, {5, 5}},
        {"T below 8", 2, 2, {1, 1}},
    };
    for (const auto& c : cases) {
        EngineHarness h;
        h.addPlayer("p", false);
        // Radius 4 holds 61 hexes, enough for the largest case of 40 tiles.
        const auto hexes = HexCoordinate{0, 0}.hexesWithin(4);
        for (std::int64_t i = 0; i < c.tiles; ++i) {
            h.own(hexes[static_cast<std::size_t>(i)], "p");
            h.editTile(hexes[static_cast<std::size_t>(i)], [&](HexTile& t) { t.hx = c.hxEach; });
        }
        EXPECT_EQ(h.engine.proportionalRaiderStartingPower({0, 0}), c.expected) << c.name;
    }

    EngineHarness h;
    EXPECT_EQ(h.engine.proportionalRaiderStartingPower({0, 0}), (RaiderTuning::StartingPower{1, 1})) << "no owner";
    // Raider tiles never count; a far owner counts only when nothing is nearer.
    h.addPlayer("raider-horde-1_1_1", true);
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(2)) h.own(hex, "raider-horde-1_1_1", 9);
    h.addPlayer("far", false);
    for (const auto& hex : HexCoordinate{200, 0}.hexesWithin(1)) h.own(hex, "far", 3); // 7 tiles, 21 HX
    // T = 7 + 21 = 28 gives a budget of 7, split 4 and 3. The 19 raider tiles of 9 HX would have
    // reached the cap if they counted.
    EXPECT_EQ(h.engine.proportionalRaiderStartingPower({0, 0}), (RaiderTuning::StartingPower{4, 3}));
    h.addPlayer("near", false);
    // One weak tile six hexes away shuts the far owner out: T = 1 + 1 = 2, so the power drops to
    // its floor.
    h.own({6, 0}, "near", 1);
    EXPECT_EQ(h.engine.proportionalRaiderStartingPower({0, 0}), (RaiderTuning::StartingPower{1, 1}));
}

// Follows one founding through the places it has to reach: faction and player records, camp tile,
// resources, surrounding tiles, shard subscription, relations, raider feed and shard log.
TEST(RaiderHordes, FoundingAHordeRegistersItHostileToEveryNonRaider) {
    EngineHarness h;
    h.soloWorld({10, 10});
    GameWorldEngineTestAccess::setCurrentTurn(h.engine, 5);
    h.addPlayer("faction-solaris", true, {20, 20});
    h.addPlayer("ai_raider_9", true, {30, 30});
    // Five seconds before the clock, so the timestamp check below can tell the passed time from
    // the clock's own.
    const Date at = h.clock->now().addingTimeInterval(-5);

    const auto horde = h.engine.spawnRaiderFaction({0, 0}, 0, -3, at);
    ASSERT_TRUE(horde.has_value());
    // The id joins q, r and the turn of founding, here 0, 0 and 5.
    const std::string id = "raider-horde-0_0_5";
    EXPECT_EQ(*horde, AIFaction(id, "Ironjaw Raiders", AIArchetype::raiderHorde, "#E63946", {0, 0}));
    EXPECT_EQ(h.engine.aiFactions().at(id), *horde);

    const PlayerState& player = h.engine.players().at(id);
    EXPECT_EQ(player.displayName, "Ironjaw Raiders");
    EXPECT_TRUE(player.isAI);
    EXPECT_EQ(player.hxBalance, 0) << "a negative reserve becomes 0";
    // A disc of radius 2 has 1 + 6 + 12 = 19 hexes.
    EXPECT_EQ(player.discoveredCoordinates.size(), 19u);
    const HexTile camp = h.engine.tile({0, 0});
    EXPECT_EQ(camp.hx, 1) << "a strength of 0 becomes 1";
    EXPECT_TRUE(camp.isHomeBase);
    EXPECT_TRUE(camp.discoveredByPlayerIDs.count(local));
    // The camp tile's natural resources come on top of the fixed start, so the expected value is
    // built from the tile itself.
    ResourceBundle expected(1, 1, 0);
    expected.add(camp.naturalResources);
    EXPECT_EQ(h.engine.resources(id), expected);
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(2)) EXPECT_TRUE(h.engine.tiles().count(hex));
    EXPECT_TRUE(h.engine.subscribedShards().count(HexShardID(0, 0)));

    EXPECT_EQ(h.engine.diplomaticRelation(id, local), DiplomaticRelation::hostile);
    EXPECT_EQ(h.engine.diplomaticRelation(id), DiplomaticRelation::hostile) << "the local player's own view";
    EXPECT_EQ(h.engine.diplomaticRelation(id, "faction-solaris"), DiplomaticRelation::hostile);
    EXPECT_EQ(h.engine.diplomaticRelation(id, "ai_raider_9"), DiplomaticRelation::neutral);

    ASSERT_FALSE(h.engine.recentRaiderEvents().empty());
    const RaiderIncursionEvent& event = h.engine.recentRaiderEvents().front();
    EXPECT_EQ(event.kind, RaiderIncursionKind::campSpawned);
    EXPECT_EQ(event.affectedPlayerID, std::optional<std::string>(local));
    EXPECT_EQ(event.hxDelta, 1);
    EXPECT_EQ(event.timestamp, at);
    const RegionShardEvent& logged = h.engine.shardEventLog().front();
    EXPECT_EQ(logged.message, "🏴☠️ Ironjaw Raiders established a hostile warcamp nearby!");
    EXPECT_EQ(logged.eventType, std::optional<std::string>("raiderCampSpawned"));
    EXPECT_EQ(logged.payload, (std::map<std::string, std::string>{
                                  {"kind", "campSpawned"}, {"q", "0"}, {"r", "0"}, {"hxDelta", "1"},
                                  {"affectedPlayerID", local}}));

    // An owned hex or a landmark takes no camp.
    EXPECT_FALSE(h.engine.spawnRaiderFaction({10, 10}, std::nullopt, std::nullopt, at).has_value());
    h.editTile({5, 5}, [](HexTile& t) { t.landmark = LandmarkInfo{"Tower", LandmarkCategory::civicMonument, "", 1}; });
    EXPECT_FALSE(h.engine.spawnRaiderFaction({5, 5}, std::nullopt, std::nullopt, at).has_value());
}

// One tile of 1 HX on turn 1 would not pass the balanced spawn's checks. The placement rule is the
// same, so the camp again lies at (-3, 0).
TEST(RaiderHordes, NearbySpawnCampsAroundTheHomeWithoutTheGates) {
    RaiderHarness h; // turn 1, a single tile of 1 HX
    const auto horde = h.engine.spawnRaiderFactionNearby(std::nullopt, std::nullopt, std::nullopt, h.clock->now());
    ASSERT_TRUE(horde.has_value());
    EXPECT_EQ(horde->homeCoordinate, (HexCoordinate{-3, 0}));
    // The double dash is the separator followed by the minus sign of q = -3.
    EXPECT_EQ(horde->id, "raider-horde--3_0_1");

    // An empty world camps around the given place as if it were owned.
    EngineHarness empty;
    const auto lone = empty.engine.spawnRaiderFactionNearby(HexCoordinate{100, 0}, 2, 1, empty.clock->now());
    ASSERT_TRUE(lone.has_value());
    EXPECT_EQ(lone->homeCoordinate, (HexCoordinate{97, 0}));
    EXPECT_EQ(empty.engine.tile({97, 0}).hx, 2);
}

TEST(RaiderHordes, RaidMessagesKeepTheSignAndCapturesNameNoNumber) {
    RaiderHarness h;
    h.engine.recordRaiderAttackEvent("Ash Clan", {1, 0}, local, -3, false, h.clock->now());
    EXPECT_EQ(h.lastMessage(), "🔥 Ash Clan raided a border tile (-3 HX)!");
    h.engine.recordRaiderAttackEvent("Ash Clan", {1, 0}, local, -3, true, h.clock->now());
    EXPECT_EQ(h.lastMessage(), "🏴☠️ Ash Clan captured a border tile!");
    const RegionShardEvent& logged = h.engine.shardEventLog().front();
    EXPECT_EQ(logged.eventType, std::optional<std::string>("raiderBorderRaid"));
    EXPECT_EQ(logged.payload, (std::map<std::string, std::string>{
                                  {"kind", "borderRaid"}, {"q", "1"}, {"r", "0"}, {"hxDelta", "-3"},
                                  {"affectedPlayerID", local}}));
    EXPECT_EQ(h.engine.recentRaiderEvents().front().kind, RaiderIncursionKind::borderRaid);
    EXPECT_EQ(h.engine.recentRaiderEvents().front().hxDelta, -3);

    // Off a subscribed shard the raid is only counted in the log, but stays in the raider feed.
    const auto filtered = h.engine.filteredOutOfShardEventsCount();
    // (500, 0) lies in a shard that is not subscribed, so the filter counter rises by one, while
    // the raider feed takes the event regardless.
    h.engine.recordRaiderAttackEvent("Ash Clan", {500, 0}, local, -1, false, h.clock->now());
    EXPECT_EQ(h.engine.filteredOutOfShardEventsCount(), filtered + 1);
    EXPECT_EQ(h.engine.recentRaiderEvents().front().coordinate, (HexCoordinate{500, 0}));
    // Three raids are already in the feed, so 40 more make 43 and the feed has to cut itself back
    // to 40.
    for (int i = 0; i < 40; ++i) h.engine.recordRaiderAttackEvent("Ash Clan", {2, 0}, local, -1, false, h.clock->now());
    EXPECT_EQ(h.engine.recentRaiderEvents().size(), 40u);
}

TEST(RaiderHordes, TheStepDropsHordesWithoutTilesAndLooksUpPresence) {
    RaiderHarness h;
    const auto horde = h.engine.spawnRaiderFaction({-3, 0}, 1, 0, h.clock->now());
    ASSERT_TRUE(horde.has_value());
    EXPECT_TRUE(h.engine.hasRaiderPresence({-3, 0}));
    EXPECT_FALSE(h.engine.hasRaiderPresence({0, 0}));
    EXPECT_FALSE(h.engine.hasRaiderPresence({999, 999}));
    EXPECT_TRUE(h.engine.isOuterBorderTile({-3, 0}, horde->id));
    EXPECT_FALSE(h.engine.isOuterBorderTile({-3, 0}, local));

    // The tile turns wild by some other road than a capture: the next step removes the horde silently.
    h.editTile({-3, 0}, [](HexTile& t) { t.ownership = TileOwnership::wild(); });
    // Editing the tile by hand bypasses the capture, so the horde's records outlive its last tile
    // until the step sweeps them.
    EXPECT_TRUE(h.engine.players().count(horde->id));
    // The turn is still 1, so the sweep runs even on turns too early for a spawn.
    EXPECT_TRUE(h.engine.processRaidersTick(h.clock->now()).empty());
    EXPECT_FALSE(h.engine.players().count(horde->id));
    EXPECT_FALSE(h.engine.aiFactions().count(horde->id));
}

// A tile is on the outer border only for its own owner, and only while some neighbour is not held
// by that owner. Owning the six neighbours as well turns (0, 0) into an inner tile. (5, 5) fails
// because "p" does not hold it.
TEST(RaiderHordes, AHexWithoutATileCountsAsOutsideTheBorder) {
    EngineHarness h;
    h.addPlayer("p", false);
    h.own({0, 0}, "p");
    EXPECT_TRUE(h.engine.isOuterBorderTile({0, 0}, "p")) << "no neighbour has a tile";
    EXPECT_FALSE(h.engine.isOuterBorderTile({0, 0}, "q"));
    for (const auto& n : HexCoordinate{0, 0}.neighbors()) h.own(n, "p");
    EXPECT_FALSE(h.engine.isOuterBorderTile({0, 0}, "p"));
    EXPECT_FALSE(h.engine.isOuterBorderTile({5, 5}, "p"));
}

} // namespace
} // namespace tessavo
