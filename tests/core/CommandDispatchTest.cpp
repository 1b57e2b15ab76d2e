/*
 * Plays each row of a routing table in two worlds built the same way, one driven by calling the
 * engine method directly and the other by handing the matching GameAction to dispatch, then
 * demands the same result, the same error and the same state. richWorld lays out the board, the
 * row's setup adds what that command needs beforehand, and expectSameWorld compares what is left.
 * The acting player's idle counter is checked apart from the rest: dispatch sets it to 0 on
 * success and leaves it alone on a refusal. Two smaller tests pin that rule for ids that have no
 * counter yet.
 */
#include "CommandTestSupport.h"

#include "Engine/GameAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <variant>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using A = GameAction;
using Result = std::optional<CombatResolution>;

// Stands for the side of a trade that gives nothing.
const ResourceBundle none;

// "a" borders "b" (at war) and "c" (coalition ally); every command has something to work on.
void richWorld(CommandWorld& w) {
    w.addPlayer("c", false);
    // Must name the same tile that is given to "c" and flagged as a home base further down, or the
    // player record and the map would disagree.
    w.player("c").homeBaseCoordinate = {1, -2};
    w.setReserve("a", 20);
    w.own({0, 0}, "a", 8);
    w.editTile({0, 0}, [](HexTile& t) { t.isHomeBase = true; });
    w.own({1, 0}, "a", 6);
    // The ranged attack row fires from this tile with the beam kind, and the upgrade and demolish
    // rows work on the same structure.
    w.editTile({1, 0}, [](HexTile& t) { t.improvement = RegionalImprovement::beam; });
    w.own({0, 1}, "a", 5);
    // The siphon row activates this tile.
    w.editTile({0, 1}, [](HexTile& t) { t.improvement = RegionalImprovement::siphon; });
    // Serves as the starting tile for claiming {-2, 0}, and as the target of the reinforce,
    // transfer and relocation rows.
    w.own({-1, 0}, "a", 3);
    w.own({1, -1}, "a", 2);
    // Borders the beam tile at {1, 0}, which makes it the target of both the tactical and the
    // ranged attack.
    w.own({2, 0}, "b", 2);
    w.own({3, 0}, "b", 3);
    // Borders {0, 0}, so troops can be lent or sent as reinforcement from there; it is also the
    // tile asked for in the trade offer.
    w.own({0, -1}, "c", 3);
    w.own({1, -2}, "c", 3);
    w.editTile({1, -2}, [](HexTile& t) { t.isHomeBase = true; });
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "c");
    w.engine.setPlayerResources("a", ResourceBundle(5, 5, 5));
    w.engine.setPlayerResources("c", ResourceBundle(2, 2, 2));
    // A counter of 5 tells the outcomes apart: a successful dispatch brings it to 0, a refusal
    // keeps 5. The id "server" gets a counter although no player of that name is added here. A
    // missing entry would make the at() lookup in the routing test throw after a refusal.
    for (const std::string id : {"a", "b", "c", "server"}) GameWorldEngineTestAccess::setIdleTurns(w.engine, id, 5);
}

// One command in both of its forms. The setup runs in both worlds, the action is built from the
// dispatched world once that setup is done, and the direct call receives the engine of the other
// world.
struct Row {
    std::function<void(CommandWorld&)> setup; // after the rich world; may be empty
    std::function<GameAction(CommandWorld&)> action;
    std::function<Result(GameWorldEngine&)> direct;
};

// Lets commands without a return value share the signature of the one that yields a combat result.
// An exception thrown by the call passes straight through, so the test can still compare refusals.
Result discard(std::function<void()> call) {
    call();
    return std::nullopt;
}

// Pairs each action with the engine call it must end in, which fixes the argument mapping as well
// as the choice of method. The single amount of an upgrade lands in the attack or the defence slot
// and again as the last argument: 3 for attack becomes 3, 0, 3, and 2 for defence becomes 0, 2, 2.
// Both turn actions lead to processTurn. A new GameAction alternative needs a row here, or the
// coverage count at the end of the routing test fails.
std::vector<Row> routingTable() {
    // Stepping, the foothold, the auto-claim switch and ending a stride each get a stride that is
    // already under way. It is started on the engine directly, so the setup does not go through
    // the dispatch being tested.
    const auto startWalk = [](CommandWorld& w) { w.engine.startStride("a", {0, 0}); };
    return {
        {{}, [](auto&) { return A::ReinforceTile{"a", {-1, 0}, 2}; },
         [](GameWorldEngine& e) { return discard([&] { e.reinforceTile("a", {-1, 0}, 2); }); }},
        {{}, [](auto&) { return A::ClaimWildTile{"a", HexCoordinate{-1, 0}, {-2, 0}}; },
         [](GameWorldEngine& e) { return discard([&] { e.claimWildTile("a", HexCoordinate{-1, 0}, {-2, 0}); }); }},
        {{}, [](auto&) { return A::TransferFriendlyHX{"a", {0, 0}, {-1, 0}}; },
         [](GameWorldEngine& e) { return discard([&] { e.transferFriendlyHX("a", {0, 0}, {-1, 0}); }); }},
        {{}, [](auto&) { return A::UpgradeTileAttack{"a", {0, 0}, 3}; },
         [](GameWorldEngine& e) { return discard([&] { e.upgradeTile("a", {0, 0}, 3, 0, 3); }); }},
        {{}, [](auto&) { return A::UpgradeTileDefense{"a", {0, 0}, 2}; },
         [](GameWorldEngine& e) { return discard([&] { e.upgradeTile("a", {0, 0}, 0, 2, 2); }); }},
        {{}, [](auto&) { return A::LaunchTacticalAttack{"a", {1, 0}, {2, 0}, 3}; },
         [](GameWorldEngine& e) -> Result { return e.launchTacticalAttack("a", {1, 0}, {2, 0}, 3); }},
        {{}, [](auto&) { return A::BuildImprovement{"a", {0, 0}, RegionalImprovement::market}; },
         [](GameWorldEngine& e) { return discard([&] { e.buildImprovement("a", {0, 0}, RegionalImprovement::market); }); }},
        {[](CommandWorld& w) { w.setHX({1, 0}, 12); }, [](auto&) { return A::UpgradeStructure{"a", {1, 0}}; },
         [](GameWorldEngine& e) { return discard([&] { e.upgradeStructure({1, 0}, "a"); }); }},
        {{}, [](auto&) { return A::DemolishStructure{"a", {1, 0}}; },
         [](GameWorldEngine& e) { return discard([&] { e.demolishStructure({1, 0}, "a"); }); }},
        {{}, [](auto&) { return A::FoundSettlerHub{"a", {-3, 3}}; },
         [](GameWorldEngine& e) { return discard([&] { e.foundSettlerHub("a", {-3, 3}); }); }},
        {{}, [](auto&) { return A::ComebackRespawn{"a", {9, 9}}; },
         [](GameWorldEngine& e) { return discard([&] { e.comebackRespawn("a", {9, 9}); }); }},
        {{}, [](auto&) { return A::StartStride{"a", {0, 0}}; },
         [](GameWorldEngine& e) { return discard([&] { e.startStride("a", {0, 0}); }); }},
        {startWalk, [](auto&) { return A::StepStride{"a", {-1, 1}}; },
         [](GameWorldEngine& e) { return discard([&] { e.stepStride("a", {-1, 1}, std::nullopt); }); }},
        {{}, [](auto&) { return A::RecordWalkProgress{"a", {-1, 1}, 0.25}; },
         [](GameWorldEngine& e) { return discard([&] { e.recordWalkProgress("a", {-1, 1}, 0.25); }); }},
        {startWalk, [](auto&) { return A::EstablishFootstepFoothold{"a", {-1, 1}}; },
         [](GameWorldEngine& e) { return discard([&] { e.establishFootstepFoothold("a", {-1, 1}); }); }},
        {startWalk, [](auto&) { return A::ToggleStrideAutoClaim{"a", true}; },
         [](GameWorldEngine& e) { return discard([&] { e.toggleStrideAutoClaim("a", true); }); }},
        {[](CommandWorld& w) { w.standOn("a", {-1, 1}); }, [](auto&) { return A::ClaimUnderfootTile{"a"}; },
         [](GameWorldEngine& e) { return discard([&] { e.claimUnderfootTile("a"); }); }},
        {startWalk, [](auto&) { return A::EndStride{"a"}; },
         [](GameWorldEngine& e) { return discard([&] { e.endStride("a"); }); }},
        {{}, [](auto&) { return A::RelocateHomeBase{"a", {-1, 0}, true}; },
         [](GameWorldEngine& e) { return discard([&] { e.relocateHomeBase("a", {-1, 0}, true); }); }},
        {{}, [](auto&) { return A::DeclareWar{"a", "c"}; },
         [](GameWorldEngine& e) { return discard([&] { e.declareWar("c", "a"); }); }},
        {[](CommandWorld& w) { w.engine.setDiplomaticRelation(DiplomaticRelation::neutral, "a", "c"); },
         [](auto&) { return A::ProposePact{"a", "c"}; },
         [](GameWorldEngine& e) { return discard([&] { e.proposePact("c", "a"); }); }},
        {{}, [](auto&) { return A::BreakPact{"a", "c"}; },
         [](GameWorldEngine& e) { return discard([&] { e.breakPact("c", "a"); }); }},
        {{},
         [](auto&) {
             // The source tile is left open while the target names the home tile of "c", so a
             // mapping that swapped the two optional coordinates would show.
             return A::OpenTradeRoute{"a", "c", std::nullopt, HexCoordinate{1, -2}, 3, ResourceBundle(1, 0, 0), none};
         },
         [](GameWorldEngine& e) {
             return discard([&] {
                 // The action names the acting player first, but this method takes the partner
                 // first and the actor last. War, pacts, coalitions, swaps and ally reinforcement
                 // also put the actor at the end; both ids are strings, so the compiler would not
                 // notice a swap.
                 e.openTradeRoute("c", std::nullopt, HexCoordinate{1, -2}, 3, ResourceBundle(1, 0, 0), none, "a");
             });
         }},
        {[](CommandWorld& w) { w.engine.openTradeRoute("c", std::nullopt, std::nullopt, 2, none, none, "a"); },
         [](CommandWorld& w) { return A::CloseTradeRoute{"a", w.engine.tradeRoutes().front().id}; },
         [](GameWorldEngine& e) {
             // The route comes from the row's setup and is looked up in this world's own list,
             // just as the action looks it up in the other. The setup must have succeeded, since
             // front() on an empty list is undefined.
             return discard([&] { e.closeTradeRoute(e.tradeRoutes().front().id, "a"); });
         }},
        {{}, [](auto&) { return A::SwapResources{"a", "c", ResourceType::wood, 2, ResourceType::stone, 1}; },
         [](GameWorldEngine& e) {
             // The two type and amount pairs differ in both parts, 2 wood against 1 stone, so
             // crossing them would change the balances.
             return discard([&] { e.swapResources("c", ResourceType::wood, 2, ResourceType::stone, 1, "a"); });
         }},
        {{}, [](auto&) { return A::SendHX{"a", "c", 5}; },
         [](GameWorldEngine& e) { return discard([&] { e.sendHX("a", "c", 5); }); }},
        {[](CommandWorld& w) { w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "c"); },
         [](auto&) { return A::FormCoalition{"a", "c"}; },
         [](GameWorldEngine& e) { return discard([&] { e.formCoalition("c", "a"); }); }},
        {{}, [](auto&) { return A::ReinforceAlly{"a", {0, -1}, 2, HexCoordinate{0, 0}}; },
         [](GameWorldEngine& e) { return discard([&] { e.reinforceAllyTile({0, -1}, 2, HexCoordinate{0, 0}, "a"); }); }},
        {{}, [](auto&) { return A::LendAlliedTroops{"a", {0, 0}, {0, -1}, 2}; },
         [](GameWorldEngine& e) { return discard([&] { e.lendAlliedTroops("a", {0, 0}, {0, -1}, 2); }); }},
        {[](CommandWorld& w) { w.engine.lendAlliedTroops("a", {0, 0}, {0, -1}, 2); },
         [](CommandWorld& w) { return A::RecallAlliedTroops{"c", w.engine.alliedTroopLoans().front().id}; },
         [](GameWorldEngine& e) {
             // Here the actor is "c", who holds the lent troops, and not "a", who lent them in the
             // setup.
             return discard([&] { e.recallAlliedTroops("c", e.alliedTroopLoans().front().id); });
         }},
        {{}, [](auto&) { return A::ProposeTileTrade{"a", "c", {1, -1}, HexCoordinate{0, -1}, ResourceBundle(1, 0, 0), none}; },
         [](GameWorldEngine& e) {
             // Offers a tile of "a" for one of "c", with resources on one side only, so that
             // giving and asking cannot be exchanged unnoticed.
             return discard([&] { e.proposeTileTrade("a", "c", {1, -1}, HexCoordinate{0, -1}, ResourceBundle(1, 0, 0), none); });
         }},
        {[](CommandWorld& w) { w.engine.proposeTileTrade("c", "a", {0, -1}, std::nullopt, none, none); },
         [](CommandWorld& w) { return A::RespondTileTrade{"a", w.engine.tileTradeOffers().front().id, true}; },
         [](GameWorldEngine& e) {
             // The setup makes "c" the proposer, because the answer has to come from the player
             // who received the offer.
             return discard([&] { e.respondTileTrade("a", e.tileTradeOffers().front().id, true); });
         }},
        {{}, [](auto&) { return A::TriggerHivePulse{"a", {0, 0}, HivePulseVariant::raiseHive}; },
         [](GameWorldEngine& e) { return discard([&] { e.triggerHivePulse("a", {0, 0}, HivePulseVariant::raiseHive); }); }},
        {{}, [](auto&) { return A::LaunchRangedAttack{"a", {1, 0}, {2, 0}, RangedAttackKind::directionalBeam, 2}; },
         [](GameWorldEngine& e) {
             return discard([&] { e.launchRangedAttack("a", {1, 0}, {2, 0}, RangedAttackKind::directionalBeam, 2); });
         }},
        {{}, [](auto&) { return A::ActivateSiphon{"a", {0, 1}, std::string("sw")}; },
         [](GameWorldEngine& e) { return discard([&] { e.activateSiphon("a", {0, 1}, std::string("sw")); }); }},
        {{}, [](auto&) { return A::ProcessTurn{}; },
         [](GameWorldEngine& e) { return discard([&] { e.processTurn(); }); }},
        {{}, [](auto&) { return A::ProcessHourlyTurn{}; },
         [](GameWorldEngine& e) { return discard([&] { e.processTurn(); }); }},
    };
}

// What a command may change, beyond the fingerprint of the command suites.
void expectSameWorld(const GameWorldEngine& direct, const GameWorldEngine& dispatched, const std::string& actor) {
    // The actor's counter is removed from both copies, since updating it is the job of dispatch
    // and the caller checks it separately. The counters of the other players stay in, so a command
    // that touches the wrong one is caught.
    auto expected = test::WorldFingerprint::of(direct);
    auto actual = test::WorldFingerprint::of(dispatched);
    expected.idle.erase(actor);
    actual.idle.erase(actor);
    EXPECT_EQ(actual.tiles, expected.tiles);
    EXPECT_EQ(actual.players, expected.players);
    EXPECT_EQ(actual.resources, expected.resources);
    EXPECT_EQ(actual.log, expected.log);
    EXPECT_EQ(actual.lastCombat, expected.lastCombat);
    EXPECT_EQ(actual.loans, expected.loans);
    EXPECT_EQ(actual.idle, expected.idle);
    EXPECT_EQ(dispatched.tradeRoutes(), direct.tradeRoutes());
    EXPECT_EQ(dispatched.tileTradeOffers(), direct.tileTradeOffers());
    EXPECT_EQ(dispatched.pairwiseDiplomaticRelations(), direct.pairwiseDiplomaticRelations());
    EXPECT_EQ(dispatched.lastHivePulseResolution(), direct.lastHivePulseResolution());
    EXPECT_EQ(dispatched.lastRangedAttackResolution(), direct.lastRangedAttackResolution());
    EXPECT_EQ(dispatched.currentTurn(), direct.currentTurn());
}

TEST(CommandDispatch, EveryCaseRoutesToItsCommandAndMarksTheActor) {
    const std::vector<Row> table = routingTable();
    // A set, so that two rows for the same alternative count once and cannot hide a missing one.
    std::set<std::size_t> casesCovered;
    for (const Row& row : table) {
        // Fresh worlds for each row keep one command's effects out of the next.
        CommandWorld direct;
        CommandWorld dispatched;
        for (CommandWorld* w : {&direct, &dispatched}) {
            richWorld(*w);
            // Calling an empty std::function would throw, so rows without a setup are skipped
            // here.
            if (row.setup) row.setup(*w);
        }
        // Built after the setup, because some actions carry the id of a route, loan or offer that
        // the setup created.
        const GameAction action = row.action(dispatched);
        casesCovered.insert(action.value.index());
        const std::string actor = action.actorPlayerID();
        SCOPED_TRACE(action.actionTypeName());

        // An empty optional means the call went through. Keeping the errors as values lets one
        // comparison cover both success and refusal. Exceptions of another type are not caught and
        // fail the test.
        std::optional<GameEngineError> directError;
        std::optional<GameEngineError> dispatchError;
        Result directResult;
        Result dispatchResult;
        try {
            directResult = row.direct(direct.engine);
        } catch (const GameEngineError& error) {
            directError = error;
        }
        try {
            dispatchResult = dispatched.engine.dispatch(action);
        } catch (const GameEngineError& error) {
            dispatchError = error;
        }

        // A row also passes when both calls are refused with the same error, so a command need not
        // succeed here to prove where it is routed.
        EXPECT_EQ(dispatchError, directError);
        EXPECT_EQ(dispatchResult, directResult);
        // Ties a result to the tactical attack alone. It also means that the attack row has to
        // succeed: a refusal would leave the result empty and fail this check.
        EXPECT_EQ(dispatchResult.has_value(), std::holds_alternative<A::LaunchTacticalAttack>(action.value));
        if (dispatchResult) {
            EXPECT_EQ(dispatchResult, dispatched.engine.lastCombatResolution());
        }
        // Compared after refusals too, so a dispatch that changed something before failing would
        // differ from the direct call.
        expectSameWorld(direct.engine, dispatched.engine, actor);
        // Starting from 5, success must give 0 and a refusal must still give 5.
        EXPECT_EQ(dispatched.engine.idleTurnsByPlayer().at(actor), dispatchError ? 5 : 0);
    }
    // Compares the distinct alternatives seen with the number the variant has, so an action
    // without a row fails the test.
    EXPECT_EQ(casesCovered.size(), std::variant_size_v<GameAction::Value>) << "every case has a row";
}

TEST(CommandDispatch, TheTwoNeverFailingCommandsNeverThrow) {
    CommandWorld w;
    // War is declared on an id that was never added, and the next line closes an unknown route for
    // an unknown player; neither counts as a refusal.
    EXPECT_NO_THROW(w.engine.dispatch(A::DeclareWar{"a", "nobody"}));
    EXPECT_NO_THROW(w.engine.dispatch(A::CloseTradeRoute{"ghost", "no-route"}));
    // Closing a route that does not exist still succeeds, so "ghost" gets a counter although no
    // such player was added.
    EXPECT_EQ(w.engine.idleTurnsByPlayer().at("ghost"), 0);
}

TEST(CommandDispatch, ARefusalLeavesTheIdleCounterAndASuccessCreatesIt) {
    CommandWorld w;
    w.own({0, 0}, "a", 1);
    const GameAction reinforce = A::ReinforceTile{"a", {0, 0}, 3};
    // The reserve cannot cover 3 yet; the same action goes through once it holds exactly that
    // amount.
    EXPECT_THROW(w.engine.dispatch(reinforce), GameEngineError);
    // Looks for the entry itself, because a refusal must not create one even with the value 0.
    EXPECT_FALSE(w.engine.idleTurnsByPlayer().count("a"));
    w.setReserve("a", 3);
    EXPECT_EQ(w.engine.dispatch(reinforce), std::nullopt);
    EXPECT_EQ(w.engine.idleTurnsByPlayer().at("a"), 0);
}

} // namespace
} // namespace tessavo
