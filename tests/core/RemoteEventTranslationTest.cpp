/*
 * Turns shard events, whose details arrive as text keys and values, into presentation events and
 * compares the outcome. Nearly all inputs sit in one table that goes through
 * `translateRemoteEvent`; a nullopt result means the event has nothing to present. Combat has its
 * own test because its outcome combines an explicit flag, the event name, a win chance, a roll and
 * scores. The last test feeds in numbers at the edge of the 64-bit range. The helpers fill in the
 * fields a case does not care about, so that each row shows just the input that matters.
 */
#include "Dispatch/GameActionDispatcher.h"
#include "PresentationEventPrinting.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Ev = GamePresentationEvent;
using Payload = std::map<std::string, std::string>;

// The type is optional because an absent name and an empty one are separate inputs. Without an
// `affected` argument the event has no coordinate of its own, and the translator must look for one
// in the payload.
RegionShardEvent remote(std::optional<std::string> type, Payload payload = {},
                        std::optional<HexCoordinate> affected = std::nullopt, std::string message = "msg") {
    RegionShardEvent e;
    e.eventType = std::move(type);
    e.payload = std::move(payload);
    e.affectedCoordinate = affected;
    e.message = std::move(message);
    return e;
}

// Source comes before target, and then committed, attack and defense follow as three integers of
// the same type. Swapping two of them still compiles and would only show as a failed comparison.
CombatResolution combat(std::string attacker, std::optional<std::string> defender, HexCoordinate source,
                        HexCoordinate target, std::int64_t committed, std::int64_t attack, std::int64_t defense,
                        bool won, double probability, std::optional<double> roll, ResourceBundle captured,
                        std::string summary) {
    return CombatResolution{std::move(attacker), std::move(defender), source, target, committed, attack, defense,
                            won, probability, roll, std::move(captured), std::move(summary)};
}

// One row of the table. Matching is case-sensitive: "reinforceTile" is known and "ReinforceTile"
// is not. For "gameAction" the command name comes from the payload, where `action` beats
// `actionType`.
struct Case {
    const char* what;
    // The event's own coordinate comes first, then the payload's target pair, with the origin pair
    // last. A pair counts only when both halves are there: targetQ without targetR is passed over
    // and destination 7,8 is used. For the player, `playerId` beats `player_id`, and without a
    // player key the name is "remote".
    RegionShardEvent input;
    // Nullopt covers unknown names and commands that lack something essential: a reinforcement
    // without a coordinate, a transfer without a source, a build without a known improvement, or a
    // gift whose recipient is missing or whose amount is not positive. Other gaps are filled
    // instead, such as an upgrade of an unknown structure, which becomes a market.
    std::optional<GamePresentationEvent> expected;
};

// Deliberately distinct from 0,0, which a turn yield without a coordinate falls back to, so the
// two cannot be mistaken for each other.
const HexCoordinate A{2, -1};

// Integers are trimmed and cut toward zero, so " 7.9\n" reads as 7, "-2.9" as -2 and "1e1" as 10.
// The first key present decides even if it cannot be read: deltaHX "lots" hides hxSpent 9 and
// leaves the default of 1, so newHX 7 gives an old value of 7 - 1 = 6. Empty text counts as
// absent, and "nan" or "1e30" yields the default. The derived old HX does not drop below 0: newHX
// -2 with a delta of 0 still gives 0.
std::vector<Case> cases() {
    // Resource lists are stricter than single integers: "Wood: 2, stone:3,wood:1,clay:4,stone:1.5"
    // gives 3 wood and 3 stone, because repeats add up while unknown names and fractions are
    // dropped. A plain `wood` key beats a whole `resources` list. Coordinate lists accept commas,
    // semicolons and brackets, and drop malformed items, so "1:2,,3:4;5" leaves two coordinates. A
    // ray from 0,0 to 2,0 is filled in as 1,0 and 2,0, but a target off the hex axes yields just
    // the target itself.
    return {
        // The name.
        {"gameAction takes actionType", remote("gameAction", {{"actionType", "reinforceTile"}, {"playerID", "p2"}}, A),
         Ev::TileReinforced{A, "p2", 0, 1, 1}},
        {"gameAction falls back to action",
         remote("gameAction", {{"action", "placeHomeBase"}, {"actionType", "foundSettlerHub"}}, A),
         Ev::SettlerFounded{A, "remote"}},
        {"gameAction without a name", remote("gameAction", {{"playerID", "p2"}}, A), std::nullopt},
        {"absent type", remote(std::nullopt, {}, A), std::nullopt},
        {"empty type", remote("", {}, A), std::nullopt},
        {"sync tick", remote("shardSyncTick", {}, A), std::nullopt},
        {"reset territory", remote("resetTerritory", {}, A), std::nullopt},
        {"toggle auto-claim", remote("toggleStrideAutoClaim", {}, A), std::nullopt},
        {"swap resources", remote("swapResources", {}, A), std::nullopt},
        {"unknown name", remote("raiderBorderRaid", {}, A), std::nullopt},
        {"names are case-sensitive", remote("ReinforceTile", {}, A), std::nullopt},

        // Coordinates and the player.
        {"no event coordinate", remote("reinforceTile", {{"playerID", "p2"}}), std::nullopt},
        {"affectedCoordinate wins over keys", remote("placeHomeBase", {{"targetQ", "5"}, {"targetR", "6"}}, A),
         Ev::SettlerFounded{A, "remote"}},
        {"event names are not command names", remote("settlerFounded", {}, A), std::nullopt},
        {"coordinate precedence: target before q/r",
         remote("placeHomeBase", {{"targetQ", "5"}, {"targetR", "6"}, {"q", "1"}, {"r", "1"}}),
         Ev::SettlerFounded{{5, 6}, "remote"}},
        {"half a pair is passed over",
         remote("placeHomeBase", {{"targetQ", "5"}, {"destinationQ", "7"}, {"destinationR", "8"}}),
         Ev::SettlerFounded{{7, 8}, "remote"}},
        {"origin pair last", remote("placeHomeBase", {{"originQ", " -3 "}, {"originR", "4.9"}}),
         Ev::SettlerFounded{{-3, 4}, "remote"}},
        {"player precedence", remote("placeHomeBase", {{"playerId", "b"}, {"player_id", "c"}}, A),
         Ev::SettlerFounded{A, "b"}},

        // Integer rule and key precedence.
        {"first present key decides even when unreadable",
         remote("reinforceTile", {{"deltaHX", "lots"}, {"hxSpent", "9"}, {"newHX", " 7.9\n"}}, A),
         Ev::TileReinforced{A, "remote", 6, 7, 1}},
        {"reinforce from hx_spent and hx", remote("reinforceTile", {{"hx_spent", "3"}, {"hx", "1e1"}}, A),
         Ev::TileReinforced{A, "remote", 7, 10, 3}},
        {"negative zero and truncation", remote("reinforceTile", {{"deltaHX", "-0"}, {"newHX", "-2.9"}}, A),
         Ev::TileReinforced{A, "remote", 0, -2, 0}},
        {"empty text is absent", remote("reinforceTile", {{"deltaHX", ""}, {"oldHX", "nan"}, {"newHX", "1e30"}}, A),
         Ev::TileReinforced{A, "remote", 0, 1, 1}},
        {"reinforce ally", remote("reinforceAlly", {{"targetOwnerID", "ally"}, {"deltaHX", "4"}, {"oldHX", "2"}}, A),
         Ev::TileReinforced{A, "ally", 2, 4, 4}},
        {"reinforce ally ignores hx", remote("reinforceAlly", {{"hxSent", "2"}, {"hx", "9"}}, A),
         Ev::TileReinforced{A, "remote", 0, 2, 2}},
        {"upgrade group", remote("activateSiphon", {{"hx", "5"}, {"playerID", "p"}}, A),
         Ev::TileReinforced{A, "p", 5, 5, 0}},
        {"upgrade default", remote("upgradeTileDefense", {}, A), Ev::TileReinforced{A, "remote", 1, 1, 0}},

        // Claims and transfers.
        {"claim with source and resources",
         remote("claimWildTile", {{"sourceQ", "1"}, {"sourceR", "0"}, {"hx", "3"}, {"wood", "2"}, {"resources", "stone:5"}}, A),
         Ev::WildTileClaimed{HexCoordinate{1, 0}, A, "remote", 3, ResourceBundle(2, 0, 0)}},
        {"foothold resource list",
         remote("establishFootstepFoothold", {{"harvested", "Wood: 2, stone:3,wood:1,water:0,clay:4,stone:1.5"}}, A),
         Ev::WildTileClaimed{std::nullopt, A, "remote", 1, ResourceBundle(3, 3, 0)}},
        {"transfer needs a source", remote("transferFriendlyHX", {{"movedHX", "3"}}, A), std::nullopt},
        {"transfer", remote("transferFriendlyHX", {{"sourceQ", "0"}, {"sourceR", "0"}, {"transferredHX", "3"}}, A),
         Ev::FriendlyHXTransferred{{0, 0}, A, "remote", 3, 3}},

        // Structures.
        {"build needs a known structure", remote("buildImprovement", {{"improvement", "Castle"}}, A), std::nullopt},
        {"build without improvement", remote("buildImprovement", {}, A), std::nullopt},
        {"build tier clamped", remote("buildImprovement", {{"improvement", "Spring"}, {"structureTier", "9"}}, A),
         Ev::StructureBuilt{A, "remote", RegionalImprovement::spring, 3}},
        {"upgrade defaults", remote("upgradeStructure", {}, A),
         Ev::StructureUpgraded{A, "remote", RegionalImprovement::market, 2}},
        {"upgrade unknown structure", remote("upgradeStructure", {{"improvement", "Castle"}, {"tier", "-4"}}, A),
         Ev::StructureUpgraded{A, "remote", RegionalImprovement::market, 1}},
        {"demolish", remote("demolishStructure", {{"improvement", "Siphon"}}, A),
         Ev::StructureDemolished{A, "remote", RegionalImprovement::siphon}},

        // HX gifts.
        {"send zero", remote("sendHX", {{"recipientID", "b"}, {"amount", "0"}}), std::nullopt},
        {"send without amount", remote("sendHX", {{"recipientID", "b"}}), std::nullopt},
        {"send to faction", remote("sendHX", {{"targetFactionID", "f"}, {"hxSent", "4"}, {"playerID", "a"}}),
         Ev::HxSent{"a", "f", 4}},
        {"send without recipient", remote("sendHX", {{"amount", "4"}}), std::nullopt},

        // Walking.
        {"stride flags", remote("stepStride", {{"autoClaim", " YES "}, {"hxDelta", "2"}}, A),
         Ev::StrideStepRecorded{A, "remote", true, 2}},
        {"stride unreadable flag", remote("endStride", {{"autoClaimed", "maybe"}, {"autoClaim", "true"}}, A),
         Ev::StrideStepRecorded{A, "remote", false, 0}},

        // Turns.
        {"yield at the origin", remote("turnAdvance", {{"playerId", "x"}, {"income", "5"}, {"Stone", "2"}}),
         Ev::YieldStreamed{{0, 0}, "server", 5, ResourceBundle(0, 2, 0)}},
        {"yield with a player", remote("processTurn", {{"playerID", "p"}, {"hx", "3"}}, A),
         Ev::YieldStreamed{A, "p", 3, ResourceBundle()}},
        {"siphon drain from source", remote("siphonDrained", {{"sourceQ", "1"}, {"sourceR", "1"}, {"drainedHX", "2"}}, A),
         Ev::SiphonDrained{{1, 1}, A, 2}},
        {"siphon drain falls back", remote("siphonDrained", {}, A), Ev::SiphonDrained{A, A, 1}},
        {"siphon drain with nothing", remote("siphonDrained", {}), std::nullopt},
        {"siege list", remote("siegeAttritionTicked", {{"coords", "1:2,,3:4;5"}, {"damage", "2"}}),
         Ev::SiegeAttritionTicked{{{1, 2}, {3, 4}}, 2}},
        {"siege list shapes", remote("siegeAttritionTicked", {{"coords", "3:-2;(4:5),[x:1], [ 6 : 7 ] ,1:2:3"}}),
         Ev::SiegeAttritionTicked{{{3, -2}, {4, 5}, {6, 7}}, 1}},
        {"siege falls back to the event coordinate", remote("siegeAttritionTicked", {{"coords", "x"}}, A),
         Ev::SiegeAttritionTicked{{A}, 1}},
        {"siege with nothing", remote("siegeAttritionTicked", {}), std::nullopt},

        // Diplomacy and quests.
        {"diplomacy status key", remote("diplomacyUpdate", {{"status", "pact"}, {"factionB", "f"}}),
         Ev::DiplomacyChanged{"remote", "f", DiplomaticRelation::pact}},
        {"diplomacy unknown status", remote("diplomacyUpdate", {{"status", "friends"}}),
         Ev::DiplomacyChanged{"remote", "unknown", DiplomaticRelation::neutral}},
        {"declare war by name", remote("declareWar", {{"factionA", "a"}, {"targetFactionId", "b"}}),
         Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::hostile}},
        {"trade route by name", remote("openTradeRoute", {{"status", "Pact"}}),
         Ev::DiplomacyChanged{"remote", "unknown", DiplomaticRelation::tradePartner}},
        {"coalition by name", remote("formCoalition", {}),
         Ev::DiplomacyChanged{"remote", "unknown", DiplomaticRelation::coalitionAlly}},
        {"quest defaults", remote("questCompleted", {{"questId", "q1"}}, std::nullopt, "Done!"),
         Ev::QuestCompleted{"q1", "Done!", 0}},

        // Weapons.
        {"hive pulse", remote("hivePulseTriggered", {{"variant", "Mixed Wave"}, {"affectedCoords", "1:1;2:2"}}, A),
         Ev::HivePulseTriggered{A, "remote", HivePulseVariant::mixed, {{1, 1}, {2, 2}}}},
        {"hive pulse defaults", remote("triggerHivePulse", {{"variant", "mixed"}}, A),
         Ev::HivePulseTriggered{A, "remote", HivePulseVariant::raiseHive, {A}}},
        {"ranged ray along an axis", remote("launchRangedAttack", {{"sourceQ", "0"}, {"sourceR", "0"}}, HexCoordinate{2, 0}),
         Ev::RangedAttackFired{RangedAttackKind::directionalBeam, {0, 0}, {2, 0}, {{1, 0}, {2, 0}}, {{2, 0}}, "remote", 1}},
        {"ranged off axis", remote("rangedAttackFired", {{"sourceQ", "0"}, {"sourceR", "0"}, {"kind", "Catapult / Mortar"},
                                                          {"totalDamageHX", "6"}}, HexCoordinate{2, 1}),
         Ev::RangedAttackFired{RangedAttackKind::mortar, {0, 0}, {2, 1}, {{2, 1}}, {{2, 1}}, "remote", 6}},
        {"ranged without source", remote("launchRangedAttack", {{"rayCoords", "1:0"}}, A),
         Ev::RangedAttackFired{RangedAttackKind::directionalBeam, A, A, {{1, 0}}, {A}, "remote", 1}},
        {"mine", remote("mineTriggered", {{"armedByPlayerID", "x"}, {"playerID", "v"}}, A),
         Ev::MineTriggered{A, "x", "v", 2}},
        {"mine victim key", remote("mineTriggered", {{"victim", "w"}, {"damageHX", "5"}}, A),
         Ev::MineTriggered{A, "rival", "w", 5}},

        // Loans and trades.
        {"lend", remote("lendAlliedTroops", {{"targetOwnerID", "b"}, {"hxSent", "3"}}, A),
         Ev::AlliedTroopsLoaned{"remote", "b", A, A, 3}},
        {"recall", remote("recallAlliedTroops", {{"loanId", "L"}}, A), Ev::AlliedTroopsRecalled{"L", "remote", A, 1}},
        {"trade", remote("respondTileTrade", {{"offerID", "o"}, {"requestedQ", "1"}, {"requestedR", "1"},
                                              {"status", "accepted"}}, A),
         Ev::TileTradeUpdated{"o", "remote", "", A, HexCoordinate{1, 1}, TileTradeOfferStatus::accepted}},
        {"trade unknown status", remote("proposeTileTrade", {{"status", "open"}}, A),
         Ev::TileTradeUpdated{"", "remote", "", A, std::nullopt, TileTradeOfferStatus::pending}},
    };
}

TEST(RemoteEventTranslationTest, TableOfInputs) {
    for (const auto& c : cases()) {
        // The trace adds the row's description to a failure; otherwise each row would be reported
        // at the same source line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GameActionDispatcher::translateRemoteEvent(c.input), c.expected);
    }
}

TEST(RemoteEventTranslationTest, AbsentPayloadReadsAsEmpty) {
    RegionShardEvent e = remote("placeHomeBase", {}, A);
    // `remote` stores a map even when it is empty, so a payload that is truly absent can only be
    // produced by resetting it afterwards. It has to read like the empty one, with "remote" as the
    // player.
    e.payload.reset();
    EXPECT_EQ(GameActionDispatcher::translateRemoteEvent(e), Ev(Ev::SettlerFounded{A, "remote"}));
}

// Decimals follow a tighter rule than integers: padding makes " 0.9" unreadable here, although
// padded integers are accepted elsewhere. When no chance can be read, it comes from the scores,
// where 3 against 2 gives 0.75 and 1 against 1 gives 0.5. An explicit `won` outranks the event
// name, so a victory event with "no" is recorded as lost.
TEST(RemoteEventTranslationTest, CombatRule) {
    const HexCoordinate T{1, 0};
    const HexCoordinate S{0, 0};
    // Takes the payload by value so it can add the source pair before sending the event. The
    // target T arrives as the event's coordinate, and the message "m" serves as the summary unless
    // the payload has its own.
    auto attack = [&](const char* name, Payload payload) {
        // `emplace` leaves an existing key alone, so a case could supply another source without
        // being overwritten.
        payload.emplace("sourceQ", "0");
        payload.emplace("sourceR", "0");
        // The source text matches S and the coordinate matches T, which is what the expected
        // resolutions below rely on.
        return GameActionDispatcher::translateRemoteEvent(remote(name, std::move(payload), T, "m"));
    };
    // Roll above the chance loses, below wins.
    EXPECT_EQ(attack("launchTacticalAttack", {{"winProbability", "0.6"}, {"combatRoll", "0.7"}}),
              Ev(Ev::TacticalAttackResolved{combat("remote", std::nullopt, S, T, 1, 1, 1, false, 0.6, 0.7, {}, "m"), 1}));
    // A roll of 0.5 is below the chance of 0.6 and wins, while 0.7 in the case above loses. The
    // roll is found under its underscore spelling too.
    EXPECT_EQ(attack("launchTacticalAttack", {{"winProbability", "0.6"}, {"combat_roll", "0.5"}}),
              Ev(Ev::TacticalAttackResolved{combat("remote", std::nullopt, S, T, 1, 1, 1, true, 0.6, 0.5, {}, "m"), 1}));
    // Unreadable or padded decimals are passed over; the chance then follows from the scores.
    EXPECT_EQ(attack("launchTacticalAttack", {{"winProbability", " 0.9"}, {"win_probability", "x"},
                                              {"attack_score", "3"}, {"defenseScore", "2"}, {"combatRoll", "0.8 "}}),
              Ev(Ev::TacticalAttackResolved{combat("remote", std::nullopt, S, T, 1, 3, 2, true, 0.75, std::nullopt, {}, "m"), 1}));
    // Victory by name, new HX from the scores.
    EXPECT_EQ(attack("tacticalAttackVictory", {{"attackScore", "5"}, {"defenseScore", "2"}, {"attacker", "a"},
                                               {"defender_id", "d"}, {"Wood", "1"}, {"summary", "S"}}),
              Ev(Ev::TacticalAttackResolved{combat("a", "d", S, T, 1, 5, 2, true, 1.0, std::nullopt, ResourceBundle(1, 0, 0), "S"), 3}));
    // An explicit flag beats the name; committed HX is the attack score's default.
    EXPECT_EQ(attack("tacticalAttackVictory", {{"won", "no"}, {"committedHX", "4"}, {"hx", "6"}}),
              Ev(Ev::TacticalAttackResolved{combat("remote", std::nullopt, S, T, 4, 4, 1, false, 1.0, std::nullopt, {}, "m"), 6}));
    // Defeat by name; a zero chance never wins a launch.
    EXPECT_EQ(attack("tacticalAttackDefeat", {}),
              Ev(Ev::TacticalAttackResolved{combat("remote", std::nullopt, S, T, 1, 1, 1, false, 0.5, std::nullopt, {}, "m"), 1}));
    // With no roll the chance itself settles a launch: 0 loses here, whereas 0.75 won above. The
    // explicit 0 is honoured and not replaced by the 0.5 that equal scores would give.
    EXPECT_EQ(attack("launchTacticalAttack", {{"winProbability", "0"}}),
              Ev(Ev::TacticalAttackResolved{combat("remote", std::nullopt, S, T, 1, 1, 1, false, 0.0, std::nullopt, {}, "m"), 1}));
    // No target: nothing.
    EXPECT_EQ(GameActionDispatcher::translateRemoteEvent(remote("launchTacticalAttack", {})), std::nullopt);
}

// Both cases derive a value by subtraction, where a negative operand pushes the result past the
// 64-bit limit. The translator has to hold it at the maximum, since signed overflow is undefined
// in C++.
TEST(RemoteEventTranslationTest, ExtremeNumbersDoNotOverflow) {
    const auto e = GameActionDispatcher::translateRemoteEvent(
        remote("reinforceTile", {{"deltaHX", "-9223372036854775808"}, {"newHX", "9223372036854775807"}}, A));
    // Stops the test when no event of this kind came back, because the next line dereferences the
    // result.
    ASSERT_TRUE(e && e->is<Ev::TileReinforced>());
    // The old value is new minus delta. Subtracting the smallest integer from the largest does not
    // fit, so it stays at the maximum.
    EXPECT_EQ(e->as<Ev::TileReinforced>()->oldHX, std::numeric_limits<std::int64_t>::max());
    const auto big = GameActionDispatcher::translateRemoteEvent(
        remote("tacticalAttackVictory", {{"attackScore", "9223372036854775807"}, {"defenseScore", "-5"}}, A));
    ASSERT_TRUE(big && big->is<Ev::TacticalAttackResolved>());
    // A victory leaves attack minus defense on the target, as 5 - 2 = 3 does in the combat test.
    // Here a defense of -5 would add 5 to the largest integer, so the result is held there.
    EXPECT_EQ(big->as<Ev::TacticalAttackResolved>()->newTargetHX, std::numeric_limits<std::int64_t>::max());
    // The chance also has to survive the extreme score gap and stay within 1.0.
    EXPECT_EQ(big->as<Ev::TacticalAttackResolved>()->resolution.winProbability, 1.0);
}

} // namespace
} // namespace tessavo
