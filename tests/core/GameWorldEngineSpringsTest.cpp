/*
 * Checks the two structures that move HX between neighbouring tiles: springs, which add to
 * friendly stacks, and siphons, which take from hostile ones. Each test places a structure and its
 * neighbours through StructureWorld, runs a single pass, and compares the returned amount, the
 * stacks and the log. The returned amount is the HX given or taken over the whole pass, so it may
 * differ from what a tile or reserve finally holds.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;

// "a" owns a structure at (0, 0); neighbours are placed per test.
struct StructureWorld : CommandWorld {
    // Matches the default position in structure(), so a test can leave the position out and still
    // refer to the tile as centre.
    const HexCoordinate centre{0, 0};

    // Claims the tile first and then writes the structure onto it, so the starting HX is set while
    // the tile is still plain. A test that needs more than a plain tile holds must raise it
    // afterwards.
    void structure(RegionalImprovement improvement, std::int64_t tier, const std::string& owner = "a",
                   std::int64_t hx = 5, HexCoordinate at = {0, 0}) {
        own(at, owner, hx);
        editTile(at, [&](HexTile& t) {
            t.improvement = improvement;
            t.structureTier = tier;
        });
    }
    // Reads the stored map and throws if the hex is absent. A mistaken coordinate therefore fails
    // the test and does not pass as a tile with 0 HX.
    std::int64_t hx(const HexCoordinate& at) const { return engine.tiles().at(at).hx; }
};

// ---- Springs ---------------------------------------------------------------------------------------------

TEST(GameWorldEngineSprings, TierThreeFeedsAllSixHungryNeighbours) {
    // With tier 3 each of the six neighbours gains one HX, and being fed also counts as tending:
    // the turn is stamped and the neglect counter cleared.
    StructureWorld w;
    w.structure(RegionalImprovement::spring, 3);
    for (const auto& n : w.centre.neighbors()) w.own(n, "a", 4);
    // A turn of 9 set after the claims makes the stamp written by the spring differ from the one
    // the claims left.
    GameWorldEngineTestAccess::setCurrentTurn(w.engine, 9);
    w.editTile({1, 0}, [](HexTile& t) { t.turnsNeglected = 4; });

    EXPECT_EQ(w.engine.processSprings(), 6);
    for (const auto& n : w.centre.neighbors()) {
        EXPECT_EQ(w.hx(n), 5);
        EXPECT_EQ(w.engine.tiles().at(n).lastTendedTurn, 9);
        EXPECT_EQ(w.engine.tiles().at(n).turnsNeglected, 0);
    }
    // The spring's own stack is not the source of the HX. It stays at 5 although 6 were handed
    // out.
    EXPECT_EQ(w.hx(w.centre), 5);
    EXPECT_EQ(w.lastMessage(), "⛲️ Spring at Hex(0, 0) (Tier 3) bubbled +6 HX onto adjacent friendly stacks!");
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, w.centre);
}

// Tier sets how many neighbours are fed, lowest HX first: two at tier 1 and four at tier 2. Tier 0
// is treated as tier 1.
TEST(GameWorldEngineSprings, PulseFeedsTheWeakestStacksFirstByTier) {
    // Lists only the tiles expected to gain. At tier 2 the stacks of 2, 2, 3 and 4 are fed and the
    // one holding 5 is left out.
    struct Case {
        std::int64_t tier;
        std::vector<HexCoordinate> fed;
    };
    // Neighbours with HX: (1,0)=3, (0,1)=2, (-1,1)=2, (-1,0)=5, (0,-1)=4; (1,-1) wild.
    for (const Case& c : {Case{1, {{-1, 1}, {0, 1}}}, Case{0, {{-1, 1}, {0, 1}}},
                          Case{2, {{-1, 1}, {0, 1}, {1, 0}, {0, -1}}}}) {
        StructureWorld w;
        w.structure(RegionalImprovement::spring, c.tier);
        const std::map<HexCoordinate, std::int64_t> start{
            {{1, 0}, 3}, {{0, 1}, 2}, {{-1, 1}, 2}, {{-1, 0}, 5}, {{0, -1}, 4}};
        for (const auto& [at, hx] : start) w.own(at, "a", hx);
        // Each fed stack gains exactly one HX, so the return value equals the number of tiles fed.
        EXPECT_EQ(w.engine.processSprings(), static_cast<std::int64_t>(c.fed.size()));
        for (const auto& [at, hx] : start) {
            const bool fed = std::find(c.fed.begin(), c.fed.end(), at) != c.fed.end();
            EXPECT_EQ(w.hx(at), hx + (fed ? 1 : 0)) << at.description() << " tier " << c.tier;
        }
    }
}

// Every neighbour is ruled out for some reason: full, owned by another player, besieged, or wild.
// The pass returns 0 and stays silent.
TEST(GameWorldEngineSprings, NothingToFeedLogsNothingButStoresTheNeighbours) {
    StructureWorld w;
    w.structure(RegionalImprovement::spring, 3);
    w.own({1, 0}, "a", 10); // at capacity
    w.own({0, 1}, "b", 1);  // someone else's
    w.own({-1, 1}, "a", 1);
    w.editTile({-1, 1}, [](HexTile& t) { t.isUnderSiege = true; });
    // Confirms that this hex is not stored yet. Otherwise the last check could not show that the
    // pass itself added it.
    ASSERT_FALSE(w.engine.tiles().count({-1, 0}));
    const auto log = w.messages();

    EXPECT_EQ(w.engine.processSprings(), 0);
    EXPECT_EQ(w.messages(), log);
    EXPECT_EQ(w.hx({1, 0}), 10);
    EXPECT_EQ(w.hx({0, 1}), 1);
    EXPECT_EQ(w.hx({-1, 1}), 1);
    // Looking at a neighbour stores it, so a spring pass can enlarge the tile map even when it
    // feeds nothing. Siphons differ here, as they consider stored neighbours only.
    for (const auto& n : w.centre.neighbors()) EXPECT_TRUE(w.engine.tiles().count(n)) << n.description();
}

// The neighbour has room and a friendly owner, so the siege on the spring itself is the only thing
// that stops the feeding.
TEST(GameWorldEngineSprings, BesiegedSpringDoesNothing) {
    StructureWorld w;
    w.structure(RegionalImprovement::spring, 3);
    w.own({1, 0}, "a", 1);
    w.editTile(w.centre, [](HexTile& t) { t.isUnderSiege = true; });
    EXPECT_EQ(w.engine.processSprings(), 0);
    EXPECT_EQ(w.hx({1, 0}), 1);
}

TEST(GameWorldEngineSprings, TwoSpringsFeedTheSharedNeighbourInCoordinateOrder) {
    // (0,0) and (2,0) share the neighbour (1,0), their only friendly neighbour.
    StructureWorld twice;
    // The spring at (2, 0) is placed first on purpose for the order check: the pass must follow
    // coordinates and not the sequence in which structures were built.
    twice.structure(RegionalImprovement::spring, 1, "a", 5, {2, 0});
    twice.structure(RegionalImprovement::spring, 1);
    twice.own({1, 0}, "a", 1);
    EXPECT_EQ(twice.engine.processSprings(), 2);
    // Both pulses land on the same tile, 1 + 1 + 1 = 3. Being fed by one spring does not bar a
    // tile from the next.
    EXPECT_EQ(twice.hx({1, 0}), 3);

    // With room for one HX only, the Spring with the lower q takes it and the other logs nothing.
    StructureWorld w;
    w.structure(RegionalImprovement::spring, 1, "a", 5, {2, 0});
    w.structure(RegionalImprovement::spring, 1);
    w.own({1, 0}, "a", 9);
    // The first spring fills the tile from 9 to 10. The second then finds it full, so room is
    // judged when each spring runs and not once at the start of the pass.
    EXPECT_EQ(w.engine.processSprings(), 1);
    EXPECT_EQ(w.hx({1, 0}), 10);
    EXPECT_EQ(w.lastMessage(), "⛲️ Spring at Hex(0, 0) (Tier 1) bubbled +1 HX onto adjacent friendly stacks!");
    for (const auto& message : w.messages()) EXPECT_EQ(message.find("Hex(2, 0)"), std::string::npos);
}

// In this mode the engine leaves other players' structures alone. Both springs have a hungry
// neighbour, so only the owner explains why one of them does not run.
TEST(GameWorldEngineSprings, AuthoritativeClientRunsOnlyTheLocalPlayersSprings) {
    StructureWorld w;
    w.engine.setIsAuthoritativeMultiplayerClient(true);
    w.addPlayer(test::local, false);
    w.structure(RegionalImprovement::spring, 1, "b", 5, {10, 0});
    w.own({11, 0}, "b", 1);
    w.structure(RegionalImprovement::spring, 1, test::local);
    w.own({1, 0}, test::local, 1);
    EXPECT_EQ(w.engine.processSprings(), 1);
    EXPECT_EQ(w.hx({1, 0}), 2);
    EXPECT_EQ(w.hx({11, 0}), 1);
}

// With a coordinate given, only the structure standing there runs. A coordinate without one gives
// 0 and is not an error.
TEST(GameWorldEngineSprings, OnlyCoordinateLimitsThePassToThatStructure) {
    StructureWorld w;
    w.structure(RegionalImprovement::spring, 1);
    w.structure(RegionalImprovement::spring, 1, "a", 5, {10, 0});
    w.own({1, 0}, "a", 1);
    w.own({11, 0}, "a", 1);
    EXPECT_EQ(w.engine.processSprings(HexCoordinate{10, 0}), 1);
    EXPECT_EQ(w.hx({11, 0}), 2);
    EXPECT_EQ(w.hx({1, 0}), 1);
    EXPECT_EQ(w.engine.processSprings(HexCoordinate{5, 5}), 0);
}

// ---- Siphons ---------------------------------------------------------------------------------------------

TEST(GameWorldEngineSiphons, TierTwoDrainsTheRichestHostileStacks) {
    // Stacks are drained richest first, one HX from each. The 7 drops to 6 and is still the
    // largest, yet the second HX comes from another tile. Of the two stacks with 5, the one with
    // the lower q is chosen.
    StructureWorld w;
    w.structure(RegionalImprovement::siphon, 2, "a", 5);
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    w.own({1, 0}, "b", 5);
    w.own({-1, 0}, "b", 5);
    w.own({0, 1}, "b", 7);
    GameWorldEngineTestAccess::setCurrentTurn(w.engine, 4);
    // Read before the pass so the victim's stamp can be compared with itself. The siphon's own
    // tile is stamped with turn 4 when it takes loot.
    const std::int64_t victimTended = w.engine.tiles().at({0, 1}).lastTendedTurn;

    EXPECT_EQ(w.engine.processSiphons(), 2);
    EXPECT_EQ(w.hx({0, 1}), 6);
    EXPECT_EQ(w.hx({-1, 0}), 4); // lower q of the two 5s
    EXPECT_EQ(w.hx({1, 0}), 5);
    // The loot goes onto the siphon's own stack: 5 + 2 = 7.
    EXPECT_EQ(w.hx(w.centre), 7);
    EXPECT_EQ(w.engine.tiles().at(w.centre).lastTendedTurn, 4);
    EXPECT_EQ(w.engine.tiles().at({0, 1}).lastTendedTurn, victimTended); // the victim is not marked tended
    EXPECT_EQ(w.lastMessage(), "⚡️ Siphon at Hex(0, 0) (Tier 2) stole 2 HX from hostile border!");
    // Only stored neighbours are considered: nothing was generated.
    EXPECT_FALSE(w.engine.tiles().count({1, -1}));
}

// Tiers outside the range are brought to its nearest end, so 0 acts as 1 and 7 as 3. Six hostile
// stacks of 4 HX are on offer, so the supply never limits the result.
TEST(GameWorldEngineSiphons, StrengthIsTheTierBetweenOneAndThree) {
    for (const auto& [tier, drains] : std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 1}, {1, 1}, {3, 3}, {7, 3}}) {
        StructureWorld w;
        w.structure(RegionalImprovement::siphon, 1, "a", 1);
        w.editTile(w.centre, [tier = tier](HexTile& t) { t.structureTier = tier; });
        w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
        for (const auto& n : w.centre.neighbors()) w.own(n, "b", 4);
        EXPECT_EQ(w.engine.processSiphons(), drains) << "tier " << tier;
    }
}

// Strength 3 could take three HX but only two are to be had: one from the home base holding 2 and
// one from the ordinary tile, which falls to 0 and turns wild.
TEST(GameWorldEngineSiphons, HomeBaseKeepsItsLastHXAndOrdinaryTileIsWipedOut) {
    StructureWorld w;
    w.structure(RegionalImprovement::siphon, 3, "a", 5);
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    w.own({1, 0}, "b", 1);
    w.editTile({1, 0}, [](HexTile& t) { t.isHomeBase = true; });
    w.own({-1, 0}, "b", 2);
    w.editTile({-1, 0}, [](HexTile& t) { t.isHomeBase = true; });
    w.own({0, 1}, "b", 1);
    // Fills the tile with values that the loss must either clear or leave alone, so the comparison
    // of the whole tile below covers both kinds.
    w.editTile({0, 1}, [](HexTile& t) {
        t.naturalResources = ResourceBundle(2, 1, 0);
        t.improvement = RegionalImprovement::market;
        t.structureTier = 3;
        t.attackLevel = 2;
        t.trap = TileTrapState{};
        t.siphonPreferredDirection = "E";
        t.lastTendedTurn = 3;
        t.landmark = LandmarkInfo{};
    });
    // Set after the claims, which change a player's stock themselves, so the amount before the
    // pass is known exactly.
    w.engine.setPlayerResources("b", ResourceBundle(5, 0, 4));
    const HexTile before = w.engine.tiles().at({0, 1});

    EXPECT_EQ(w.engine.processSiphons(), 2);
    EXPECT_EQ(w.hx({1, 0}), 1);  // a 1-HX home base is no candidate
    EXPECT_EQ(w.hx({-1, 0}), 1); // a 2-HX home base is taken down to 1
    const HexTile& wiped = w.engine.tiles().at({0, 1});
    // Starts from a copy of the old tile and changes only the fields that are lost. All others,
    // among them the landmark, the natural resources and the last tended turn, must come through
    // unchanged.
    HexTile expected = before;
    expected.ownership = TileOwnership::wild();
    expected.hx = 0;
    expected.attackLevel = 0;
    expected.improvement.reset();
    expected.structureTier = 1;
    expected.trap.reset();
    expected.siphonPreferredDirection.reset();
    EXPECT_EQ(wiped, expected);
    // Losing the tile takes its bundle (2, 1, 0) from the stock (5, 0, 4). The second entry stops
    // at 0 and does not become -1.
    EXPECT_EQ(w.resourcesOf("b"), ResourceBundle(3, 0, 4));
}

// A siphon of strength 3 finds one valid victim among four stored neighbours. A starter shield
// protects even a hostile tile, and a neutral owner is spared, but a pact does not protect the
// raiders.
TEST(GameWorldEngineSiphons, ShieldedAndPeacefulNeighboursAreSparedButRaidersAlwaysDrained) {
    StructureWorld w;
    w.structure(RegionalImprovement::siphon, 3, "a", 5);
    w.addPlayer("c", false);
    w.addPlayer("raider-horde-1", true);
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "raider-horde-1");
    w.own({1, 0}, "b", 6);
    w.editTile({1, 0}, [](HexTile& t) { t.starterShieldTurns = 2; });
    w.own({0, 1}, "c", 6); // neutral
    w.own({-1, 1}, "raider-horde-1", 3);
    w.own({-1, 0}, "a", 6); // own tile

    EXPECT_EQ(w.engine.processSiphons(), 1);
    EXPECT_EQ(w.hx({-1, 1}), 2);
    EXPECT_EQ(w.hx({1, 0}), 6);
    EXPECT_EQ(w.hx({0, 1}), 6);
    EXPECT_EQ(w.hx({-1, 0}), 6);
}

// Loot goes to the siphon's stack first, then to the owner's reserve, and what fits in neither is
// lost.
TEST(GameWorldEngineSiphons, LootThatDoesNotFitGoesToTheReserveUpToTheVault) {
    StructureWorld w;
    w.structure(RegionalImprovement::siphon, 3, "a");
    // Raised separately because structure() starts the tile at 5. With the stack full, none of the
    // loot can land on the tile and hide what happens to the reserve.
    w.setHX(w.centre, 15); // at capacity
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    for (const auto& n : w.centre.neighbors()) w.own(n, "b", 4);
    w.setReserve("a", 28); // vault 30: room for 2 of the 3

    // Three HX are taken but only two are kept, 28 + 2 = 30. Both the return value and the message
    // report what the victims lost.
    EXPECT_EQ(w.engine.processSiphons(), 3);
    EXPECT_EQ(w.hx(w.centre), 15);
    EXPECT_EQ(w.reserve("a"), 30);
    EXPECT_EQ(w.lastMessage(), "⚡️ Siphon at Hex(0, 0) (Tier 3) stole 3 HX from hostile border!");
}

// The lock points east while the only hostile tile lies to the west. The per-turn pass drains it
// all the same, so the direction has no say in this step.
TEST(GameWorldEngineSiphons, LockedDirectionDoesNotNarrowTheTurnDrain) {
    StructureWorld w;
    w.structure(RegionalImprovement::siphon, 1, "a", 5);
    w.editTile(w.centre, [](HexTile& t) { t.siphonPreferredDirection = "E"; });
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    w.own({-1, 0}, "b", 4); // west
    EXPECT_EQ(w.engine.processSiphons(), 1);
    EXPECT_EQ(w.hx({-1, 0}), 3);
}

// The hostile neighbour has 4 HX to take, so the siege on the siphon is what stops it. Comparing
// the whole list of messages shows that the idle siphon logs nothing.
TEST(GameWorldEngineSiphons, BesiegedSiphonOrNoLootLogsNothing) {
    StructureWorld w;
    w.structure(RegionalImprovement::siphon, 3, "a", 5);
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    w.own({1, 0}, "b", 4);
    w.editTile(w.centre, [](HexTile& t) { t.isUnderSiege = true; });
    const auto log = w.messages();
    EXPECT_EQ(w.engine.processSiphons(), 0);
    EXPECT_EQ(w.hx({1, 0}), 4);
    EXPECT_EQ(w.messages(), log);
}

} // namespace
} // namespace tessavo
