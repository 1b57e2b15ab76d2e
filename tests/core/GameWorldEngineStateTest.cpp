/*
 * Checks the engine's stored state rather than its turn logic: what a new engine holds, how tile
 * reads fill the map, how ownership queries sort, which shard events reach the log, and what the
 * player, faction, combat roll and onboarding mutators leave behind. A test builds its own engine,
 * usually through EngineHarness, sets up tiles and players with the harness helpers, calls the
 * engine and reads the result back through its accessors. No engine is shared between tests, so
 * they can run in any order. GameWorldEngineTestAccess sets what the tests do not reach through
 * the engine's own calls, such as subscriptions and the restoring flag.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// Keeps the order of the input, so comparing the result with a vector checks the sorting as well
// as the membership.
std::vector<HexCoordinate> coordinatesOf(const std::vector<HexTile>& tiles) {
    std::vector<HexCoordinate> out;
    for (const auto& t : tiles) out.push_back(t.coordinate);
    return out;
}

TEST(GameWorldEngineState, NewEngineStartsEmptyAtTurnOneWithTheConstructionTime) {
    EngineHarness h;
    EXPECT_FALSE(h.engine.hasPlacedHomeBase());
    EXPECT_TRUE(h.engine.tiles().empty());
    EXPECT_TRUE(h.engine.players().empty());
    EXPECT_EQ(h.engine.currentTurn(), 1);
    EXPECT_EQ(h.engine.currentTurnHour(), 1);
    EXPECT_EQ(h.engine.lastTurnTimestamp(), h.clock->now());
    EXPECT_EQ(h.engine.visionRadius(), 2);
    EXPECT_DOUBLE_EQ(h.engine.gridAnchor().latitude, 37.7749);
    EXPECT_DOUBLE_EQ(h.engine.gridAnchor().longitude, -122.4194);
    EXPECT_EQ(h.engine.onboardingState(), OnboardingState());
    ASSERT_NE(h.engine.streamingYieldManager(), nullptr);
}

TEST(GameWorldEngineState, TileReadGeneratesTheWildTileOnceAndStoresIt) {
    EngineHarness h;
    const HexCoordinate c{-20, -5};
    const HexTile first = h.engine.tile(c);
    EXPECT_TRUE(isWildTile(first));
    EXPECT_EQ(first.hx, 0);
    // The read itself inserts the tile: the map grows from 0 to 1 entries, and the second read
    // below must find that entry instead of adding another.
    EXPECT_EQ(h.engine.tiles().size(), 1u);
    EXPECT_EQ(h.engine.tile(c), first);
    EXPECT_EQ(h.engine.tiles().size(), 1u);

    EngineHarness other;
    EXPECT_EQ(other.engine.tile(c), first);
    // The static generator, given the coordinate and two nullopts, yields the same tile, so what a
    // wild tile contains does not depend on which engine was asked.
    EXPECT_EQ(first, HexTile::generateWildTile(c, std::nullopt, std::nullopt));
}

TEST(GameWorldEngineState, OwnedTilesComeInQThenROrderAndFollowOwnershipChanges) {
    EngineHarness h;
    h.addPlayer("a", false);
    h.addPlayer("b", false);
    // Added in an order that differs from the expected one, so insertion order cannot pass for q,
    // r order.
    for (HexCoordinate c : {HexCoordinate{1, 0}, HexCoordinate{0, 2}, HexCoordinate{0, 1}}) h.own(c, "a");
    EXPECT_EQ(coordinatesOf(h.engine.ownedTiles("a")),
              (std::vector<HexCoordinate>{{0, 1}, {0, 2}, {1, 0}}));

    // One tile changes hands and another turns wild. Of the three tiles of "a" only (0, 1) is
    // left, and (0, 2) must now be listed under "b" alone.
    h.own({0, 2}, "b");
    h.editTile({1, 0}, [](HexTile& t) { t.ownership = TileOwnership::wild(); });
    EXPECT_EQ(coordinatesOf(h.engine.ownedTiles("a")), (std::vector<HexCoordinate>{{0, 1}}));
    EXPECT_EQ(coordinatesOf(h.engine.ownedTiles("b")), (std::vector<HexCoordinate>{{0, 2}}));
    EXPECT_TRUE(h.engine.ownedTiles("nobody").empty());
}

TEST(GameWorldEngineState, AdjacentOwnedTilesPutTheStrongestStackFirst) {
    EngineHarness h;
    h.addPlayer("a", false);
    const HexCoordinate target{0, 0};
    // The target has the same owner and a high HX, yet it must not be listed among its own
    // neighbours.
    h.own(target, "a", 9);
    h.own({1, 0}, "a", 3);                                                    // HX 3, attack 0
    h.own({-1, 0}, "a", 3);                                                   // HX 3, attack 2
    h.editTile({-1, 0}, [](HexTile& t) { t.attackLevel = 2; });
    h.own({0, 1}, "a", 5);
    h.own({2, 0}, "a", 9);                                                    // not adjacent

    // HX decides first and attack only breaks ties. Were the two added up, (0, 1) and (-1, 0)
    // would tie at 5 and the q order would put (-1, 0) first.
    EXPECT_EQ(coordinatesOf(h.engine.adjacentOwnedTiles("a", target)),
              (std::vector<HexCoordinate>{{0, 1}, {-1, 0}, {1, 0}}));

    // Equal stacks keep the q, r order.
    h.editTile({-1, 0}, [](HexTile& t) { t.attackLevel = 0; });
    EXPECT_EQ(coordinatesOf(h.engine.adjacentOwnedTiles("a", target)),
              (std::vector<HexCoordinate>{{0, 1}, {-1, 0}, {1, 0}}));
    // Now all three have HX 3 and attack 0, so the coordinates alone decide: q runs -1, 0, 1.
    h.editTile({0, 1}, [](HexTile& t) { t.hx = 3; });
    EXPECT_EQ(coordinatesOf(h.engine.adjacentOwnedTiles("a", target)),
              (std::vector<HexCoordinate>{{-1, 0}, {0, 1}, {1, 0}}));
}

TEST(GameWorldEngineState, ShardEventLogKeepsFortyNewestAndCountsUnsubscribedShards) {
    EngineHarness h;
    const HexShardID home = HexCoordinate{0, 0}.shardID();
    // Nothing is subscribed yet, so the event is dropped from the log and only raises the counter.
    h.engine.emitShardEvent(home, HexCoordinate{0, 0}, "ignored");
    EXPECT_TRUE(h.engine.shardEventLog().empty());
    EXPECT_EQ(h.engine.filteredOutOfShardEventsCount(), 1);

    GameWorldEngineTestAccess::subscribe(h.engine, home);
    // One event more than the log holds. The newest goes to the front, so "event 1" falls off the
    // back and "event 2" becomes the last.
    for (int i = 1; i <= 41; ++i) {
        h.clock->advance(1);
        h.engine.emitShardEvent(home, HexCoordinate{500, 500}, "event " + std::to_string(i));
    }
    const auto& log = h.engine.shardEventLog();
    ASSERT_EQ(log.size(), 40u);
    EXPECT_EQ(log.front().message, "event 41");
    EXPECT_EQ(log.back().message, "event 2");
    EXPECT_EQ(log.front().timestamp, h.clock->now());
    EXPECT_EQ(log.front().affectedCoordinate, (HexCoordinate{500, 500})); // another shard's hex is still logged
    EXPECT_NE(log[0].id, log[1].id);
    // Still 1 from the first emit: neither logged events nor the one pushed out by the limit count
    // as filtered.
    EXPECT_EQ(h.engine.filteredOutOfShardEventsCount(), 1);
}

TEST(GameWorldEngineState, RegistryMutatorsHandleUnknownIds) {
    EngineHarness h;
    h.soloWorld();
    h.engine.grantBonusHX(50, local);
    EXPECT_EQ(h.reserve(local), 53); // above the vault of 30
    h.engine.grantBonusHX(5, "ghost");
    EXPECT_EQ(h.engine.players().count("ghost"), 0u);

    ResourceBundle wood;
    wood.set(ResourceType::wood, 2);
    // Unlike bonus HX, resources are booked under an id that has no player, and repeated grants
    // add up: 2 + 2 = 4.
    h.engine.grantResources(wood, "ghost");
    h.engine.grantResources(wood, "ghost");
    EXPECT_EQ(h.engine.resources("ghost")[ResourceType::wood], 4);
    h.engine.setPlayerResources("ghost", ResourceBundle());
    EXPECT_TRUE(h.engine.resources("ghost").isEmpty());

    EXPECT_EQ(h.engine.playerDisplayName("ghost"), "ghost");
    EXPECT_EQ(h.engine.playerDisplayName(local), "Tester");
}

TEST(GameWorldEngineState, RemovingAFactionKeepsItsTilesAndRoutesAndOnlyItsOwnPairs) {
    EngineHarness h;
    h.soloWorld();
    // This id is a prefix of the next one, so removal by substring or prefix match on the pair
    // keys would also delete the relations of the faction that stays.
    const std::string gone = "raider-horde-1_2_5";
    const std::string kept = "raider-horde-1_2_50";
    h.addPlayer(gone, true, {4, 0});
    h.addPlayer(kept, true, {-4, 0});
    h.own({4, 0}, gone);
    h.engine.setDiplomaticRelation(DiplomaticRelation::hostile, gone, local);
    h.engine.setDiplomaticRelation(DiplomaticRelation::hostile, kept, local);
    h.engine.setDiplomaticRelation(DiplomaticRelation::pact, kept, "faction-x");
    h.addTradeRoute(TradeRoute("route-1", gone, local, {4, 0}, {0, 0}, 0, 1, 1, ResourceBundle(), ResourceBundle(),
                               TradeRouteStatus::active, 0, 0));
    h.addLoan(AlliedTroopLoan("loan-1", gone, local, {4, 0}, {0, 0}, 1, 1));
    h.addLoan(AlliedTroopLoan("loan-2", kept, local, {4, 0}, {0, 0}, 1, 1));
    h.engine.setTileTradeOffers({TileTradeOffer("offer-1", local, gone, {0, 0}, std::nullopt, ResourceBundle(),
                                                ResourceBundle(), TileTradeOfferStatus::pending, h.clock->now())});

    h.engine.removeFactionState(gone);

    EXPECT_EQ(h.engine.players().count(gone), 0u);
    EXPECT_EQ(h.engine.playerResources().count(gone), 0u);
    EXPECT_EQ(h.engine.diplomaticRelations().count(gone), 0u);
    // The tile keeps naming an owner that is no longer in the player registry, so code that walks
    // tiles must cope with an owner id without a player.
    EXPECT_TRUE(isOwnedBy(h.engine.tile({4, 0}), gone));
    EXPECT_EQ(h.engine.tradeRoutes().size(), 1u);
    ASSERT_EQ(h.engine.alliedTroopLoans().size(), 1u);
    EXPECT_EQ(h.engine.alliedTroopLoans()[0].id, "loan-2");
    EXPECT_TRUE(h.engine.tileTradeOffers().empty());
    // Pairs of a faction whose id merely contains the removed one stay.
    EXPECT_EQ(h.engine.pairwiseDiplomaticRelations().count(GameWorldEngine::relationPairKey(gone, local)), 0u);
    EXPECT_EQ(h.engine.diplomaticRelation(kept, local), DiplomaticRelation::hostile);
    EXPECT_EQ(h.engine.diplomaticRelation(kept, "faction-x"), DiplomaticRelation::pact);
}

TEST(GameWorldEngineState, CombatRollComesFromTheInjectedSourceAndCanBeReplaced) {
    auto random = std::make_shared<SeededRandomSource>(99);
    // A twin with the same seed. The engine's first roll equals the twin's first draw only if
    // constructing this engine takes nothing from the random source.
    auto expected = std::make_shared<SeededRandomSource>(99);
    GameWorldEngine engine(
        false, 2,
        GameWorldEngineServices{std::make_shared<ManualClock>(), random, nullptr, AIRivalEngine::computerFactions()});
    const double roll = engine.combatRollProvider()();
    EXPECT_DOUBLE_EQ(roll, expected->nextUnit());
    EXPECT_GE(roll, 0.0);
    EXPECT_LT(roll, 1.0);
    engine.setCombatRollProvider([] { return 0.25; });
    EXPECT_DOUBLE_EQ(engine.combatRollProvider()(), 0.25);
}

TEST(GameWorldEngineState, OnboardingAssignmentSyncsMasteryButNotWhileRestoring) {
    EngineHarness h;
    h.soloWorld();
    OnboardingState state;
    state.selectedPlaystyle = Playstyle::strategist;

    GameWorldEngineTestAccess::setRestoring(h.engine, true);
    // While restoring, the state is stored but no mastery is derived from it.
    h.engine.setOnboardingState(state);
    GameWorldEngineTestAccess::setRestoring(h.engine, false);
    EXPECT_EQ(h.engine.onboardingState(), state);
    EXPECT_FALSE(h.engine.playstyleMastery().has_value());

    // The same value is assigned again and must still sync, so the setter cannot skip the work
    // when the state is unchanged.
    h.engine.setOnboardingState(state);
    ASSERT_TRUE(h.engine.playstyleMastery().has_value());
    EXPECT_EQ(h.engine.playstyleMastery()->playstyle, Playstyle::strategist);

    h.engine.modifyOnboardingState([](OnboardingState& s) { s.selectedPlaystyle = Playstyle::builder; });
    EXPECT_EQ(h.engine.playstyleMastery()->playstyle, Playstyle::builder);
}

} // namespace
} // namespace tessavo
