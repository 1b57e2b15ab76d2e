// The map's gestures end to end: QTest mouse input on an offscreen map surface, through the gesture machine and
// the coordinator, into the view model's commands. The board is a fixed set of hexagons at known points.

#include "MapGestureSupport.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

using namespace map_gesture_test;

TEST(MapGestures, HitTestPrefersTheNearestHullThenOwnHexesWithinFivePoints) {
    std::vector<ProjectedHexHitShape> shapes{{{0, 0}, {}, true, hexagon({100, 100}, 40)},
                                             {{1, 0}, {}, false, hexagon({130, 100}, 40)},
                                             {{5, 5}, {}, false, hexagon({400, 100}, 40)}};
    EXPECT_EQ(HexBoardHitTest::hitTest({115, 100}, shapes), (HexCoordinate{1, 0}));  // drawn later wins
    EXPECT_EQ(HexBoardHitTest::hitTest({95, 100}, shapes), (HexCoordinate{0, 0}));
    // The own hexagon's left edge lies at x = 100 − 40·cos 30°.
    const double leftEdge = 100 - 40 * std::cos(M_PI / 6);
    EXPECT_EQ(HexBoardHitTest::hitTest({leftEdge - 4, 100}, shapes), (HexCoordinate{0, 0}));
    EXPECT_EQ(HexBoardHitTest::hitTest({leftEdge - 5, 100}, shapes), (HexCoordinate{0, 0}));
    EXPECT_EQ(HexBoardHitTest::hitTest({leftEdge - 5.5, 100}, shapes), std::nullopt);
    const double rivalLeft = 400 - 40 * std::cos(M_PI / 6);
    EXPECT_EQ(HexBoardHitTest::hitTest({rivalLeft - 4, 100}, shapes), std::nullopt);
    EXPECT_EQ(HexBoardHitTest::hitTest({100, 100}, {}), std::nullopt);
}

TEST(MapGestures, AClickRightAfterAPressOrSlingshotEndedBelongsToIt) {
    Fixture f;
    f.hold(f.centre[rival]);
    f.release(f.centre[rival]);  // the press ends; its own click is swallowed
    EXPECT_EQ(f.host.calls, (Calls{"peek 0,1"}));
    f.wait(0.1);
    f.press(f.centre[rival]);
    f.release(f.centre[rival]);
    EXPECT_EQ(f.host.calls, (Calls{"peek 0,1"}));  // 0.1 s after: still ignored
    f.wait(0.5);

    f.host.calls.clear();
    f.host.selected = S;
    f.host.machine.enterCommandReady(S);
    f.drag(f.centre[S], f.centre[S] + QPointF(0, -200));  // released over nothing: no command
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::commandReady);
    f.wait(0.13);
    f.press(f.centre[rival]);
    f.release(f.centre[rival]);
    EXPECT_EQ(f.host.calls, (Calls{"tap 0,1"}));  // 0.13 s after: a tap
}

TEST(MapGestures, TheSlingshotTargetsNeighboursAndRangedTargetsAndBuzzesOncePerTarget) {
    Fixture f;
    f.host.rangedSpecs[S] = {RangedAttackKind::mortar, {far}};
    f.host.machine.enterCommandReady(S);
    f.press(f.centre[S]);
    f.moveTo(f.centre[S] + QPointF(4, 0));
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::slingshotDrag);
    EXPECT_FALSE(f.map->isScrollEnabled());
    EXPECT_EQ(f.host.dragTarget, std::nullopt);  // over the source itself
    const int began = f.host.haptics;
    f.moveTo(f.centre[own2]);
    EXPECT_EQ(f.host.dragTarget, own2);
    f.moveTo(f.centre[own2] + QPointF(5, 5));
    EXPECT_EQ(f.host.haptics, began + 1);  // still the same neighbour: no second buzz
    f.moveTo(f.centre[far]);
    EXPECT_EQ(f.host.dragTarget, far);  // three away, but the source's mortar reaches it
    EXPECT_EQ(f.host.machine.phase().target(), far);
    f.release(f.centre[far]);
    EXPECT_EQ(f.host.calls, (Calls{"execute 0,0>3,0"}));
    EXPECT_EQ(f.host.dragSource, std::nullopt);
    EXPECT_EQ(f.host.dragTarget, std::nullopt);
    EXPECT_TRUE(f.map->isScrollEnabled());
}

TEST(MapGestures, EscapeOrFocusLossCancelsADragWithoutExecutingIt) {
    for (const bool escape : {true, false}) {
        Fixture f;
        f.host.machine.enterCommandReady(S);
        f.drag(f.centre[S], f.centre[rival], false);
        ASSERT_EQ(f.host.dragTarget, rival);
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(f.map, &key);
        } else {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(f.map, &out);
        }
        f.release(f.centre[rival]);
        EXPECT_EQ(f.host.calls, Calls{}) << escape;
        EXPECT_EQ(f.phase(), HexGesturePhase::Kind::commandReady) << escape;
        EXPECT_EQ(f.host.dragSource, std::nullopt) << escape;
        EXPECT_TRUE(f.map->isScrollEnabled()) << escape;
    }
}

TEST(MapGestures, APressThatMovesTooFarBeforeItsTimeIsNoPress) {
    Fixture f;
    f.press(f.centre[own2]);
    f.moveTo(f.centre[own2] + QPointF(17, 0));
    f.wait(0.4);
    f.release(f.centre[own2] + QPointF(17, 0));
    EXPECT_EQ(f.host.calls, (Calls{}));  // a short map pan, nothing else

    f.host.calls.clear();
    f.press(f.centre[own2]);
    f.moveTo(f.centre[own2] + QPointF(15, 0));
    f.wait(0.36);
    EXPECT_EQ(f.host.calls.back(), "select 1,0");  // within 16 points it is a press
    f.release(f.centre[own2] + QPointF(15, 0));
}

TEST(MapGestures, PressingAnOwnTileSelectsItAndDraggingOffItBecomesASlingshot) {
    Fixture f;
    f.hold(f.centre[weak]);
    f.release(f.centre[weak]);
    EXPECT_EQ(f.host.calls, (Calls{"peek -1,0"}));  // 1 HX: only a peek

    f.wait(0.5);
    f.host.calls.clear();
    f.hold(f.centre[own2]);
    EXPECT_EQ(f.host.calls, (Calls{"select 1,0"}));
    f.moveTo(f.centre[own2] + QPointF(10, 0));
    EXPECT_NE(f.phase(), HexGesturePhase::Kind::slingshotDrag);  // still over its origin
    f.moveTo(f.centre[S]);
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::slingshotDrag);
    EXPECT_EQ(f.host.dragSource, own2);
    EXPECT_EQ(f.host.dragTarget, S);
    EXPECT_FALSE(f.map->isScrollEnabled());
    f.release(f.centre[S]);
    EXPECT_EQ(f.host.calls, (Calls{"select 1,0", "execute 1,0>0,0"}));
    EXPECT_TRUE(f.map->isScrollEnabled());
}

// The selected source held for half a second and then dragged is the slingshot a quick drag would have been;
// held and let go where it began, it is only peeked at.
TEST(MapGestures, HoldingTheSelectedSourceThenDraggingIsStillTheSlingshot) {
    Fixture f;
    f.host.selected = S;
    f.host.machine.enterCommandReady(S);
    const MapCamera camera = f.map->camera();
    f.press(f.centre[S]);
    f.wait(0.6);
    EXPECT_EQ(f.host.calls, Calls{});  // the source stays selected and armed
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::commandReady);
    for (int i = 1; i <= 8; ++i) f.moveTo(f.centre[S] + (f.centre[rival] - f.centre[S]) * (i / 8.0));
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::slingshotDrag);
    EXPECT_EQ(f.host.dragSource, S);
    EXPECT_EQ(f.host.dragTarget, rival);
    EXPECT_FALSE(f.map->isScrollEnabled());
    f.release(f.centre[rival]);
    EXPECT_EQ(f.host.calls, (Calls{"execute 0,0>0,1"}));
    EXPECT_EQ(f.map->camera(), camera);
    EXPECT_EQ(f.host.dragSource, std::nullopt);
    EXPECT_TRUE(f.map->isScrollEnabled());

    f.wait(0.5);
    f.host.calls.clear();
    f.host.selected = S;
    f.host.machine.enterCommandReady(S);
    f.hold(f.centre[S]);
    f.moveTo(f.centre[S] + QPointF(6, 0));  // still over the source
    f.release(f.centre[S] + QPointF(6, 0));
    EXPECT_EQ(f.host.calls, (Calls{"peek 0,0"}));
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::inspecting);
    EXPECT_TRUE(f.map->isScrollEnabled());
}

// A drag that a press on a hex it can take as a slingshot origin turns into the slingshot never moves the map
// first; once the pointer has left the press's reach before its time, the drag pans as any other.
TEST(MapGestures, TheMapWaitsForThePressOnASlingshotOrigin) {
    Fixture f;
    const MapCamera camera = f.map->camera();
    f.press(f.centre[own2]);
    for (const double dx : {4.0, 8.0, 12.0}) {
        f.wait(0.1);
        f.moveTo(f.centre[own2] + QPointF(dx, 0));
    }
    EXPECT_EQ(f.map->camera(), camera);
    f.wait(0.1);  // the press takes the hex
    EXPECT_EQ(f.host.calls, (Calls{"select 1,0"}));
    for (int i = 1; i <= 8; ++i) f.moveTo(f.centre[own2] + (f.centre[S] - f.centre[own2]) * (i / 8.0));
    EXPECT_EQ(f.host.dragTarget, S);
    f.release(f.centre[S]);
    EXPECT_EQ(f.host.calls, (Calls{"select 1,0", "execute 1,0>0,0"}));
    EXPECT_EQ(f.map->camera(), camera);

    // Moved out of the press's reach at once: the map follows from there, without a jump.
    f.wait(0.5);
    f.host.calls.clear();
    f.press(f.centre[own2]);
    f.moveTo(f.centre[own2] + QPointF(10, 0));
    EXPECT_EQ(f.map->camera(), camera);
    f.moveTo(f.centre[own2] + QPointF(20, 0));
    const auto grabbed = f.map->coordinateFor(f.centre[own2] + QPointF(20, 0));
    f.moveTo(f.centre[own2] + QPointF(60, 0));
    ASSERT_TRUE(grabbed);
    EXPECT_NEAR(f.map->pointFor(*grabbed).x(), f.centre[own2].x() + 60, 0.5);
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::mapPanning);
    f.release(f.centre[own2] + QPointF(60, 0));
    EXPECT_EQ(f.host.calls, Calls{});

    // A press on a hex it would only peek at does not hold the map.
    f.wait(0.5);
    const MapCamera before = f.map->camera();
    f.press(f.centre[rival]);
    f.moveTo(f.centre[rival] + QPointF(8, 0));
    EXPECT_FALSE(f.map->camera() == before);
    f.release(f.centre[rival] + QPointF(8, 0));
}

TEST(MapGestures, HoldToPourPoursAtOnceThenEverySixteenHundredthsUntilThePointerLeaves) {
    Fixture f;
    f.host.machine.toggleQuickPour(true);
    f.hold(f.centre[own2]);
    EXPECT_EQ(f.host.calls, (Calls{"pour 1,0"}));
    f.wait(0.16);
    f.wait(0.16);
    EXPECT_EQ(f.host.calls.size(), 3u);
    f.moveTo(f.centre[S]);  // onto another hex: the loop stops
    EXPECT_FALSE(f.coordinator->holdPourTargetHex());
    f.wait(0.5);
    EXPECT_EQ(f.host.calls.size(), 3u);
    f.release(f.centre[S]);

    // A pour that fails ends the loop.
    f.wait(0.5);
    f.host.calls.clear();
    f.host.pourBudget = 1;
    f.hold(f.centre[own2]);
    f.wait(0.16);
    f.wait(0.16);
    EXPECT_EQ(f.host.calls, (Calls{"pour 1,0", "pour 1,0"}));
    f.release(f.centre[own2]);
}

TEST(MapGestures, AMapPanRestoresThePhaseItInterruptedAndWaitsForAPressOrigin) {
    Fixture f;
    f.host.machine.enterCommandReady(S);
    f.press(f.centre[own2]);
    f.moveTo(f.centre[own2] + QPointF(40, 40));
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::mapPanning);
    f.release(f.centre[own2] + QPointF(40, 40));
    EXPECT_EQ(f.phase(), HexGesturePhase::Kind::commandReady);

    f.host.machine.enterInspecting(rival);
    f.hold(f.centre[own2]);  // selects and remembers its origin
    f.moveTo(f.centre[own2] + QPointF(4, 4));
    EXPECT_NE(f.phase(), HexGesturePhase::Kind::mapPanning);
    f.release(f.centre[own2] + QPointF(4, 4));
}

TEST(MapGestures, TappingASelectedHexNearTheTopGlidesTheMapDown) {
    Fixture f;
    const QPointF before = f.map->pointFor(f.map->camera().centerCoordinate);
    f.press(f.centre[top]);
    f.release(f.centre[top]);  // the camera it glides to, seen from where it starts
    // Its top centre lies at y 34: the map centre moves 78 points up so that the hex comes to y 112.
    const QPointF now = f.map->pointFor(f.map->camera().centerCoordinate);
    EXPECT_NEAR(now.x() - before.x(), 0, 0.5);
    EXPECT_NEAR(now.y() - before.y(), 34 - 112, 0.5);

    Fixture g;
    const auto camera = g.map->camera();
    g.click(g.centre[own2]);  // inside the safe rectangle: no glide
    EXPECT_EQ(g.map->camera(), camera);
}

TEST(MapGestures, BeforeTheFirstFrameEveryClickIsAnEmptyMapTap) {
    Fixture f;
    f.board.shapes.clear();
    f.drawFrame();
    f.click(f.centre[S]);
    f.hold(f.centre[S]);
    f.release(f.centre[S]);
    EXPECT_EQ(f.host.calls, (Calls{"mapTap"}));
}
} // namespace TESSAVO_FILE_LOCAL
