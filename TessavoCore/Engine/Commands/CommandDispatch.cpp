// The single entry for player commands: one arm per GameAction case, each calling the command that
// validates and applies it. A command that went through marks its actor as active.

#include "Engine/GameWorldEngine.h"

#include "Engine/GameAction.h"
#include "Foundation/Variant.h"

namespace tessavo {

// Runs one player command inside a ChangeScope and then records that its actor was active. The
// work is done by dispatchCore, which picks an arm by the type held in action.value and unpacks
// its fields into a command of the engine. Commands report refusal by throwing, so an exception
// skips the activity record and passes to the caller. The optional result carries a combat outcome
// for a tactical attack and is empty for the other actions.
std::optional<CombatResolution> GameWorldEngine::dispatch(const GameAction& action) {
    // Declared first so that it outlives both the command and the activity record; as a local
    // object it is also closed when a command throws.
    ChangeScope scope(*this);
    std::optional<CombatResolution> result = dispatchCore(action);
    // Reached by commands that quietly do nothing as well: a ReinforceTile with 0 HX returns
    // normally, and its actor still counts as active.
    recordPlayerActivity(action.actorPlayerID());
    return result;
}

// std::visit needs one return type from all arms, so each lambda spells out Result. Without it, an
// arm returning std::nullopt would deduce a different type from the tactical attack and the visit
// would not compile.
std::optional<CombatResolution> GameWorldEngine::dispatchCore(const GameAction& action) {
    using A = GameAction;
    using Result = std::optional<CombatResolution>;
    // No fallback arm: a new case that is not routed here fails to compile.
    return std::visit(
        Overloaded{
            [&](const A::ReinforceTile& a) -> Result {
                reinforceTile(a.playerID, a.tile, a.hxSpent);
                return std::nullopt;
            },
            [&](const A::ClaimWildTile& a) -> Result {
                // The source may be empty; claimWildTile then picks an adjacent tile itself.
                claimWildTile(a.playerID, a.source, a.target);
                return std::nullopt;
            },
            [&](const A::TransferFriendlyHX& a) -> Result {
                // The number of HX moved is dropped here; a caller that needs it has to call the
                // command directly.
                transferFriendlyHX(a.playerID, a.source, a.target);
                return std::nullopt;
            },
            [&](const A::UpgradeTileAttack& a) -> Result {
                // Attack and defense share upgradeTile and differ only in where the amount goes.
                // Spending 5 passes 5, 0, 5 here and 0, 5, 5 in the defense arm; the last value is
                // the same in both.
                upgradeTile(a.playerID, a.tile, a.hxSpent, 0, a.hxSpent);
                return std::nullopt;
            },
            [&](const A::UpgradeTileDefense& a) -> Result {
                upgradeTile(a.playerID, a.tile, 0, a.hxSpent, a.hxSpent);
                return std::nullopt;
            },
            [&](const A::LaunchTacticalAttack& a) -> Result {
                // The one arm whose result travels back through dispatch.
                return launchTacticalAttack(a.playerID, a.source, a.target, a.committedHX);
            },
            [&](const A::BuildImprovement& a) -> Result {
                buildImprovement(a.playerID, a.tile, a.improvement);
                return std::nullopt;
            },
            [&](const A::UpgradeStructure& a) -> Result {
                // The tile comes before the player here and in demolishStructure, the reverse of
                // buildImprovement.
                upgradeStructure(a.tile, a.playerID);
                return std::nullopt;
            },
            [&](const A::DemolishStructure& a) -> Result {
                demolishStructure(a.tile, a.playerID);
                return std::nullopt;
            },
            [&](const A::FoundSettlerHub& a) -> Result {
                foundSettlerHub(a.playerID, a.target);
                return std::nullopt;
            },
            [&](const A::ComebackRespawn& a) -> Result {
                comebackRespawn(a.playerID, a.target);
                return std::nullopt;
            },
            [&](const A::StartStride& a) -> Result {
                startStride(a.playerID, a.originTile);
                return std::nullopt;
            },
            [&](const A::StepStride& a) -> Result {
                // The action has nothing to offer for the optional third argument, so it is passed
                // empty.
                stepStride(a.playerID, a.destinationTile, std::nullopt);
                return std::nullopt;
            },
            [&](const A::RecordWalkProgress& a) -> Result {
                recordWalkProgress(a.playerID, a.coordinate, a.progress);
                return std::nullopt;
            },
            [&](const A::EstablishFootstepFoothold& a) -> Result {
                establishFootstepFoothold(a.playerID, a.target);
                return std::nullopt;
            },
            [&](const A::ToggleStrideAutoClaim& a) -> Result {
                toggleStrideAutoClaim(a.playerID, a.enabled);
                return std::nullopt;
            },
            [&](const A::ClaimUnderfootTile& a) -> Result {
                claimUnderfootTile(a.playerID);
                return std::nullopt;
            },
            [&](const A::EndStride& a) -> Result {
                endStride(a.playerID);
                return std::nullopt;
            },
            [&](const A::RelocateHomeBase& a) -> Result {
                relocateHomeBase(a.playerID, a.newCoordinate, a.isPrivacySafe);
                return std::nullopt;
            },
            [&](const A::DeclareWar& a) -> Result {
                // The target faction comes first and the acting player second, as in the pact and
                // coalition arms. Both are ids, so a swapped pair could still compile and would
                // turn the declaration round.
                declareWar(a.targetFactionID, a.playerID);
                return std::nullopt;
            },
            [&](const A::ProposePact& a) -> Result {
                proposePact(a.targetFactionID, a.playerID);
                return std::nullopt;
            },
            [&](const A::BreakPact& a) -> Result {
                breakPact(a.targetFactionID, a.playerID);
                return std::nullopt;
            },
            [&](const A::OpenTradeRoute& a) -> Result {
                // The acting player goes last here, after both bundles; the same holds for
                // swapResources.
                openTradeRoute(a.targetFactionID, a.sourceCoordinate, a.destinationCoordinate, a.intervalTurns,
                               a.offeredResources, a.requestedResources, a.playerID);
                return std::nullopt;
            },
            [&](const A::CloseTradeRoute& a) -> Result {
                closeTradeRoute(a.routeID, a.playerID);
                return std::nullopt;
            },
            [&](const A::SwapResources& a) -> Result {
                swapResources(a.targetFactionID, a.offered, a.offeredCount, a.requested, a.requestedCount,
                              a.playerID);
                return std::nullopt;
            },
            [&](const A::SendHX& a) -> Result {
                sendHX(a.playerID, a.recipientID, a.amount);
                return std::nullopt;
            },
            [&](const A::FormCoalition& a) -> Result {
                formCoalition(a.targetFactionID, a.playerID);
                return std::nullopt;
            },
            [&](const A::ReinforceAlly& a) -> Result {
                // Argument order differs from the other troop commands: target, amount, source,
                // player. An empty source means that the gift is paid from the reserve.
                reinforceAllyTile(a.target, a.hxSent, a.source, a.playerID);
                return std::nullopt;
            },
            [&](const A::LendAlliedTroops& a) -> Result {
                // The returned loan is dropped, but its record stays in world_.alliedTroopLoans,
                // where the id needed for a recall can be found.
                lendAlliedTroops(a.playerID, a.source, a.target, a.hxSent);
                return std::nullopt;
            },
            [&](const A::RecallAlliedTroops& a) -> Result {
                recallAlliedTroops(a.playerID, a.loanID);
                return std::nullopt;
            },
            [&](const A::ProposeTileTrade& a) -> Result {
                proposeTileTrade(a.playerID, a.targetFactionID, a.offeredTile, a.requestedTile, a.offeredResources,
                                 a.requestedResources);
                return std::nullopt;
            },
            [&](const A::RespondTileTrade& a) -> Result {
                // Accepting and declining are one command, told apart by the flag.
                respondTileTrade(a.playerID, a.offerID, a.accept);
                return std::nullopt;
            },
            [&](const A::TriggerHivePulse& a) -> Result {
                // The resolution is not returned through dispatch, but triggerHivePulse keeps a
                // copy in transient_.lastHivePulseResolution.
                triggerHivePulse(a.playerID, a.center, a.variant);
                return std::nullopt;
            },
            [&](const A::LaunchRangedAttack& a) -> Result {
                // Unlike the tactical attack, a ranged attack returns an empty result from here.
                launchRangedAttack(a.playerID, a.source, a.target, a.kind, a.committedHX);
                return std::nullopt;
            },
            [&](const A::ActivateSiphon& a) -> Result {
                activateSiphon(a.playerID, a.source, a.direction);
                return std::nullopt;
            },
            [&](const A::ProcessTurn&) -> Result {
                // The parameter is unnamed because the arm reads nothing from the action; dispatch
                // still asks the action for its actor afterwards.
                processTurn();
                return std::nullopt;
            },
            [&](const A::ProcessHourlyTurn&) -> Result {
                // Handled exactly like ProcessTurn: both actions advance the same turn processing,
                // so a change to processTurn affects both.
                processTurn();
                return std::nullopt;
            },
        },
        action.value);
}

} // namespace tessavo
