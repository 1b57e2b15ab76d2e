/*
 * Answers which player sent a command, which tiles it names and which shard it belongs to, and
 * converts commands to and from JSON. Each lookup visits the variant with named handlers for the
 * cases that differ and a generic one for the rest. shardID builds on the two coordinate lookups,
 * so a change in either can move a command to another shard. The answers come from the command's
 * own fields; the world is not read.
 */
#include "Engine/GameAction.h"

namespace tessavo {

using A = GameAction;
using Coordinate = std::optional<HexCoordinate>;

// The two turn cases carry no playerID, so they have their own handlers, which overload resolution
// prefers to the generic one. Any other case must have a playerID member or this does not compile.
std::string GameAction::actorPlayerID() const {
    return std::visit(Overloaded{
                          [](const A::ProcessTurn&) { return std::string("server"); },
                          [](const A::ProcessHourlyTurn&) { return std::string("server"); },
                          [](const auto& action) { return action.playerID; },
                      },
                      value);
}

// A case missing from the list still compiles and falls to the last handler, which gives no tile,
// so a new case with a coordinate has to be added by hand. ProposeTileTrade aims at the offered
// tile.
std::optional<HexCoordinate> GameAction::targetCoordinate() const {
    // std::visit demands one return type from all handlers, so each spells out Coordinate.
    return std::visit(Overloaded{
                          [](const A::ReinforceTile& a) -> Coordinate { return a.tile; },
                          [](const A::ClaimWildTile& a) -> Coordinate { return a.target; },
                          [](const A::TransferFriendlyHX& a) -> Coordinate { return a.target; },
                          [](const A::UpgradeTileAttack& a) -> Coordinate { return a.tile; },
                          [](const A::UpgradeTileDefense& a) -> Coordinate { return a.tile; },
                          [](const A::LaunchTacticalAttack& a) -> Coordinate { return a.target; },
                          [](const A::BuildImprovement& a) -> Coordinate { return a.tile; },
                          [](const A::UpgradeStructure& a) -> Coordinate { return a.tile; },
                          [](const A::DemolishStructure& a) -> Coordinate { return a.tile; },
                          [](const A::FoundSettlerHub& a) -> Coordinate { return a.target; },
                          [](const A::ComebackRespawn& a) -> Coordinate { return a.target; },
                          [](const A::StartStride& a) -> Coordinate { return a.originTile; },
                          [](const A::StepStride& a) -> Coordinate { return a.destinationTile; },
                          [](const A::RecordWalkProgress& a) -> Coordinate { return a.coordinate; },
                          [](const A::EstablishFootstepFoothold& a) -> Coordinate { return a.target; },
                          [](const A::RelocateHomeBase& a) -> Coordinate { return a.newCoordinate; },
                          [](const A::OpenTradeRoute& a) -> Coordinate { return a.destinationCoordinate; },
                          [](const A::ReinforceAlly& a) -> Coordinate { return a.target; },
                          [](const A::LendAlliedTroops& a) -> Coordinate { return a.target; },
                          [](const A::ProposeTileTrade& a) -> Coordinate { return a.offeredTile; },
                          [](const A::TriggerHivePulse& a) -> Coordinate { return a.center; },
                          [](const A::LaunchRangedAttack& a) -> Coordinate { return a.target; },
                          [](const A::ActivateSiphon& a) -> Coordinate { return a.source; },
                          [](const auto&) -> Coordinate { return std::nullopt; },
                      },
                      value);
}

// For ProposeTileTrade the source is the requested tile, empty when none is asked for. StartStride
// is absent because its origin counts as the target.
std::optional<HexCoordinate> GameAction::sourceCoordinate() const {
    return std::visit(Overloaded{
                          [](const A::ClaimWildTile& a) -> Coordinate { return a.source; },
                          [](const A::TransferFriendlyHX& a) -> Coordinate { return a.source; },
                          [](const A::LaunchTacticalAttack& a) -> Coordinate { return a.source; },
                          [](const A::OpenTradeRoute& a) -> Coordinate { return a.sourceCoordinate; },
                          [](const A::ReinforceAlly& a) -> Coordinate { return a.source; },
                          [](const A::LendAlliedTroops& a) -> Coordinate { return a.source; },
                          [](const A::ProposeTileTrade& a) -> Coordinate { return a.requestedTile; },
                          [](const A::LaunchRangedAttack& a) -> Coordinate { return a.source; },
                          [](const A::ActivateSiphon& a) -> Coordinate { return a.source; },
                          [](const auto&) -> Coordinate { return std::nullopt; },
                      },
                      value);
}

HexShardID GameAction::shardID(const HexShardID& fallback) const {
    if (const auto target = targetCoordinate()) return target->shardID();
    // This step matters for OpenTradeRoute alone, the one case whose target can be empty while its
    // source is set. DeclareWar has neither and gets the fallback.
    if (const auto source = sourceCoordinate()) return source->shardID();
    return fallback;
}

void to_json(Json& j, const GameAction& action) { j = keyed::encodeCases(action.value); }

// The value is replaced only after decoding returns, so an exception from the decoder leaves the
// action as it was.
void from_json(const ParsedJson& j, GameAction& action) { action.value = keyed::decodeCases<GameAction::Value>(j); }

} // namespace tessavo
