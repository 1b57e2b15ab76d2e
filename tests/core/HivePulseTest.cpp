/*
 * Fires hive pulses at a real engine and checks the tiles, the returned resolution and the
 * refusals for the four variants: bomb, mine, raiseHive and mixed. Each test starts from a small
 * world where "a" holds the centre with 5 HX and is hostile to "b", then places tiles around it. A
 * pulse first passes the shared checks on player, ownership, siege and reserve, and then those of
 * its variant. An accepted pulse changes the tiles and is kept as the engine's last resolution.
 */
#include "CommandTestSupport.h"

#include "Models/LandmarkInfo.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

// The centre and three of its direct neighbours; tests write ring 2 tiles as plain coordinates.
const HexCoordinate site{0, 0};
const HexCoordinate east{1, 0};
const HexCoordinate southEast{0, 1};
const HexCoordinate west{-1, 0};
// The target tests use this owner to show that raiders are hit whatever the diplomatic relation
// says.
const std::string raider = "raider-horde-1_1_1";

// "a" holds the centre; "b" is at war with "a".
struct PulseWorld : CommandWorld {
    PulseWorld() {
        own(site, "a", 5);
        engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    }
    // Fires as "a" in every case, so the unknown player test has to call the engine directly.
    HivePulseResolution pulse(HivePulseVariant variant, const HexCoordinate& center = site) {
        return engine.triggerHivePulse("a", center, variant);
    }
};

// ---- Common refusals -------------------------------------------------------------------------------------

TEST(HivePulse, CommonRefusalsInOrder) {
    // The world breaks several rules at once, and the error that comes back shows which check runs
    // first. Player "c" owns nothing here either, yet the unknown player is reported.
    PulseWorld w;
    w.own(east, "b", 4);
    w.editTile(site, [](HexTile& t) { t.isUnderSiege = true; });
    expectRefused(w.engine, GameEngineError::unknownPlayer(),
                  [&] { w.engine.triggerHivePulse("c", site, HivePulseVariant::bomb); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(), [&] { w.pulse(HivePulseVariant::bomb, east); });
    // Siege stops the two variants that would add HX to the centre. The mine below gets past this
    // check on the same besieged tile and fails on the reserve.
    for (const auto variant : {HivePulseVariant::raiseHive, HivePulseVariant::mixed})
        expectRefused(w.engine, GameEngineError::tileUnderSiegeCannotReceiveTransfers(site), [&] { w.pulse(variant); });
    // A negative reserve is refused even though the first number in the error is 0.
    w.setReserve("a", -1);
    expectRefused(w.engine, GameEngineError::insufficientHX(0, -1), [&] { w.pulse(HivePulseVariant::mine); });
    EXPECT_FALSE(w.engine.lastHivePulseResolution());
}

TEST(HivePulse, AScanStoresTheNeighboursItHadNeverSeenEvenWhenRefused) {
    PulseWorld w;
    // Confirms that the neighbour is not stored yet; otherwise the loop at the end would prove
    // nothing.
    ASSERT_FALSE(w.engine.tiles().count(east));
    expectRefused(w.engine,
                  GameEngineError::hivePulseInvalidTarget("Bomb requires at least 1 adjacent hostile border tile in Ring-1."),
                  [&] { w.pulse(HivePulseVariant::bomb); });
    // Looking for targets creates the missing neighbours, and they remain although the pulse was
    // refused. Code that counts or saves tiles must expect this side effect of a failed command.
    for (const auto& neighbor : site.neighbors()) EXPECT_TRUE(w.engine.tiles().count(neighbor));
}

// ---- Bomb ---------------------------------------------------------------------------------------------------

TEST(HiveBomb, TheCentreNeedsThreeHXOrAStructureAndRecoilsByOne) {
    // centerAfter is the centre's HX after the pulse, which equals centerHX when the bomb is
    // refused or has no recoil.
    struct Case {
        std::int64_t centerHX;
        bool structure;
        bool fires;
        std::int64_t centerAfter;
    };
    // Without a structure the centre needs 3 HX, so 2 is refused. With one it may fire even at 0,
    // but 0 and 1 stay as they are, because the recoil never takes the last HX. From 3 the centre
    // drops to 2, and from 5 to 4.
    for (const Case& c : {Case{2, false, false, 2}, Case{0, true, true, 0}, Case{1, true, true, 1},
                          Case{3, false, true, 2}, Case{5, false, true, 4}}) {
        PulseWorld w;
        w.editTile(site, [&](HexTile& t) {
            t.hx = c.centerHX;
            if (c.structure) t.improvement = RegionalImprovement::market;
            t.turnsNeglected = 4;
        });
        w.own(east, "b", 5);
        if (!c.fires) {
            expectRefused(w.engine,
                          GameEngineError::hivePulseInvalidTarget(
                              "Bomb requires a center tile with ≥ 3 HX or an active structure."),
                          [&] { w.pulse(HivePulseVariant::bomb); });
            continue;
        }
        const HivePulseResolution r = w.pulse(HivePulseVariant::bomb);
        const HexTile center = w.engine.tile(site);
        EXPECT_EQ(center.hx, c.centerAfter) << c.centerHX;
        // Neglect was set to 4 beforehand, so a reset to 0 can be told from a counter nobody
        // touched.
        EXPECT_EQ(center.turnsNeglected, c.centerHX >= 2 ? 0 : 4) << "only a recoil tends the centre";
        EXPECT_EQ(w.engine.tile(east).hx, 3);
        EXPECT_EQ(r.affectedCoords, std::vector<HexCoordinate>{east});
        EXPECT_EQ(r.damageDealtTotal, 2);
        EXPECT_EQ(r.hxAddedTotal, 0);
        EXPECT_EQ(r.summary, "💥 Hive Bomb detonated from Hex(0, 0), dealing 2 HX splash damage across 1 hostile tile(s)!");
        EXPECT_EQ(w.engine.lastHivePulseResolution(), r);
        EXPECT_EQ(w.lastMessage(), r.summary);
        // The newest event is at the front of the log and points to the centre, not to the tile
        // that was hit.
        EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, site);
    }
}

TEST(HiveBomb, OnlyHostileUnshieldedNeighboursAndRaidersAreTargets) {
    struct Case {
        std::optional<DiplomaticRelation> relation; // none: shielded enemy
        bool raiderOwner;
        bool target;
    };
    // Only open hostility makes another player's tile a target, and a starter shield protects even
    // an enemy. A raider's tile is a target under neutral and pact alike.
    const Case cases[] = {
        {DiplomaticRelation::neutral, false, false},      {DiplomaticRelation::pact, false, false},
        {DiplomaticRelation::tradePartner, false, false}, {DiplomaticRelation::coalitionAlly, false, false},
        {std::nullopt, false, false},                     {DiplomaticRelation::hostile, false, true},
        {DiplomaticRelation::neutral, true, true},        {DiplomaticRelation::pact, true, true},
    };
    for (const Case& c : cases) {
        PulseWorld w;
        const std::string owner = c.raiderOwner ? raider : "b";
        if (c.raiderOwner) w.addPlayer(raider, true);
        w.own(east, owner, 5);
        w.engine.setDiplomaticRelation(c.relation.value_or(DiplomaticRelation::hostile), "a", owner);
        // Without a relation in the case, "b" is hostile as usual and 2 shield turns are added, so
        // the shield alone must cause the refusal.
        if (!c.relation) w.editTile(east, [](HexTile& t) { t.starterShieldTurns = 2; });
        if (!c.target) {
            expectRefused(w.engine,
                          GameEngineError::hivePulseInvalidTarget(
                              "Bomb requires at least 1 adjacent hostile border tile in Ring-1."),
                          [&] { w.pulse(HivePulseVariant::bomb); });
            continue;
        }
        EXPECT_EQ(w.pulse(HivePulseVariant::bomb).damageDealtTotal, 2);
    }
}

TEST(HiveBomb, ALostTileTurnsWildAndAHomeBaseHoldsAtOne) {
    // Three tiles of "b" meet the same 2 damage: an ordinary one with 2 HX, a home base with 2 and
    // a home base with 1.
    PulseWorld w;
    LandmarkInfo landmark;
    landmark.name = "Old Mill";
    w.own(east, "b", 2);
    w.editTile(east, [&](HexTile& t) {
        t.naturalResources = ResourceBundle(2, 0, 1);
        t.improvement = RegionalImprovement::siphon;
        t.structureTier = 2;
        t.attackLevel = 3;
        t.trap = TileTrapState{TileTrapKind::mine, "b", 2, 1};
        t.siphonPreferredDirection = "NE";
        t.landmark = landmark;
        t.lastTendedTurn = 7;
    });
    w.own(southEast, "b", 2);
    w.editTile(southEast, [](HexTile& t) { t.isHomeBase = true; });
    w.own(west, "b", 1);
    w.editTile(west, [](HexTile& t) { t.isHomeBase = true; });
    w.engine.setPlayerResources("b", ResourceBundle(1, 4, 3));

    const HivePulseResolution r = w.pulse(HivePulseVariant::bomb);
    // The total counts HX really removed: 2 from east, 1 from southEast and 0 from west, so 3. A
    // home base already at 1 loses nothing and is not listed as affected.
    EXPECT_EQ(r.affectedCoords, (std::vector<HexCoordinate>{east, southEast}));
    EXPECT_EQ(r.damageDealtTotal, 3);

    const HexTile lost = w.engine.tile(east);
    // What the owner built or armed goes with the owner, while landmark, natural resources and
    // last tended turn belong to the place and stay.
    EXPECT_TRUE(isWildTile(lost));
    EXPECT_EQ(lost.hx, 0);
    EXPECT_EQ(lost.attackLevel, 0);
    EXPECT_FALSE(lost.improvement);
    EXPECT_EQ(lost.structureTier, 1);
    EXPECT_FALSE(lost.trap);
    EXPECT_FALSE(lost.siphonPreferredDirection);
    EXPECT_EQ(lost.landmark, landmark);
    EXPECT_EQ(lost.lastTendedTurn, 7);
    EXPECT_EQ(lost.naturalResources, ResourceBundle(2, 0, 1));
    // The former owner also loses the tile's natural resources: (1, 4, 3) minus (2, 0, 1) gives
    // (0, 4, 2), as 1 - 2 is held at 0.
    EXPECT_EQ(w.resourcesOf("b"), ResourceBundle(0, 4, 2)); // wood floors at zero

    const HexTile home = w.engine.tile(southEast);
    EXPECT_TRUE(isOwnedBy(home, "b"));
    EXPECT_EQ(home.hx, 1);
    EXPECT_EQ(w.engine.tile(west).hx, 1);
}

// ---- Mine -------------------------------------------------------------------------------------------------

TEST(HiveMine, ArmsOnceEvenOnABesiegedEmptyCentre) {
    PulseWorld w;
    // A turn set by hand makes the 9 in the trap and in lastTendedTurn recognisable as the current
    // turn.
    GameWorldEngineTestAccess::setCurrentTurn(w.engine, 9);
    w.editTile(site, [](HexTile& t) {
        t.hx = 0;
        t.isUnderSiege = true;
        t.turnsNeglected = 3;
    });
    const HivePulseResolution r = w.pulse(HivePulseVariant::mine);
    const HexTile armed = w.engine.tile(site);
    // Arming costs the centre no HX, so an empty tile can do it. It also counts as tending and
    // clears the neglect.
    EXPECT_EQ(armed.trap, (TileTrapState{TileTrapKind::mine, "a", 2, 9}));
    EXPECT_EQ(armed.hx, 0);
    EXPECT_EQ(armed.lastTendedTurn, 9);
    EXPECT_EQ(armed.turnsNeglected, 0);
    EXPECT_EQ(r.affectedCoords, std::vector<HexCoordinate>{site});
    EXPECT_EQ(r.summary, "💣 Armed concealed Mine (2 HX retaliation) on Hex(0, 0).");

    // The trap from the first pulse is still in place, and a second one must not replace it.
    expectRefused(w.engine,
                  GameEngineError::hivePulseInvalidTarget("Tile Hex(0, 0) already has an armed defensive Mine."),
                  [&] { w.pulse(HivePulseVariant::mine); });
}

// ---- Raise Hive -----------------------------------------------------------------------------------------

TEST(RaiseHive, StacksOneOnTheCentreAndOwnNeighboursWithRoom) {
    PulseWorld w;
    // The neighbour at 9 has room for exactly one more; the others are left out for being full,
    // besieged or owned by someone else.
    w.own(east, "a", 9);
    w.own(southEast, "a", 10);       // full
    w.own(west, "a", 3);
    w.editTile(west, [](HexTile& t) { t.isUnderSiege = true; });
    w.own({0, -1}, "b", 2);           // someone else's
    const HivePulseResolution r = w.pulse(HivePulseVariant::raiseHive);
    // The centre goes from 5 to 6 and east from 9 to 10, which makes the +2.
    EXPECT_EQ(r.affectedCoords, (std::vector<HexCoordinate>{site, east}));
    EXPECT_EQ(r.hxAddedTotal, 2);
    EXPECT_EQ(w.engine.tile(site).hx, 6);
    EXPECT_EQ(w.engine.tile(east).hx, 10);
    EXPECT_EQ(w.engine.tile({0, -1}).hx, 2);
    EXPECT_EQ(r.summary, "🐝 Raise Hive surged +2 HX across 2 owned hex(es) around Hex(0, 0)!");
}

TEST(RaiseHive, NothingWithRoomIsRefusedWithTheCentresCapacity) {
    PulseWorld w;
    // The player's own limit of 12 replaces the usual 10 here, and the error must report this
    // raised capacity. With both tiles of "a" full, the enemy tile to the west offers no room to
    // use.
    w.player("a").maxTileHXLimit = 12;
    w.setHX(site, 12);
    w.own(east, "a", 12);
    w.own(west, "b", 1);
    expectRefused(w.engine, GameEngineError::tileAtMaxHXCapacity(site, 12),
                  [&] { w.pulse(HivePulseVariant::raiseHive); });
}

// ---- Mixed Wave -----------------------------------------------------------------------------------------

TEST(MixedWave, BoostsRingOneAndHitsBothRingsWithFalloff) {
    PulseWorld w;
    w.setHX(site, 9);                 // the +2 is capped at 10
    w.own(east, "a", 4);
    w.own({2, 0}, "a", 4);            // own tile in ring 2: never boosted
    w.own(west, "b", 5);              // ring 1 hostile: 2
    w.own({-2, 0}, "b", 5);           // ring 2 hostile: 1
    w.own({0, 2}, "b", 1);            // ring 2 hostile with 1 HX: turned wild for 1
    const HivePulseResolution r = w.pulse(HivePulseVariant::mixed);
    // The centre gains 1 of its 2 and east gains 1, so hxAddedTotal counts 2 and not the nominal
    // 3.
    EXPECT_EQ(w.engine.tile(site).hx, 10);
    EXPECT_EQ(w.engine.tile(east).hx, 5);
    EXPECT_EQ(w.engine.tile({2, 0}).hx, 4);
    EXPECT_EQ(w.engine.tile(west).hx, 3);
    EXPECT_EQ(w.engine.tile({-2, 0}).hx, 4);
    EXPECT_TRUE(isWildTile(w.engine.tile({0, 2})));
    EXPECT_EQ(r.hxAddedTotal, 2);
    // 2 from west, 1 from {-2, 0} and 1 from {0, 2}. Damage falls from 2 in ring 1 to 1 in ring 2,
    // and the last tile turns wild as it reaches 0.
    EXPECT_EQ(r.damageDealtTotal, 4);
    // Boosts first, then hostile hits in the scan order of the disc.
    EXPECT_EQ(r.affectedCoords, (std::vector<HexCoordinate>{site, east, {-2, 0}, west, {0, 2}}));
    EXPECT_EQ(r.summary, "🌊 Mixed Wave rippled from Hex(0, 0): +2 owned HX, -4 hostile HX across 5 hex(es)!");
}

TEST(MixedWave, NothingToBoostOrHitIsRefused) {
    PulseWorld w;
    // Closes each way to have an effect: the centre is full, the own tile with room lies in ring 2
    // where no boost reaches, and the pact takes "b" off the target list.
    w.setHX(site, 10);
    w.own({2, 0}, "a", 1);
    w.own({-2, 0}, "b", 1);
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "b");
    expectRefused(w.engine,
                  GameEngineError::hivePulseInvalidTarget("No owned capacity or hostile targets within Ring 0–2 of Hex(0, 0)."),
                  [&] { w.pulse(HivePulseVariant::mixed); });
}

} // namespace
} // namespace tessavo
