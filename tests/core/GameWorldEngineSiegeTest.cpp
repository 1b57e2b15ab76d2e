/*
 * Checks which territories count as encircled, how the siege flag and its messages follow from
 * that, and how neglected tiles lose HX. The siege tests start from RingWorld, a single tile
 * walled in by another player, then alter the ring or the relations and ask the engine for its
 * pockets again. The neglect tests use the plain harness and call the decay step repeatedly, since
 * its effect depends on a counter built up over several calls.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::EngineHarness;

// Builds the full expected text, because messagesWith compares whole messages and not parts of
// them.
const std::string siegeMessage(const HexCoordinate& c) {
    return "⚠️ Territory at " + c.description() + " is encircled and Under Siege! Supply lines severed.";
}

// "a" holds the centre hex; "b" holds every neighbour.
struct RingWorld : EngineHarness {
    // Declared before the constructor uses it for the subscription, the centre claim and the ring.
    // Being const, it stays the fixed point that the tests compare pockets against.
    const HexCoordinate centre{0, 0};
    RingWorld() {
        // The solo home is put far away so that the local player's tiles cannot touch the ring.
        // Its shard differs from the centre's, which is why the centre's shard must be subscribed
        // separately for siege messages to reach the log.
        soloWorld({200, 200});
        GameWorldEngineTestAccess::subscribe(engine, centre.shardID());
        addPlayer("a", false);
        addPlayer("b", false);
        own(centre, "a");
        for (const auto& n : centre.neighbors()) own(n, "b");
    }
    // Returns a count and not a yes or no, so a test can tell a message logged once from one
    // repeated on each update.
    std::size_t messagesWith(const std::string& text) const {
        return std::count_if(engine.shardEventLog().begin(), engine.shardEventLog().end(),
                             [&](const RegionShardEvent& e) { return e.message == text; });
    }
};

// A siege is announced when it begins, not on every update. The second call must return the same
// pockets and leave the log exactly as it was.
TEST(GameWorldEngineSiege, SurroundedTileIsBesiegedOnceAndOnlyItsPocket) {
    RingWorld w;
    const auto pockets = w.engine.updateSiegeStatus();
    EXPECT_EQ(pockets, (std::set<HexCoordinate>{w.centre}));
    EXPECT_TRUE(w.engine.tile(w.centre).isUnderSiege);
    EXPECT_EQ(w.messagesWith(siegeMessage(w.centre)), 1u);
    const auto log = w.engine.shardEventLog();
    EXPECT_EQ(w.engine.updateSiegeStatus(), pockets);
    EXPECT_EQ(w.engine.shardEventLog(), log);
    // b's ring borders wild land everywhere: not besieged.
    EXPECT_FALSE(w.engine.tile({1, 0}).isUnderSiege);
}

// The pockets of one call are kept for the next; whatever they were worked out from moves them again.
TEST(GameWorldEngineSiege, PocketsFollowEveryChangeBetweenTwoReadings) {
    // Each case pairs one change with whether the centre is still enclosed afterwards. The change
    // works on the RingWorld itself, so it can reach tiles, relations and snapshots alike.
    struct Case {
        std::string name;
        std::function<void(RingWorld&)> change;
        bool stillBesieged;
    };
    // An erased ring tile opens the border just as a wild one does. When the centre goes to b, it
    // joins the ring, whose outer edge touches wild land, so it is no longer a pocket.
    const std::vector<Case> cases{
        {"nothing", [](RingWorld&) {}, true},
        {"a ring tile goes wild", [](RingWorld& w) { w.editTile({1, 0}, [](HexTile& t) { t.ownership = TileOwnership::wild(); }); }, false},
        {"a ring tile is erased", [](RingWorld& w) { GameWorldEngineTestAccess::erase(w.engine, {1, 0}); }, false},
        {"the ring's owner becomes an ally", [](RingWorld& w) { w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "b"); }, false},
        {"the centre changes hands", [](RingWorld& w) { w.own(w.centre, "b"); }, false},
        {"the world is restored as it was",
         [](RingWorld& w) { w.engine.restore(w.engine.exportSnapshot(0, 0)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RingWorld w;
        // This first reading is essential: it leaves a stored result that the change must make
        // stale. Without it the second reading would be worked out fresh and would prove nothing.
        ASSERT_EQ(w.engine.detectEncircledPockets(), (std::set<HexCoordinate>{w.centre}));
        c.change(w);
        EXPECT_EQ(w.engine.detectEncircledPockets().count(w.centre) == 1, c.stillBesieged);
    }
}

// One gap is enough to lift the enclosure. A gap is wild land or a tile of a pact or coalition
// partner; hostile players and mere trade partners still close the ring.
TEST(GameWorldEngineSiege, WildOrAlliedNeighbourBreaksTheRing) {
    {
        RingWorld w;
        w.editTile({1, 0}, [](HexTile& t) { t.ownership = TileOwnership::wild(); });
        EXPECT_TRUE(w.engine.updateSiegeStatus().empty());
    }
    for (auto relation : {DiplomaticRelation::pact, DiplomaticRelation::coalitionAlly}) {
        RingWorld w;
        w.addPlayer("c", false);
        // Only one of the six ring tiles passes to the ally. The other five stay with b, so the
        // empty result rests on that single friendly neighbour.
        w.own({1, 0}, "c");
        w.engine.setDiplomaticRelation(relation, "a", "c");
        EXPECT_TRUE(w.engine.updateSiegeStatus().empty());
    }
    for (auto relation : {DiplomaticRelation::hostile, DiplomaticRelation::tradePartner}) {
        RingWorld w;
        w.engine.setDiplomaticRelation(relation, "a", "b");
        EXPECT_EQ(w.engine.updateSiegeStatus().size(), 1u);
    }
}

TEST(GameWorldEngineSiege, OnlyTheEnclosedIslandIsBesiegedAndUnseenBordersCountAsWild) {
    RingWorld w;
    w.own({10, 10}, "a"); // a second island at the edge of the known map
    const auto pockets = w.engine.updateSiegeStatus();
    EXPECT_EQ(pockets, (std::set<HexCoordinate>{w.centre}));
    EXPECT_FALSE(w.engine.tile({10, 10}).isUnderSiege);
    EXPECT_TRUE(w.engine.tiles().count({11, 10})); // the border read stored a wild tile
}

// Nothing exempts a player whose every tile is enclosed. The 12 hexes at distance 2 form the wall,
// and the 1 + 6 = 7 hexes inside it are one pocket.
TEST(GameWorldEngineSiege, AWholeTerritoryWithoutWildLandIsOnePocket) {
    RingWorld w;
    // Fill b's outer ring too, then hand b's inner ring to a: a's seven tiles are walled in by b.
    for (const auto& hex : w.centre.hexesWithin(2))
        if (hex.distance(w.centre) == 2) w.own(hex, "b");
    // The outer ring must stand before this handover. The total of 7 also shows that b's wall,
    // open to wild land on its far side, is not counted.
    for (const auto& n : w.centre.neighbors()) w.own(n, "a");
    const auto pockets = w.engine.updateSiegeStatus();
    EXPECT_EQ(pockets.size(), 7u);
    for (const auto& hex : w.centre.hexesWithin(1)) EXPECT_TRUE(w.engine.tile(hex).isUnderSiege);
}

// A territory spread over a span far wider than its tile count is walked another way; the pockets must not
// depend on it, nor on a pocket lying across the walk's internal blocks or at negative coordinates.
TEST(GameWorldEngineSiege, PocketsOfAWidelySpreadTerritoryAreTheSameAsOfACompactOne) {
    // The distances run from a few hexes to millions, with negative values on both axes, while the
    // number of tiles stays the same.
    for (const HexCoordinate far : {HexCoordinate{5, 0}, HexCoordinate{-15, 16}, HexCoordinate{100000, -70001},
                                    HexCoordinate{-4000001, 3999999}}) {
        SCOPED_TRACE(far.description());
        RingWorld w;
        // A two-tile pocket walled in by b, and an open tile of a beside it.
        const std::vector<HexCoordinate> pocket{far, {far.q + 1, far.r}};
        // The two pocket hexes are neighbours of each other, so this loop hands them to b as well.
        // The next loop must come second to give them back to a.
        for (const auto& hex : pocket)
            for (const auto& n : hex.neighbors()) w.own(n, "b");
        for (const auto& hex : pocket) w.own(hex, "a");
        // Five steps from the first pocket hex and two beyond the wall's eastern end, so it has
        // wild neighbours and must stay out of the result.
        const HexCoordinate open{far.q + 5, far.r};
        w.own(open, "a");
        std::set<HexCoordinate> expected{w.centre};
        expected.insert(pocket.begin(), pocket.end());
        EXPECT_EQ(w.engine.updateSiegeStatus(), expected);
        EXPECT_FALSE(w.engine.tile(open).isUnderSiege);
        EXPECT_TRUE(w.engine.tile(far).isUnderSiege);
    }
}

// Freeing one tile of a pocket frees the whole connected group, and each tile gets its own
// message.
TEST(GameWorldEngineSiege, OpeningTheBorderLiftsEverySiegeWithItsOwnMessage) {
    RingWorld w;
    for (const auto& hex : w.centre.hexesWithin(2))
        if (hex.distance(w.centre) == 2) w.own(hex, "b");
    w.own({1, 0}, "a");
    ASSERT_EQ(w.engine.updateSiegeStatus().size(), 2u);

    // (2, 0) touches (1, 0) but not the centre. The centre is released only through its link with
    // (1, 0).
    w.editTile({2, 0}, [](HexTile& t) { t.ownership = TileOwnership::wild(); });
    EXPECT_TRUE(w.engine.updateSiegeStatus().empty());
    EXPECT_FALSE(w.engine.tile(w.centre).isUnderSiege);
    EXPECT_EQ(w.messagesWith("🕊️ Encirclement broken at Hex(0, 0). Siege lifted!"), 1u);
    EXPECT_EQ(w.messagesWith("🕊️ Encirclement broken at Hex(1, 0). Siege lifted!"), 1u);
}

// Neglect is counted per call and not per turn number, as no turn is ended here. Tiles within 2 of
// the home, and those on or beside a structure, keep a count of 0.
TEST(GameWorldEngineSiege, NeglectWeathersFarTilesAndCollapsesWeakOnes) {
    EngineHarness h;
    h.soloWorld({0, 0});
    const std::string local = test::local;
    h.own({3, 0}, local, 5);  // 3 from home, no structure nearby
    h.own({0, 3}, local, 1);  // collapses
    h.own({2, 0}, local, 1);  // 2 from home: tended
    h.own({-3, 0}, local, 1); // next to a structure: tended
    h.own({-4, 0}, local, 1);
    h.editTile({-4, 0}, [](HexTile& t) { t.improvement = RegionalImprovement::spring; });

    // Five calls only raise the counter. The sixth is the first that costs HX, taking 5 down to 4
    // while the count goes on to 6.
    for (int call = 1; call <= 5; ++call) h.engine.evaluateStewardshipDecay();
    EXPECT_EQ(h.engine.tile({3, 0}).turnsNeglected, 5);
    EXPECT_EQ(h.engine.tile({3, 0}).hx, 5);

    h.engine.evaluateStewardshipDecay();
    EXPECT_EQ(h.engine.tile({3, 0}).hx, 4);
    EXPECT_EQ(h.engine.tile({3, 0}).turnsNeglected, 6);
    const auto& log = h.engine.shardEventLog();
    const auto has = [&](const std::string& m) {
        return std::any_of(log.begin(), log.end(), [&](const RegionShardEvent& e) { return e.message == m; });
    };
    EXPECT_TRUE(has("🍂 Neglected outer tile at Hex(3, 0) weathered from lack of stewardship (-1 HX, now ⬡4)."));
    EXPECT_TRUE(has("🍂 Neglected outer tile at Hex(0, 3) collapsed from neglect and reverted to Wild!"));
    // Losing its only HX turns the tile wild, and its counter restarts at 0 instead of staying at
    // 6.
    const HexTile collapsed = h.engine.tile({0, 3});
    EXPECT_TRUE(isWildTile(collapsed));
    EXPECT_EQ(collapsed.hx, 0);
    EXPECT_EQ(collapsed.turnsNeglected, 0);
    EXPECT_EQ(h.engine.tile({2, 0}).turnsNeglected, 0);
    EXPECT_EQ(h.engine.tile({-3, 0}).turnsNeglected, 0);
    EXPECT_EQ(h.engine.tile({-4, 0}).turnsNeglected, 0);
}

// An owner without a player record has no home coordinate to measure from, so only a structure can
// keep its tiles tended.
TEST(GameWorldEngineSiege, UntendedHomeBaseOnlyCountsOnAndUnregisteredOwnersAreJudgedByStructures) {
    EngineHarness h;
    h.soloWorld({0, 0});
    h.engine.assignInitialHomeTile({6, 0}, "ghost", 1); // an unregistered owner's home
    h.engine.assignInitialHomeTile({9, 0}, "ghost", 1);
    h.editTile({9, 0}, [](HexTile& t) { t.improvement = RegionalImprovement::market; });
    for (int call = 0; call < 8; ++call) h.engine.evaluateStewardshipDecay();
    // Eight calls are past the point where an ordinary 1 HX tile collapses, yet the home base
    // stays owned. Its counter still rises, so being a home base prevents the loss and not the
    // counting.
    EXPECT_EQ(h.engine.tile({6, 0}).turnsNeglected, 8);
    EXPECT_TRUE(isOwnedBy(h.engine.tile({6, 0}), "ghost"));
    EXPECT_EQ(h.engine.tile({9, 0}).turnsNeglected, 0);
}

} // namespace
} // namespace tessavo
