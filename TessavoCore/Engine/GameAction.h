/*
 * Defines the game's commands as plain structs, and GameAction, which holds one of them in a
 * variant. Each struct names itself with caseName and pairs its JSON keys with its members in
 * fields(); a new case needs both, plus an alias in GameAction and a place in Value. All but the
 * two turn cases carry a playerID, which actorPlayerID relies on. The structs only carry data and
 * check neither ranges nor ownership. A caller builds a case, lets it convert to GameAction, and
 * reads it back through is, as or std::visit.
 */
#pragma once

#include "Foundation/KeyedCases.h"
#include "Foundation/Variant.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/RegionalImprovement.h"
#include "Models/ResourceBundle.h"
#include "Models/ResourceType.h"
#include "Models/TacticalWeapons.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

namespace tessavo {

// The cases of GameAction, one struct each; GameAction::<Case> names the same types.
namespace game_action {

// Also the command a default-made GameAction holds, being the first alternative of Value. The
// structs have no constructors, so a brace list fills the members in the order they are declared:
// playerID, tile, hxSpent. Reordering members of the same type would change what such a list means
// without a compile error.
struct ReinforceTile {
    // Returned by actionTypeName and so sent to the backend: changing this text changes the name
    // seen outside, even when the struct keeps its own.
    static constexpr std::string_view caseName = "reinforceTile";
    std::string playerID;
    HexCoordinate tile;
    std::int64_t hxSpent = 0;
    // The keys are written out apart from the member names, so a member can be renamed without
    // touching its JSON key. A member left out of this tuple still counts in operator== but is
    // unknown to the keyed helpers.
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ReinforceTile::playerID),
                          keyed::field("tile", &ReinforceTile::tile),
                          keyed::field("hxSpent", &ReinforceTile::hxSpent)};
    }
    // Compares every member, so each member's type needs an equality operator of its own; if one
    // lacks it, this operator is deleted.
    bool operator==(const ReinforceTile&) const = default;
};

struct ClaimWildTile {
    static constexpr std::string_view caseName = "claimWildTile";
    std::string playerID;
    // Empty when the claim names no starting tile; sourceCoordinate is then empty too, while the
    // shard still comes from the target.
    std::optional<HexCoordinate> source;
    HexCoordinate target;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ClaimWildTile::playerID),
                          keyed::field("source", &ClaimWildTile::source),
                          keyed::field("target", &ClaimWildTile::target)};
    }
    bool operator==(const ClaimWildTile&) const = default;
};

// Carries no amount, unlike LendAlliedTroops. Source and target have the same type, so swapping
// them in a brace list compiles and reverses the transfer.
struct TransferFriendlyHX {
    static constexpr std::string_view caseName = "transferFriendlyHX";
    std::string playerID;
    HexCoordinate source;
    HexCoordinate target;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &TransferFriendlyHX::playerID),
                          keyed::field("source", &TransferFriendlyHX::source),
                          keyed::field("target", &TransferFriendlyHX::target)};
    }
    bool operator==(const TransferFriendlyHX&) const = default;
};

// Has the same members as ReinforceTile and UpgradeTileDefense; only the type and its caseName
// tell the three apart.
struct UpgradeTileAttack {
    static constexpr std::string_view caseName = "upgradeTileAttack";
    std::string playerID;
    HexCoordinate tile;
    std::int64_t hxSpent = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &UpgradeTileAttack::playerID),
                          keyed::field("tile", &UpgradeTileAttack::tile),
                          keyed::field("hxSpent", &UpgradeTileAttack::hxSpent)};
    }
    bool operator==(const UpgradeTileAttack&) const = default;
};

struct UpgradeTileDefense {
    static constexpr std::string_view caseName = "upgradeTileDefense";
    std::string playerID;
    HexCoordinate tile;
    // Starts at 0, so a command built from a player and a tile alone offers to spend nothing.
    std::int64_t hxSpent = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &UpgradeTileDefense::playerID),
                          keyed::field("tile", &UpgradeTileDefense::tile),
                          keyed::field("hxSpent", &UpgradeTileDefense::hxSpent)};
    }
    bool operator==(const UpgradeTileDefense&) const = default;
};

// Both ends are required. The shard is that of the target, so an attack across a shard border
// belongs to the shard it strikes, not the one it starts from.
struct LaunchTacticalAttack {
    static constexpr std::string_view caseName = "launchTacticalAttack";
    std::string playerID;
    HexCoordinate source;
    HexCoordinate target;
    std::int64_t committedHX = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &LaunchTacticalAttack::playerID),
                          keyed::field("source", &LaunchTacticalAttack::source),
                          keyed::field("target", &LaunchTacticalAttack::target),
                          keyed::field("committedHX", &LaunchTacticalAttack::committedHX)};
    }
    bool operator==(const LaunchTacticalAttack&) const = default;
};

struct BuildImprovement {
    static constexpr std::string_view caseName = "buildImprovement";
    std::string playerID;
    HexCoordinate tile;
    // The empty braces give a fixed starting value; an enum member without them would be left
    // unset in a default-made command.
    RegionalImprovement improvement{};
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &BuildImprovement::playerID),
                          keyed::field("tile", &BuildImprovement::tile),
                          keyed::field("improvement", &BuildImprovement::improvement)};
    }
    bool operator==(const BuildImprovement&) const = default;
};

// Names only the tile: neither the structure nor the tier to reach travels with the command, so
// both depend on the world when it is carried out.
struct UpgradeStructure {
    static constexpr std::string_view caseName = "upgradeStructure";
    std::string playerID;
    HexCoordinate tile;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &UpgradeStructure::playerID),
                          keyed::field("tile", &UpgradeStructure::tile)};
    }
    bool operator==(const UpgradeStructure&) const = default;
};

// Holds the same members as UpgradeStructure but is a separate type, so as<UpgradeStructure>()
// gives nullptr for it.
struct DemolishStructure {
    static constexpr std::string_view caseName = "demolishStructure";
    std::string playerID;
    HexCoordinate tile;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &DemolishStructure::playerID),
                          keyed::field("tile", &DemolishStructure::tile)};
    }
    bool operator==(const DemolishStructure&) const = default;
};

// Records no tile to start from, so sourceCoordinate is empty for it and the target alone decides
// the shard.
struct FoundSettlerHub {
    static constexpr std::string_view caseName = "foundSettlerHub";
    std::string playerID;
    HexCoordinate target;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &FoundSettlerHub::playerID),
                          keyed::field("target", &FoundSettlerHub::target)};
    }
    bool operator==(const FoundSettlerHub&) const = default;
};

// Also what GameAction::freshFrontierRespawn makes, so a handler cannot tell from the command
// which way it was built.
struct ComebackRespawn {
    static constexpr std::string_view caseName = "comebackRespawn";
    std::string playerID;
    HexCoordinate target;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ComebackRespawn::playerID),
                          keyed::field("target", &ComebackRespawn::target)};
    }
    bool operator==(const ComebackRespawn&) const = default;
};

struct StartStride {
    static constexpr std::string_view caseName = "startStride";
    std::string playerID;
    // Reported by targetCoordinate although the field is called an origin, so the shard follows
    // this tile and sourceCoordinate stays empty.
    HexCoordinate originTile;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &StartStride::playerID),
                          keyed::field("originTile", &StartStride::originTile)};
    }
    bool operator==(const StartStride&) const = default;
};

struct StepStride {
    static constexpr std::string_view caseName = "stepStride";
    std::string playerID;
    // Only the tile stepped to is sent; the tile left behind has to be known from elsewhere.
    HexCoordinate destinationTile;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &StepStride::playerID),
                          keyed::field("destinationTile", &StepStride::destinationTile)};
    }
    bool operator==(const StepStride&) const = default;
};

struct RecordWalkProgress {
    static constexpr std::string_view caseName = "recordWalkProgress";
    std::string playerID;
    HexCoordinate coordinate;
    // Compared as a plain double, so a NaN here makes the command unequal even to its own copy.
    double progress = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &RecordWalkProgress::playerID),
                          keyed::field("coordinate", &RecordWalkProgress::coordinate),
                          keyed::field("progress", &RecordWalkProgress::progress)};
    }
    bool operator==(const RecordWalkProgress&) const = default;
};

// Same shape as FoundSettlerHub and ComebackRespawn: an actor and one target tile, which decides
// the shard.
struct EstablishFootstepFoothold {
    static constexpr std::string_view caseName = "establishFootstepFoothold";
    std::string playerID;
    HexCoordinate target;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &EstablishFootstepFoothold::playerID),
                          keyed::field("target", &EstablishFootstepFoothold::target)};
    }
    bool operator==(const EstablishFootstepFoothold&) const = default;
};

struct ToggleStrideAutoClaim {
    static constexpr std::string_view caseName = "toggleStrideAutoClaim";
    std::string playerID;
    // Holds a state instead of asking for a flip, so two equal commands say the same thing. A
    // default-made one says off.
    bool enabled = false;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ToggleStrideAutoClaim::playerID),
                          keyed::field("enabled", &ToggleStrideAutoClaim::enabled)};
    }
    bool operator==(const ToggleStrideAutoClaim&) const = default;
};

// Names no tile although it is about one: both coordinate lookups are empty, so the shard can only
// come from the fallback passed to shardID.
struct ClaimUnderfootTile {
    static constexpr std::string_view caseName = "claimUnderfootTile";
    std::string playerID;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ClaimUnderfootTile::playerID)};
    }
    bool operator==(const ClaimUnderfootTile&) const = default;
};

// Carries the actor alone, so like ClaimUnderfootTile it goes to the fallback shard.
struct EndStride {
    static constexpr std::string_view caseName = "endStride";
    std::string playerID;
    static constexpr auto fields() { return std::tuple{keyed::field("playerID", &EndStride::playerID)}; }
    bool operator==(const EndStride&) const = default;
};

struct RelocateHomeBase {
    static constexpr std::string_view caseName = "relocateHomeBase";
    std::string playerID;
    // The shard follows the new place. The old base is not part of the command, so a move between
    // shards cannot be seen from it.
    HexCoordinate newCoordinate;
    // False unless the caller sets it, so leaving it out of a brace list does not mark the base as
    // privacy safe.
    bool isPrivacySafe = false;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &RelocateHomeBase::playerID),
                          keyed::field("newCoordinate", &RelocateHomeBase::newCoordinate),
                          keyed::field("isPrivacySafe", &RelocateHomeBase::isPrivacySafe)};
    }
    bool operator==(const RelocateHomeBase&) const = default;
};

// Aimed at a faction and not at a tile. With no coordinate in it, shardID returns the fallback
// unchanged.
struct DeclareWar {
    static constexpr std::string_view caseName = "declareWar";
    std::string playerID;
    std::string targetFactionID;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &DeclareWar::playerID),
                          keyed::field("targetFactionID", &DeclareWar::targetFactionID)};
    }
    bool operator==(const DeclareWar&) const = default;
};

// Shares its two members with DeclareWar, BreakPact and FormCoalition. Comparing GameAction values
// still tells them apart, because variants holding different cases are unequal.
struct ProposePact {
    static constexpr std::string_view caseName = "proposePact";
    std::string playerID;
    std::string targetFactionID;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ProposePact::playerID),
                          keyed::field("targetFactionID", &ProposePact::targetFactionID)};
    }
    bool operator==(const ProposePact&) const = default;
};

// Both ids are plain strings, so a brace list with the two swapped compiles, and actorPlayerID
// would then return the other side.
struct BreakPact {
    static constexpr std::string_view caseName = "breakPact";
    std::string playerID;
    std::string targetFactionID;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &BreakPact::playerID),
                          keyed::field("targetFactionID", &BreakPact::targetFactionID)};
    }
    bool operator==(const BreakPact&) const = default;
};

// Either end may be left empty. With a destination the shard is that tile's; with only a source it
// is the source's; with neither it is the fallback.
struct OpenTradeRoute {
    static constexpr std::string_view caseName = "openTradeRoute";
    std::string playerID;
    std::string targetFactionID;
    std::optional<HexCoordinate> sourceCoordinate;
    std::optional<HexCoordinate> destinationCoordinate;
    // Stays 0 until set; the struct does not turn 0 into a usual interval.
    std::int64_t intervalTurns = 0;
    ResourceBundle offeredResources;
    ResourceBundle requestedResources;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &OpenTradeRoute::playerID),
                          keyed::field("targetFactionID", &OpenTradeRoute::targetFactionID),
                          keyed::field("sourceCoordinate", &OpenTradeRoute::sourceCoordinate),
                          keyed::field("destinationCoordinate", &OpenTradeRoute::destinationCoordinate),
                          keyed::field("intervalTurns", &OpenTradeRoute::intervalTurns),
                          keyed::field("offeredResources", &OpenTradeRoute::offeredResources),
                          keyed::field("requestedResources", &OpenTradeRoute::requestedResources)};
    }
    bool operator==(const OpenTradeRoute&) const = default;
};

// Names the route by id alone, so its end tiles cannot be read from the command and the shard is
// the fallback, even if opening the route used a tile's shard.
struct CloseTradeRoute {
    static constexpr std::string_view caseName = "closeTradeRoute";
    std::string playerID;
    std::string routeID;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &CloseTradeRoute::playerID),
                          keyed::field("routeID", &CloseTradeRoute::routeID)};
    }
    bool operator==(const CloseTradeRoute&) const = default;
};

struct SwapResources {
    static constexpr std::string_view caseName = "swapResources";
    std::string playerID;
    std::string targetFactionID;
    // Types and counts alternate, each count belonging to the type before it, and a brace list has
    // to keep that order. OpenTradeRoute carries whole bundles instead of one type each way.
    ResourceType offered{};
    std::int64_t offeredCount = 0;
    ResourceType requested{};
    std::int64_t requestedCount = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &SwapResources::playerID),
                          keyed::field("targetFactionID", &SwapResources::targetFactionID),
                          keyed::field("offered", &SwapResources::offered),
                          keyed::field("offeredCount", &SwapResources::offeredCount),
                          keyed::field("requested", &SwapResources::requested),
                          keyed::field("requestedCount", &SwapResources::requestedCount)};
    }
    bool operator==(const SwapResources&) const = default;
};

struct SendHX {
    static constexpr std::string_view caseName = "sendHX";
    std::string playerID;
    // The diplomatic cases call the other side targetFactionID; here both the member and its JSON
    // key are recipientID.
    std::string recipientID;
    std::int64_t amount = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &SendHX::playerID),
                          keyed::field("recipientID", &SendHX::recipientID),
                          keyed::field("amount", &SendHX::amount)};
    }
    bool operator==(const SendHX&) const = default;
};

// Its keys are the same as those of ProposePact, so in JSON only the case name separates a
// coalition from a pact.
struct FormCoalition {
    static constexpr std::string_view caseName = "formCoalition";
    std::string playerID;
    std::string targetFactionID;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &FormCoalition::playerID),
                          keyed::field("targetFactionID", &FormCoalition::targetFactionID)};
    }
    bool operator==(const FormCoalition&) const = default;
};

struct ReinforceAlly {
    static constexpr std::string_view caseName = "reinforceAlly";
    std::string playerID;
    HexCoordinate target;
    std::int64_t hxSent = 0;
    // Declared last, so a brace list of player, target and 20 is enough and leaves it empty.
    // LendAlliedTroops puts its source before the target, so the two lists are not
    // interchangeable.
    std::optional<HexCoordinate> source;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ReinforceAlly::playerID),
                          keyed::field("target", &ReinforceAlly::target),
                          keyed::field("hxSent", &ReinforceAlly::hxSent),
                          keyed::field("source", &ReinforceAlly::source)};
    }
    bool operator==(const ReinforceAlly&) const = default;
};

// Here the source is required, where ReinforceAlly may leave it out. The shard is still that of
// the target, the tile the troops go to.
struct LendAlliedTroops {
    static constexpr std::string_view caseName = "lendAlliedTroops";
    std::string playerID;
    HexCoordinate source;
    HexCoordinate target;
    std::int64_t hxSent = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &LendAlliedTroops::playerID),
                          keyed::field("source", &LendAlliedTroops::source),
                          keyed::field("target", &LendAlliedTroops::target),
                          keyed::field("hxSent", &LendAlliedTroops::hxSent)};
    }
    bool operator==(const LendAlliedTroops&) const = default;
};

struct RecallAlliedTroops {
    static constexpr std::string_view caseName = "recallAlliedTroops";
    std::string playerID;
    // The one link to the loan being recalled. LendAlliedTroops has no id member, so this id
    // cannot be taken from the lending command.
    std::string loanID;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &RecallAlliedTroops::playerID),
                          keyed::field("loanID", &RecallAlliedTroops::loanID)};
    }
    bool operator==(const RecallAlliedTroops&) const = default;
};

// The offered tile counts as the target and decides the shard, even when another tile is requested
// in return.
struct ProposeTileTrade {
    static constexpr std::string_view caseName = "proposeTileTrade";
    std::string playerID;
    std::string targetFactionID;
    HexCoordinate offeredTile;
    // Empty when no tile is asked for in return; sourceCoordinate passes it on as it is.
    std::optional<HexCoordinate> requestedTile;
    ResourceBundle offeredResources;
    ResourceBundle requestedResources;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ProposeTileTrade::playerID),
                          keyed::field("targetFactionID", &ProposeTileTrade::targetFactionID),
                          keyed::field("offeredTile", &ProposeTileTrade::offeredTile),
                          keyed::field("requestedTile", &ProposeTileTrade::requestedTile),
                          keyed::field("offeredResources", &ProposeTileTrade::offeredResources),
                          keyed::field("requestedResources", &ProposeTileTrade::requestedResources)};
    }
    bool operator==(const ProposeTileTrade&) const = default;
};

// Holds neither the tiles nor the resources of the trade, only the offer's id, so it gets the
// fallback shard where ProposeTileTrade got that of the offered tile.
struct RespondTileTrade {
    static constexpr std::string_view caseName = "respondTileTrade";
    std::string playerID;
    std::string offerID;
    // False until set, so a command made without an answer reads as a refusal and not as consent.
    bool accept = false;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &RespondTileTrade::playerID),
                          keyed::field("offerID", &RespondTileTrade::offerID),
                          keyed::field("accept", &RespondTileTrade::accept)};
    }
    bool operator==(const RespondTileTrade&) const = default;
};

struct TriggerHivePulse {
    static constexpr std::string_view caseName = "triggerHivePulse";
    std::string playerID;
    // Reported as the target. There is no source, so the command does not say which tile the pulse
    // is set off from.
    HexCoordinate center;
    HivePulseVariant variant{};
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &TriggerHivePulse::playerID),
                          keyed::field("center", &TriggerHivePulse::center),
                          keyed::field("variant", &TriggerHivePulse::variant)};
    }
    bool operator==(const TriggerHivePulse&) const = default;
};

struct LaunchRangedAttack {
    static constexpr std::string_view caseName = "launchRangedAttack";
    std::string playerID;
    HexCoordinate source;
    HexCoordinate target;
    // Sits between target and committedHX, so a brace list written for LaunchTacticalAttack does
    // not fit: its fourth value is the amount, while here the fourth is the kind.
    RangedAttackKind kind{};
    std::int64_t committedHX = 0;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &LaunchRangedAttack::playerID),
                          keyed::field("source", &LaunchRangedAttack::source),
                          keyed::field("target", &LaunchRangedAttack::target),
                          keyed::field("kind", &LaunchRangedAttack::kind),
                          keyed::field("committedHX", &LaunchRangedAttack::committedHX)};
    }
    bool operator==(const LaunchRangedAttack&) const = default;
};

struct ActivateSiphon {
    static constexpr std::string_view caseName = "activateSiphon";
    std::string playerID;
    // Given by both targetCoordinate and sourceCoordinate, the one case where the two answers come
    // from the same field.
    HexCoordinate source;
    // Plain text and not an enum, so the compiler cannot catch a misspelt value. Empty when no
    // direction was given.
    std::optional<std::string> direction;
    static constexpr auto fields() {
        return std::tuple{keyed::field("playerID", &ActivateSiphon::playerID),
                          keyed::field("source", &ActivateSiphon::source),
                          keyed::field("direction", &ActivateSiphon::direction)};
    }
    bool operator==(const ActivateSiphon&) const = default;
};

// Has no members, so any two are equal and fields() gives an empty tuple. Lacking a playerID, it
// needs its own handler in actorPlayerID.
struct ProcessTurn {
    static constexpr std::string_view caseName = "processTurn";
    static constexpr auto fields() { return std::tuple{}; }
    bool operator==(const ProcessTurn&) const = default;
};

// Older name of processTurn; the engine treats the two alike, but they are different actions.
struct ProcessHourlyTurn {
    // A name of its own, so actionTypeName tells the two turn cases apart, and is<ProcessTurn>()
    // is false for this one. Code that means both has to ask for both.
    static constexpr std::string_view caseName = "processHourlyTurn";
    static constexpr auto fields() { return std::tuple{}; }
    bool operator==(const ProcessHourlyTurn&) const = default;
};

} // namespace game_action

// One command that a player (or, for the two turn cases, the server) asks the world to carry out.
// The case order is the engine's dispatch order.
struct GameAction {
    using ReinforceTile = game_action::ReinforceTile;
    using ClaimWildTile = game_action::ClaimWildTile;
    using TransferFriendlyHX = game_action::TransferFriendlyHX;
    using UpgradeTileAttack = game_action::UpgradeTileAttack;
    using UpgradeTileDefense = game_action::UpgradeTileDefense;
    using LaunchTacticalAttack = game_action::LaunchTacticalAttack;
    using BuildImprovement = game_action::BuildImprovement;
    using UpgradeStructure = game_action::UpgradeStructure;
    using DemolishStructure = game_action::DemolishStructure;
    using FoundSettlerHub = game_action::FoundSettlerHub;
    using ComebackRespawn = game_action::ComebackRespawn;
    using StartStride = game_action::StartStride;
    using StepStride = game_action::StepStride;
    using RecordWalkProgress = game_action::RecordWalkProgress;
    using EstablishFootstepFoothold = game_action::EstablishFootstepFoothold;
    using ToggleStrideAutoClaim = game_action::ToggleStrideAutoClaim;
    using ClaimUnderfootTile = game_action::ClaimUnderfootTile;
    using EndStride = game_action::EndStride;
    using RelocateHomeBase = game_action::RelocateHomeBase;
    using DeclareWar = game_action::DeclareWar;
    using ProposePact = game_action::ProposePact;
    using BreakPact = game_action::BreakPact;
    using OpenTradeRoute = game_action::OpenTradeRoute;
    using CloseTradeRoute = game_action::CloseTradeRoute;
    using SwapResources = game_action::SwapResources;
    using SendHX = game_action::SendHX;
    using FormCoalition = game_action::FormCoalition;
    using ReinforceAlly = game_action::ReinforceAlly;
    using LendAlliedTroops = game_action::LendAlliedTroops;
    using RecallAlliedTroops = game_action::RecallAlliedTroops;
    using ProposeTileTrade = game_action::ProposeTileTrade;
    using RespondTileTrade = game_action::RespondTileTrade;
    using TriggerHivePulse = game_action::TriggerHivePulse;
    using LaunchRangedAttack = game_action::LaunchRangedAttack;
    using ActivateSiphon = game_action::ActivateSiphon;
    using ProcessTurn = game_action::ProcessTurn;
    using ProcessHourlyTurn = game_action::ProcessHourlyTurn;

    using Value = std::variant<ReinforceTile, ClaimWildTile, TransferFriendlyHX, UpgradeTileAttack,
                               UpgradeTileDefense, LaunchTacticalAttack, BuildImprovement, UpgradeStructure,
                               DemolishStructure, FoundSettlerHub, ComebackRespawn, StartStride, StepStride,
                               RecordWalkProgress, EstablishFootstepFoothold, ToggleStrideAutoClaim,
                               ClaimUnderfootTile, EndStride, RelocateHomeBase, DeclareWar, ProposePact, BreakPact,
                               OpenTradeRoute, CloseTradeRoute, SwapResources, SendHX, FormCoalition, ReinforceAlly,
                               LendAlliedTroops, RecallAlliedTroops, ProposeTileTrade, RespondTileTrade,
                               TriggerHivePulse, LaunchRangedAttack, ActivateSiphon, ProcessTurn, ProcessHourlyTurn>;

    // The only state of GameAction: everything else is worked out from it when asked, so replacing
    // it needs no other update.
    Value value;

    // Written out because the constructor template below would otherwise suppress it. The result
    // is not an empty action but a ReinforceTile with an empty playerID and hxSpent 0, so it has
    // to be filled before it means anything.
    GameAction() = default;
    // Not explicit, so a bare case converts by itself, as in the return of freshFrontierRespawn.
    // The requires clause limits it to the types in Value; without it GameAction would claim to be
    // constructible from any type and then fail inside the constructor.
    template <typename Case>
        requires isVariantAlternative<Case, Value>
    GameAction(Case action) : value(std::move(action)) {}

    // Has no case of its own: the result is a ComebackRespawn, so actionTypeName gives
    // comebackRespawn for it.
    static GameAction freshFrontierRespawn(std::string playerID, HexCoordinate target) {
        return ComebackRespawn{std::move(playerID), target};
    }

    // Case must appear exactly once in Value, or std::holds_alternative does not compile. A type
    // that is no command is therefore caught at build time instead of giving false.
    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(value); }
    // The pointer looks into this action, so it dangles once the action is destroyed or given
    // another case. It is nullptr when another case is held: as<SendHX>() on a DeclareWar gives
    // nullptr, so test it before use.
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    // The case name: the action type sent to the backend and echoed in acknowledgements and shard events.
    std::string actionTypeName() const { return std::string(keyed::caseNameOf(value)); }
    // The acting player; "server" for the two turn cases.
    std::string actorPlayerID() const;
    // The tile the command aims at, and the one it starts from (not always what the field names suggest).
    std::optional<HexCoordinate> targetCoordinate() const;
    // Often empty: nine cases have a source, and in ClaimWildTile, OpenTradeRoute, ReinforceAlly
    // and ProposeTileTrade it is optional.
    std::optional<HexCoordinate> sourceCoordinate() const;
    // The shard of the target, else of the source, else the fallback.
    HexShardID shardID(const HexShardID& fallback) const;

    // Compares which case is held and then its members, so ProcessTurn and ProcessHourlyTurn are
    // unequal although neither has any members.
    bool operator==(const GameAction&) const = default;
};

// Argument-dependent lookup finds this through GameAction, so it has to stay in the same
// namespace.
void to_json(Json& j, const GameAction& action);
// Fills an action that already exists, for instance a default-made one; the case it held before is
// lost.
void from_json(const ParsedJson& j, GameAction& action);

} // namespace tessavo
