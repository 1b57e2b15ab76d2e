/*
 * Exercises launchTacticalAttack and the calculations behind it: neighbour bonus, effective
 * defence and the odds preview. An attack first checks its preconditions, then lets a hostile mine
 * reduce the marching force, and only then compares scores and draws a roll. Victory hands over a
 * stripped tile with the survivors on it, while defeat wears the defender down. Battlefield fixes
 * both sides and supplies the roll, so that each outcome can be worked out by hand.
 */
#include "CommandTestSupport.h"

#include "Models/RaiderTuning.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::expectRefused;

// The two tiles are neighbours, as an attack requires unless the attacker is standing on the
// target.
const HexCoordinate source{0, 0};
const HexCoordinate target{1, 0};

// "a" attacks from (0, 0) into (1, 0); "b" is at war with "a".
struct Battlefield : test::CommandWorld {
    // Counts how often the engine asks for a roll, so a test can prove that a refused or aborted
    // attack never drew one.
    int rolls = 0;
    // Read when the engine asks for it, so a test may change it at any time before the attack. The
    // default of 0.5 loses at even odds, because a roll must be below the probability to win.
    double nextRoll = 0.5;

    Battlefield() {
        engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
        // The provider keeps a pointer to this object. A Battlefield must therefore stay where it
        // was built: in a copy or a moved object the engine would still use the old counter and
        // roll.
        engine.setCombatRollProvider([this] {
            ++rolls;
            return nextRoll;
        });
    }
    // Ownership comes first and the edit then sets the exact HX and level. With no level given,
    // the defence score is simply the HX, as long as no ally is near and there is no siege.
    void defend(std::int64_t hx, std::int64_t defenseLevel = 0) {
        own(target, "b");
        editTile(target, [&](HexTile& t) {
            t.hx = hx;
            t.defenseLevel = defenseLevel;
        });
    }
    // The figure is the full stack including the one HX that stays at home, so attackFrom(5) sends
    // a force of 4.
    void attackFrom(std::int64_t hx, std::int64_t attackLevel = 0) {
        own(source, "a");
        editTile(source, [&](HexTile& t) {
            t.hx = hx;
            t.attackLevel = attackLevel;
        });
    }
    // Changes nothing but the trap, so it can follow defend without disturbing the defence set
    // there.
    void mine(const std::string& armedBy, std::int64_t damage) {
        editTile(target, [&](HexTile& t) { t.trap = TileTrapState{TileTrapKind::mine, armedBy, damage, 1}; });
    }
    // The commitment defaults to the smallest accepted amount, since the force does not depend on
    // it.
    CombatResolution attack(std::int64_t committed = 1) {
        return engine.launchTacticalAttack("a", source, target, committed);
    }
};

// Four of the five HX march and the attack level adds 1, giving 5 against 2. A lead of 3 makes
// victory certain, and the difference of 3 is what stands on the tile afterwards.
TEST(TacticalAttack, SureVictoryOverAWildTile) {
    Battlefield w;
    w.attackFrom(5, 1);
    w.setHX(target, 2);
    w.setReserve("a", 4);
    // A count other than zero is needed to see that victory resets it.
    GameWorldEngineTestAccess::setIdleTurns(w.engine, "a", 9);
    // Read before the attack, because the result must report these resources as captured.
    const ResourceBundle natural = w.engine.tile(target).naturalResources;

    const CombatResolution r = w.attack(2);

    EXPECT_TRUE(r.attackerWon);
    EXPECT_EQ(r.defenderID, std::nullopt);
    // Two HX were committed, but the result reports the 4 that really marched.
    EXPECT_EQ(r.committedHX, 4);
    EXPECT_EQ(r.attackScore, 5);
    EXPECT_EQ(r.defenseScore, 2);
    EXPECT_EQ(r.winProbability, 1.0);
    EXPECT_EQ(r.combatRoll, 0.5);
    EXPECT_EQ(r.resourcesCaptured, natural);
    EXPECT_EQ(r.summary, "Victory at Hex(1, 0)! ATK 5 beat Wild DEF 2. +1 HX Active Conquest Bounty!");
    EXPECT_EQ(w.engine.lastCombatResolution(), r);
    EXPECT_EQ(w.lastMessage(), r.summary);
    EXPECT_TRUE(isOwnedBy(w.engine.tile(target), "a"));
    EXPECT_EQ(w.engine.tile(target).hx, 3);
    EXPECT_EQ(w.engine.tile(source).hx, 1);
    // The conquest bounty of 1 goes into the reserve, not onto the tile.
    EXPECT_EQ(w.reserve("a"), 5);
    EXPECT_EQ(w.engine.idleTurnsByPlayer().at("a"), 0);
    // A roll is drawn even when the outcome is already certain.
    EXPECT_EQ(w.rolls, 1);
    for (const auto& hex : target.hexesWithin(2)) EXPECT_TRUE(w.player("a").discoveredCoordinates.count(hex));
}

TEST(TacticalAttack, RollAgainstTheOddsTable) {
    // The score difference picks the probability: 0 at -2 or lower, 25% at -1, 50% at 0, 75% at +1
    // and 1 from +2 upwards. The attacker wins if the roll is strictly below it.
    struct Case {
        std::int64_t sourceHX, defenderHX;
        double roll;
        bool won;
        // Differs from the supplied roll where that falls outside the range: -4.0 is stored as
        // 0.0, and 1.0 or 7.5 as 0.999999. The upper bound stays under 1, which is why a certain
        // attack wins even then.
        std::optional<double> recordedRoll;
        std::string odds;
    };
    // Source HX - 1 marches; the defender's score is its HX.
    const Case cases[] = {
        {3, 2, 0.5, false, 0.5, " (50% odds)"},     // delta 0: 0.5 is not above 0.5
        {3, 2, 0.49, true, 0.49, " (50% odds)"},
        {4, 2, 0.74, true, 0.74, " (75% odds)"},    // delta +1
        {3, 3, 0.2, true, 0.2, " (25% odds)"},      // delta -1
        {3, 3, -4.0, true, 0.0, " (25% odds)"},     // clamped up to 0
        {5, 2, 1.0, true, 0.999999, ""},            // probability 1 wins whatever the roll
        {5, 2, 7.5, true, 0.999999, ""},
        {3, 4, 0.0, false, 0.0, ""},                // delta -2: probability 0 never wins
    };
    for (const Case& c : cases) {
        Battlefield w;
        w.attackFrom(c.sourceHX);
        w.defend(c.defenderHX);
        w.nextRoll = c.roll;
        const CombatResolution r = w.attack();
        EXPECT_EQ(r.attackerWon, c.won) << c.sourceHX << " vs " << c.defenderHX << " roll " << c.roll;
        EXPECT_EQ(r.combatRoll, c.recordedRoll);
        // The odds appear in the text only when the result was open; at probability 0 or 1 that
        // part is empty.
        const std::string expected =
            c.won ? "Victory at Hex(1, 0)! ATK " + std::to_string(c.sourceHX - 1) + " beat b name DEF " +
                        std::to_string(c.defenderHX) + c.odds + ". +1 HX Active Conquest Bounty!"
                  : "Repelled at Hex(1, 0)! ATK " + std::to_string(c.sourceHX - 1) + " vs DEF " +
                        std::to_string(c.defenderHX) + c.odds + ". b name held the tile!";
        EXPECT_EQ(r.summary, expected);
    }
}

// The commitment serves as a check and not as the size of the force. It must leave one HX behind,
// so committing 6 of 6 asks for a stack of 7, yet a commitment of 1 still sends 5.
TEST(TacticalAttack, TheWholeStackButOneMarchesWhateverIsCommitted) {
    Battlefield w;
    w.attackFrom(6);
    w.defend(10, 10);
    expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(source, 7, 6), [&] { w.attack(6); });
    const CombatResolution r = w.attack(1);
    // Still 5 after the refusal above, so the refused attempt took nothing from the stack.
    EXPECT_EQ(r.committedHX, 5);
    EXPECT_EQ(r.attackScore, 5);
    EXPECT_EQ(w.engine.tile(source).hx, 1);
}

// One board holds a tile for each rule, and each call gets past the checks before its own. The
// order matters where a call breaks two rules at once.
TEST(TacticalAttack, RefusalsInOrder) {
    Battlefield w;
    w.attackFrom(4);
    w.own({-1, 0}, "a", 1);
    w.defend(2);
    w.addPlayer("c", false);
    w.own({0, 1}, "c", 2);
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "c");
    // No relation is set between a and d, unlike the pact with c. Both must be refused, because
    // only a declared war permits an attack on an owned tile.
    w.addPlayer("d", false);
    w.own({0, -1}, "d", 2);
    w.own({1, -1}, "b", 2);
    // b is already at war with a, so the shield alone can stop this attack.
    w.editTile({1, -1}, [](HexTile& t) { t.starterShieldTurns = 3; });

    // Returns the call instead of making it, so that expectRefused can run it. The arguments are
    // captured by value because they must outlive this helper's own call.
    const auto attack = [&](const std::string& player, HexCoordinate from, HexCoordinate to, std::int64_t committed) {
        return [&w, player, from, to, committed] { w.engine.launchTacticalAttack(player, from, to, committed); };
    };
    expectRefused(w.engine, GameEngineError::insufficientHX(1, 0), attack("a", source, target, 0));
    expectRefused(w.engine, GameEngineError::unknownPlayer(), attack("x", source, target, 1));
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(), attack("a", {5, 5}, target, 1));
    expectRefused(w.engine, GameEngineError::invalidAttackTarget(), attack("a", source, {-1, 0}, 1));
    // The source here has only 1 HX and lies two tiles away. The distance is reported, so it is
    // checked before the stack.
    expectRefused(w.engine, GameEngineError::targetNotAdjacentToRegion(), attack("a", {-1, 0}, target, 1));
    expectRefused(w.engine, GameEngineError::targetTileIsProtectedByShield(3), attack("a", source, {1, -1}, 1));
    expectRefused(w.engine, GameEngineError::warNotDeclared("c"), attack("a", source, {0, 1}, 1));
    expectRefused(w.engine, GameEngineError::warNotDeclared("d"), attack("a", source, {0, -1}, 1));
    // The target is wild and adjacent, so neither war nor distance gets in the way and the stack
    // is finally examined: one HX to march and one to stay make 2.
    expectRefused(w.engine, GameEngineError::insufficientSourceTileHX({-1, 0}, 2, 1),
                  attack("a", {-1, 0}, {-1, 1}, 1));
    EXPECT_EQ(w.rolls, 0);
}

// Standing on a tile replaces the adjacency rule. The source is five tiles away, yet the attack is
// accepted because the walker is on the target.
TEST(TacticalAttack, AWalkerAttacksTheTileUnderfootFromAnyOwnedTile) {
    Battlefield w;
    const HexCoordinate underfoot{5, 0};
    w.attackFrom(6);
    w.own(underfoot, "b", 1);
    w.standOn("a", underfoot);
    w.nextRoll = 0.0;
    const CombatResolution r = w.engine.launchTacticalAttack("a", source, underfoot, 1);
    EXPECT_TRUE(r.attackerWon);
    EXPECT_TRUE(isOwnedBy(w.engine.tile(underfoot), "a"));
    // A conquest made during a walk also counts among that walk's claimed tiles.
    EXPECT_EQ(w.player("a").activeStride->tilesClaimedDuringStride, 1);
}

// A failed attack removes half the force from the defender, rounded down but at least 1, and
// leaves at least 1 HX. A force of 3 costs 1, so 5 becomes 4; a force of 1 also costs 1; a force
// of 8 would cost 4, but a tile with 2 HX stops at 1.
TEST(TacticalAttack, ARepelledForceCostsTheDefenderHalfOfItself) {
    struct Case {
        std::int64_t force, defenderHX, defenseLevel, expectedDefenderHX;
    };
    // Defence at least force + 2, so the attack cannot win.
    for (const Case& c : {Case{3, 5, 0, 4}, Case{8, 10, 0, 6}, Case{8, 2, 8, 1}, Case{1, 3, 0, 2}}) {
        Battlefield w;
        // One more than the wanted force, for the HX that stays behind.
        w.attackFrom(c.force + 1);
        w.defend(c.defenderHX, c.defenseLevel);
        const CombatResolution r = w.attack();
        EXPECT_FALSE(r.attackerWon);
        EXPECT_EQ(r.resourcesCaptured, ResourceBundle());
        EXPECT_EQ(w.engine.tile(target).hx, c.expectedDefenderHX) << "force " << c.force;
        EXPECT_EQ(w.engine.tile(source).hx, 1);
    }
}

TEST(TacticalAttack, ARepelledTileKeepsAtLeastOneHX) {
    Battlefield w;
    w.attackFrom(2);
    // With 0 HX the tile lies below the floor already, so being attacked lifts it to 1. The level
    // of 3 beats the force of 1 by enough to rule out a victory.
    w.editTile(target, [](HexTile& t) { t.defenseLevel = 3; }); // wild, 0 HX
    EXPECT_FALSE(w.attack().attackerWon);
    EXPECT_EQ(w.engine.tile(target).hx, 1);
}

// If nothing is left of the force, the attack ends as a defeat before any scores are compared. It
// costs the attacker the force and uses up the mine, but does no damage to the defender.
TEST(TacticalAttack, AMineThatTakesTheWholeForceEndsTheAttackWithoutARoll) {
    Battlefield w;
    w.attackFrom(2);
    w.defend(3);
    w.mine("b", 2);

    const CombatResolution r = w.attack();

    EXPECT_EQ(w.rolls, 0);
    EXPECT_FALSE(r.attackerWon);
    EXPECT_EQ(r.attackScore, 0);
    EXPECT_EQ(r.winProbability, 0.0);
    EXPECT_EQ(r.combatRoll, std::nullopt);
    // The force is reported as it set out, before the mine, while the attack score is what was
    // left of it.
    EXPECT_EQ(r.committedHX, 1);
    EXPECT_EQ(w.engine.tile(target).trap, std::nullopt);
    EXPECT_EQ(w.engine.tile(target).hx, 3); // no damage to the defender
    EXPECT_EQ(w.engine.tile(source).hx, 1);
    // The march looked around the target even though it failed.
    for (const auto& hex : target.hexesWithin(2)) EXPECT_TRUE(w.player("a").discoveredCoordinates.count(hex));
    EXPECT_EQ(w.engine.idleTurnsByPlayer().count("a"), 0u); // only a victory counts as activity
    // The last number is the HX actually lost. The mine could take 2, but only 1 was marching.
    EXPECT_EQ(w.engine.lastTriggeredMineEvent(), (GameWorldEngine::TriggeredMineEvent{target, "b", "a", 1}));
    const auto messages = w.messages();
    ASSERT_GE(messages.size(), 2u);
    // Index 0 is the newest entry: the mine is reported first and the result of the attack after
    // it.
    EXPECT_EQ(messages[0], "💣 Mine detonated (-1 ATK HX)! Repelled at Hex(1, 0)! ATK 0 vs DEF 3. b name held the tile!");
    EXPECT_EQ(messages[1], "💣 Concealed Mine triggered at Hex(1, 0), blasting a name's push (-1 HX)!");
}

// Seven march, the mine takes 3 and 4 meet a defence of 2. The lead of 2 is still certain victory,
// and the survivors are counted from the weakened force: 4 - 2 = 2.
TEST(TacticalAttack, AMineWeakensTheForceBeforeTheRoll) {
    Battlefield w;
    w.attackFrom(8);
    w.defend(2);
    w.mine("b", 3);
    const CombatResolution r = w.attack();
    EXPECT_EQ(r.committedHX, 7);
    EXPECT_EQ(r.attackScore, 4);
    EXPECT_TRUE(r.attackerWon);
    EXPECT_EQ(r.summary, "💣 Mine detonated (-3 ATK HX)! Victory at Hex(1, 0)! ATK 4 beat b name DEF 2. +1 HX Active "
                         "Conquest Bounty!");
    EXPECT_EQ(w.engine.tile(target).hx, 2);
}

// An ally's mine counts as friendly, as does one's own, so the force of 2 arrives whole. The
// defence of 5 is chosen to repel it, since a captured tile would lose its trap and hide the
// result.
TEST(TacticalAttack, OwnAndAlliedMinesStayQuiet) {
    for (const std::string armedBy : {"a", "c"}) {
        Battlefield w;
        w.addPlayer("c", false);
        w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "c");
        w.attackFrom(3);
        w.defend(5);
        w.mine(armedBy, 2);
        const CombatResolution r = w.attack();
        EXPECT_EQ(r.attackScore, 2) << armedBy;
        EXPECT_TRUE(w.engine.tile(target).trap.has_value());
        EXPECT_EQ(w.engine.lastTriggeredMineEvent(), std::nullopt);
        EXPECT_EQ(r.summary.rfind("Repelled", 0), 0u);
    }
}

// Taking a tile removes levels, structure, siphon direction and trap, even a trap the attacker
// armed. The capacity is that of the bare tile, 10, and not the 12 its tier 2 structure would have
// allowed.
TEST(TacticalAttack, VictoryStripsTheTileAndSendsTheSurplusHome) {
    Battlefield w;
    w.attackFrom(15);
    w.editTile(source, [](HexTile& t) { t.structureTier = 3; }); // room for 15
    w.defend(1);
    w.editTile(target, [](HexTile& t) {
        t.attackLevel = 2;
        t.improvement = RegionalImprovement::siphon;
        t.structureTier = 2;
        t.siphonPreferredDirection = "E";
        // Armed by a, so it does not fire during the march; otherwise the surviving numbers below
        // would be lower.
        t.trap = TileTrapState{TileTrapKind::mine, "a", 2, 1};
    });
    // The two loans differ, apart from their ids, only in the second coordinate. The one pointing
    // at the captured tile is dissolved and the other must survive.
    w.addLoan(AlliedTroopLoan{"loan-1", "c", "b", {2, 0}, target, 2, 1});
    w.addLoan(AlliedTroopLoan{"loan-2", "c", "b", {2, 0}, {3, 0}, 2, 1});
    const ResourceBundle natural = w.engine.tile(target).naturalResources;

    const CombatResolution r = w.attack();

    ASSERT_TRUE(r.attackerWon);
    // ATK 14 against DEF 1: 13 survive, 10 fit on the tile, 3 march back to the source's 1.
    const HexTile taken = w.engine.tile(target);
    EXPECT_EQ(taken.hx, 10);
    EXPECT_EQ(taken.attackLevel, 0);
    EXPECT_EQ(taken.improvement, std::nullopt);
    EXPECT_EQ(taken.structureTier, 1);
    EXPECT_EQ(taken.siphonPreferredDirection, std::nullopt);
    EXPECT_EQ(taken.trap, std::nullopt);
    EXPECT_EQ(w.engine.tile(source).hx, 4);
    ASSERT_EQ(w.engine.alliedTroopLoans().size(), 1u);
    EXPECT_EQ(w.engine.alliedTroopLoans()[0].id, "loan-2");
    EXPECT_EQ(r.resourcesCaptured, natural);
}

// Both cases are the same fight, 5 against 1, and differ only in whether the raider keeps a tile
// elsewhere. The camp bounty replaces the usual conquest bounty and is not added to it.
TEST(TacticalAttack, RaiderCampBountyOnlyForTheRaidersLastTile) {
    for (const bool lastTile : {true, false}) {
        Battlefield w;
        const std::string raider = "raider-horde-1_1_1";
        w.addPlayer(raider, true);
        w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", raider);
        w.attackFrom(6);
        w.own(target, raider, 1);
        // A tile far from the fight is enough to keep the raider alive, so the ordinary bounty of
        // 1 applies.
        if (!lastTile) w.own({9, 9}, raider, 1);
        // Starting from zero, the final reserve equals the bounty.
        w.setReserve("a", 0);

        const CombatResolution r = w.attack();

        ASSERT_TRUE(r.attackerWon);
        if (lastTile) {
            EXPECT_EQ(r.summary, "Victory at Hex(1, 0)! ATK 5 beat raider-horde-1_1_1 name DEF 1. +2 HX Raider Camp Bounty!");
            EXPECT_EQ(w.reserve("a"), RaiderTuning::campClearBountyHX); // the camp reward, no conquest bounty
        } else {
            EXPECT_EQ(r.summary,
                      "Victory at Hex(1, 0)! ATK 5 beat raider-horde-1_1_1 name DEF 1. +1 HX Active Conquest Bounty!");
            EXPECT_EQ(w.reserve("a"), 1);
        }
    }
}

// ---- Defence, neighbour bonus and the odds preview -------------------------------------------------------

TEST(NeighborDefense, FriendlyNeighboursAndTheirKarma) {
    {
        // Two coalition allies border the tile. The parts add up to 1 flat, 2 for the
        // relationship, 1 for having more than one neighbour and 1 for karma, which makes 5.
        Battlefield w;
        w.own(target, "b");
        for (const std::string ally : {"c", "d"}) {
            w.addPlayer(ally, false);
            w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "b", ally);
        }
        w.own({2, 0}, "c");
        w.own({1, 1}, "d");
        // The karma part averages the owner with one ally only: (30 + 10) / 2 = 20. The second
        // ally's karma is left out.
        w.player("b").diplomacyKarma = 30;
        w.player("c").diplomacyKarma = 10; // the first ally met: average 20, honorable
        const auto breakdown = w.engine.neighborDefenseBreakdown(w.engine.tile(target));
        EXPECT_EQ(breakdown.flatBonus, 1);
        EXPECT_EQ(breakdown.relationshipTierBonus, 2);
        EXPECT_EQ(breakdown.multiNeighborBonus, 1);
        EXPECT_EQ(breakdown.karmaTrustModifier, 1);
        EXPECT_EQ(breakdown.totalBonus, 5);
        EXPECT_EQ(breakdown.friendlyNeighborCount, 2);
    }
    {
        Battlefield w;
        w.own(target, "b");
        w.addPlayer("c", false);
        w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "b", "c");
        w.own({2, 0}, "c");
        // Low karma on both sides takes away what a pact neighbour would otherwise add. The total
        // ends at 0, so the defence is just the tile's 3 HX.
        w.player("b").diplomacyKarma = -30;
        w.player("c").diplomacyKarma = -30;
        EXPECT_EQ(w.engine.neighborDefenseBreakdown(w.engine.tile(target)).totalBonus, 0);
        w.setHX(target, 3);
        EXPECT_EQ(w.engine.effectiveDefense(w.engine.tile(target)), 3);
    }
}

// Looking at neighbours is not a pure read: asking for a tile generates and stores it, so an owned
// tile far from everything else adds its six neighbours to the world.
TEST(NeighborDefense, ReadingNeighboursStoresTheirWildTiles) {
    Battlefield w;
    w.own({20, 20}, "b");
    // The owned tile is stored by now, so the growth of 6 comes from its neighbours alone.
    const auto before = w.engine.tiles().size();
    w.engine.neighborDefenseBreakdown(w.engine.tile({20, 20}));
    EXPECT_EQ(w.engine.tiles().size(), before + 6);
    // A wild tile reads no neighbour.
    w.engine.neighborDefenseBreakdown(w.engine.tile({40, 40}));
    // The seventh tile is {40, 40} itself, stored when it was fetched for the call.
    EXPECT_EQ(w.engine.tiles().size(), before + 7);
}

// Siege takes 1 from HX plus level, but the result does not fall below 1: 3 + 1 - 1 gives 3, while
// 1 + 0 - 1 is raised to 1.
TEST(EffectiveDefense, SiegeAndTheStrategistsHome) {
    struct Case {
        std::int64_t hx, defenseLevel;
        bool besieged;
        std::int64_t expected;
    };
    for (const Case& c : {Case{3, 1, false, 4}, Case{3, 1, true, 3}, Case{0, 0, true, 1}, Case{1, 0, true, 1}}) {
        Battlefield w;
        w.own(target, "b");
        w.editTile(target, [&](HexTile& t) {
            t.hx = c.hx;
            t.defenseLevel = c.defenseLevel;
            t.isUnderSiege = c.besieged;
        });
        EXPECT_EQ(w.engine.effectiveDefense(w.engine.tile(target)), c.expected);
    }

    test::EngineHarness solo;
    solo.soloWorld(source);
    // Fetches the tile anew on each call, so a change of mastery shows up at once.
    const auto homeDefense = [&] { return solo.engine.effectiveDefense(solo.engine.tile(source)); };
    EXPECT_EQ(homeDefense(), 1);
    // Strategist mastery adds 1 to the local player's home. Builder mastery, set afterwards, adds
    // nothing, so the value returns to 1.
    solo.engine.setPlaystyleMastery(PlaystyleMasteryState(Playstyle::strategist, 0, 1, 0));
    EXPECT_EQ(homeDefense(), 2);
    solo.engine.setPlaystyleMastery(PlaystyleMasteryState(Playstyle::builder, 0, 3, 0));
    EXPECT_EQ(homeDefense(), 1);
}

// The preview and the real attack must reach the same scores and probability. The setup brings
// level, siege and an allied neighbour into play together, so that a term missing from either
// calculation would show.
TEST(CombatOdds, PreviewMatchesTheAttack) {
    Battlefield w;
    w.attackFrom(6, 1);
    w.defend(3, 1);
    w.editTile(target, [](HexTile& t) { t.isUnderSiege = true; });
    w.addPlayer("c", false);
    w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "b", "c");
    w.own({2, 0}, "c");

    const auto preview = w.engine.calculateCombatOdds(source, target);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->attackerCoordinate, source);
    EXPECT_EQ(preview->targetCoordinate, target);
    // Without an explicit commitment the preview assumes what an attack does: the whole stack but
    // one. The attack level then raises 5 to 6.
    EXPECT_EQ(preview->attackerCommittedHX, 5);
    EXPECT_EQ(preview->attackerEffectiveHX, 6);
    EXPECT_EQ(preview->defenderBaseHX, 3);
    EXPECT_EQ(preview->defenderStructureDEF, 1);
    EXPECT_EQ(preview->defenderNeighborBonus, 1);
    EXPECT_EQ(preview->defenderNeighborSummary,
              w.engine.neighborDefenseBreakdown(w.engine.tile(target)).summaryText());
    EXPECT_EQ(preview->defenderSiegePenalty, 1);
    EXPECT_EQ(preview->defenderEffectivePower, 3 + 1 - 1 + 1);
    // Six against four gives the lead of 2 that makes victory certain, and the same 2 are expected
    // to survive, well under the capacity of 10.
    EXPECT_EQ(preview->delta, 2);
    EXPECT_EQ(preview->winProbability, 1.0);
    EXPECT_EQ(preview->destinationMaxCapacity, 10);
    EXPECT_EQ(preview->attackerSurvivingEstimate, 2);

    // A smaller commitment is honoured by the preview only.
    EXPECT_EQ(w.engine.calculateCombatOdds(source, target, 2)->attackerEffectiveHX, 3);

    // Committing 2 does not shrink the force, so the result has to match the preview made without
    // a commitment and not the smaller one.
    const CombatResolution r = w.attack(2);
    EXPECT_EQ(r.attackScore, preview->attackerEffectiveHX);
    EXPECT_EQ(r.defenseScore, preview->defenderEffectivePower);
    EXPECT_EQ(r.winProbability, preview->winProbability);
}

// The preview answers with an empty value where an attack would throw, and it only looks at tiles
// already stored.
TEST(CombatOdds, NoPreviewWithoutStoredTilesAnOwnedSourceOrAForce) {
    Battlefield w;
    w.own(source, "a", 2);
    w.own({-1, 0}, "a", 1);
    w.defend(2);
    EXPECT_EQ(w.engine.calculateCombatOdds(source, {0, 1}), std::nullopt); // target never generated
    // The preview must not generate the tile it was asked about, unlike a read through tile().
    EXPECT_FALSE(w.engine.tiles().count({0, 1}));
    EXPECT_EQ(w.engine.calculateCombatOdds({5, 5}, target), std::nullopt);
    // Called for its side effect: it stores the tile, so that the next check fails for want of an
    // owner and not for want of a tile.
    w.engine.tile({5, 5});
    EXPECT_EQ(w.engine.calculateCombatOdds({5, 5}, target), std::nullopt); // wild source
    EXPECT_EQ(w.engine.calculateCombatOdds({-1, 0}, target), std::nullopt); // 1 HX
    EXPECT_EQ(w.engine.calculateCombatOdds(source, target, 0), std::nullopt);
    // The same board does give a preview once the request is valid, which shows that the empty
    // answers above come from their own causes.
    EXPECT_TRUE(w.engine.calculateCombatOdds(source, target).has_value());
}

} // namespace
} // namespace tessavo
