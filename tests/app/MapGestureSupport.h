/*
 * Simulates mouse gestures on a real map surface and records what they ask of the view model.
 * Fixture shows a window, places six hexagons at fixed pixels and attaches the coordinator; the
 * painted frame hands the hexagons over as hit shapes, so a frame must be drawn before input can
 * land on one. Mouse events then pass through surface and coordinator to GestureHost, which logs
 * commands in calls and moves the phase machine they share. Time passes only on a manual clock, so
 * long presses need no real waiting.
 */
#pragma once

// An offscreen map surface over a fixed board of hexagons at known points, its gesture machine and coordinator
// driven by QTest mouse input, and a host that records the view model's commands.

#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickWindow>
#include <QTest>

#include <map>

#include "Engine/GameWorldEngine.h"
#include "Platform/Scheduler.h"
#include "Platform/SystemSleepMonitor.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/EngineWorldReads.h"
#include "ViewModels/MapAnimationSeam.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "Views/Map/HexBoardHitTest.h"
#include "Views/Map/HexMapCoordinator.h"
#include "Views/Map/MapSurface.h"

namespace tessavo::map_gesture_test {

using Calls = std::vector<std::string>;

// Gives the form used in the recorded calls, for example "0,1" for q 0 and r 1.
inline std::string name(const HexCoordinate& c) { return std::to_string(c.q) + "," + std::to_string(c.r); }

inline std::vector<HexPoint2D> hexagon(const QPointF& centre, double radius) {
    std::vector<HexPoint2D> points;
    for (int i = 0; i < 6; ++i) {
        // Corners lie at -30, 30, 90 degrees and so on, which puts a point at the top and bottom.
        // With radius 40 the shape is about 69.3 pixels wide and 80 high, so neighbours 70 pixels
        // apart do not overlap.
        const double a = M_PI / 180 * (60 * i - 30);
        points.push_back({centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a)});
    }
    // The hull puts the corners into the form and order that the polygon code itself produces.
    return HexPolygon2D::convexHull(points);
}

// Stands in for the animation engine with fixed answers and empty actions, so animations neither
// take part in a gesture nor keep a test busy.
struct QuietAnimation final : MapAnimationSeam {
    bool isLifecycleSuspended() const override { return true; }
    void setLifecycleSuspended(bool) override {}
    void setStrideWalking(bool) override {}
    void setLocalPlayerID(const std::string&) override {}
    // Claims that a callback is set although setOnFrameTick discards what it is given, so no frame
    // tick ever comes from here.
    bool hasFrameTickCallback() const override { return true; }
    void setOnFrameTick(std::function<void()>) override {}
    void startAmbientLoop() override {}
    void startActiveLoopIfNeeded() override {}
    void pauseActiveLoop() override {}
    void pauseAmbientLoop() override {}
    bool hasActiveTweens() const override { return false; }
    void resetBaseline(const TileStore::Map&) override {}
    void syncBoardState(const TileStore::Map&) override {}
    void setCommandHoverCoordinate(const std::optional<HexCoordinate>&) override {}
    void triggerStructureBuild(const HexCoordinate&) override {}
    void triggerFloatingYield(const HexCoordinate&, const std::string&, const std::string&) override {}
    void triggerAttack(const HexCoordinate&, const HexCoordinate&, bool) override {}
    bool wasRecentlyAnimated(const HexCoordinate&) const override { return false; }
    bool hasProjectileTargeting(const HexCoordinate&) const override { return false; }
};

// The view model as the gestures use it: every command is recorded; selecting and peeking move the phase as
// the game does.
struct GestureHost final : MapCoordinatorHost {
    GameWorldEngine world{false};
    // Holds on to world, which therefore has to be declared before it.
    EngineWorldReads reads{world};
    HexInteractionStateMachine machine;
    QuietAnimation animation;
    Calls calls;
    // Plain fields that tests may set or read directly; the coordinator sees them through the
    // getters and setters below.
    std::optional<HexCoordinate> selected, dragSource, dragTarget;
    QPointF dragPoint;
    std::optional<RangedTargetingSession> ranged;
    // Empty unless a test fills it, in which case a drag can also be executed on a hex that is not
    // adjacent.
    std::map<HexCoordinate, DirectRangedSpec> rangedSpecs;
    bool placing = false;
    // The number of pours that succeed before pourOneHX starts to return false.
    int pourBudget = 100;
    int haptics = 0;
    int strideUnlocks = 0;

    HexTile tileAt(const HexCoordinate& c) override { return world.tile(c); }
    // An own tile needs at least 2 HX to give commands: S with 5 and own2 with 3 qualify, weak
    // with 1 does not. The local ID is wrapped in an optional so that a tile without an owner
    // simply compares unequal.
    bool commandable(const HexCoordinate& c) {
        const HexTile t = world.tile(c);
        return t.ownership.ownerID() == std::optional<std::string>(GameWorldEngine::localPlayerID) && t.hx >= 2;
    }

    // The callback is dropped, so changes to the host's fields are not announced; a test that
    // needs a new frame has to draw it.
    void observePublishedChanges(std::function<void()>) override {}
    LocationCoordinate2D anchorCoordinate() const override { return {47.37, 8.54}; }
    // This and the other triggers never change value, so the host never asks for a camera move and
    // any movement comes from the gesture.
    std::int64_t cameraRecenterTrigger() const override { return 0; }
    LocationCoordinate2D cameraTargetCoordinate() const override { return {47.37, 8.54}; }
    std::int64_t cameraResetNorthTrigger() const override { return 0; }
    std::int64_t cameraPitchToggleTrigger() const override { return 0; }
    double preferredCameraPitch() const override { return 0; }
    bool cameraPreserveZoomOnRecenter() const override { return false; }
    void setCameraPreserveZoomOnRecenter(bool) override {}
    MapAppearance mapAppearance() const override { return MapAppearance::inherited; }
    double cameraHUDHeading() const override { return 0; }
    void setCameraHUDHeading(double) override {}
    bool cameraHUDIs3DPitched() const override { return false; }
    void setCameraHUDIs3DPitched(bool) override {}
    void unlockStrideCamera() override { ++strideUnlocks; }
    std::optional<HexCoordinate> selectedCoordinate() const override { return selected; }
    // Derived from the session rather than stored, so source and session cannot disagree.
    std::optional<HexCoordinate> activeRangedTargetingSource() const override {
        return ranged ? std::optional(ranged->source) : std::nullopt;
    }
    std::optional<HexCoordinate> activeDragSourceHex() const override { return dragSource; }
    bool isPlacingHomeBase() const override { return placing; }
    std::int64_t stateVersion() const override { return 0; }
    bool isLocalPlayerStrideWalking() const override { return false; }
    HexCoordinate localHomeBaseCoordinate() const override { return {0, 0}; }
    const TileStore::Map& boardTiles() const override { return world.tiles(); }
    std::optional<CombatResolution> lastCombatResolution() const override { return std::nullopt; }
    std::vector<HexTile> visibleTiles() const override { return {}; }
    bool showsResourceIconsOnMap() const override { return false; }
    HexCoordinate candidateHomeBaseHex() const override { return {0, 0}; }
    std::optional<HexCoordinate> selectedAttackSource() const override { return std::nullopt; }
    std::optional<HexCoordinate> activeDragTargetHex() const override { return dragTarget; }
    std::string localFactionColorHex() const override { return "#3B82F6"; }
    std::string localAvatarColorHex() const override { return "#F59E0B"; }
    std::optional<StrideSession> localActiveStride() const override { return std::nullopt; }
    std::int64_t localReserveHX() const override { return 5; }
    std::optional<RangedTargetingSession> activeRangedTargeting() const override { return ranged; }
    std::optional<HexCoordinate> activeAttackSourceForSelectedTarget() const override { return std::nullopt; }
    std::optional<DirectRangedSpec> directRangedSpec(const HexCoordinate& c) const override {
        const auto found = rangedSpecs.find(c);
        return found == rangedSpecs.end() ? std::nullopt : std::optional(found->second);
    }
    WorldReads& worldReads() override { return reads; }
    HexInteractionStateMachine& interactionStateMachine() override { return machine; }
    MapAnimationSeam& animationEngine() override { return animation; }
    StrideLocationManager* locationManager() override { return nullptr; }

    QPointF activeDragCurrentPoint() const override { return dragPoint; }
    // The log entry comes first, so a tap is recorded whatever the phase. An open targeting
    // session is ended directly rather than through cancelRangedTargeting, which is why a tap on a
    // hex logs no "cancelRanged".
    void handleHexTap(const HexCoordinate& c) override {
        calls.push_back("tap " + name(c));
        if (ranged) {
            ranged.reset();
            machine.syncRangedTargeting(std::nullopt, false);
        }
        // During quick pour a tap changes neither the selection nor the phase.
        if (machine.isQuickPourActive()) return;
        selected = c;
        // Tapping own2 with its 3 HX leads to commandReady, tapping weak or a rival's tile to
        // inspecting.
        commandable(c) ? machine.enterCommandReady(c) : machine.enterInspecting(c);
    }
    void handleMapTap(const LocationCoordinate2D&) override { calls.push_back("mapTap"); }
    void selectTile(const HexCoordinate& c) override {
        calls.push_back("select " + name(c));
        selected = c;
        commandable(c) ? machine.enterCommandReady(c) : machine.enterInspecting(c);
    }
    void peekTile(const HexCoordinate& c) override {
        calls.push_back("peek " + name(c));
        selected = c;
        // Unlike selecting, peeking leads to inspecting even when the tile could give commands.
        machine.enterInspecting(c);
    }
    bool canExecuteDragAction(const HexCoordinate& from, const HexCoordinate& to) override {
        // Looks the source up with count first, because operator[] would insert an empty spec for
        // a hex that has none.
        return from.distance(to) == 1 || (rangedSpecs.count(from) && rangedSpecs[from].validTargets.count(to));
    }
    void executeDragAction(const HexCoordinate& from, const HexCoordinate& to) override {
        calls.push_back("execute " + name(from) + ">" + name(to));
        // Only the phase moves on; the tiles keep their owners and HX, so later gestures meet the
        // same board.
        machine.enterInspecting(to);
    }
    bool pourOneHX(const HexCoordinate& into) override {
        calls.push_back("pour " + name(into));
        // The old value is compared before the decrement: a budget of 1 allows one pour and
        // refuses the next. Refused pours are logged too.
        return pourBudget-- > 0;
    }
    void resetPourStepIndex() override {}
    void cancelRangedTargeting() override {
        calls.push_back("cancelRanged");
        ranged.reset();
        // The machine is told as well, since clearing the session alone would leave it in the
        // targeting phase.
        machine.syncRangedTargeting(std::nullopt, false);
    }
    void setActiveDragSourceHex(const std::optional<HexCoordinate>& c) override { dragSource = c; }
    void setActiveDragTargetHex(const std::optional<HexCoordinate>& c) override { dragTarget = c; }
    void setActiveDragCurrentPoint(const QPointF& p) override { dragPoint = p; }
    void playGenericHaptic() override { ++haptics; }

    void put(const HexCoordinate& c, const std::optional<std::string>& owner, std::int64_t hx) {
        // Starts from a generated wild tile so that the remaining fields have valid values; only
        // owner and HX matter to the gestures. No owner gives a wild tile.
        HexTile tile = HexTile::generateWildTile(c);
        tile.ownership = owner ? TileOwnership::owned(*owner) : TileOwnership::wild();
        tile.hx = hx;
        world.setTile(tile);
    }
};

// Hexagons of radius 40 at fixed points; the frame hands them back as its hit shapes.
struct FixedBoard final : MapBoardPainter {
    std::vector<ProjectedHexHitShape> shapes;
    void add(const HexCoordinate& c, const QPointF& centre, bool own) {
        // The shape's anchor point is 6 pixels above the centre, while the outline stays centred
        // on the given point.
        shapes.push_back({c, centre - QPointF(0, 6), own, hexagon(centre, 40)});
    }
    void prepare(bool) override {}
    // Paints nothing and ignores the projector, so the hexagons keep their pixel positions even
    // after the map has been panned or zoomed.
    MapBoardFrame paint(QPainter&, const QRectF&, const MapProjector&) override {
        MapBoardFrame frame;
        frame.hitShapes = shapes;
        return frame;
    }
};

inline const HexCoordinate S{0, 0};        // own, 5 HX: the command source
inline const HexCoordinate own2{1, 0};     // own, 3 HX
inline const HexCoordinate weak{-1, 0};    // own, 1 HX
inline const HexCoordinate rival{0, 1};    // a rival's, next to S
inline const HexCoordinate far{3, 0};      // a rival's, three away
inline const HexCoordinate top{0, -5};     // own, drawn near the top edge
// The ID as a std::string, for comparing with tile owners and passing to put.
inline const std::string local = GameWorldEngine::localPlayerID;

// Rounds to whole pixels, as QTest takes integer positions: (504.375, 407.5) becomes (504, 408).
QPoint at(const QPointF& p) { return p.toPoint(); }

// Members are destroyed in reverse order, so the coordinator goes before the board and host it
// refers to, and the window goes last.
struct Fixture {
    QQuickWindow window;
    // Owned by the window's content item through Qt's parent relation, so it is not deleted here.
    MapSurface* map = nullptr;
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    GestureHost host;
    FixedBoard board;
    std::unique_ptr<HexMapCoordinator> coordinator;
    std::map<HexCoordinate, QPointF> centre;
    // Well away from each hexagon; the nearest one, weak, is centred at (430, 400).
    const QPointF empty{150, 560};

    Fixture() {
        // The player is registered before any tile is given to "rival", so that the owner exists
        // in the world.
        host.world.registerPlayer([] {
            PlayerState p;
            p.id = "rival";
            p.displayName = "rival";
            return p;
        }());
        host.put(S, local, 5);
        host.put(own2, local, 3);
        host.put(weak, local, 1);
        host.put(rival, std::string("rival"), 4);
        host.put(far, std::string("rival"), 4);
        host.put(top, local, 3);
        // One step in q is 70 pixels to the right, one step in r is 35 right and 60 down: rival at
        // {0, 1} sits at (500 + 35, 400 + 60). top leaves this grid on purpose of position:
        // centred at y 40 with radius 40, it touches the upper edge.
        centre = {{S, {500, 400}}, {own2, {570, 400}}, {weak, {430, 400}}, {rival, {535, 460}},
                  {far, {710, 400}}, {top, {500, 40}}};
        for (const auto& [c, p] : centre) board.add(c, p, host.world.tile(c).ownership.ownerID() == local);

        window.resize(1000, 800);
        map = new MapSurface(window.contentItem());
        map->setTileLayer(nullptr);
        // Surface, window and drawn image share one size, so a point means the same pixel in all
        // of them.
        map->setSize(QSizeF(1000, 800));
        // Set before the coordinator is attached, so timing on the surface follows the test clock
        // from the start.
        map->setScheduler(clock);
        window.show();
        coordinator = std::make_unique<HexMapCoordinator>(host, std::make_shared<SystemSleepMonitor>());
        coordinator->attach(map, &board);
        // The first frame delivers the hit shapes; until then a click on a hexagon's position
        // would find nothing.
        drawFrame();
        QCoreApplication::processEvents();
        // Discards whatever was recorded during setup, so that tests can compare calls exactly.
        host.calls.clear();
    }

    void drawFrame() {
        QImage image(1000, 800, QImage::Format_ARGB32_Premultiplied);
        map->renderFrame(image);
    }

    // Buttons, moves and waits, with time passing on the test clock.
    void press(const QPointF& p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(&window, button, {}, at(p));
    }
    void moveTo(const QPointF& p) { QTest::mouseMove(&window, at(p)); }
    void release(const QPointF& p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(&window, button, {}, at(p));
    }
    void wait(double seconds) { clock->advance(seconds); }
    void click(const QPointF& p, Qt::MouseButton button = Qt::LeftButton) {
        press(p, button);
        release(p, button);
        // Moves the test clock on after the release, so work that the click scheduled for the next
        // half second has run before the test checks anything.
        wait(0.5);
    }
    // Leaves the button down, so the caller has to release it or carry on with a drag.
    void hold(const QPointF& p) {
        press(p);
        wait(0.36);
    }
    // A primary drag in small steps.
    void drag(const QPointF& from, const QPointF& to, bool releaseAtEnd = true) {
        press(from);
        // Eight equal steps, the last one exactly at the end point. The test clock stands still
        // meanwhile, so a drag cannot turn into a long press halfway.
        for (int i = 1; i <= 8; ++i) moveTo(from + (to - from) * (i / 8.0));
        // Passing false keeps the button down, which lets a test look at the state in the middle
        // of a drag.
        if (releaseAtEnd) release(to);
    }

    HexGesturePhase::Kind phase() const { return host.machine.phase().kind(); }
};
} // namespace tessavo::map_gesture_test
