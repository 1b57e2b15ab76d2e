/*
 * Tests how a computer faction spends its reserve and moves its armies, calling the fortification,
 * tactical combat and raider steps of AIRivalEngine one at a time instead of through a whole turn.
 * A test builds a fresh world, registers factions, places their tiles by hand, runs a step and
 * reads the result back from tiles, relations, the shard event log or the raider events. Positions
 * and HX values are chosen with care, because the engine picks its sources and targets by
 * coordinate order, strength or distance to prey.
 */
#include "AI/AIRivalEngine.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;
using test::local;

// A world of hand-placed factions; the local player lives at the origin.
struct MilitaryWorld : EngineHarness {
    // The home tile doubles as prey in the raider tests: a horde with no other target marches
    // towards (0, 0).
    MilitaryWorld() { soloWorld({0, 0}); }

    // Registers a player record and a faction record under the same id. The display name is the id
    // plus " name", and the log checks spell it out, as in "f name attacked".
    void faction(const std::string& id, AIArchetype archetype, std::int64_t reserve = 0) {
        engine.registerPlayer(test::makePlayer(id, id + " name", true, {0, 0}, reserve));
        engine.setAIFaction(AIFaction(id, id + " name", archetype, "#123456", {0, 0}));
    }

    // Claims the tile first and then overwrites HX, attack level and shield, so the numbers in a
    // test are exact whatever claiming set. Placing a tile again resets all three, so a test that
    // wants a shield has to edit the tile after this call.
    void place(const HexCoordinate& at, const std::string& owner, std::int64_t hx, std::int64_t attackLevel = 0) {
        own(at, owner);
        editTile(at, [&](HexTile& t) {
            t.hx = hx;
            t.attackLevel = attackLevel;
            t.starterShieldTurns = 0;
        });
    }

    std::int64_t hx(const HexCoordinate& at) { return engine.tile(at).hx; }

    // With position 0, rfind can match only at the start of a message, so this is a prefix test.
    bool logged(const std::string& prefix) const {
        return std::any_of(engine.shardEventLog().begin(), engine.shardEventLog().end(),
                           [&](const RegionShardEvent& e) { return e.message.rfind(prefix, 0) == 0; });
    }

    // Nothing here ties this archetype to the one given to faction(), so a test has to pass the
    // same value to both.
    void fortify(const std::string& id, AIArchetype archetype) {
        AIRivalEngine::executeFortification(id, archetype, engine);
    }
    void fight(const std::string& id, AIArchetype archetype) {
        AIRivalEngine::executeTacticalCombatAndExpansion(id, archetype, engine);
    }
};

// Thin tiles get 1 HX each until the reserve of 2 is gone: (20, 0) rises from 1 to 2, (20, 1) from
// 0 to 1, and (20, 2) gets nothing.
TEST(AIRivalMilitary, ReinforcementFeedsThinTilesInCoordinateOrderWithinTheReserve) {
    MilitaryWorld w;
    w.faction("m", AIArchetype::pragmaticMerchant, 2);
    w.place({20, 0}, "m", 1);
    w.place({20, 1}, "m", 0);
    w.place({20, 2}, "m", 1);
    w.place({21, 0}, "m", 3);
    w.fortify("m", AIArchetype::pragmaticMerchant);
    EXPECT_EQ(w.hx({20, 0}), 2);
    EXPECT_EQ(w.hx({20, 1}), 1);
    EXPECT_EQ(w.hx({20, 2}), 1) << "the reserve ran out";
    EXPECT_EQ(w.hx({21, 0}), 3);
    EXPECT_EQ(w.reserve("m"), 0);
}

TEST(AIRivalMilitary, AHermitBuildsMarketsOnRichBorderTilesOnly) {
    struct Case {
        std::int64_t existingMarkets;
        std::int64_t borderHX;
        bool builds;
    };
    // The thresholds 6, 8 and 10 follow the market count.
    const std::vector<Case> cases = {{0, 6, true}, {0, 5, false}, {1, 8, true}, {1, 7, false},
                                     {2, 10, true}, {3, 9, false}};
    for (const auto& c : cases) {
        MilitaryWorld w;
        // The reserve stays at 0, so upgrades and reinforcement have nothing to spend and cannot
        // disturb the HX values in the table.
        w.faction("h", AIArchetype::defensiveHermit);
        // An interior tile of 9 HX walled in by six of the hermit's own tiles.
        w.place({20, 0}, "h", 9);
        // With 9 HX the middle tile passes the thresholds of 6 and 8, so in those cases only its
        // position keeps a market off it. The ring tiles hold 1 HX, too little for a market.
        for (const auto& n : HexCoordinate{20, 0}.neighbors()) w.place(n, "h", 1);
        for (std::int64_t i = 0; i < c.existingMarkets; ++i)
            w.editTile({30 + i, 0}, [&](HexTile& t) {
                t.ownership = TileOwnership::owned("h");
                t.improvement = RegionalImprovement::market;
            });
        // Overwrites one tile of the ring, so it has to come after the loop that sets the ring to
        // 1 HX.
        w.place({21, 0}, "h", c.borderHX);
        // The 9 is a marker: a build sets the count back to 0, while a call that builds nothing
        // leaves it at 9.
        GameWorldEngineTestAccess::setIdleTurns(w.engine, "h", 9);

        w.fortify("h", AIArchetype::defensiveHermit);
        const std::string label = std::to_string(c.existingMarkets) + " markets, " + std::to_string(c.borderHX);
        EXPECT_EQ(w.engine.tile({21, 0}).improvement.has_value(), c.builds) << label;
        EXPECT_FALSE(w.engine.tile({20, 0}).improvement.has_value()) << label;
        EXPECT_EQ(w.engine.idleTurnsByPlayer().at("h"), c.builds ? 0 : 9) << label;
    }
}

// The run without a reserve shows that upgrades are paid from the reserve and not from the HX on
// the tiles: both tiles keep level 0 and 1 HX.
TEST(AIRivalMilitary, AHermitWithoutReserveNeitherUpgradesNorReinforces) {
    for (const std::int64_t reserve : {0, 3}) {
        MilitaryWorld w;
        w.faction("h", AIArchetype::defensiveHermit, reserve);
        w.place({20, 0}, "h", 1);
        w.place({20, 1}, "h", 1);
        w.fortify("h", AIArchetype::defensiveHermit);
        const HexTile first = w.engine.tile({20, 0});
        const HexTile second = w.engine.tile({20, 1});
        if (reserve == 0) {
            EXPECT_EQ(first.defenseLevel + second.defenseLevel, 0);
            EXPECT_EQ(first.hx + second.hx, 2);
        } else {
            // Two upgrades at 1 HX each, then the last HX of the reserve on the first tile.
            EXPECT_EQ(first.defenseLevel, 1);
            EXPECT_EQ(second.defenseLevel, 1);
            EXPECT_EQ(first.hx, 2);
            EXPECT_EQ(second.hx, 1);
            EXPECT_EQ(w.reserve("h"), 0);
        }
    }
}

// A world with one horde that is already at war with the local player, so raids on local tiles
// need no declaration first. The horde starts with no tiles and no reserve.
struct RaiderFixture : MilitaryWorld {
    const std::string horde = "raider-horde-5_0_1";
    RaiderFixture() {
        faction(horde, AIArchetype::raiderHorde);
        engine.setDiplomaticRelation(DiplomaticRelation::hostile, horde, local);
    }
};

// The horde earns 1 HX here, which is why (8, 0) rises from 1 to 2 even with an empty reserve.
// With 5 in reserve there are 6 HX to spend: 1 goes to the thin tile and 5 to (5, 0), giving 3 + 5
// = 8.
TEST(AIRivalMilitary, ARaiderPutsItsIncomeOnThinTilesThenOnTheTileNearestItsPrey) {
    for (const std::int64_t reserve : {0, 5}) {
        RaiderFixture w;
        w.player(w.horde).hxBalance = reserve;
        w.place({5, 0}, w.horde, 3); // nearest the local home
        w.place({8, 0}, w.horde, 1);
        w.fortify(w.horde, AIArchetype::raiderHorde);
        EXPECT_EQ(w.hx({8, 0}), 2) << reserve;
        EXPECT_EQ(w.hx({5, 0}), reserve == 0 ? 3 : 8) << reserve;
        EXPECT_EQ(w.reserve(w.horde), 0) << reserve;
    }
}

// The attack value has to exceed the defence, not just equal it: 4 beats 3 but not 4. The merchant
// and the hermit stay peaceful even where the numbers favour them.
TEST(AIRivalMilitary, OnlyAConquerorTurnsOnANeutralItCanBeat) {
    struct Case {
        AIArchetype archetype;
        std::int64_t defenderHX;
        bool attacks;
    };
    // Source: 4 HX and attack level 1, so 3 HX are committed for an attack value of 4.
    const std::vector<Case> cases = {{AIArchetype::ambitiousConqueror, 3, true},
                                     {AIArchetype::ambitiousConqueror, 4, false},
                                     {AIArchetype::pragmaticMerchant, 3, false},
                                     {AIArchetype::defensiveHermit, 1, false}};
    for (const auto& c : cases) {
        MilitaryWorld w;
        w.faction("f", c.archetype);
        w.place({10, 0}, "f", 4, 1);
        w.place({11, 0}, local, c.defenderHX);
        // Guards the table: if anything but HX counted towards the defence, 3 and 4 would no
        // longer lie on either side of the limit.
        ASSERT_EQ(w.engine.effectiveDefense(w.engine.tile({11, 0})), c.defenderHX);

        // The two sides start out neutral, so a hostile relation afterwards can only come from
        // this call.
        w.fight("f", c.archetype);
        const std::string label = std::string(displayName(c.archetype)) + " vs " + std::to_string(c.defenderHX);
        EXPECT_EQ(w.engine.diplomaticRelation("f", local) == DiplomaticRelation::hostile, c.attacks) << label;
        EXPECT_EQ(w.logged("⚔️ [Rival Combat] f name attacked Hex(11, 0)! "), c.attacks) << label;
        // Without an attack the turn goes to the first wild neighbour of the source.
        EXPECT_EQ(w.logged("🚩 f name expanded border to Hex(10, 1)."), !c.attacks) << label;
    }
}

// The war is set up beforehand, so the shield alone stops the first attack. The faction then
// claims (10, 1) instead of losing its turn.
TEST(AIRivalMilitary, ARefusedAttackLeavesTheTurnToExpansion) {
    MilitaryWorld w;
    w.faction("m", AIArchetype::pragmaticMerchant);
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "m", local);
    w.place({10, 0}, "m", 5);
    w.place({11, 0}, local, 1);
    w.editTile({11, 0}, [](HexTile& t) { t.starterShieldTurns = 2; }); // the attack is refused
    w.fight("m", AIArchetype::pragmaticMerchant);
    EXPECT_FALSE(w.logged("⚔️"));
    EXPECT_TRUE(isOwnedBy(w.engine.tile({10, 1}), "m"));

    w.editTile({11, 0}, [](HexTile& t) { t.starterShieldTurns = 0; });
    // The tile claimed a moment ago gets 5 HX as well, so two strong tiles now border the enemy,
    // and still just one attack may follow.
    w.place({10, 1}, "m", 5);
    w.fight("m", AIArchetype::pragmaticMerchant);
    EXPECT_TRUE(w.logged("⚔️ [Rival Combat] m name attacked Hex(11, 0)!"));
    // One attack ends the turn.
    EXPECT_FALSE(w.logged("🚩 m name expanded border to Hex(11, 1)."));
}

// Sources are tried in coordinate order, not by strength: (22, 0) with 3 HX goes before (30, 0)
// with 9. The count of 4 is the three placed tiles plus one claim.
TEST(AIRivalMilitary, ExpansionTakesTheFirstWildNeighbourOfTheFirstStrongSource) {
    MilitaryWorld w;
    w.faction("m", AIArchetype::pragmaticMerchant);
    w.faction("n", AIArchetype::pragmaticMerchant);
    w.place({20, 0}, "m", 1);  // too thin to march
    w.place({22, 0}, "m", 3);  // first source with 2 HX or more
    w.place({23, 0}, "n", 1);  // its east neighbour is taken, neutral
    w.place({30, 0}, "m", 9);
    w.fight("m", AIArchetype::pragmaticMerchant);
    EXPECT_TRUE(isOwnedBy(w.engine.tile({22, 1}), "m")) << "south-east follows east";
    EXPECT_EQ(w.engine.ownedTileCount("m"), 4u) << "one claim per turn";
    EXPECT_TRUE(w.logged("🚩 m name expanded border to Hex(22, 1)."));

    // A tile with 1 HX has nothing to send, so even a conqueror beside an undefended tile does
    // nothing, and the unchanged log size confirms it.
    MilitaryWorld thin;
    thin.faction("m", AIArchetype::ambitiousConqueror);
    thin.place({20, 0}, "m", 1);
    thin.place({21, 0}, local, 0);
    const auto logSize = thin.engine.shardEventLog().size();
    thin.fight("m", AIArchetype::ambitiousConqueror);
    EXPECT_EQ(thin.engine.ownedTileCount("m"), 1u);
    EXPECT_EQ(thin.engine.shardEventLog().size(), logSize);
}

// The raider events are listed newest first, so the expected list is the reverse of the order of
// play: (11, 3) is raided first, then (11, 0). The source at (10, 6) ties with (10, 0) at 4 HX but
// comes later in coordinate order, so it is left out.
TEST(AIRivalMilitary, ARaiderRaidsAtMostTwiceFromItsStrongestTiles) {
    RaiderFixture w;
    // Three sources, each with a weak local tile to the east.
    for (const std::int64_t r : {0, 3, 6}) {
        w.place({10, r}, w.horde, r == 3 ? 6 : 4);
        w.place({11, r}, local, 1);
    }
    AIRivalEngine::executeRaiderCombatAndMarch(w.horde, w.engine);
    std::vector<HexCoordinate> raided;
    for (const auto& e : w.engine.recentRaiderEvents())
        if (e.kind == RaiderIncursionKind::borderRaid) raided.push_back(e.coordinate);
    // Strongest first (6 HX at r 3), then q, r order among equals.
    EXPECT_EQ(raided, (std::vector<HexCoordinate>{{11, 0}, {11, 3}}));
    EXPECT_EQ(w.engine.recentRaiderEvents().front().hxDelta, -1);
    EXPECT_TRUE(isOwnedBy(w.engine.tile({11, 6}), local)) << "no third raid";
}

// Three neighbours of (10, 0) are foreign, each spared for its own reason: another horde, a
// shielded local tile, and a remote player while the client flag is set. Clearing the flag opens
// only the last one.
TEST(AIRivalMilitary, ARaiderSparesHordesShieldsAndRemotePlayersOfAnAuthoritativeClient) {
    RaiderFixture w;
    w.faction("raider-horde-9_9_1", AIArchetype::raiderHorde);
    w.addPlayer("player-remote", false);
    w.place({10, 0}, w.horde, 6);
    w.place({11, 0}, "raider-horde-9_9_1", 1);
    w.place({10, 1}, local, 1);
    w.editTile({10, 1}, [](HexTile& t) { t.starterShieldTurns = 3; });
    w.place({9, 1}, "player-remote", 1);
    w.engine.setIsAuthoritativeMultiplayerClient(true);

    AIRivalEngine::executeRaiderCombatAndMarch(w.horde, w.engine);
    EXPECT_TRUE(w.engine.recentRaiderEvents().empty());
    EXPECT_NE(w.engine.diplomaticRelation(w.horde, "player-remote"), DiplomaticRelation::hostile);

    w.engine.setIsAuthoritativeMultiplayerClient(false);
    // Restores the 6 HX, since the first run could have marched from this tile.
    w.place({10, 0}, w.horde, 6);
    AIRivalEngine::executeRaiderCombatAndMarch(w.horde, w.engine);
    ASSERT_FALSE(w.engine.recentRaiderEvents().empty());
    // With the newest event in front, back() is the oldest one, and since the first run left no
    // events it belongs to the second.
    EXPECT_EQ(w.engine.recentRaiderEvents().back().coordinate, (HexCoordinate{9, 1}));
    EXPECT_EQ(w.engine.diplomaticRelation(w.horde, "player-remote"), DiplomaticRelation::hostile)
        << "war comes before the raid";
}

TEST(AIRivalMilitary, ARaiderMarchesTowardsItsPreyButNotFromARaidingTile) {
    RaiderFixture w;
    // The local home at the origin is the only prey.
    w.place({6, 0}, w.horde, 3);
    AIRivalEngine::executeRaiderCombatAndMarch(w.horde, w.engine);
    // West (5, 0) is 5 hexes from the origin; every other neighbour is 6 or 7.
    EXPECT_TRUE(isOwnedBy(w.engine.tile({5, 0}), w.horde)) << "nearest to the prey, then smaller q, r";

    RaiderFixture tie;
    // From (3, -3): (2, -2) is nearest but holds a landmark; (3, -2) and (2, -3) tie at 3, the smaller q wins.
    tie.place({3, -3}, tie.horde, 3);
    tie.editTile({2, -2}, [](HexTile& t) { t.landmark = LandmarkInfo{"Plaza", LandmarkCategory::historicPlaza, "", 1}; });
    AIRivalEngine::executeRaiderCombatAndMarch(tie.horde, tie.engine);
    EXPECT_TRUE(isOwnedBy(tie.engine.tile({2, -3}), tie.horde));
    EXPECT_FALSE(isOwnedBy(tie.engine.tile({2, -2}), tie.horde)) << "a landmark is never claimed";

    RaiderFixture raided;
    raided.place({1, 0}, raided.horde, 4); // next to the local home (1 HX)
    AIRivalEngine::executeRaiderCombatAndMarch(raided.horde, raided.engine);
    ASSERT_EQ(raided.engine.recentRaiderEvents().size(), 1u);
    // The raid may take the home tile or fail, so both results are accepted: 2 owned tiles if it
    // fell, 1 if it held. A march would add one more in either case.
    EXPECT_EQ(raided.engine.ownedTileCount(raided.horde), isOwnedBy(raided.engine.tile({0, 0}), raided.horde) ? 2u : 1u)
        << "the raiding tile does not march as well";

    // The shield removes the only prey, and without prey the horde stays where it is although wild
    // land surrounds it.
    RaiderFixture noPrey;
    noPrey.editTile({0, 0}, [](HexTile& t) { t.starterShieldTurns = 5; });
    noPrey.place({6, 0}, noPrey.horde, 3);
    AIRivalEngine::executeRaiderCombatAndMarch(noPrey.horde, noPrey.engine);
    EXPECT_EQ(noPrey.engine.ownedTileCount(noPrey.horde), 1u);
}

// The horde's own tile and the shielded (14, 0) are missing from both results. The computer
// faction at (13, 0) counts as prey although no war with it was set up, and the client flag does
// not protect it.
TEST(AIRivalMilitary, RaiderPreyLeavesOutHordesShieldsAndRemotePlayersWhenAuthoritative) {
    RaiderFixture w;
    w.addPlayer("player-remote", false);
    w.faction("faction-solaris", AIArchetype::ambitiousConqueror);
    w.place({10, 0}, w.horde, 2);
    w.place({12, 0}, "player-remote", 1);
    w.place({13, 0}, "faction-solaris", 1);
    w.place({14, 0}, local, 1);
    w.editTile({14, 0}, [](HexTile& t) { t.starterShieldTurns = 1; });
    // Sorting takes the order of the list out of the comparison. The lambda asks the engine afresh
    // on each call, so it also sees the changed flag.
    const auto sorted = [&] {
        auto prey = AIRivalEngine::raiderTargetCoordinates(w.horde, w.engine);
        std::sort(prey.begin(), prey.end());
        return prey;
    };
    EXPECT_EQ(sorted(), (std::vector<HexCoordinate>{{0, 0}, {12, 0}, {13, 0}}));
    w.engine.setIsAuthoritativeMultiplayerClient(true);
    EXPECT_EQ(sorted(), (std::vector<HexCoordinate>{{0, 0}, {13, 0}}));
}

} // namespace
} // namespace tessavo
