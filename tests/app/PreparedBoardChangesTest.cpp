// The board follows a command on some hexes by rebuilding only the entries near them; what it then shows must
// be what a board prepared afresh shows, neighbours' walls, frontiers and hints included.

#include <gtest/gtest.h>

#include "GameViewModelBoardSupport.h"
#include "ViewModels/GameMapHost.h"
#include "Views/Map/HexBoardCanvas.h"

#include <functional>
#include <string>
#include <vector>

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

using namespace tessavo::testing;

// Three hexes in a row: east touches both others, while home and farEast are two steps apart.
const HexCoordinate home{0, 0};
const HexCoordinate east{1, 0};
const HexCoordinate farEast{2, 0};

// Sprites are compared by address. Both boards take them from shared caches, so an equal badge has
// to be the same object, and a missing one matches only another missing one.
const void* spriteOf(const SharedBadgeSprite& sprite) { return sprite.get(); }

void expectSameIndicator(const std::optional<PreparedNeighborIndicator>& a,
                         const std::optional<PreparedNeighborIndicator>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    // Both variants must hold the same alternative before the std::get calls below, which throw on
    // a mismatch. An alternative with no branch here is compared by its index alone.
    ASSERT_EQ(a->index(), b->index());
    if (const auto* transfer = std::get_if<neighbor_indicator::FriendlyTransfer>(&*a)) {
        const auto& other = std::get<neighbor_indicator::FriendlyTransfer>(*b);
        EXPECT_EQ(transfer->movedHX, other.movedHX);
        EXPECT_EQ(spriteOf(transfer->pill), spriteOf(other.pill));
    }
    if (const auto* outcome = std::get_if<neighbor_indicator::CombatOutcome>(&*a)) {
        const auto& other = std::get<neighbor_indicator::CombatOutcome>(*b);
        EXPECT_EQ(outcome->tint, other.tint);
        EXPECT_EQ(spriteOf(outcome->pill), spriteOf(other.pill));
    }
}

void expectSameBoard(const std::vector<PreparedHexRenderEntry>& followed,
                     const std::vector<PreparedHexRenderEntry>& fresh) {
    // Entries are paired by position, so the order has to match as well. ASSERT leaves only this
    // helper, which keeps the loop from indexing past the shorter list.
    ASSERT_EQ(followed.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const auto& a = followed[i];
        const auto& b = fresh[i];
        SCOPED_TRACE(b.tile.coordinate.description());
        EXPECT_EQ(a.tile, b.tile);
        EXPECT_EQ(a.distToOwned, b.distToOwned);
        EXPECT_EQ(a.isOwned, b.isOwned);
        EXPECT_EQ(a.isPlayerOwned, b.isPlayerOwned);
        EXPECT_EQ(a.isRivalOwned, b.isRivalOwned);
        EXPECT_EQ(a.diplomaticRelation, b.diplomaticRelation);
        EXPECT_EQ(a.factionColorHex, b.factionColorHex);
        EXPECT_EQ(a.isAdjacentWild, b.isAdjacentWild);
        EXPECT_EQ(a.isOuterDiscovered, b.isOuterDiscovered);
        EXPECT_EQ(a.isSelected, b.isSelected);
        EXPECT_EQ(a.isAdjToSelected, b.isAdjToSelected);
        EXPECT_EQ(a.isActiveSource, b.isActiveSource);
        EXPECT_EQ(a.isExpansionTarget, b.isExpansionTarget);
        EXPECT_EQ(a.isCandidateSource, b.isCandidateSource);
        EXPECT_EQ(a.isCommandSource, b.isCommandSource);
        EXPECT_EQ(a.isRangedSource, b.isRangedSource);
        EXPECT_EQ(a.isRangedTarget, b.isRangedTarget);
        EXPECT_EQ(a.isQuickPourEligible, b.isQuickPourEligible);
        EXPECT_EQ(a.maxHXCapacity, b.maxHXCapacity);
        EXPECT_EQ(a.frontierEdgeMask, b.frontierEdgeMask);
        expectSameIndicator(a.neighborIndicator, b.neighborIndicator);
        EXPECT_EQ(spriteOf(a.quickPourBadge), spriteOf(b.quickPourBadge));
        EXPECT_EQ(spriteOf(a.compactBadge), spriteOf(b.compactBadge));
        EXPECT_EQ(spriteOf(a.fullBadge), spriteOf(b.fullBadge));
        EXPECT_DOUBLE_EQ(a.brickScale, b.brickScale);
    }
}

TEST(PreparedBoardChanges, ACommandOnSomeHexesGivesTheBoardAFreshBuildGives) {
    struct Case {
        std::string name;
        std::function<void(BoardHarness&)> setUp;
        std::function<void(BoardHarness&)> command;
        // Rebuilt near the written hexes only; else the whole board is built again.
        bool nearOnly;
    };
    const std::vector<Case> cases{
        {"a stack on an own tile", [](BoardHarness& h) { h.own(east, local, 2); },
         [](BoardHarness& h) { ASSERT_TRUE(h.vm().tileCommands().reinforceTile(east, 1, 0, false)); }, true},
        {"a stack on the command source: its neighbours' transfer and war hints",
         [](BoardHarness& h) {
             // East gets an own neighbour at farEast and a rival neighbour at (1, 1), so its stack
             // feeds both kinds of hint. A change to that stack must therefore refresh the entries
             // around it, not just its own.
             h.own(east, local, 3);
             h.own(farEast, local, 1);
             h.addRival("rival-a", {1, 1}, 2);
             h.vm().selection().selectTile(east);
             h.vm().interactionStateMachine().enterCommandReady(east);
         },
         [](BoardHarness& h) { ASSERT_TRUE(h.vm().tileCommands().reinforceTile(east, 1, 0, true)); }, true},
        {"a stack while quick-pour shows every own tile's room",
         [](BoardHarness& h) {
             // The mode is switched on before the first prepare, so only the pour itself changes
             // between the two builds.
             h.own(east, local, 2);
             h.vm().tileCommands().toggleQuickPourMode();
         },
         [](BoardHarness& h) { ASSERT_TRUE(h.vm().tileCommands().pourOneHX(east, false, std::nullopt)); }, true},
        {"a structure built",
         [](BoardHarness& h) {
             h.own(east, local, 10);
             h.setReserve(50);
             h.vm().selection().selectTile(east);
         },
         [](BoardHarness& h) {
             h.vm().tileCommands().buildImprovementOnSelectedTile(RegionalImprovement::market);
             // ASSERT returns from this lambda only. The checks in the loop still run, and the
             // error text tells why the command was refused.
             ASSERT_EQ(h.world().tile(east).improvement, RegionalImprovement::market) << h.error();
         },
         true},
        {"a wild tile claimed: the frontier moves", [](BoardHarness& h) { h.own(east, local, 3); },
         [](BoardHarness& h) {
             // The tile changes owner, which can alter the distance to owned land well beyond its
             // direct neighbours, so the whole board is expected to be built again.
             h.vm().tileCommands().claimWildTileFromSource(east, farEast);
             ASSERT_EQ(h.world().tile(farEast).ownership.ownerID(), std::optional<std::string>(local)) << h.error();
         },
         false},
        {"a rival's tile taken at the border",
         [](BoardHarness& h) {
             h.own(east, local, 8);
             h.addRival("rival-a", farEast, 1);
         },
         [](BoardHarness& h) {
             // The odds are 8 HX against 1, as the case needs the tile to fall. The next line
             // fails with the reported error if it does not.
             h.vm().tileCommands().attackRivalTileFromSource(east, farEast, std::nullopt);
             ASSERT_EQ(h.world().tile(farEast).ownership.ownerID(), std::optional<std::string>(local)) << h.error();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so no command carries over into the next one.
        BoardHarness h;
        c.setUp(h);
        GameMapHost host(h.vm());
        HexBoardCanvas followed(host);
        // The first prepare has nothing to follow and builds the whole board. The count is taken
        // after it, so that only the work caused by the command is measured.
        followed.prepare(false);
        const auto rebuilds = followed.rebuildCount();
        c.command(h);
        followed.prepare(false);
        // Exactly one of the two counters may move: the partial one for a change near the written
        // hexes, the full one otherwise.
        EXPECT_EQ(followed.partialRebuildCount(), c.nearOnly ? 1 : 0);
        EXPECT_EQ(followed.rebuildCount(), rebuilds + (c.nearOnly ? 0 : 1));

        // A second canvas on the same host reads the same world and has no earlier entries to
        // reuse, which makes it the reference.
        HexBoardCanvas fresh(host);
        fresh.prepare(true);
        expectSameBoard(followed.preparedEntries(), fresh.preparedEntries());
    }
}

TEST(PreparedBoardChanges, AWriteNoCommandReportedBuildsTheWholeBoard) {
    BoardHarness h;
    h.own(east, local, 2);
    GameMapHost host(h.vm());
    HexBoardCanvas followed(host);
    followed.prepare(false);
    // A command, then a tile written behind the engine's reports before the redraw.
    ASSERT_TRUE(h.vm().tileCommands().reinforceTile(east, 1, 0, false));
    // This is a local copy, so the extra HX reaches the world only through setTile, and no command
    // names home as a written hex.
    HexTile tile = h.world().tile(home);
    tile.hx += 1;
    h.world().setTile(tile);
    h.vm().bumpStateVersion();
    followed.prepare(false);
    // The same reinforcement alone gives one partial rebuild in the table test above. Here it must
    // give none, since a rebuild that trusts only the reported hexes could leave a stale tile on
    // show.
    EXPECT_EQ(followed.partialRebuildCount(), 0);

    HexBoardCanvas fresh(host);
    fresh.prepare(true);
    expectSameBoard(followed.preparedEntries(), fresh.preparedEntries());
}

} // namespace TESSAVO_FILE_LOCAL
