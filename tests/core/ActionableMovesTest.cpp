/*
 * Tests which moves the engine offers a player and what happens when one is carried out.
 * actionableTacticalMoves gives a tile at most one kind of move, while executeMove looks at the
 * target and chooses between transfer, reinforcement, attack and claim. The cases are built around
 * one tile of player "a", whose surroundings decide the outcome. A listed move may still be
 * refused: a neutral rival is listed as an attack, but attacking it needs a war first.
 */
#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using test::CommandWorld;
using test::expectRefused;
using Kind = GameWorldEngine::ActionableMoveKind;
using Move = GameWorldEngine::ActionableMoveDescriptor;

const HexCoordinate site{0, 0};

// Fills every neighbour of `at` that the world does not hold yet with a full tile of "a".
void surroundWithFullOwnTiles(CommandWorld& w, const HexCoordinate& at) {
    // Stored tiles are skipped, so call this after placing rivals or half-full tiles. Call it
    // before listing moves, because listing stores missing neighbours too, and they would then
    // stay wild.
    for (const auto& n : at.neighbors())
        if (!w.engine.tiles().count(n)) w.own(n, "a", 10);
}

// Returns no value if the tile is not listed. The world is not const because listing moves can add
// tiles to it.
std::optional<Kind> moveAt(CommandWorld& w, const HexCoordinate& at) {
    for (const Move& move : w.engine.actionableTacticalMoves("a"))
        if (move.source == at) return move.kind;
    return std::nullopt;
}

// The cases test the precedence: a rival in reach, then wild land, then room on an own tile.
TEST(ActionableMoves, OneKindPerTileFirstMatchWins) {
    struct Case {
        const char* why;
        std::function<void(CommandWorld&)> build;
        std::optional<Kind> expected;
    };
    const Case cases[] = {
        {"a 1-HX tile is never listed",
         [](CommandWorld& w) {
             w.own(site, "a", 1);
             w.own({1, 0}, "b", 1);
         },
         std::nullopt},
        {"a neutral rival beats wild land",
         [](CommandWorld& w) {
             w.own(site, "a", 3);
             // The other five neighbours are wild, so both kinds are possible and the attack wins,
             // even without a war.
             w.own({1, 0}, "b", 1);
         },
         Kind::attackRival},
        {"a rival at war",
         [](CommandWorld& w) {
             w.own(site, "a", 3);
             w.own({1, 0}, "b", 1);
             w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
             surroundWithFullOwnTiles(w, site);
         },
         Kind::attackRival},
        {"wild land beats room",
         [](CommandWorld& w) {
             w.own(site, "a", 3);
             w.own({1, 0}, "a", 2);
         },
         Kind::expandWild},
        {"room among own tiles",
         [](CommandWorld& w) {
             w.own(site, "a", 3);
             // 9 HX is one short of a full tile, so room for a single HX is enough.
             w.own({1, 0}, "a", 9);
             surroundWithFullOwnTiles(w, site);
         },
         Kind::transferSupply},
        {"a pact partner counts for nothing",
         [](CommandWorld& w) {
             w.own(site, "a", 3);
             w.own({1, 0}, "b", 1);
             w.engine.setDiplomaticRelation(DiplomaticRelation::pact, "a", "b");
             surroundWithFullOwnTiles(w, site);
         },
         std::nullopt},
        {"a beam with a target beats wild land",
         [](CommandWorld& w) {
             w.own(site, "a", 3);
             w.editTile(site, [](HexTile& t) {
                 t.improvement = RegionalImprovement::beam;
                 t.structureTier = 3;
             });
             // This tile is not a neighbour. Only the reach of the tier-3 beam makes it a target,
             // and it wins although all six neighbours are wild.
             w.own({3, 0}, "b", 1);
             w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
         },
         Kind::attackRival},
        {"an artillery out of targets",
         [](CommandWorld& w) {
             w.own(site, "a", 3);
             w.editTile(site, [](HexTile& t) { t.improvement = RegionalImprovement::artillery; });
             w.own({3, 0}, "b", 1); // beyond a tier-1 mortar's reach
             w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
         },
         Kind::expandWild},
    };
    for (const Case& c : cases) {
        CommandWorld w;
        c.build(w);
        EXPECT_EQ(moveAt(w, site), c.expected) << c.why;
    }
}

// (0, 0) is added after (2, 0) but listed first, so the order comes from the coordinates. (0, 5)
// is left out because it has 1 HX.
TEST(ActionableMoves, ListedInTileOrderAndUnexploredNeighboursAreStored) {
    CommandWorld w;
    w.own({2, 0}, "a", 3);
    w.own(site, "a", 3);
    w.own({0, 5}, "a", 1);
    // Without this check the later one would prove nothing, since the tile might have been there
    // from the start.
    ASSERT_FALSE(w.engine.tiles().count({-1, 0}));
    EXPECT_EQ(w.engine.actionableTacticalMoves("a"),
              (std::vector<Move>{{Kind::expandWild, site}, {Kind::expandWild, {2, 0}}}));
    EXPECT_TRUE(w.engine.tiles().count({-1, 0}));
    EXPECT_TRUE(w.engine.actionableTacticalMoves("nobody").empty());
}

TEST(ActionableMoveKind, RawValuesAreExact) {
    EXPECT_EQ(fromRawValue<Kind>("expandWild"), Kind::expandWild);
    EXPECT_EQ(fromRawValue<Kind>("ExpandWild"), std::nullopt);
    EXPECT_EQ(rawValue(Kind::transferSupply), "transferSupply");
    EXPECT_EQ(allCases<Kind>(), (std::vector<Kind>{Kind::attackRival, Kind::expandWild, Kind::transferSupply}));
}

// ---- Move helpers ---------------------------------------------------------------------------------------

TEST(AttackTile, NeedsAWarAndAttacksWithTheStack) {
    CommandWorld w;
    w.own(site, "a", 5);
    w.own({1, 0}, "b", 1);
    // The stack of 5 could easily spare this 1 HX, so the missing war is the only reason for the
    // refusal.
    expectRefused(w.engine, GameEngineError::warNotDeclared("b"), [&] { w.engine.attackTile(site, {1, 0}, 1, "a"); });
    w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
    // Without an amount the attack commits the whole stack but one: 5 - 1 = 4.
    const CombatResolution resolution = w.engine.attackTile(site, {1, 0}, std::nullopt, "a");
    EXPECT_EQ(resolution.attackerID, "a");
    EXPECT_EQ(resolution.committedHX, 4);
    EXPECT_EQ(w.engine.lastCombatResolution(), resolution);
}

TEST(ExecuteMove, PicksTheCommandByTheTarget) {
    struct Case {
        const char* why;
        std::function<void(CommandWorld&)> build;
        std::function<void(CommandWorld&)> check;
    };
    const HexCoordinate to{1, 0};
    const Case cases[] = {
        {"own tile with room: a transfer",
         [&](CommandWorld& w) { w.own(to, "a", 2); },
         [&](CommandWorld& w) {
             EXPECT_LT(w.engine.tile(site).hx, 5);
             EXPECT_GT(w.engine.tile(to).hx, 2);
         }},
        {"own tile at capacity: nothing moves",
         [&](CommandWorld& w) { w.own(to, "a", 10); },
         [&](CommandWorld& w) {
             // A full target is not an error: the call returns normally and both stacks keep their
             // HX.
             EXPECT_EQ(w.engine.tile(site).hx, 5);
             EXPECT_EQ(w.engine.tile(to).hx, 10);
         }},
        {"coalition ally: a reinforcement of the stack but one",
         [&](CommandWorld& w) {
             w.own(to, "b", 2);
             w.engine.setDiplomaticRelation(DiplomaticRelation::coalitionAlly, "a", "b");
         },
         [&](CommandWorld& w) {
             // 4 of the 5 HX move, so 1 stays behind and 2 + 4 = 6 stand on the ally's tile, which
             // does not change hands.
             EXPECT_EQ(w.engine.tile(site).hx, 1);
             EXPECT_EQ(w.engine.tile(to).hx, 6);
             EXPECT_TRUE(isOwnedBy(w.engine.tile(to), "b"));
         }},
        {"enemy at war: a tactical attack",
         [&](CommandWorld& w) {
             w.own(to, "b", 1);
             w.engine.setDiplomaticRelation(DiplomaticRelation::hostile, "a", "b");
         },
         [&](CommandWorld& w) {
             // A failed ASSERT leaves this lambda, which keeps the next line from reading an empty
             // optional.
             ASSERT_TRUE(w.engine.lastCombatResolution());
             EXPECT_EQ(w.engine.lastCombatResolution()->committedHX, 4);
         }},
        {"wild: a claim",
         [&](CommandWorld&) {},
         [&](CommandWorld& w) { EXPECT_TRUE(isOwnedBy(w.engine.tile(to), "a")); }},
    };
    for (const Case& c : cases) {
        CommandWorld w;
        w.own(site, "a", 5);
        c.build(w);
        w.engine.executeMove(site, to, "a");
        SCOPED_TRACE(c.why);
        c.check(w);
    }
}

// The order of the checks matters. With 1 HX on the source, a distant target is still reported as
// not adjacent, and too few HX are reported before the missing war.
TEST(ExecuteMove, Refusals) {
    CommandWorld w;
    w.own(site, "a", 1);
    w.own({1, 0}, "b", 1);
    w.own({0, 1}, "a", 1);
    w.editTile({0, 1}, [](HexTile& t) { t.isUnderSiege = true; });
    expectRefused(w.engine, GameEngineError::targetNotAdjacentToRegion(), [&] { w.engine.executeMove(site, {2, 0}, "a"); });
    expectRefused(w.engine, GameEngineError::tileNotOwnedByPlayer(), [&] { w.engine.executeMove({1, 0}, site, "a"); });
    expectRefused(w.engine, GameEngineError::insufficientSourceTileHX(site, 2, 1),
                  [&] { w.engine.executeMove(site, {1, 0}, "a"); });
    // With enough HX the same move gets past the stack check and now fails for want of a war.
    w.setHX(site, 4);
    expectRefused(w.engine, GameEngineError::warNotDeclared("b"), [&] { w.engine.executeMove(site, {1, 0}, "a"); });
    expectRefused(w.engine, GameEngineError::tileUnderSiegeCannotReceiveTransfers({0, 1}),
                  [&] { w.engine.executeMove(site, {0, 1}, "a"); });
}

} // namespace
} // namespace tessavo
