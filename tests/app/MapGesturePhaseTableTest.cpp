// What each gesture does in each phase of the gesture machine, on the offscreen map surface.

#include "MapGestureSupport.h"

#include <gtest/gtest.h>

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

using namespace map_gesture_test;

// phaseName indexes its list by these values, so both must keep the same order.
enum class Phase { idle, inspecting, commandReady, rangedTargeting, quickPour, mapPanning };
// Failure messages print a gesture as its position in this list, counted from 0.
enum class Gesture { clickHex, clickOwn2, clickEmpty, secondaryClickHex, pressCommandable, pressSource, pressRival,
                     dragFromSource, dragElsewhere };

// Puts a fresh fixture into the phase directly, without mouse input, so that nothing is recorded
// in calls before the gesture under test. The host's selection or targeting session is set along
// with the machine, because the two are separate state and would otherwise disagree.
void enter(Fixture& f, Phase phase) {
    auto& m = f.host.machine;
    switch (phase) {
    // A new machine is already idle, which is why each row needs its own fixture.
    case Phase::idle: break;
    case Phase::inspecting:
        f.host.selected = rival;
        m.enterInspecting(rival);
        break;
    case Phase::commandReady:
        f.host.selected = S;
        m.enterCommandReady(S);
        break;
    case Phase::rangedTargeting:
        // The session lists far and not rival, so a click on rival in this phase lands on a hex
        // outside the session.
        f.host.ranged = RangedTargetingSession{S, RangedAttackKind::mortar, 4, {far}};
        m.enterRangedTargeting(S);
        break;
    case Phase::quickPour: m.toggleQuickPour(true); break;
    // Only the phase changes here; the camera has not moved.
    case Phase::mapPanning: m.beginMapPan(); break;
    }
}

// Clicks include their own wait, whereas hold leaves the button down, so each press case must
// release at the same point to finish the gesture.
void perform(Fixture& f, Gesture gesture) {
    switch (gesture) {
    case Gesture::clickHex: f.click(f.centre[rival]); break;
    case Gesture::clickOwn2: f.click(f.centre[own2]); break;
    case Gesture::clickEmpty: f.click(f.empty); break;
    case Gesture::secondaryClickHex: f.click(f.centre[rival], Qt::RightButton); break;
    case Gesture::pressCommandable:
        f.hold(f.centre[own2]);
        f.release(f.centre[own2]);
        break;
    case Gesture::pressSource:
        f.hold(f.centre[S]);
        f.release(f.centre[S]);
        break;
    case Gesture::pressRival:
        f.hold(f.centre[rival]);
        f.release(f.centre[rival]);
        break;
    case Gesture::dragFromSource: f.drag(f.centre[S], f.centre[rival]); break;
    // Starts on own2, which is not the selected source in commandReady, and travels 150 pixels, so
    // it tests a drag that begins on an own hex without being a slingshot.
    case Gesture::dragElsewhere: f.drag(f.centre[own2], f.centre[own2] + QPointF(120, 90)); break;
    }
}

struct Row {
    Phase phase;
    Gesture gesture;
    // Compared in full and in order; an empty list means that the gesture must not reach the view
    // model at all.
    Calls calls;
};

const char* phaseName(Phase p) {
    static const char* names[] = {"idle", "inspecting", "commandReady", "rangedTargeting", "quickPour", "mapPanning"};
    return names[int(p)];
}

// What each gesture does in each phase: the recorded commands are exact, and a drag that is no slingshot pans
// the map.
TEST(MapGestures, EachGestureInEachPhaseCallsItsCommands) {
    // The same long press on own2 shows how much the phase matters: it selects from idle, peeks in
    // commandReady, pours once in quickPour and does nothing in rangedTargeting. A click on empty
    // ground during targeting must cancel the session before the map tap is handled, hence the
    // order of those two commands.
    const std::vector<Row> table{
        {Phase::idle, Gesture::clickHex, {"tap 0,1"}},
        {Phase::idle, Gesture::clickEmpty, {"mapTap"}},
        {Phase::idle, Gesture::secondaryClickHex, {"select 0,1"}},
        {Phase::idle, Gesture::pressCommandable, {"select 1,0"}},
        {Phase::idle, Gesture::pressRival, {"peek 0,1"}},
        {Phase::idle, Gesture::dragElsewhere, {}},
        {Phase::inspecting, Gesture::clickHex, {"tap 0,1"}},
        {Phase::inspecting, Gesture::pressCommandable, {"select 1,0"}},
        {Phase::inspecting, Gesture::pressRival, {"peek 0,1"}},
        {Phase::commandReady, Gesture::clickOwn2, {"tap 1,0"}},
        {Phase::commandReady, Gesture::clickEmpty, {"mapTap"}},
        {Phase::commandReady, Gesture::secondaryClickHex, {"select 0,1"}},
        {Phase::commandReady, Gesture::pressCommandable, {"peek 1,0"}},
        {Phase::commandReady, Gesture::pressSource, {"peek 0,0"}},
        {Phase::commandReady, Gesture::dragFromSource, {"execute 0,0>0,1"}},
        {Phase::commandReady, Gesture::dragElsewhere, {}},
        {Phase::rangedTargeting, Gesture::clickHex, {"tap 0,1"}},
        {Phase::rangedTargeting, Gesture::clickEmpty, {"cancelRanged", "mapTap"}},
        {Phase::rangedTargeting, Gesture::secondaryClickHex, {"select 0,1"}},
        {Phase::rangedTargeting, Gesture::pressCommandable, {}},
        {Phase::rangedTargeting, Gesture::dragFromSource, {}},
        {Phase::quickPour, Gesture::clickOwn2, {"tap 1,0"}},
        {Phase::quickPour, Gesture::clickEmpty, {"mapTap"}},
        {Phase::quickPour, Gesture::secondaryClickHex, {"select 0,1"}},
        {Phase::quickPour, Gesture::pressCommandable, {"pour 1,0"}},
        {Phase::quickPour, Gesture::pressRival, {}},
        {Phase::quickPour, Gesture::dragElsewhere, {}},
        {Phase::mapPanning, Gesture::clickHex, {"tap 0,1"}},
        {Phase::mapPanning, Gesture::clickEmpty, {"mapTap"}},
        {Phase::mapPanning, Gesture::pressCommandable, {"select 1,0"}},
        {Phase::mapPanning, Gesture::pressRival, {"peek 0,1"}},
    };
    for (const Row& row : table) {
        // A new window, host and machine for each row, so no phase, camera position or recorded
        // call carries over.
        Fixture f;
        enter(f, row.phase);
        // Copied after the phase is entered, so only movement caused by the gesture counts.
        const MapCamera camera = f.map->camera();
        perform(f, row.gesture);
        EXPECT_EQ(f.host.calls, row.calls) << phaseName(row.phase) << " gesture " << int(row.gesture);
        // A drag from the source is a slingshot in commandReady alone; in other phases it pans
        // like any other drag.
        const bool pans = row.gesture == Gesture::dragElsewhere ||
                          (row.gesture == Gesture::dragFromSource && row.phase != Phase::commandReady);
        // Checked both ways: clicks, long presses and the slingshot must leave the camera exactly
        // where it was.
        EXPECT_EQ(!(f.map->camera() == camera), pans) << phaseName(row.phase) << " gesture " << int(row.gesture);
        // Every gesture leaves the drag cleared and the map free to scroll.
        EXPECT_FALSE(f.host.dragSource) << phaseName(row.phase) << " gesture " << int(row.gesture);
        // A slingshot that left scrolling off would block the next pan.
        EXPECT_TRUE(f.map->isScrollEnabled()) << phaseName(row.phase) << " gesture " << int(row.gesture);
    }
}

} // namespace TESSAVO_FILE_LOCAL
