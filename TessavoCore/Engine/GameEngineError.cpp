/*
 * Turns a refused command's typed case into the English sentence a player reads. One visitor,
 * messageFor, holds the wording of each case and splices in its numbers, coordinates and texts
 * through two small formatters. The constructor runs it once for the text behind what() and then
 * keeps the case itself; errorDescription runs it again on the kept case, so both give the same
 * sentence.
 */
#include "Engine/GameEngineError.h"

namespace tessavo {
namespace {

std::string num(std::int64_t value) { return std::to_string(value); }
// Gives a tile's coordinate text, not base 16; the format is whatever HexCoordinate::description()
// returns.
std::string hex(const HexCoordinate& c) { return c.description(); }

// A free function of the value rather than a member, because the constructor needs the sentence
// before the error object holds its value.
std::string messageFor(const GameEngineError::Value& value) {
    using E = GameEngineError;
    // The lambda is picked by the type held in the variant. None of them is a catch-all, so a case
    // added to Value without a message here fails to compile.
    return std::visit(
        Overloaded{
            [](const E::InsufficientHX& e) {
                return "Need " + num(e.required) + " Reserve HX, but you only have " + num(e.available) + " HX.";
            },
            [](const E::InsufficientSourceTileHX& e) {
                // Only the total comes from the case; the 1 left behind and the 1+ moving in are
                // fixed text, which adds up for a required of 2.
                return "Adjacent tile " + hex(e.source) + " only has " + num(e.available) + " HX (needs " +
                       num(e.required) + "+ HX so 1 HX stays behind and 1+ HX moves in). Stack it first!";
            },
            [](const E::InsufficientResources& e) {
                return "Missing required regional resources (" + e.required +
                       "). Capture tiles with those resources first!";
            },
            [](const E::RespawnMustBeAtLeastFiveHexesAway& e) {
                // The limit of 5 is fixed text, so a change to that rule needs a change here too.
                // A currentDistance of 3 ends the sentence with "(currently 3 hexes)."
                return "Comeback Respawn must be at least 5 hexes away from your previous region (currently " +
                       num(e.currentDistance) + " hexes).";
            },
            [](const E::TargetTileIsProtectedByShield& e) {
                return "Target tile is protected by a Starter Shield for " + num(e.remainingTurns) +
                       " more turn(s). Attacks are blocked.";
            },
            [](const E::TileAtMaxHXCapacity& e) {
                return "Tile " + hex(e.coordinate) + " is already at maximum capacity (\u2B21" + num(e.maxHX) +
                       " HX). Unlock higher limits as you progress!";
            },
            [](const E::NotVisitedInFootsteps& e) {
                return "Cannot establish a Footstep Foothold at " + hex(e.target) +
                       ": you have not physically walked through this hex during Stride.";
            },
            [](const E::NoStructurePresent& e) {
                return "No structure present at " + hex(e.coordinate) + " to upgrade.";
            },
            [](const E::StructureAtMaxTier& e) {
                return "Structure at " + hex(e.coordinate) + " is already at maximum Tier " + num(e.tier) + ".";
            },
            [](const E::WarNotDeclared& e) {
                return "Cannot attack territory of " + e.factionID +
                       ": war has not been declared. Declare war first via diplomacy!";
            },
            [](const E::InvalidDiplomaticAction& e) {
                // The engine's reasons carry their own full stop; never write two.
                const bool endsWithStop = !e.reason.empty() && e.reason.back() == '.';
                // "No pact" and "No pact." both come out with a single stop. The empty test above
                // has to precede back(), which is undefined on an empty string. The brackets round
                // the choice are needed because + binds tighter than ?:.
                return "Diplomatic action rejected: " + e.reason + (endsWithStop ? "" : ".");
            },
            [](const E::TradingPostRequired& e) {
                return "A Market structure or Home Base is required at " + hex(e.coordinate) +
                       " to establish a trade route.";
            },
            [](const E::TileUnderSiegeCannotReceiveTransfers& e) {
                return "Tile at " + hex(e.coordinate) +
                       " is under siege with severed supply lines. Transfers cannot reach it until the "
                       "encirclement is broken!";
            },
            [](const E::HivePulseInvalidTarget& e) { return "Hive pulse unavailable: " + e.reason; },
            [](const E::RangedAttackRequiresStructure& e) {
                return "Ranged attack unavailable at " + hex(e.coordinate) + ": requires " + e.required + ".";
            },
            [](const E::RangedAttackInvalidTarget& e) { return "Ranged attack target invalid: " + e.reason; },
            [](const E::SiphonRequired& e) {
                return "A Siphon Outpost structure is required at " + hex(e.coordinate) + ".";
            },
            [](const E::TileTradeNotAdjacent& e) {
                return "Tile at " + hex(e.coordinate) +
                       " must be directly adjacent to the recipient's borders to trade.";
            },
            [](const E::ServerRejectedAction& e) {
                return "Server rejected action #" + num(e.sequence) + ": " + e.reason;
            },
            [](const E::UnknownPlayer&) { return std::string("Player profile not found in game instance."); },
            [](const E::TileNotOwnedByPlayer&) {
                // The std::string wrapper here and in the other fixed messages is required:
                // std::visit demands one return type from all lambdas, and a bare literal would
                // make this one return const char*.
                return std::string("You must own this Hexi tile to perform that action.");
            },
            [](const E::TileAlreadyOwned&) {
                return std::string("That tile is already owned. Launch a tactical attack to contest it!");
            },
            [](const E::TargetNotAdjacentToRegion&) {
                return std::string(
                    "Target tile must be adjacent to a tile you own (or reached during an active Stride).");
            },
            [](const E::InvalidAttackTarget&) {
                return std::string("Cannot attack your own tile or a non-adjacent tile.");
            },
            [](const E::StrideMustStartFromOwnedTile&) {
                return std::string("A Stride must start from a Hexi tile you own.");
            },
            [](const E::NoActiveStride&) {
                return std::string("Start a Stride first to track real-world exploration.");
            },
            [](const E::StrideStepMustBeAdjacent&) {
                return std::string("Next Stride step must be an adjacent Hexi tile.");
            },
            [](const E::ImprovementAlreadyPresent&) {
                return std::string("This tile already has an improvement structure.");
            },
            [](const E::SettlerTargetMustBeWild&) {
                return std::string("Settler can only establish a settlement hub on an unclaimed Wild tile.");
            },
            [](const E::NotWipedOut&) {
                return std::string(
                    "Comeback Respawn is only available after all your territory is conquered (0 owned tiles).");
            },
            [](const E::UnderfootTileAlreadyOwned&) {
                return std::string(
                    "The tile underfoot is already owned. Launch a tactical attack if it belongs to a rival.");
            },
        },
        value);
}

} // namespace

// The base class is initialised before any member, so messageFor reads the value while it is still
// whole and only then is it moved into value_. Moving it first could leave the texts in the
// message empty.
GameEngineError::GameEngineError(Value value) : std::runtime_error(messageFor(value)), value_(std::move(value)) {}

// Returns a new string on each call, whereas what() points at the text made in the constructor.
std::string GameEngineError::errorDescription() const { return messageFor(value_); }

} // namespace tessavo
