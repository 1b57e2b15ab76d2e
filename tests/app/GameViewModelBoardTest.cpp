/*
 * Checks which tiles the map shows and in what order, how a click or tap finds its hex, and what
 * it then does to the selection, the gesture phase and the commands sent. A test builds a small
 * world in a BoardHarness, acts through the view model or its selection part, and reads the state
 * back along with the calls and cues the harness recorded. Tile changes go through the harness,
 * which bumps the state version after each of them. Order matters inside a test, because
 * selection, attack source and banners carry over from step to step.
 */
#include <gtest/gtest.h>

#include "GameViewModelBoardSupport.h"

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using namespace testing;

// The point a click lands on when it hits the top of a tile of `hx` drawn at `at`.
LocationCoordinate2D raisedTop(const GameViewModel& vm, HexCoordinate at, std::int64_t hx) {
    // The lift in metres grows with the tile's HX. It has to follow the same height formula as the
    // tile that is hit, or the point would miss the top.
    const double lift = HexCoordinate::visualTiersAndHeightFactor(hx).heightFactor * HexCoordinate::defaultUnitHeightMeters;
    return at.centerCoordinate(vm.anchorCoordinate(), lift, 0);
}

TEST(GameViewModelBoard, VisibleTilesAreDrawnBackToFront) {
    BoardHarness h;
    h.own({3, 0}, local, 1);
    const auto tiles = h.vm().visibleTiles();
    ASSERT_EQ(tiles.size(), h.world().discoveredTiles(local, h.world().visionRadius()).size());
    ASSERT_GT(tiles.size(), 19u);
    // Neighbouring pairs are enough to prove the whole order: larger r comes first, and within a
    // row smaller q. The comparison is strict, so a tile listed twice fails as well.
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        const auto& a = tiles[i - 1].coordinate;
        const auto& b = tiles[i].coordinate;
        EXPECT_TRUE(a.r > b.r || (a.r == b.r && a.q < b.q)) << a.description() << " before " << b.description();
    }
}

// The rival's tile and the own tile both lie under preview tiles, so the result shows which real
// tiles survive while placing and which are hidden.
TEST(GameViewModelBoard, WhilePlacingOnlyThePreviewAndOtherPlayersTilesAreShown) {
    BoardHarness h;
    h.addRival("rival", {1, 0}, 3);
    h.own({0, 1}, local, 2);
    h.vm().setIsPlacingHomeBase(true);
    std::vector<HexTile> preview;
    for (const HexCoordinate at : {HexCoordinate{0, 0}, HexCoordinate{1, 0}, HexCoordinate{0, 1}})
        preview.push_back(HexTile::generateWildTile(at, TerrainBiome::desert, at));
    h.vm().setPlacementPreviewTiles(preview);

    const auto tiles = h.vm().visibleTiles();
    ASSERT_EQ(tiles.size(), 3u);
    // Drawing order: (0, 1), then (0, 0), (1, 0). The rival's tile replaces its preview tile; the own tile does not.
    EXPECT_EQ(tiles[0].coordinate, (HexCoordinate{0, 1}));
    // The harness gave (0, 1) to the local player, so a wild tile here can only be the one from
    // the preview.
    EXPECT_TRUE(tiles[0].ownership.isWild());
    EXPECT_EQ(tiles[2].coordinate, (HexCoordinate{1, 0}));
    EXPECT_EQ(tiles[2].ownership.ownerID(), std::optional<std::string>("rival"));
}

TEST(GameViewModelBoard, AClickOnARaisedTopHitsTheTallTileAndTheFrontMostTileWins) {
    BoardHarness h;
    auto& vm = h.vm();
    const HexCoordinate tall{0, 0};
    h.own(tall, local, 15);
    const auto top = raisedTop(vm, tall, 15);
    // Converts the point as if the ground were flat, which gives the hex whose base lies under the
    // raised top. A hit test without heights would choose this one.
    const HexCoordinate underneath = HexCoordinate::from(top, vm.anchorCoordinate());
    ASSERT_NE(underneath, tall) << "the top must lie over the base of a tile to the north";

    vm.handleMapTap(top);
    EXPECT_EQ(vm.selection().selectedCoordinate(), tall);

    // The tile drawn behind catches the same click with its own low top; the one in front still wins.
    vm.selection().clearSelection();
    // With 1 HX the northern tile gets a top of its own. Its greater r means it is drawn earlier,
    // and so behind the tall tile.
    h.own(underneath, local, 1);
    ASSERT_GT(underneath.r, tall.r);
    // Moves the click south by one unit height, turned from metres into degrees of latitude, and
    // expects the same hex. Without this, the tile behind might not catch the click at all and the
    // next tap would prove nothing about which one wins.
    ASSERT_EQ(HexCoordinate::from({top.latitude - HexCoordinate::defaultUnitHeightMeters /
                                                      HexCoordinate::metersPerDegreeLatitude,
                                   top.longitude},
                                  vm.anchorCoordinate()),
              underneath);
    vm.handleMapTap(top);
    EXPECT_EQ(vm.selection().selectedCoordinate(), tall);

    // A flat tile takes the click on its own base.
    vm.selection().clearSelection();
    // Dropping from 15 HX to 1 pulls the top away from the clicked point. The point itself stays
    // as computed for 15 HX, so the tile behind now gets the click.
    h.own(tall, local, 1);
    vm.handleMapTap(top);
    EXPECT_EQ(vm.selection().selectedCoordinate(), underneath);
}

TEST(GameViewModelBoard, AClickOnHiddenGroundClearsTheSelectionAndEndsQuickPour) {
    BoardHarness h;
    auto& vm = h.vm();
    vm.selection().selectTile({0, 0});
    vm.tileCommands().toggleQuickPourMode();
    ASSERT_EQ(h.phase(), quickPour);
    // A step other than 0 is needed here, or the reset expected after the tap could not be told
    // from a value that never changed.
    vm.tileCommands().setActivePourStepIndex(3);

    // Hex (40, 40) is far beyond what a player with a home at (0, 0) has discovered, so the click
    // meets no visible tile.
    vm.handleMapTap(HexCoordinate{40, 40}.centerCoordinate(vm.anchorCoordinate(), 0, 0));

    EXPECT_EQ(vm.selection().selectedCoordinate(), std::nullopt);
    EXPECT_EQ(h.phase(), idle);
    EXPECT_EQ(vm.tileCommands().activePourStepIndex(), 0);
}

// One tap on a hex, from a situation, to the selection, the phase and what was sent.
TEST(GameViewModelBoard, TapRouting) {
    // East and west touch home and can be command targets; far is two steps away and cannot.
    const HexCoordinate home{0, 0}, east{1, 0}, west{-1, 0}, far{2, 0};
    struct Case {
        const char* name;
        // Runs on a new harness before the records are cleared, so what the set-up itself sends or
        // plays is not counted.
        std::function<void(BoardHarness&)> arrange;
        HexCoordinate tap;
        // Empty means that nothing may be selected after the tap.
        std::optional<HexCoordinate> selected;
        HexGesturePhase phase;
        // Compared as a whole list, so an empty one also asserts that the tap sent nothing.
        Calls calls;
    };
    const std::vector<Case> cases{
        {"a first tap on an own tile that can command makes it ready",
         [&](BoardHarness& h) { h.own(home, local, 3); },
         home,
         home,
         commandReady(home),
         {}},
        {"a tap on a tile that cannot command inspects it",
         [&](BoardHarness& h) { h.own(home, local, 1); },
         home,
         home,
         inspecting(home),
         {}},
        {"the selected hex again clears the selection",
         [&](BoardHarness& h) { h.vm().selection().selectTile(east); },
         east,
         std::nullopt,
         idle,
         {}},
        {"the ready source again turns into inspection and stays selected",
         [&](BoardHarness& h) {
             // The HX goes in before the selection, because the tile's strength decides whether
             // selecting it makes it ready: 3 HX does, while 1 HX leads to inspection.
             h.own(home, local, 3);
             h.vm().selection().selectTile(home);
         },
         home,
         home,
         inspecting(home),
         {}},
        {"a ready source claims a wild neighbour",
         [&](BoardHarness& h) {
             // East is left wild by the harness, so the tap becomes a claim. The selection and the
             // ready phase then move on to the claimed hex.
             h.own(home, local, 3);
             h.vm().selection().selectTile(home);
         },
         east,
         east,
         commandReady(east),
         {"submitOptimisticEnvelope(claimWildTile)"}},
        {"a ready source sends supplies to an own neighbour below capacity",
         [&](BoardHarness& h) {
             h.own(home, local, 5);
             // With 1 HX there is room for a transfer. The next case differs only in giving this
             // tile 10 HX, which fills it, so the same tap just selects it.
             h.own(west, local, 1);
             h.vm().selection().selectTile(home);
         },
         west,
         west,
         commandReady(west),
         {"submitOptimisticEnvelope(transferFriendlyHX)"}},
        {"a ready source selects a full own neighbour",
         [&](BoardHarness& h) {
             h.own(home, local, 5);
             h.own(west, local, 10);
             h.vm().selection().selectTile(home);
         },
         west,
         west,
         commandReady(west),
         {}},
        {"a ready source attacks an enemy neighbour",
         [&](BoardHarness& h) {
             // The harness roll is still 0, which wins the attack. That is why the enemy hex is
             // expected to be ready for commands straight afterwards.
             h.own(home, local, 8);
             h.addRival("rival", east, 1);
             h.vm().selection().selectTile(home);
         },
         east,
         east,
         commandReady(east),
         {"submitOptimisticEnvelope(launchTacticalAttack)"}},
        {"a ready source selects a far hex",
         [&](BoardHarness& h) {
             h.own(home, local, 3);
             h.vm().selection().selectTile(home);
         },
         far,
         far,
         inspecting(far),
         {}},
        {"quick pour pours into an own tile",
         [&](BoardHarness& h) {
             // The pour leaves the mode on and selects nothing, so several tiles can be filled in
             // a row. The HX comes from the reserve of 5 that the harness sets.
             h.own(home, local, 3);
             h.vm().tileCommands().toggleQuickPourMode();
         },
         home,
         std::nullopt,
         quickPour,
         {"submitOptimisticEnvelope(reinforceTile)"}},
        {"quick pour ends on a wild hex, which is then selected",
         [&](BoardHarness& h) { h.vm().tileCommands().toggleQuickPourMode(); },
         east,
         east,
         inspecting(east),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardHarness h;
        c.arrange(h);
        h.clearRecords();
        // Passes the hex directly, so the height-aware search behind handleMapTap plays no part in
        // these cases.
        h.vm().handleHexTap(c.tap);
        EXPECT_EQ(h.vm().selection().selectedCoordinate(), c.selected);
        EXPECT_EQ(h.phase(), c.phase);
        EXPECT_EQ(h.sync->calls, c.calls);
    }
}

// The stored attack source and the active one are separate: the stored one survives a change of
// target, while the active one must also lie next to the selected hex.
TEST(GameViewModelBoard, SelectingPicksTheStrongestNeighbourAsAttackSource) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own({0, 0}, local, 7);
    h.own({1, 0}, local, 1);
    // Both banners are filled first so that selecting a tile can be seen to clear them.
    vm.setStatusBanner("old");
    vm.setErrorBanner("old");

    vm.selection().selectTile({1, -1}); // next to both
    EXPECT_EQ(vm.selection().selectedAttackSource(), (HexCoordinate{0, 0}));
    // One HX stays behind on the source: 7 - 1 = 6.
    EXPECT_EQ(vm.selection().committedHXForAttack(), 6);
    EXPECT_EQ(vm.statusBanner(), std::nullopt);
    EXPECT_EQ(vm.errorBanner(), std::nullopt);
    EXPECT_EQ(h.feedback->cues, (Cues{"playTileSelect", "triggerPanelDismiss"}));
    EXPECT_TRUE(vm.selection().isActiveAttackSource({0, 0}));
    EXPECT_FALSE(vm.selection().isActiveAttackSource({1, 0}));

    // A chosen source that stays next to the selection wins; a 1-HX one commits 1.
    vm.selection().chooseAttackSource({1, 0});
    EXPECT_EQ(vm.selection().activeAttackSourceForSelectedTarget()->coordinate, (HexCoordinate{1, 0}));
    EXPECT_EQ(vm.selection().committedHXForAttack(), 1);

    // A hex without an own neighbour leaves both as they were, and has no active source: the stale one is ignored.
    vm.selection().selectTile({5, 5});
    EXPECT_EQ(vm.selection().selectedAttackSource(), (HexCoordinate{1, 0}));
    EXPECT_EQ(vm.selection().committedHXForAttack(), 1);
    EXPECT_EQ(vm.selection().activeAttackSourceForSelectedTarget(), std::nullopt);
    EXPECT_FALSE(vm.selection().isActiveAttackSource({1, 0}));

    // Clearing keeps the attack source and the status banner.
    vm.setStatusBanner("kept");
    // The banner was set after the last selectTile on purpose, since selecting would have wiped
    // it.
    vm.selection().clearSelection();
    EXPECT_EQ(vm.selection().selectedAttackSource(), (HexCoordinate{1, 0}));
    EXPECT_EQ(h.status(), "kept");
}

TEST(GameViewModelBoard, PeekingInspectsEvenATileThatCouldCommand) {
    BoardHarness h;
    // Selecting a tile of this strength would make it ready, so inspection here comes from peeking
    // and not from a lack of HX.
    h.own({0, 0}, local, 4);
    h.vm().selection().peekTile({0, 0});
    EXPECT_EQ(h.phase(), inspecting({0, 0}));
    EXPECT_EQ(h.vm().selection().selectedCoordinate(), (HexCoordinate{0, 0}));
}

TEST(GameViewModelBoard, MapQueries) {
    BoardHarness h;
    auto& vm = h.vm();
    h.own({0, 0}, local, 3);
    EXPECT_EQ(vm.distanceToOwnedRegion({3, 0}), 3);
    // Nothing is selected yet, and without a selection no hex counts as adjacent.
    EXPECT_FALSE(vm.selection().isAdjacentToSelected({1, 0}));
    vm.selection().selectTile({0, 0});
    EXPECT_TRUE(vm.selection().isAdjacentToSelected({1, 0}));
    EXPECT_FALSE(vm.selection().isAdjacentToSelected({2, 0}));
    EXPECT_FALSE(vm.selection().isActiveAttackSource({0, 0})) << "an own selection has no attack source";

    // A wild selection can be claimed from its neighbour; a rival's tile cannot.
    vm.selection().selectTile({1, 0});
    EXPECT_TRUE(vm.selection().canClaimSelectedTile());
    // The selected hex changes hands while it stays selected, so the answer has to come from the
    // tile as it is now.
    h.addRival("rival", {1, 0}, 1);
    EXPECT_FALSE(vm.selection().canClaimSelectedTile());

    // Placing: distances and adjacency from the candidate home base.
    vm.setIsPlacingHomeBase(true);
    vm.setCandidateHomeBaseHex({10, 0});
    EXPECT_EQ(vm.distanceToOwnedRegion({12, 0}), 2);
    // The selected hex is still (1, 0), ten steps from (11, 0). Only the candidate at (10, 0) can
    // make this true.
    EXPECT_TRUE(vm.selection().isAdjacentToSelected({11, 0}));

    // A player without tiles is 99 away from everything.
    vm.setIsPlacingHomeBase(false);
    // Home was the only tile the player still owned, so this leaves none to measure from.
    h.editTile({0, 0}, [](HexTile& tile) { tile.ownership = TileOwnership::wild(); });
    EXPECT_EQ(vm.distanceToOwnedRegion({1, 0}), 99);
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
