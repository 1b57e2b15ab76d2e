// The map's gestures end to end: QTest mouse input on an offscreen map surface, through the gesture machine and
// the coordinator, into the view model's commands. The board is a fixed set of hexagons at known points.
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

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

using Calls = std::vector<std::string>;

std::string name(const HexCoordinate& c) { return std::to_string(c.q) + "," + std::to_string(c.r); }

std::vector<HexPoint2D> hexagon(const QPointF& centre, double radius) {
    std::vector<HexPoint2D> points;
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 180 * (60 * i - 30);
        points.push_back({centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a)});
    }
    return HexPolygon2D::convexHull(points);
}

struct QuietAnimation final : MapAnimationSeam {
    bool isLifecycleSuspended() const override { return true; }
    void setLifecycleSuspended(bool) override {}
    void setStrideWalking(bool) override {}
    void setLocalPlayerID(const std::string&) override {}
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
    EngineWorldReads reads{world};
    HexInteractionStateMachine machine;
    QuietAnimation animation;
    Calls calls;
    std::optional<HexCoordinate> selected, dragSource, dragTarget;
    QPointF dragPoint;
    std::optional<RangedTargetingSession> ranged;
    std::map<HexCoordinate, DirectRangedSpec> rangedSpecs;
    bool placing = false;
    int pourBudget = 100;
    int haptics = 0;
    int strideUnlocks = 0;

    HexTile tileAt(const HexCoordinate& c) override { return world.tile(c); }
    bool commandable(const HexCoordinate& c) {
        const HexTile t = world.tile(c);
        return t.ownership.ownerID() == std::optional<std::string>(GameWorldEngine::localPlayerID) && t.hx >= 2;
    }

    void observePublishedChanges(std::function<void()>) override {}
    LocationCoordinate2D anchorCoordinate() const override { return {47.37, 8.54}; }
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
    void handleHexTap(const HexCoordinate& c) override {
        calls.push_back("tap " + name(c));
        if (ranged) {
            ranged.reset();
            machine.syncRangedTargeting(std::nullopt, false);
        }
        if (machine.isQuickPourActive()) return;
        selected = c;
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
        machine.enterInspecting(c);
    }
    bool canExecuteDragAction(const HexCoordinate& from, const HexCoordinate& to) override {
        return from.distance(to) == 1 || (rangedSpecs.count(from) && rangedSpecs[from].validTargets.count(to));
    }
    void executeDragAction(const HexCoordinate& from, const HexCoordinate& to) override {
        calls.push_back("execute " + name(from) + ">" + name(to));
        machine.enterInspecting(to);
    }
    bool pourOneHX(const HexCoordinate& into) override {
        calls.push_back("pour " + name(into));
        return pourBudget-- > 0;
    }
    void resetPourStepIndex() override {}
    void cancelRangedTargeting() override {
        calls.push_back("cancelRanged");
        ranged.reset();
        machine.syncRangedTargeting(std::nullopt, false);
    }
    void setActiveDragSourceHex(const std::optional<HexCoordinate>& c) override { dragSource = c; }
    void setActiveDragTargetHex(const std::optional<HexCoordinate>& c) override { dragTarget = c; }
    void setActiveDragCurrentPoint(const QPointF& p) override { dragPoint = p; }
    void playGenericHaptic() override { ++haptics; }

    void put(const HexCoordinate& c, const std::optional<std::string>& owner, std::int64_t hx) {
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
        shapes.push_back({c, centre - QPointF(0, 6), own, hexagon(centre, 40)});
    }
    void prepare(bool) override {}
    MapBoardFrame paint(QPainter&, const QRectF&, const MapProjector&) override {
        MapBoardFrame frame;
        frame.hitShapes = shapes;
        return frame;
    }
};

const HexCoordinate S{0, 0};        // own, 5 HX: the command source
const HexCoordinate own2{1, 0};     // own, 3 HX
const HexCoordinate weak{-1, 0};    // own, 1 HX
const HexCoordinate rival{0, 1};    // a rival's, next to S
const HexCoordinate far{3, 0};      // a rival's, three away
const HexCoordinate top{0, -5};     // own, drawn near the top edge
const std::string local = GameWorldEngine::localPlayerID;

QPoint at(const QPointF& p) { return p.toPoint(); }

struct Fixture {
    QQuickWindow window;
    MapSurface* map = nullptr;
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    GestureHost host;
    FixedBoard board;
    std::unique_ptr<HexMapCoordinator> coordinator;
    std::map<HexCoordinate, QPointF> centre;
    const QPointF empty{150, 560};

    Fixture() {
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
        centre = {{S, {500, 400}}, {own2, {570, 400}}, {weak, {430, 400}}, {rival, {535, 460}},
                  {far, {710, 400}}, {top, {500, 40}}};
        for (const auto& [c, p] : centre) board.add(c, p, host.world.tile(c).ownership.ownerID() == local);

        window.resize(1000, 800);
        map = new MapSurface(window.contentItem());
        map->setTileLayer(nullptr);
        map->setSize(QSizeF(1000, 800));
        map->setScheduler(clock);
        window.show();
        coordinator = std::make_unique<HexMapCoordinator>(host, std::make_shared<SystemSleepMonitor>());
        coordinator->attach(map, &board);
        drawFrame();
        QCoreApplication::processEvents();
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
        wait(0.5);
    }
    void hold(const QPointF& p) {
        press(p);
        wait(0.36);
    }
    // A primary drag in small steps.
    void drag(const QPointF& from, const QPointF& to, bool releaseAtEnd = true) {
        press(from);
        for (int i = 1; i <= 8; ++i) moveTo(from + (to - from) * (i / 8.0));
        if (releaseAtEnd) release(to);
    }

    HexGesturePhase::Kind phase() const { return host.machine.phase().kind(); }
};

enum class Phase { idle, inspecting, commandReady, rangedTargeting, quickPour, mapPanning };
enum class Gesture { clickHex, clickOwn2, clickEmpty, secondaryClickHex, pressCommandable, pressSource, pressRival,
                     dragFromSource, dragElsewhere };

void enter(Fixture& f, Phase phase) {
    auto& m = f.host.machine;
    switch (phase) {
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
        f.host.ranged = RangedTargetingSession{S, RangedAttackKind::mortar, 4, {far}};
        m.enterRangedTargeting(S);
        break;
    case Phase::quickPour: m.toggleQuickPour(true); break;
    case Phase::mapPanning: m.beginMapPan(); break;
    }
}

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
    case Gesture::dragElsewhere: f.drag(f.centre[own2], f.centre[own2] + QPointF(120, 90)); break;
    }
}

struct Row {
    Phase phase;
    Gesture gesture;
    Calls calls;
};

const char* phaseName(Phase p) {
    static const char* names[] = {"idle", "inspecting", "commandReady", "rangedTargeting", "quickPour", "mapPanning"};
    return names[int(p)];
}

// What each gesture does in each phase: the recorded commands are exact, and a drag that is no slingshot pans
// the map.
TEST(MapGestures, EachGestureInEachPhaseCallsItsCommands) {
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
        Fixture f;
        enter(f, row.phase);
        const MapCamera camera = f.map->camera();
        perform(f, row.gesture);
        EXPECT_EQ(f.host.calls, row.calls) << phaseName(row.phase) << " gesture " << int(row.gesture);
        const bool pans = row.gesture == Gesture::dragElsewhere ||
                          (row.gesture == Gesture::dragFromSource && row.phase != Phase::commandReady);
        EXPECT_EQ(!(f.map->camera() == camera), pans) << phaseName(row.phase) << " gesture " << int(row.gesture);
        // Every gesture leaves the drag cleared and the map free to scroll.
        EXPECT_FALSE(f.host.dragSource) << phaseName(row.phase) << " gesture " << int(row.gesture);
        EXPECT_TRUE(f.map->isScrollEnabled()) << phaseName(row.phase) << " gesture " << int(row.gesture);
    }
}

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
