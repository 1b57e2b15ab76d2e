/*
 * Fixes the wording, equality and exception behaviour of the engine's error type. Errors come from
 * static factory functions, hold one case of a variant with its values, and give the same message
 * through three accessors. One table checks the text of each case in variant order, and the later
 * tests cover unusual values, punctuation, comparison and catching through the standard base
 * class. Messages are compared in full, so rewording one means changing its row as well.
 */
#include "Engine/GameEngineError.h"

#include <gtest/gtest.h>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using E = GameEngineError;

TEST(GameEngineErrorTest, MessagesOfEveryCase) {
    // Rows must follow the variant's order. Factory arguments need not appear in the same order in
    // the text: insufficientSourceTileHX takes the required 2 before the available 1, while its
    // message names the 1 first.
    const struct {
        E error;
        const char* message;
    } cases[] = {
        {E::insufficientHX(10, 3), "Need 10 Reserve HX, but you only have 3 HX."},
        {E::insufficientSourceTileHX({2, -1}, 2, 1),
         "Adjacent tile Hex(2, -1) only has 1 HX (needs 2+ HX so 1 HX stays behind and 1+ HX moves in). "
         "Stack it first!"},
        {E::insufficientResources("Wood, Stone"),
         "Missing required regional resources (Wood, Stone). Capture tiles with those resources first!"},
        {E::respawnMustBeAtLeastFiveHexesAway(3),
         "Comeback Respawn must be at least 5 hexes away from your previous region (currently 3 hexes)."},
        {E::targetTileIsProtectedByShield(1),
         "Target tile is protected by a Starter Shield for 1 more turn(s). Attacks are blocked."},
        {E::tileAtMaxHXCapacity({0, 0}, 50),
         "Tile Hex(0, 0) is already at maximum capacity (⬡50 HX). Unlock higher limits as you progress!"},
        {E::notVisitedInFootsteps({-4, 7}),
         "Cannot establish a Footstep Foothold at Hex(-4, 7): you have not physically walked through this hex "
         "during Stride."},
        {E::noStructurePresent({1, 2}), "No structure present at Hex(1, 2) to upgrade."},
        {E::structureAtMaxTier({1, 2}, 3), "Structure at Hex(1, 2) is already at maximum Tier 3."},
        {E::warNotDeclared("ai-vanguard"),
         "Cannot attack territory of ai-vanguard: war has not been declared. Declare war first via diplomacy!"},
        {E::invalidDiplomaticAction("No pact to break"), "Diplomatic action rejected: No pact to break."},
        {E::tradingPostRequired({5, -5}),
         "A Market structure or Home Base is required at Hex(5, -5) to establish a trade route."},
        {E::tileUnderSiegeCannotReceiveTransfers({0, 1}),
         "Tile at Hex(0, 1) is under siege with severed supply lines. Transfers cannot reach it until the "
         "encirclement is broken!"},
        {E::hivePulseInvalidTarget("centre must be your own tile"),
         "Hive pulse unavailable: centre must be your own tile"},
        {E::rangedAttackRequiresStructure("Beam", {1, 1}), "Ranged attack unavailable at Hex(1, 1): requires Beam."},
        {E::rangedAttackInvalidTarget("out of range"), "Ranged attack target invalid: out of range"},
        {E::siphonRequired({9, 0}), "A Siphon Outpost structure is required at Hex(9, 0)."},
        {E::tileTradeNotAdjacent({3, 3}, "p2"),
         "Tile at Hex(3, 3) must be directly adjacent to the recipient's borders to trade."},
        {E::serverRejectedAction(42, "stale"), "Server rejected action #42: stale"},
        {E::unknownPlayer(), "Player profile not found in game instance."},
        {E::tileNotOwnedByPlayer(), "You must own this Hexi tile to perform that action."},
        {E::tileAlreadyOwned(), "That tile is already owned. Launch a tactical attack to contest it!"},
        {E::targetNotAdjacentToRegion(),
         "Target tile must be adjacent to a tile you own (or reached during an active Stride)."},
        {E::invalidAttackTarget(), "Cannot attack your own tile or a non-adjacent tile."},
        {E::strideMustStartFromOwnedTile(), "A Stride must start from a Hexi tile you own."},
        {E::noActiveStride(), "Start a Stride first to track real-world exploration."},
        {E::strideStepMustBeAdjacent(), "Next Stride step must be an adjacent Hexi tile."},
        {E::improvementAlreadyPresent(), "This tile already has an improvement structure."},
        {E::settlerTargetMustBeWild(), "Settler can only establish a settlement hub on an unclaimed Wild tile."},
        {E::notWipedOut(),
         "Comeback Respawn is only available after all your territory is conquered (0 owned tiles)."},
        {E::underfootTileAlreadyOwned(),
         "The tile underfoot is already owned. Launch a tactical attack if it belongs to a rival."},
    };
    // A case added to the variant without a row here fails at once, before the indexes are
    // compared.
    ASSERT_EQ(std::size(cases), std::variant_size_v<E::Value>);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(c.error.value().index(), i) << "declaration order";
        EXPECT_EQ(c.error.errorDescription(), c.message);
        EXPECT_EQ(c.error.description(), c.message);
        // what returns a character pointer, so the contents have to be compared; EXPECT_EQ would
        // compare two addresses.
        EXPECT_STREQ(c.error.what(), c.message);
    }
}

// Values go into the text without range checks or digit grouping, and an empty string simply
// leaves a gap.
TEST(GameEngineErrorTest, ValuesAreWrittenAsGiven) {
    // The second number is the largest signed 64-bit value, so the amount must not pass through a
    // narrower type on its way to the text.
    EXPECT_EQ(E::insufficientHX(-5, 9223372036854775807).description(),
              "Need -5 Reserve HX, but you only have 9223372036854775807 HX.");
    // The empty reason leaves the space after the colon in place.
    EXPECT_EQ(E::serverRejectedAction(1000000, "").description(), "Server rejected action #1000000: ");
    EXPECT_EQ(E::warNotDeclared("").description(),
              "Cannot attack territory of : war has not been declared. Declare war first via diplomacy!");
}

// The engine's reasons already end with a full stop: the message must not show two.
TEST(GameEngineErrorTest, DiplomaticRejectionHasOneFullStop) {
    // A full stop is added unless the reason already ends with one. Wait... is therefore left as
    // it is, Really? still gets a stop after the question mark, and an empty reason gives a lone
    // stop.
    const struct {
        const char* reason;
        const char* message;
    } cases[] = {
        {"Cannot propose a pact with yourself.", "Diplomatic action rejected: Cannot propose a pact with yourself."},
        {"No pact to break", "Diplomatic action rejected: No pact to break."},
        {"", "Diplomatic action rejected: ."},
        {"Wait...", "Diplomatic action rejected: Wait..."},
        {"Really?", "Diplomatic action rejected: Really?."},
    };
    for (const auto& c : cases) EXPECT_EQ(E::invalidDiplomaticAction(c.reason).description(), c.message) << c.reason;
}

TEST(GameEngineErrorTest, EqualityByCaseAndValues) {
    EXPECT_NE(E::warNotDeclared("a"), E::warNotDeclared("b"));
    EXPECT_EQ(E::warNotDeclared("a"), E::warNotDeclared("a"));
    EXPECT_EQ(E::noActiveStride(), E::noActiveStride());
    EXPECT_NE(E::noActiveStride(), E::unknownPlayer());
    // The recipient is stored but missing from this message, so two errors can read the same and
    // still be unequal.
    EXPECT_NE(E::tileTradeNotAdjacent({1, 1}, "p1"), E::tileTradeNotAdjacent({1, 1}, "p2"))
        << "values that are not shown still count";
    // Both cases hold one string with the same value, so the case has to take part in the
    // comparison.
    EXPECT_NE(E::hivePulseInvalidTarget("x"), E::rangedAttackInvalidTarget("x"));
}

TEST(GameEngineErrorTest, ThrownAndCaughtAsAnException) {
    try {
        throw E::tileAtMaxHXCapacity({0, 0}, 50);
    } catch (const std::exception& e) {
        // Catching by reference keeps the full object, which is what lets the cast from the base
        // class succeed.
        const auto* engineError = dynamic_cast<const E*>(&e);
        // Ends the test here on a failed cast, as the lines below use the pointer.
        ASSERT_NE(engineError, nullptr);
        ASSERT_TRUE(engineError->is<E::TileAtMaxHXCapacity>());
        EXPECT_EQ(engineError->as<E::TileAtMaxHXCapacity>()->maxHX, 50);
        // Asking for a case that is not held gives null instead of throwing, so callers can test
        // the result.
        EXPECT_EQ(engineError->as<E::NoActiveStride>(), nullptr);
    }
}

} // namespace
} // namespace tessavo
