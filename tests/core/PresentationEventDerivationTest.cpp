/*
 * Checks which presentation events the dispatcher derives when one action is applied to the
 * engine. The table functions return rows; runTable builds a fresh TableWorld for each row, lets
 * setup prepare it and return the action, applies that action, and only then asks the row for its
 * expected events. Events are compared as whole vectors, so their order and number count as much
 * as their values. Engine calls made inside setup leave no events behind, because only the
 * returned action goes through applyAndDeriveEvents. Two closing tests cover what a row can't
 * express: the quest comparison on hand-made lists, and an action the engine refuses.
 */
#include "PresentationEventTables.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using namespace test::presentation;

// The numbers follow from the TableWorld start, where "a" has 5 HX on home. Reinforcing by 2 gives
// 5 before, 7 after and 2 added; the two fortifying rows use the same event with 5, 5, 0, since
// they leave the stack alone.
std::vector<Case> basicCases() {
    return {
        {"reinforce", [](TableWorld&) { return GameAction(A::ReinforceTile{"a", home, 2}); },
         [](TableWorld&) { return Events{Ev::TileReinforced{home, "a", 5, 7, 2}}; }},
        {"fortifying the attack moves no HX", [](TableWorld&) { return GameAction(A::UpgradeTileAttack{"a", home, 2}); },
         [](TableWorld&) { return Events{Ev::TileReinforced{home, "a", 5, 5, 0}}; }},
        {"fortifying the defence moves no HX",
         [](TableWorld&) { return GameAction(A::UpgradeTileDefense{"a", home, 3}); },
         [](TableWorld&) { return Events{Ev::TileReinforced{home, "a", 5, 5, 0}}; }},
        {"claim names the first adjacent owned tile",
         [](TableWorld& w) {
             // The resources are noted before the claim runs, because the expectation is evaluated
             // afterwards, when the tile is no longer wild.
             w.natural = w.engine.tile(east).naturalResources;
             // No source is given, so it has to be found on the map: home is the tile of "a" that
             // touches east.
             return GameAction(A::ClaimWildTile{"a", std::nullopt, east});
         },
         [](TableWorld& w) { return Events{Ev::WildTileClaimed{home, east, "a", 4, w.natural}}; }},
        {"claim of the walker's tile has no source",
         [](TableWorld& w) {
             w.natural = w.engine.tile(east).naturalResources;
             // Standing on east is what sets this row apart from the one above: the source stays
             // empty although home is adjacent.
             w.standOn("a", east);
             return GameAction(A::ClaimWildTile{"a", std::nullopt, east});
         },
         [](TableWorld& w) {
             return Events{Ev::WildTileClaimed{std::nullopt, east, "a", w.hx(east), w.natural}};
         }},
        {"claim keeps an explicit source",
         [](TableWorld& w) {
             w.natural = w.engine.tile(east).naturalResources;
             return GameAction(A::ClaimWildTile{"a", home, east});
         },
         [](TableWorld& w) { return Events{Ev::WildTileClaimed{home, east, "a", 4, w.natural}}; }},
        {"transfer",
         [](TableWorld& w) {
             // The action names no amount. All but one of home's 5 HX move, so 4 arrive and east
             // goes from 2 to 6.
             w.own(east, "a", 2);
             return GameAction(A::TransferFriendlyHX{"a", home, east});
         },
         [](TableWorld&) { return Events{Ev::FriendlyHXTransferred{home, east, "a", 4, 6}}; }},
        {"war", [](TableWorld&) { return GameAction(A::DeclareWar{"a", "b"}); },
         [](TableWorld&) { return Events{Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::hostile}}; }},
        {"closing an unknown route changes no relation",
         [](TableWorld&) { return GameAction(A::CloseTradeRoute{"a", "no-such-route"}); },
         [](TableWorld&) { return Events{}; }},
        {"gift", [](TableWorld&) { return GameAction(A::SendHX{"a", "b", 3}); },
         [](TableWorld&) { return Events{Ev::HxSent{"a", "b", 3}}; }},
    };
}

std::vector<Case> diplomacyAndGiftCases() {
    // Sets the relation directly on the engine, so it is already in place before the action and
    // causes no event of its own.
    const auto coalition = [](TableWorld& w) {
        w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "b");
    };
    return {
        {"pact", [](TableWorld&) { return GameAction(A::ProposePact{"a", "b"}); },
         [](TableWorld&) { return Events{Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::pact}}; }},
        {"breaking a pact",
         [](TableWorld& w) {
             // Here "b" proposes and "a" breaks, so the one who ends a pact need not be the one
             // who proposed it. The event names the breaker first.
             w.engine.proposePact("b", "a");
             return GameAction(A::BreakPact{"a", "b"});
         },
         [](TableWorld&) { return Events{Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::neutral}}; }},
        {"coalition", [](TableWorld&) { return GameAction(A::FormCoalition{"a", "b"}); },
         [](TableWorld&) { return Events{Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::coalitionAlly}}; }},
        {"a route makes trade partners",
         [](TableWorld&) { return GameAction(A::OpenTradeRoute{"a", "b", std::nullopt, std::nullopt, 1, {}, {}}); },
         [](TableWorld&) { return Events{Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::tradePartner}}; }},
        {"a route reports the relation it left: a coalition stays",
         [coalition](TableWorld& w) {
             // Without the coalition this action would give tradePartner, as in the row above. The
             // closer relation is kept, and the event is still sent with that unchanged relation.
             coalition(w);
             return GameAction(A::OpenTradeRoute{"a", "b", std::nullopt, std::nullopt, 1, {}, {}});
         },
         [](TableWorld&) { return Events{Ev::DiplomacyChanged{"a", "b", DiplomaticRelation::coalitionAlly}}; }},
        {"closing the local player's last route with a partner falls back to a pact",
         [](TableWorld& w) {
             w.addPlayer(test::local, false);
             // The route's id is made by the engine, so it is kept in noted for the action that
             // has to name it.
             w.noted = w.engine.openTradeRoute("b", std::nullopt, std::nullopt, 1, {}, {}, test::local).id;
             return GameAction(A::CloseTradeRoute{test::local, w.noted});
         },
         [](TableWorld&) { return Events{Ev::DiplomacyChanged{test::local, "b", DiplomaticRelation::pact}}; }},
        {"a resource swap shows nothing",
         [](TableWorld& w) {
             // The grant lets "a" pay the 2 wood. A refused swap would throw and fail the row, so
             // the empty list below stands for a swap that went through without anything to show.
             w.engine.grantResources(ResourceBundle(3, 0, 0), "a");
             return GameAction(A::SwapResources{"a", "b", ResourceType::wood, 2, ResourceType::stone, 1});
         },
         [](TableWorld&) { return Events{}; }},
        {"a gift reports what the vault let through",
         [](TableWorld& w) {
             // A vault holds 30 HX. With 28 in it only 2 of the 5 sent fit, and the event carries
             // 2 rather than the amount asked for.
             w.setReserve("b", 28);
             return GameAction(A::SendHX{"a", "b", 5});
         },
         [](TableWorld&) { return Events{Ev::HxSent{"a", "b", 2}}; }},
        {"reinforcing an ally names the tile's owner",
         [coalition](TableWorld& w) {
             coalition(w);
             // The tile belongs to "b", so the event names "b" although "a" acts and pays: 3
             // before, 5 after, 2 added.
             w.own(east, "b", 3);
             return GameAction(A::ReinforceAlly{"a", east, 2, std::nullopt});
         },
         [](TableWorld&) { return Events{Ev::TileReinforced{east, "b", 3, 5, 2}}; }},
    };
}

// Where a row fixes the roll, 0.0 lets the attacker win and 0.99 lets the defender hold; the roll
// has to be fixed for the outcome to be the same on each run. lastCombat dereferences the engine's
// last resolution, so it may be called only once an attack has been resolved. Captures in rows
// that don't call issueQuests expect no quest event.
std::vector<Case> attackCases() {
    return {
        {"victory, then the quest it completed",
         [](TableWorld& w) {
             w.enemyAt(east, 2);
             w.fixedRoll(0.0);
             w.issueQuests();
             return GameAction(A::LaunchTacticalAttack{"a", home, east, 1});
         },
         [](TableWorld& w) {
             // The outcome is checked on its own, because the event is compared with the engine's
             // own resolution and that comparison would also match after a defeat.
             EXPECT_TRUE(w.lastCombat().attackerWon);
             EXPECT_TRUE(isOwnedBy(w.engine.tile(east), "a"));
             return Events{Ev::TacticalAttackResolved{w.lastCombat(), w.hx(east)}, wandererQuest};
         }},
        {"defeat leaves the defender's reduced stack",
         [](TableWorld& w) {
             w.enemyAt(east, 4);
             // The defender holds but is worn down from 4 to 2. The 2 is written out below, so the
             // event must carry the stack after the fight, not the one before it.
             w.fixedRoll(0.99);
             return GameAction(A::LaunchTacticalAttack{"a", home, east, 1});
         },
         [](TableWorld& w) {
             EXPECT_FALSE(w.lastCombat().attackerWon);
             return Events{Ev::TacticalAttackResolved{w.lastCombat(), 2}};
         }},
        {"a rival's mine goes off before the fight and the quest comes last",
         [](TableWorld& w) {
             w.enemyAt(east, 1);
             // A damage of 1 is too small to stop the march, so the fight still takes place and
             // the events come in the order mine, fight, quest.
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("b", 1); });
             w.fixedRoll(0.0);
             w.issueQuests();
             return GameAction(A::LaunchTacticalAttack{"a", home, east, 1});
         },
         [](TableWorld& w) {
             return Events{Ev::MineTriggered{east, "b", "a", 1}, Ev::TacticalAttackResolved{w.lastCombat(), w.hx(east)},
                           wandererQuest};
         }},
        {"the mine reports its full damage even when it stops the whole march",
         [](TableWorld& w) {
             w.enemyAt(east, 2);
             // A mine of 9 outweighs the 5 HX that home holds, so nobody is left to fight: the
             // defender keeps its full 2 and no roll has to be fixed. The event reports the mine's
             // own 9, not the smaller number of HX it destroyed.
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("b", 9); });
             return GameAction(A::LaunchTacticalAttack{"a", home, east, 1});
         },
         [](TableWorld& w) {
             EXPECT_FALSE(w.lastCombat().attackerWon);
             return Events{Ev::MineTriggered{east, "b", "a", 9}, Ev::TacticalAttackResolved{w.lastCombat(), 2}};
         }},
        {"the attacker's own mine stays quiet though the capture clears it",
         [](TableWorld& w) {
             w.enemyAt(east, 2);
             // The capture removes the trap, so a trap that has vanished is no proof that it went
             // off. A derivation that only compared the trap before and after would report a
             // MineTriggered here.
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("a", 2); });
             w.fixedRoll(0.0);
             return GameAction(A::LaunchTacticalAttack{"a", home, east, 1});
         },
         [](TableWorld& w) {
             EXPECT_FALSE(w.engine.tile(east).trap);
             return Events{Ev::TacticalAttackResolved{w.lastCombat(), w.hx(east)}};
         }},
        {"a pact partner's mine stays quiet though the capture clears it",
         [](TableWorld& w) {
             w.addPlayer("c", false);
             // The pact is with "c", who armed the mine, while "b" holds the tile and is at war
             // with "a". What counts is the relation between the attacker and whoever armed the
             // mine, not the tile's owner.
             w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "c");
             w.enemyAt(east, 2);
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("c", 2); });
             w.fixedRoll(0.0);
             return GameAction(A::LaunchTacticalAttack{"a", home, east, 1});
         },
         [](TableWorld& w) {
             EXPECT_FALSE(w.engine.tile(east).trap);
             return Events{Ev::TacticalAttackResolved{w.lastCombat(), w.hx(east)}};
         }},
        {"a coalition ally's mine on a tile that holds stays put and quiet",
         [](TableWorld& w) {
             w.addPlayer("c", false);
             w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "c");
             w.enemyAt(east, 4);
             w.editTile(east, [](HexTile& t) { t.trap = mineBy("c", 2); });
             // This roll makes the defence hold, so no capture clears the tile and the trap must
             // still be there afterwards.
             w.fixedRoll(0.99);
             return GameAction(A::LaunchTacticalAttack{"a", home, east, 1});
         },
         [](TableWorld& w) {
             EXPECT_TRUE(w.engine.tile(east).trap);
             return Events{Ev::TacticalAttackResolved{w.lastCombat(), 2}};
         }},
    };
}

// Building is paid from the tile's own stack, so these rows set the HX on home before a build and
// set it again before an upgrade.
std::vector<Case> structureCases() {
    return {
        {"building a weapon completes its quest",
         [](TableWorld& w) {
             w.setHX(home, 7);
             // Quests must be active before the action, because a quest is reported only if the
             // action turns it from open to completed.
             w.issueQuests();
             return GameAction(A::BuildImprovement{"a", home, RegionalImprovement::siphon});
         },
         [](TableWorld&) {
             return Events{Ev::StructureBuilt{home, "a", RegionalImprovement::siphon, 1},
                           Ev::QuestCompleted{"quest-str-2", "Frontline Arsenal", 6}};
         }},
        {"upgrading to tier 2 completes its quest",
         [](TableWorld& w) {
             w.setHX(home, 10);
             w.engine.buildImprovement("a", home, RegionalImprovement::market);
             // The build has used up part of the stack, so it is refilled. The quests are issued
             // after the build, which leaves the upgrade to tier 2 as the step that completes one.
             w.setHX(home, 10);
             w.issueQuests();
             return GameAction(A::UpgradeStructure{"a", home});
         },
         [](TableWorld&) {
             return Events{Ev::StructureUpgraded{home, "a", RegionalImprovement::market, 2},
                           Ev::QuestCompleted{"quest-bld-1", "Citadel Architect", 6}};
         }},
        {"a quest completed before is not reported again",
         [](TableWorld& w) {
             w.setHX(home, 10);
             w.engine.buildImprovement("a", home, RegionalImprovement::market);
             w.setHX(home, 12);
             w.issueQuests();
             // This upgrade to tier 2 completes the quest ahead of the tested action. The action
             // then reaches tier 3, and the quest, already completed in the state before it, must
             // not appear a second time.
             w.engine.upgradeStructure(home, "a");
             w.setHX(home, 12);
             return GameAction(A::UpgradeStructure{"a", home});
         },
         [](TableWorld&) { return Events{Ev::StructureUpgraded{home, "a", RegionalImprovement::market, 3}}; }},
        {"demolition names what stood there",
         [](TableWorld& w) {
             w.setHX(home, 9);
             // The improvement is gone once the action has run, so its type has to be taken from
             // the state before it.
             w.engine.buildImprovement("a", home, RegionalImprovement::beam);
             return GameAction(A::DemolishStructure{"a", home});
         },
         [](TableWorld&) { return Events{Ev::StructureDemolished{home, "a", RegionalImprovement::beam}}; }},
    };
}

// Three different actions share one event, which holds the new tile and the player. The comeback
// row needs no preparation, since "b" starts without tiles.
std::vector<Case> settlerCases() {
    return {
        {"settler hub", [](TableWorld&) { return GameAction(A::FoundSettlerHub{"a", HexCoordinate{3, 0}}); },
         [](TableWorld&) { return Events{Ev::SettlerFounded{HexCoordinate{3, 0}, "a"}}; }},
        {"comeback of a wiped-out player",
         [](TableWorld&) { return GameAction(A::ComebackRespawn{"b", HexCoordinate{5, 0}}); },
         [](TableWorld&) { return Events{Ev::SettlerFounded{HexCoordinate{5, 0}, "b"}}; }},
        {"moving the home base",
         [](TableWorld&) { return GameAction(A::RelocateHomeBase{"a", farEast, true}); },
         [](TableWorld&) { return Events{Ev::SettlerFounded{farEast, "a"}}; }},
    };
}

std::vector<Case> allianceAndTradeCases() {
    // "b" holds east with `hx`, and is "a"'s coalition ally.
    const auto allyAt = [](TableWorld& w, std::int64_t hx) {
        w.own(east, "b", hx);
        w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "b");
    };
    // "a" holds home and east, "b" holds farEast and (2, -1): either side may trade a tile away.
    const auto border = [](TableWorld& w) {
        w.own(east, "a", 2);
        w.own(farEast, "b", 2);
        w.own(HexCoordinate{2, -1}, "b", 2);
    };
    // Reads the newest offer once the action has run, because its id is made by the engine and
    // can't be written into a row. The list must not be empty, so this is for rows whose action
    // has just made an offer.
    const auto lastOffer = [](TableWorld& w) { return w.engine.tileTradeOffers().back(); };
    return {
        {"a loan reinforces the borrower's tile",
         [allyAt](TableWorld& w) {
             // One loan gives two events, in this order: the borrower's tile going from 3 to 5,
             // then the loan itself with both players and both tiles.
             allyAt(w, 3);
             return GameAction(A::LendAlliedTroops{"a", home, east, 2});
         },
         [](TableWorld&) {
             return Events{Ev::TileReinforced{east, "b", 3, 5, 2}, Ev::AlliedTroopsLoaned{"a", "b", home, east, 2}};
         }},
        {"a loan is cut to the borrower's room",
         [allyAt](TableWorld& w) {
             // A tile holds at most 10 HX. With 9 on east only 1 of the 3 offered fits, and both
             // events must report that 1.
             allyAt(w, 9);
             return GameAction(A::LendAlliedTroops{"a", home, east, 3});
         },
         [](TableWorld&) {
             return Events{Ev::TileReinforced{east, "b", 9, 10, 1}, Ev::AlliedTroopsLoaned{"a", "b", home, east, 1}};
         }},
        {"the lender recalls a loan",
         [allyAt](TableWorld& w) {
             allyAt(w, 3);
             // Lending in setup keeps the loan's own two events out of the result and yields the
             // id that the recall needs.
             w.noted = w.engine.lendAlliedTroops("a", home, east, 2).id;
             return GameAction(A::RecallAlliedTroops{"a", w.noted});
         },
         [](TableWorld& w) { return Events{Ev::AlliedTroopsRecalled{w.noted, "a", east, 2}}; }},
        {"the borrower returns a loan: the lender is the loan's",
         [allyAt](TableWorld& w) {
             allyAt(w, 3);
             w.noted = w.engine.lendAlliedTroops("a", home, east, 2).id;
             // The tile drops from 5 to 2, and one HX has to stay on it, so 1 comes back instead
             // of the 2 that were lent. The event names the lender "a" although "b" acts.
             w.setHX(east, 2);
             return GameAction(A::RecallAlliedTroops{"b", w.noted});
         },
         [](TableWorld& w) { return Events{Ev::AlliedTroopsRecalled{w.noted, "a", east, 1}}; }},
        {"an offer to a player waits for the answer",
         [border](TableWorld& w) {
             border(w);
             return GameAction(A::ProposeTileTrade{"a", "b", east, farEast, {}, {}});
         },
         [lastOffer](TableWorld& w) {
             return Events{Ev::TileTradeUpdated{lastOffer(w).id, "a", "b", east, farEast, TileTradeOfferStatus::pending}};
         }},
        {"a computer recipient answers at once",
         [](TableWorld& w) {
             // The second argument makes "c" a computer player. Its answer falls within the same
             // action, so there is a single event, already accepted, and no pending one before it.
             w.addPlayer("c", true);
             w.own(east, "a", 2);
             w.own(farEast, "c", 2);
             return GameAction(A::ProposeTileTrade{"a", "c", east, std::nullopt, {}, {}});
         },
         [lastOffer](TableWorld& w) {
             return Events{
                 Ev::TileTradeUpdated{lastOffer(w).id, "a", "c", east, std::nullopt, TileTradeOfferStatus::accepted}};
         }},
        {"accepting an offer",
         [border](TableWorld& w) {
             border(w);
             w.noted = w.engine.proposeTileTrade("a", "b", east, farEast, {}, {}).id;
             return GameAction(A::RespondTileTrade{"b", w.noted, true});
         },
         [](TableWorld& w) {
             return Events{Ev::TileTradeUpdated{w.noted, "a", "b", east, farEast, TileTradeOfferStatus::accepted}};
         }},
        {"the proposer withdraws an offer",
         [border](TableWorld& w) {
             border(w);
             w.noted = w.engine.proposeTileTrade("a", "b", east, std::nullopt, {}, {}).id;
             // A refusal that comes from the proposer itself counts as a withdrawal, hence the
             // status cancelled.
             return GameAction(A::RespondTileTrade{"a", w.noted, false});
         },
         [](TableWorld& w) {
             return Events{
                 Ev::TileTradeUpdated{w.noted, "a", "b", east, std::nullopt, TileTradeOfferStatus::cancelled}};
         }},
    };
}

std::vector<Case> weaponCases() {
    return {
        {"a raise hive lists the raised tiles, then the quest",
         [](TableWorld& w) {
             // With 10 HX east is already full and can't be raised, so the event lists home and
             // southEast but not east.
             w.own(east, "a", 10);
             w.own(southEast, "a", 3);
             w.issueQuests();
             // Writes five discovered hexes straight into the player's record. The quest stays
             // open until the action makes the engine look at it, so it counts as newly completed
             // by the pulse.
             w.explored("a");
             return GameAction(A::TriggerHivePulse{"a", home, HivePulseVariant::raiseHive});
         },
         [](TableWorld&) {
             return Events{Ev::HivePulseTriggered{home, "a", HivePulseVariant::raiseHive, {home, southEast}},
                           wandererQuest};
         }},
        {"a bomb lists the hostile tiles it hurt",
         [](TableWorld& w) {
             w.enemyAt(east, 4);
             w.enemyAt(southEast, 1);
             return GameAction(A::TriggerHivePulse{"a", home, HivePulseVariant::bomb});
         },
         [](TableWorld&) {
             // The full splash on one, the last HX of the other (which is lost).
             return Events{Ev::HivePulseTriggered{home, "a", HivePulseVariant::bomb, {east, southEast}}};
         }},
        {"a beam along the ray, then the quests",
         [](TableWorld& w) {
             w.setHX(home, 9);
             w.engine.buildImprovement("a", home, RegionalImprovement::beam);
             w.enemyAt(east, 3);
             w.enemyAt(farEast, 3);
             // Issued after the beam was built, so the weapon quest is still open when the shot is
             // fired. Both quests then follow the shot's own event.
             w.issueQuests();
             return GameAction(A::LaunchRangedAttack{"a", home, farEast, RangedAttackKind::directionalBeam, 1});
         },
         [](TableWorld&) {
             // 3 HX fire: 3 into the first tile (lost), 2 into the second.
             return Events{Ev::RangedAttackFired{RangedAttackKind::directionalBeam, home, farEast, {east, farEast},
                                                 {east, farEast}, "a", 5},
                           wandererQuest, Ev::QuestCompleted{"quest-str-2", "Frontline Arsenal", 6}};
         }},
        {"locking a siphon reports its stack unchanged",
         [](TableWorld& w) {
             w.setHX(home, 7);
             // Building the siphon takes 5 of the 7 HX, which is where the 2 before and after in
             // the event come from.
             w.engine.buildImprovement("a", home, RegionalImprovement::siphon);
             return GameAction(A::ActivateSiphon{"a", home, std::string("E")});
         },
         [](TableWorld&) { return Events{Ev::TileReinforced{home, "a", 2, 2, 0}}; }},
    };
}


TEST(PresentationEventDerivation, TableOfActions) { runTable(basicCases()); }
TEST(PresentationEventDerivation, DiplomacyAndGifts) { runTable(diplomacyAndGiftCases()); }
TEST(PresentationEventDerivation, TacticalAttacksAndMines) { runTable(attackCases()); }
TEST(PresentationEventDerivation, Structures) { runTable(structureCases()); }
TEST(PresentationEventDerivation, Settlers) { runTable(settlerCases()); }
TEST(PresentationEventDerivation, LoansAndTileTrades) { runTable(allianceAndTradeCases()); }
TEST(PresentationEventDerivation, HivePulseAndRangedWeapons) { runTable(weaponCases()); }

// "old" was completed before and "idle" is still open, so neither is reported; "new" has no
// earlier entry and counts as newly completed. The events follow the order of the list after, and
// the reward comes from there too: "open" gives 9, not the 5 it had before.
TEST(PresentationEventDerivation, OnlyQuestsThatBecameCompletedAreReported) {
    auto quest = [](std::string id, bool completed, std::int64_t reward = 5) {
        RegionalQuest q;
        q.id = id;
        q.title = "T-" + id;
        q.isCompleted = completed;
        q.rewardHX = reward;
        return q;
    };
    // The two "dup" entries disagree. A lookup that kept the last one would see it as completed
    // already and drop its event.
    const std::vector<RegionalQuest> before{quest("old", true), quest("open", false), quest("dup", false),
                                            quest("dup", true)};
    const std::vector<RegionalQuest> after{quest("new", true, 2), quest("old", true), quest("open", true, 9),
                                           quest("dup", true), quest("idle", false)};
    // "dup" is judged by its first entry before, which was not completed.
    EXPECT_EQ(GameActionDispatcherTestAccess::newlyCompletedQuestEvents(before, after),
              (Events{Ev::QuestCompleted{"new", "T-new", 2}, Ev::QuestCompleted{"open", "T-open", 9},
                      Ev::QuestCompleted{"dup", "T-dup", 5}}));
}

// This can't be a table row, because runTable turns a GameEngineError into a test failure.
TEST(PresentationEventDerivation, ARefusalPassesTheEnginesErrorAndNoEvents) {
    CommandWorld w;
    w.own(home, "a", 5);
    // "a" holds home but not east, so the engine refuses. The error has to reach the caller;
    // swallowing it and returning an empty list would look like an action with nothing to show.
    EXPECT_THROW(GameActionDispatcherTestAccess::applyAndDeriveEvents(A::ReinforceTile{"a", east, 1}, w.engine),
                 GameEngineError);
}

} // namespace
} // namespace tessavo
