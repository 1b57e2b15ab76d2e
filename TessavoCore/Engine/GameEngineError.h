/*
 * Carries the reason for a refused command as one typed case with its data, so that a caller can
 * branch on the case as well as show a sentence. A factory fills one of the small structs, the
 * struct converts to the error through the constrained constructor, and that hands over to the
 * Value constructor, which builds the message and stores the case. Catching code then asks is, as
 * or value. A new case needs its struct, its place in Value, a factory and a lambda in the message
 * visitor.
 */
#pragma once

#include "Foundation/Variant.h"
#include "Models/HexCoordinate.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

namespace tessavo {

// The one error by which the world engine refuses a command. what() and description() give the
// player-facing message shown in the error banner.
class GameEngineError : public std::runtime_error {
public:
    // Both fields are the same type and the factory fills them by position, so swapping them
    // compiles and merely gives a wrong message. With required 10 and available 3 the player reads
    // "Need 10 Reserve HX, but you only have 3 HX."
    struct InsufficientHX {
        std::int64_t required = 0;
        std::int64_t available = 0;
        // Each case needs its own equality: comparing two Value variants compares the held
        // structs, and one struct without it would break the comparison of whole errors.
        bool operator==(const InsufficientHX&) const = default;
    };
    // Concerns the HX stacked on one tile, named by source, whereas InsufficientHX is about the
    // player's reserve.
    struct InsufficientSourceTileHX {
        HexCoordinate source;
        std::int64_t required = 0;
        std::int64_t available = 0;
        bool operator==(const InsufficientSourceTileHX&) const = default;
    };
    struct InsufficientResources {
        // Ready-made text naming what is missing; the message sets it in brackets unchanged.
        std::string required;
        bool operator==(const InsufficientResources&) const = default;
    };
    struct RespawnMustBeAtLeastFiveHexesAway {
        // The distance found, in hexes. The minimum itself is not stored: it stands in the type's
        // name and in the message.
        std::int64_t currentDistance = 0;
        bool operator==(const RespawnMustBeAtLeastFiveHexesAway&) const = default;
    };
    struct TargetTileIsProtectedByShield {
        std::int64_t remainingTurns = 0;
        bool operator==(const TargetTileIsProtectedByShield&) const = default;
    };
    struct TileAtMaxHXCapacity {
        HexCoordinate coordinate;
        // The cap that applied to this tile when the command was refused, not the HX on it.
        std::int64_t maxHX = 0;
        bool operator==(const TileAtMaxHXCapacity&) const = default;
    };
    struct NotVisitedInFootsteps {
        HexCoordinate target;
        bool operator==(const NotVisitedInFootsteps&) const = default;
    };
    struct NoStructurePresent {
        HexCoordinate coordinate;
        bool operator==(const NoStructurePresent&) const = default;
    };
    struct StructureAtMaxTier {
        HexCoordinate coordinate;
        std::int64_t tier = 0;
        bool operator==(const StructureAtMaxTier&) const = default;
    };
    struct WarNotDeclared {
        // Shown to the player exactly as given; no display name is looked up for it.
        std::string factionID;
        bool operator==(const WarNotDeclared&) const = default;
    };
    struct InvalidDiplomaticAction {
        // May end with a full stop or not, since the message adds one only when it is missing.
        std::string reason;
        bool operator==(const InvalidDiplomaticAction&) const = default;
    };
    struct TradingPostRequired {
        HexCoordinate coordinate;
        bool operator==(const TradingPostRequired&) const = default;
    };
    struct TileUnderSiegeCannotReceiveTransfers {
        HexCoordinate coordinate;
        bool operator==(const TileUnderSiegeCannotReceiveTransfers&) const = default;
    };
    struct HivePulseInvalidTarget {
        // Ends the message as it stands, so any closing punctuation must be part of it. The same
        // holds for the reasons of RangedAttackInvalidTarget and ServerRejectedAction.
        std::string reason;
        bool operator==(const HivePulseInvalidTarget&) const = default;
    };
    struct RangedAttackRequiresStructure {
        // The message puts a full stop straight after this text, so it should be a phrase without
        // one.
        std::string required;
        HexCoordinate coordinate;
        bool operator==(const RangedAttackRequiresStructure&) const = default;
    };
    struct RangedAttackInvalidTarget {
        std::string reason;
        bool operator==(const RangedAttackInvalidTarget&) const = default;
    };
    struct SiphonRequired {
        HexCoordinate coordinate;
        bool operator==(const SiphonRequired&) const = default;
    };
    struct TileTradeNotAdjacent {
        HexCoordinate coordinate;
        std::string recipientID; // carried for the caller, not shown
        // Counts recipientID too: two errors for the same tile but different recipients are
        // unequal although their messages read the same.
        bool operator==(const TileTradeNotAdjacent&) const = default;
    };
    struct ServerRejectedAction {
        // Printed after a hash sign, so 7 reads as "action #7".
        std::int64_t sequence = 0;
        std::string reason;
        bool operator==(const ServerRejectedAction&) const = default;
    };
    // From here on the cases carry no data: the type alone is the reason, the message is fixed,
    // and two errors of the same case are always equal.
    struct UnknownPlayer { bool operator==(const UnknownPlayer&) const = default; };
    struct TileNotOwnedByPlayer { bool operator==(const TileNotOwnedByPlayer&) const = default; };
    struct TileAlreadyOwned { bool operator==(const TileAlreadyOwned&) const = default; };
    struct TargetNotAdjacentToRegion { bool operator==(const TargetNotAdjacentToRegion&) const = default; };
    struct InvalidAttackTarget { bool operator==(const InvalidAttackTarget&) const = default; };
    struct StrideMustStartFromOwnedTile { bool operator==(const StrideMustStartFromOwnedTile&) const = default; };
    struct NoActiveStride { bool operator==(const NoActiveStride&) const = default; };
    struct StrideStepMustBeAdjacent { bool operator==(const StrideStepMustBeAdjacent&) const = default; };
    struct ImprovementAlreadyPresent { bool operator==(const ImprovementAlreadyPresent&) const = default; };
    struct SettlerTargetMustBeWild { bool operator==(const SettlerTargetMustBeWild&) const = default; };
    struct NotWipedOut { bool operator==(const NotWipedOut&) const = default; };
    struct UnderfootTileAlreadyOwned { bool operator==(const UnderfootTileAlreadyOwned&) const = default; };

    // Declaration order is the case order.
    using Value = std::variant<InsufficientHX, InsufficientSourceTileHX, InsufficientResources,
                               RespawnMustBeAtLeastFiveHexesAway, TargetTileIsProtectedByShield,
                               TileAtMaxHXCapacity, NotVisitedInFootsteps, NoStructurePresent,
                               StructureAtMaxTier, WarNotDeclared, InvalidDiplomaticAction, TradingPostRequired,
                               TileUnderSiegeCannotReceiveTransfers, HivePulseInvalidTarget,
                               RangedAttackRequiresStructure, RangedAttackInvalidTarget, SiphonRequired,
                               TileTradeNotAdjacent, ServerRejectedAction, UnknownPlayer, TileNotOwnedByPlayer,
                               TileAlreadyOwned, TargetNotAdjacentToRegion, InvalidAttackTarget,
                               StrideMustStartFromOwnedTile, NoActiveStride, StrideStepMustBeAdjacent,
                               ImprovementAlreadyPresent, SettlerTargetMustBeWild, NotWipedOut,
                               UnderfootTileAlreadyOwned>;

    // Left implicit so that the factories can return a bare case struct and have it become the
    // error. The constraint limits it to the types listed in Value; without it, any type would
    // look convertible to this error and fail only inside the body.
    template <typename Case>
        requires isVariantAlternative<Case, Value>
    GameEngineError(Case value) : GameEngineError(Value(std::move(value))) {}
    // The constructor that does the work, reached by the one above through delegation. Being
    // explicit, it keeps a plain Value from turning into an error unnoticed.
    explicit GameEngineError(Value value);

    // Factories named after the cases: throw GameEngineError::insufficientHX(10, 3);
    static GameEngineError insufficientHX(std::int64_t required, std::int64_t available) {
        // Braces fill the struct in declaration order, here and in the factories below, so
        // reordering a struct's fields means reordering these lists as well.
        return InsufficientHX{required, available};
    }
    static GameEngineError insufficientSourceTileHX(HexCoordinate source, std::int64_t required,
                                                    std::int64_t available) {
        return InsufficientSourceTileHX{source, required, available};
    }
    static GameEngineError insufficientResources(std::string required) {
        // The text arrives by value and is moved on, so a caller's temporary string is not copied
        // again here.
        return InsufficientResources{std::move(required)};
    }
    static GameEngineError respawnMustBeAtLeastFiveHexesAway(std::int64_t currentDistance) {
        return RespawnMustBeAtLeastFiveHexesAway{currentDistance};
    }
    static GameEngineError targetTileIsProtectedByShield(std::int64_t remainingTurns) {
        return TargetTileIsProtectedByShield{remainingTurns};
    }
    static GameEngineError tileAtMaxHXCapacity(HexCoordinate coordinate, std::int64_t maxHX) {
        return TileAtMaxHXCapacity{coordinate, maxHX};
    }
    static GameEngineError notVisitedInFootsteps(HexCoordinate target) { return NotVisitedInFootsteps{target}; }
    static GameEngineError noStructurePresent(HexCoordinate coordinate) { return NoStructurePresent{coordinate}; }
    static GameEngineError structureAtMaxTier(HexCoordinate coordinate, std::int64_t tier) {
        return StructureAtMaxTier{coordinate, tier};
    }
    static GameEngineError warNotDeclared(std::string factionID) { return WarNotDeclared{std::move(factionID)}; }
    static GameEngineError invalidDiplomaticAction(std::string reason) {
        return InvalidDiplomaticAction{std::move(reason)};
    }
    static GameEngineError tradingPostRequired(HexCoordinate coordinate) { return TradingPostRequired{coordinate}; }
    static GameEngineError tileUnderSiegeCannotReceiveTransfers(HexCoordinate coordinate) {
        return TileUnderSiegeCannotReceiveTransfers{coordinate};
    }
    static GameEngineError hivePulseInvalidTarget(std::string reason) {
        return HivePulseInvalidTarget{std::move(reason)};
    }
    // Takes the text before the coordinate, following the struct's fields, although the message
    // prints the coordinate first.
    static GameEngineError rangedAttackRequiresStructure(std::string required, HexCoordinate coordinate) {
        return RangedAttackRequiresStructure{std::move(required), coordinate};
    }
    static GameEngineError rangedAttackInvalidTarget(std::string reason) {
        return RangedAttackInvalidTarget{std::move(reason)};
    }
    static GameEngineError siphonRequired(HexCoordinate coordinate) { return SiphonRequired{coordinate}; }
    static GameEngineError tileTradeNotAdjacent(HexCoordinate coordinate, std::string recipientID) {
        return TileTradeNotAdjacent{coordinate, std::move(recipientID)};
    }
    static GameEngineError serverRejectedAction(std::int64_t sequence, std::string reason) {
        return ServerRejectedAction{sequence, std::move(reason)};
    }
    static GameEngineError unknownPlayer() { return UnknownPlayer{}; }
    static GameEngineError tileNotOwnedByPlayer() { return TileNotOwnedByPlayer{}; }
    static GameEngineError tileAlreadyOwned() { return TileAlreadyOwned{}; }
    static GameEngineError targetNotAdjacentToRegion() { return TargetNotAdjacentToRegion{}; }
    static GameEngineError invalidAttackTarget() { return InvalidAttackTarget{}; }
    static GameEngineError strideMustStartFromOwnedTile() { return StrideMustStartFromOwnedTile{}; }
    static GameEngineError noActiveStride() { return NoActiveStride{}; }
    static GameEngineError strideStepMustBeAdjacent() { return StrideStepMustBeAdjacent{}; }
    static GameEngineError improvementAlreadyPresent() { return ImprovementAlreadyPresent{}; }
    static GameEngineError settlerTargetMustBeWild() { return SettlerTargetMustBeWild{}; }
    static GameEngineError notWipedOut() { return NotWipedOut{}; }
    static GameEngineError underfootTileAlreadyOwned() { return UnderfootTileAlreadyOwned{}; }

    // The reference points into this error, so copy the value if it must outlive the catch block.
    const Value& value() const { return value_; }
    // True only for the exact case held: an error from insufficientHX(10, 3) answers true for
    // InsufficientHX and false for InsufficientSourceTileHX. Asking for a type that is not in
    // Value does not compile.
    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(value_); }
    // Gives nullptr when another case is held, so test the result before reading it. For
    // insufficientHX(10, 3), as<InsufficientHX>() points at required 10 and available 3. The
    // pointer is good only while this error lives and is not assigned to.
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&value_); }

    // The player-facing message, built afresh from the case's values.
    std::string errorDescription() const;
    std::string description() const { return errorDescription(); }

    // Same case with equal values.
    bool operator==(const GameEngineError& other) const { return value_ == other.value_; }

private:
    // Set in the constructor and exposed only as const, which keeps it in step with the text that
    // what() returns. A setter would have to rebuild that text too, and std::runtime_error offers
    // no way to do so short of assigning a whole new error.
    Value value_;
};

} // namespace tessavo
