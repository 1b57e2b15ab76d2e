/*
 * Checks ranged strikes, the listing of valid targets and the siphon's sector lock. RangeWorld
 * arms "a" at the origin and sets it at war with "b"; a test then adds tiles and fires, asks for
 * targets or locks a sector. Refusals arrive as thrown GameEngineError values, while an accepted
 * strike changes the tiles and returns a resolution that must agree with them. The listing and the
 * strike are also held against each other, so a change to the rules of one has to be made in the
 * other.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;

const HexCoordinate site{0, 0};
const std::string raider = "raider-horde-1_1_1";

// "a" holds a weapon at (0, 0); "b" is at war with "a".
struct RangeWorld : CommandWorld {
    // The defaults give a tier 1 beam with 6 HX, which fires 5 and reaches two tiles. The
    // improvement can be any kind, so the siphon tests use the same world.
    explicit RangeWorld(RegionalImprovement weapon = RegionalImprovement::beam, std::int64_t tier = 1,
                        std::int64_t hx = 6) {
        own(site, "a", hx);
        editTile(site, [&](HexTile& t) {
            t.improvement = weapon;
            t.structureTier = tier;
        });
        engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    }
    // Fires from the origin as "a". The committed amount is checked against the stack, but it does
    // not set how much is fired.
    RangedAttackResolution fire(const HexCoordinate& target, RangedAttackKind kind = RangedAttackKind::directionalBeam,
                                std::int64_t committed = 1) {
        return engine.launchRangedAttack("a", site, target, kind, committed);
    }
};

const auto beam = RangedAttackKind::directionalBeam;
const auto explode = RangedAttackKind::directionalBeamExplode;
const auto mortar = RangedAttackKind::mortar;

// ---- Strike refusals ---------------------------------------------------------------------------------------

TEST(RangedAttack, RefusalsInOrder) {
    {
        RangeWorld w;
        w.own({1, 0}, "b", 3);
        // "c" has not been added to this world, so the player check answers before anything about
        // the tiles is looked at.
        expectRefused(w.engine, GameEngineError::unknownPlayer(),
                      [&] { w.engine.launchRangedAttack("c", site, {1, 0}, beam, 1); });
        expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                      [&] { w.engine.launchRangedAttack("a", {1, 0}, site, beam, 1); });
        expectRefused(w.engine, GameEngineError::rangedAttackRequiresStructure("Beam structure (Tier 1+)", site),
                      [&] { w.fire({1, 0}, explode); });
        // (2, 0) is wild and would be refused as a target too, so this shows that the weapon is
        // checked before the target.
        expectRefused(w.engine, GameEngineError::rangedAttackRequiresStructure("Artillery structure (Tier 1+)", site),
                      [&] { w.fire({2, 0}, mortar); });
        // One HX has to stay behind, so the source needs the committed amount plus 1. A commitment
        // of 0 is treated as 1 and needs 2; a commitment of 6 needs 7, one more than the tile
        // holds.
        expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(site, 2, 6), [&] { w.fire({1, 0}, beam, 0); });
        expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(site, 7, 6), [&] { w.fire({1, 0}, beam, 6); });
        // A tile with a single HX cannot fire, since nothing is left once the last one stays
        // behind.
        w.setHX(site, 1);
        expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(site, 2, 1), [&] { w.fire({1, 0}); });
    }
    {
        RangeWorld w;
        w.own({1, 0}, "b", 3);
        // "b" is at war with "a" and the tile is in reach, so the shield is the only obstacle.
        w.editTile({1, 0}, [](HexTile& t) { t.starterShieldTurns = 2; });
        expectRefused(w.engine, GameEngineError::targetTileIsProtectedByShield(2), [&] { w.fire({1, 0}); });
        const auto opposing = GameEngineError::rangedAttackInvalidTarget("Target must belong to an opposing faction.");
        expectRefused(w.engine, opposing, [&] { w.fire({0, 1}); }); // wild
        w.own({0, 1}, "a", 2);
        expectRefused(w.engine, opposing, [&] { w.fire({0, 1}); }); // own
        for (const auto relation : {DiplomaticRelation::pact, DiplomaticRelation::neutral}) {
            w.engine.setDiplomaticRelation(relation, "a", "b");
            // An adjacent tile on a ray, so only the relation stands in the way. Neutral is
            // refused just like a pact: a strike on a player needs open war.
            w.own({-1, 0}, "b", 3);
            expectRefused(w.engine, GameEngineError::warNotDeclared("b"), [&] { w.fire({-1, 0}); });
        }
    }
    {
        RangeWorld w;
        // Each target breaks one half of the rule: (3, 0) is on a ray but three tiles out, while
        // (1, 1) is only two away but on no ray.
        for (const HexCoordinate at : {HexCoordinate{3, 0}, HexCoordinate{1, 1}}) w.own(at, "b", 3);
        expectRefused(w.engine,
                      GameEngineError::rangedAttackInvalidTarget("Beam target must lie along a straight hex ray within 2 tiles."),
                      [&] { w.fire({3, 0}); });
        expectRefused(w.engine,
                      GameEngineError::rangedAttackInvalidTarget("Beam target must lie along a straight hex ray within 2 tiles."),
                      [&] { w.fire({1, 1}); });
    }
    {
        // At tier 1 the shortest and the longest range are both 2, so (1, 0) is too near and (3,
        // 0) too far.
        RangeWorld w(RegionalImprovement::artillery);
        w.own({1, 0}, "b", 3);
        w.own({3, 0}, "b", 3);
        const auto outOfRange = GameEngineError::rangedAttackInvalidTarget("Artillery target must be 2–2 hexes away.");
        expectRefused(w.engine, outOfRange, [&] { w.fire({1, 0}, mortar); });
        expectRefused(w.engine, outOfRange, [&] { w.fire({3, 0}, mortar); });
    }
}

// ---- Strike effect -----------------------------------------------------------------------------------------

TEST(RangedAttack, FiresTheWholeStackButOneAndRevealsAroundTheTarget) {
    RangeWorld w;
    // The attack level is added to the HX fired: 5 + 2 = 7. The neglect count is set so that its
    // reset by the strike can be seen.
    w.editTile(site, [](HexTile& t) {
        t.attackLevel = 2;
        t.turnsNeglected = 5;
    });
    w.own({2, 0}, "b", 10);
    // Commits 1, yet the tile fires 6 - 1 = 5.
    const RangedAttackResolution r = w.fire({2, 0}, beam, 1);
    EXPECT_EQ(r.committedHX, 5);
    // power 7 at the second tile of the path: 6
    EXPECT_EQ(w.engine.tile({2, 0}).hx, 4);
    EXPECT_EQ(r.totalDamageHX, 6);
    // The path leaves out the source and ends with the target.
    EXPECT_EQ(r.rayCoords, (std::vector<HexCoordinate>{{1, 0}, {2, 0}}));
    const HexTile source = w.engine.tile(site);
    EXPECT_EQ(source.hx, 1);
    EXPECT_EQ(source.turnsNeglected, 0);
    const auto& discovered = w.engine.players().at("a").discoveredCoordinates;
    // The area revealed is centred on the target, not on the weapon, and its radius is the
    // attacker's own vision.
    for (const auto& seen : HexCoordinate{2, 0}.hexesWithin(w.engine.effectiveVisionRadius("a")))
        EXPECT_TRUE(discovered.count(seen)) << seen.description();
    EXPECT_EQ(r.summary, "Directional Beam from Hex(0, 0) struck Hex(2, 0) for 6 HX (0 neutralized)!");
    EXPECT_EQ(w.engine.lastRangedAttackResolution(), r);
    EXPECT_EQ(w.lastMessage(), r.summary);
    EXPECT_EQ(w.engine.shardEventLog().front().affectedCoordinate, (HexCoordinate{2, 0}));
}

TEST(RangedAttack, TheBeamFallsOffAlongItsPathAndSparesTheNonHostile) {
    RangeWorld w(RegionalImprovement::beam, 2); // reach 3, no explosion
    w.own({1, 0}, "b", 10);
    w.own({2, 0}, "b", 10);
    // A shield on the way does not stop the beam, but the tile still counts as a step: the target
    // takes 5 - 2 = 3, not 4.
    w.editTile({2, 0}, [](HexTile& t) { t.starterShieldTurns = 1; });
    w.own({3, 0}, "b", 10);
    w.own({4, 0}, "b", 10); // beyond the target
    w.own({3, 1}, "b", 10); // next to the target
    const RangedAttackResolution r = w.fire({3, 0});
    EXPECT_EQ(w.engine.tile({1, 0}).hx, 5);  // power 5
    EXPECT_EQ(w.engine.tile({2, 0}).hx, 10); // shielded: passed over
    EXPECT_EQ(w.engine.tile({3, 0}).hx, 7);  // power 5 - 2
    EXPECT_EQ(w.engine.tile({4, 0}).hx, 10);
    EXPECT_EQ(w.engine.tile({3, 1}).hx, 10);
    // Tiles that the beam passes over without harm are missing from the affected list and from the
    // damage total, 5 + 3 = 8.
    EXPECT_EQ(r.affectedCoords, (std::vector<HexCoordinate>{{1, 0}, {3, 0}}));
    EXPECT_EQ(r.totalDamageHX, 8);
}

TEST(RangedAttack, ATierThreeBeamFallsOffToItsFloorAndExplodes) {
    // At tier 3 the plain beam explodes too, so both kinds must give the same result.
    for (const auto kind : {beam, explode}) {
        RangeWorld w(RegionalImprovement::beam, 3);
        w.own({1, 0}, "b", 10);
        w.own({2, 0}, "b", 10);
        // The attacker's own tile lies on the path and next to the target, so it must be spared by
        // both the beam and the explosion.
        w.own({3, 0}, "a", 4);
        w.own({4, 0}, "b", 10);
        w.own({5, 0}, "b", 1); // splash neutralizes
        w.own({4, 1}, "c", 4);
        const RangedAttackResolution r = w.fire({4, 0}, kind);
        EXPECT_EQ(w.engine.tile({1, 0}).hx, 5);
        EXPECT_EQ(w.engine.tile({2, 0}).hx, 6);
        EXPECT_EQ(w.engine.tile({3, 0}).hx, 4);
        EXPECT_EQ(w.engine.tile({4, 0}).hx, 8);
        EXPECT_TRUE(isWildTile(w.engine.tile({5, 0})));
        EXPECT_EQ(w.engine.tile({4, 1}).hx, 4); // "c" is not at war with "a"
        EXPECT_EQ(r.affectedCoords, (std::vector<HexCoordinate>{{1, 0}, {2, 0}, {4, 0}, {5, 0}}));
        // Three hits along the path, 5, 4 and 2, and the 1 HX that the splash takes from (5, 0).
        EXPECT_EQ(r.totalDamageHX, 5 + 4 + 2 + 1);
        EXPECT_EQ(r.tilesNeutralized, 1);
    }
}

TEST(RangedAttack, ABeamExplosionBelowTierThreeOnlyForTheExplodingKind) {
    // A Beam below tier 3 cannot fire the exploding kind at all; its plain beam does not explode.
    RangeWorld w(RegionalImprovement::beam, 2);
    w.own({2, 0}, "b", 5);
    // A hostile neighbour of the target, which would lose HX if this beam exploded.
    w.own({2, 1}, "b", 5);
    const RangedAttackResolution r = w.fire({2, 0});
    EXPECT_EQ(r.affectedCoords, (std::vector<HexCoordinate>{{2, 0}}));
    EXPECT_EQ(w.engine.tile({2, 1}).hx, 5);
}

TEST(RangedAttack, MortarHitsOneTileAndSplashesFromTierThree) {
    for (const std::int64_t tier : {1, 3}) {
        // A stack of 4 fires 3, so the target drops from 10 to 7 at either tier.
        RangeWorld w(RegionalImprovement::artillery, tier, 4);
        w.own({2, 0}, "b", 10);
        w.own({2, 1}, "b", 10);
        w.own({1, 0}, "b", 10); // on the way: a mortar flies over
        const RangedAttackResolution r = w.fire({2, 0}, mortar);
        EXPECT_EQ(r.rayCoords, (std::vector<HexCoordinate>{{2, 0}}));
        EXPECT_EQ(w.engine.tile({2, 0}).hx, 7);
        EXPECT_EQ(w.engine.tile({1, 0}).hx, tier >= 3 ? 9 : 10); // a neighbour of the target
        EXPECT_EQ(w.engine.tile({2, 1}).hx, tier >= 3 ? 9 : 10);
        // The splash takes 1 from each of the two hostile neighbours, so tier 3 adds up to 3 + 1 +
        // 1 = 5.
        EXPECT_EQ(r.totalDamageHX, tier >= 3 ? 5 : 3);
        // Compares the start of the text only, because the damage that follows differs by tier.
        EXPECT_EQ(r.summary.rfind("Catapult / Mortar from Hex(0, 0) struck Hex(2, 0) for ", 0), 0u);
    }
}

// No relation is set between "a" and the raiders, and the strike is accepted all the same.
TEST(RangedAttack, RaidersNeedNoWarAndAHomeBaseHoldsAtOne) {
    RangeWorld w;
    w.addPlayer(raider, true);
    w.own({1, 0}, raider, 3);
    w.editTile({1, 0}, [](HexTile& t) { t.isHomeBase = true; });
    const RangedAttackResolution r = w.fire({1, 0});
    EXPECT_EQ(w.engine.tile({1, 0}).hx, 1);
    EXPECT_TRUE(isOwnedBy(w.engine.tile({1, 0}), raider));
    // The damage counts what the tile lost and not the power: 5 strikes a base of 3 HX, which
    // stops at 1 and so loses 2.
    EXPECT_EQ(r.totalDamageHX, 2);
    EXPECT_EQ(r.tilesNeutralized, 0);
}

// ---- Target query ------------------------------------------------------------------------------------------

// A scattering of tiles around the weapon: hostile, shielded, allied, raider, own and wild.
void scatter(RangeWorld& w) {
    // The scatter needs its own raider and its ally "c"; the war with "b" comes from the
    // RangeWorld constructor.
    w.addPlayer(raider, true);
    w.addPlayer("c", false);
    w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "c");
    const std::pair<HexCoordinate, std::string> holders[] = {
        {{1, 0}, "b"},  {{3, 0}, "b"},    {{4, 0}, "b"},  {{5, 0}, "b"},  {{0, 2}, "c"},   {{0, 3}, "b"},
        {{-2, 2}, raider}, {{-1, 0}, "a"}, {{-3, 0}, "b"}, {{1, 1}, "b"},  {{2, -1}, "b"},  {{0, -2}, "b"},
        {{-4, 4}, "b"}, {{2, -4}, "b"},  {{1, -1}, "b"},
    };
    for (const auto& [at, owner] : holders) w.own(at, owner, 3);
    // "b" is hostile and this tile lies on the NW ray, so only the shield can keep it out of a
    // beam's list.
    w.editTile({0, -2}, [](HexTile& t) { t.starterShieldTurns = 3; });
}

// Compares two separate answers to the same question. For each weapon, tier and kind, each hex
// around the source is fired at for real, and the strike has to go through exactly where the
// listing names the hex.
TEST(ValidRangedTargets, AgreesWithWhatTheStrikeAccepts) {
    struct Case {
        RegionalImprovement weapon;
        std::int64_t tier;
        RangedAttackKind kind;
    };
    const Case cases[] = {
        {RegionalImprovement::beam, 1, beam},      {RegionalImprovement::beam, 2, beam},
        {RegionalImprovement::beam, 3, beam},      {RegionalImprovement::beam, 3, explode},
        {RegionalImprovement::artillery, 1, mortar}, {RegionalImprovement::artillery, 2, mortar},
        {RegionalImprovement::artillery, 3, mortar},
    };
    for (const Case& c : cases) {
        RangeWorld listing(c.weapon, c.tier);
        scatter(listing);
        const auto listed = listing.engine.validRangedTargets(site, c.kind, "a");
        // Without this, a listing that is always empty would agree with a strike that is always
        // refused.
        EXPECT_FALSE(listed.empty());
        // Radius 5 goes one past the longest beam reach of 4, so hexes just out of reach are tried
        // as well, and so is the source itself.
        for (const auto& at : site.hexesWithin(5)) {
            // A strike spends the source's HX and changes tiles, so each shot needs a new world
            // laid out like the listed one.
            RangeWorld w(c.weapon, c.tier);
            scatter(w);
            bool accepted = true;
            try {
                // 3 of the 6 HX is a valid commitment, so a refusal here comes from the target and
                // not from the stack.
                w.fire(at, c.kind, 3);
            } catch (const GameEngineError&) {
                accepted = false;
            }
            const bool isListed = std::find(listed.begin(), listed.end(), at) != listed.end();
            EXPECT_EQ(accepted, isListed) << rawValue(c.kind) << " tier " << c.tier << " at " << at.description();
        }
    }
}

TEST(ValidRangedTargets, ReachByTierAndKindInScanOrder) {
    {
        RangeWorld w(RegionalImprovement::beam, 1);
        // Reach 2 finds one target each on E, SW and NE. On SE the ally holds (0, 2), W has only
        // the own tile, and on NW (0, -2) is shielded.
        scatter(w);
        // Rays E, SE, SW, W, NW, NE; each walked to its end.
        EXPECT_EQ(w.engine.validRangedTargets(site, beam, "a"),
                  (std::vector<HexCoordinate>{{1, 0}, {-2, 2}, {1, -1}}));
    }
    {
        RangeWorld w(RegionalImprovement::beam, 3);
        scatter(w);
        // Reach 4 takes in (4, 0) but not (5, 0). Allied and own tiles do not end a ray: (0, 3) is
        // found behind the ally at (0, 2), and (-3, 0) behind the own tile at (-1, 0).
        EXPECT_EQ(w.engine.validRangedTargets(site, beam, "a"),
                  (std::vector<HexCoordinate>{{1, 0}, {3, 0}, {4, 0}, {0, 3}, {-2, 2}, {-4, 4}, {-3, 0}, {1, -1}}));
    }
    {
        RangeWorld w(RegionalImprovement::artillery, 1);
        scatter(w);
        const auto listed = w.engine.validRangedTargets(site, mortar, "a");
        // The mortar needs no ray, so (1, 1) and (2, -1) count, and the order is by q instead of
        // by ray.
        EXPECT_EQ(listed, (std::vector<HexCoordinate>{{-2, 2}, {1, 1}, {2, -1}}));
        for (const auto& neighbor : site.neighbors())
            EXPECT_EQ(std::count(listed.begin(), listed.end(), neighbor), 0);
    }
}

TEST(ValidRangedTargets, EmptyWhenTheSourceCannotFire) {
    {
        RangeWorld w(RegionalImprovement::beam, 1, 1);
        scatter(w);
        // With 1 HX nothing can be fired. The query answers with an empty list where the strike
        // would throw.
        EXPECT_TRUE(w.engine.validRangedTargets(site, beam, "a").empty());
    }
    {
        RangeWorld w(RegionalImprovement::beam, 2);
        scatter(w);
        // Three reasons for an empty list: a tier too low for the exploding kind, a beam asked for
        // a mortar's targets, and a source that "b" does not hold.
        EXPECT_TRUE(w.engine.validRangedTargets(site, explode, "a").empty());
        EXPECT_TRUE(w.engine.validRangedTargets(site, mortar, "a").empty());
        EXPECT_TRUE(w.engine.validRangedTargets(site, beam, "b").empty());
    }
}

// ---- Siphon lock -------------------------------------------------------------------------------------------

TEST(ActivateSiphon, LocksACanonicalSectorOrKeepsTheStoredOne) {
    RangeWorld w(RegionalImprovement::siphon);
    w.editTile(site, [](HexTile& t) { t.turnsNeglected = 2; });
    EXPECT_EQ(w.engine.activateSiphon("a", site, std::nullopt), 0);
    // Auto is what the message shows when no sector was given and none is stored.
    EXPECT_EQ(w.lastMessage(), "⚡️ Siphon Outpost at Hex(0, 0) locked sector Auto.");
    EXPECT_EQ(w.engine.tile(site).turnsNeglected, 0);

    // The sector is trimmed and put in capitals before it is stored, so " ne " becomes NE.
    EXPECT_EQ(w.engine.activateSiphon("a", site, std::string(" ne ")), 0);
    EXPECT_EQ(w.engine.tile(site).siphonPreferredDirection, "NE");
    EXPECT_EQ(w.lastMessage(), "⚡️ Siphon Outpost at Hex(0, 0) locked sector NE.");

    // No sector given this time, so the stored NE stays and is named in the message.
    w.engine.activateSiphon("a", site, std::nullopt);
    EXPECT_EQ(w.engine.tile(site).siphonPreferredDirection, "NE");
    EXPECT_EQ(w.lastMessage(), "⚡️ Siphon Outpost at Hex(0, 0) locked sector NE.");

    // Auto is a word for the message and not a sector, so it is refused as input.
    expectRefused(w.engine, GameEngineError::rangedAttackInvalidTarget("Unknown sector 'Auto'."),
                  [&] { w.engine.activateSiphon("a", site, std::string("Auto")); });
}

// The market at the origin is wrong in each call, yet the first two report the player and the
// ownership. The improvement is therefore checked last, once the tile is known to belong to the
// caller.
TEST(ActivateSiphon, Refusals) {
    RangeWorld w(RegionalImprovement::market);
    expectRefused(w.engine, GameEngineError::unknownPlayer(), [&] { w.engine.activateSiphon("c", site, "E"); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(),
                  [&] { w.engine.activateSiphon("a", {4, 4}, "E"); });
    expectRefused(w.engine, GameEngineError::siphonRequired(site), [&] { w.engine.activateSiphon("a", site, "E"); });
}

} // namespace
} // namespace tessavo
