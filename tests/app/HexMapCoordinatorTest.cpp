/*
 * Runs the map coordinator between three fakes: a host whose fields stand for the game's state, a
 * map view that logs camera moves, and an animation seam that logs calls. A test sets fields, then
 * triggers the coordinator through a sync, a map callback or a change notice, and reads the logs.
 * Some reactions are queued on the event loop, so settle() must run before their effects are
 * checked. The last test replaces the fake seam with the real animation engine on a manual clock.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Engine/GameWorldEngine.h"
#include "Platform/Scheduler.h"
#include "Platform/SystemSleepMonitor.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/DioramaMapAnimation.h"
#include "ViewModels/EngineWorldReads.h"
#include "ViewModels/MapAnimationSeam.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "Views/Map/HexMapCoordinator.h"
#include "Views/Map/MapViewControl.h"

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// Plays the map widget. Writing `shown`, `visible` or `ambient` directly imitates something the
// user or the window did, while calls to the setters are the coordinator's doing and are logged or
// counted.
struct FakeMapView final : MapViewControl {
    MapCamera shown{{47.0, 8.0}, 950, 0, 0};
    struct Move {
        MapCamera camera;
        bool animated;
    };
    // Holds only moves made through setCamera, so an assignment to `shown` in a test does not add
    // an entry.
    std::vector<Move> moves;
    MapAppearance currentAppearance = MapAppearance::inherited;
    // Counts calls and not changes, so setting the same appearance twice is noticed.
    int appearanceSets = 0;
    bool scroll = true;
    int redraws = 0;
    bool visible = true;
    bool ambient = false;

    MapCamera camera() const override { return shown; }
    void setCamera(const MapCamera& camera, bool animated) override {
        // Clamps first and logs the stored result, so `moves` holds the camera the map would
        // really show, with its limits applied.
        shown = camera.clamped();
        moves.push_back({shown, animated});
    }
    MapAppearance appearance() const override { return currentAppearance; }
    void setAppearance(MapAppearance appearance) override {
        currentAppearance = appearance;
        ++appearanceSets;
    }
    bool isScrollEnabled() const override { return scroll; }
    void setScrollEnabled(bool enabled) override { scroll = enabled; }
    void requestRedraw() override { ++redraws; }
    bool isBoardVisible() const override { return visible; }
    bool lastFrameHadAmbientAnimation() const override { return ambient; }
};

// Records the loop, baseline and trigger calls as text in the order they arrive, so a test can
// compare a whole sequence at once. Calls that no test looks at, such as setStrideWalking, are
// accepted silently; recording them would break the exact lists.
struct RecordingAnimation final : MapAnimationSeam {
    std::vector<std::string> calls;
    // Starts suspended so that the first resume by the coordinator is a real change.
    bool suspended = true;
    bool tweens = false;
    // Kept from setOnFrameTick so that a test can call it by hand and decide when a frame happens.
    std::function<void()> tick;
    std::optional<HexCoordinate> hover;
    std::optional<HexCoordinate> projectileTarget;
    std::optional<HexCoordinate> recent;
    // Starts at a size that no test expects, so a baseline that was not reset cannot be mistaken
    // for an empty one.
    std::size_t baselineSize = 99;

    bool isLifecycleSuspended() const override { return suspended; }
    void setLifecycleSuspended(bool s) override { suspended = s; }
    void setStrideWalking(bool) override {}
    void setLocalPlayerID(const std::string&) override {}
    bool hasFrameTickCallback() const override { return bool(tick); }
    void setOnFrameTick(std::function<void()> callback) override { tick = std::move(callback); }
    void startAmbientLoop() override { calls.push_back("startAmbient"); }
    void startActiveLoopIfNeeded() override { calls.push_back("startActive"); }
    void pauseActiveLoop() override { calls.push_back("pauseActive"); }
    void pauseAmbientLoop() override { calls.push_back("pauseAmbient"); }
    bool hasActiveTweens() const override { return tweens; }
    void resetBaseline(const TileStore::Map& tiles) override {
        baselineSize = tiles.size();
        calls.push_back("baseline");
    }
    void syncBoardState(const TileStore::Map&) override { calls.push_back("sync"); }
    void setCommandHoverCoordinate(const std::optional<HexCoordinate>& c) override { hover = c; }
    void triggerStructureBuild(const HexCoordinate&) override { calls.push_back("build"); }
    void triggerFloatingYield(const HexCoordinate&, const std::string& text, const std::string& colour) override {
        calls.push_back("float " + text + " " + colour);
    }
    void triggerAttack(const HexCoordinate&, const HexCoordinate&, bool won) override {
        calls.push_back(won ? "attack won" : "attack repelled");
    }
    bool wasRecentlyAnimated(const HexCoordinate& c) const override { return recent == c; }
    bool hasProjectileTargeting(const HexCoordinate& c) const override { return projectileTarget == c; }
};

// Serves the coordinator from plain fields that a test changes freely. Changing a field notifies
// nobody: the test has to call a sync method or `onChange` itself.
struct FakeHost final : MapCoordinatorHost {
    std::function<void()> onChange;
    LocationCoordinate2D anchor{47.37, 8.54};
    // Requests are running counters, not flags. The coordinator compares each with the value it
    // saw last, so a test makes a request by raising the number.
    std::int64_t recenter = 0, resetNorth = 0, pitchToggle = 0;
    LocationCoordinate2D target{47.38, 8.55};
    double preferredPitch = 32;
    bool preserveZoom = false;
    MapAppearance appearance = MapAppearance::inherited;
    double hudHeading = 0;
    bool hudPitched = false;
    int strideUnlocks = 0;
    std::optional<HexCoordinate> selected, rangedSource, dragSource;
    bool placing = false;
    std::int64_t version = 0;
    HexCoordinate home{0, 0};
    TileStore::Map tiles;
    std::optional<CombatResolution> combat;
    HexInteractionStateMachine machine;
    RecordingAnimation animation;
    // Must be declared before `reads`, which is constructed from it; members are initialised in
    // declaration order.
    GameWorldEngine world{false};
    EngineWorldReads reads{world};

    void observePublishedChanges(std::function<void()> f) override { onChange = std::move(f); }
    LocationCoordinate2D anchorCoordinate() const override { return anchor; }
    std::int64_t cameraRecenterTrigger() const override { return recenter; }
    LocationCoordinate2D cameraTargetCoordinate() const override { return target; }
    std::int64_t cameraResetNorthTrigger() const override { return resetNorth; }
    std::int64_t cameraPitchToggleTrigger() const override { return pitchToggle; }
    double preferredCameraPitch() const override { return preferredPitch; }
    bool cameraPreserveZoomOnRecenter() const override { return preserveZoom; }
    void setCameraPreserveZoomOnRecenter(bool p) override { preserveZoom = p; }
    MapAppearance mapAppearance() const override { return appearance; }
    double cameraHUDHeading() const override { return hudHeading; }
    void setCameraHUDHeading(double h) override { hudHeading = h; }
    bool cameraHUDIs3DPitched() const override { return hudPitched; }
    void setCameraHUDIs3DPitched(bool p) override { hudPitched = p; }
    void unlockStrideCamera() override { ++strideUnlocks; }
    std::optional<HexCoordinate> selectedCoordinate() const override { return selected; }
    std::optional<HexCoordinate> activeRangedTargetingSource() const override { return rangedSource; }
    std::optional<HexCoordinate> activeDragSourceHex() const override { return dragSource; }
    bool isPlacingHomeBase() const override { return placing; }
    std::int64_t stateVersion() const override { return version; }
    bool isLocalPlayerStrideWalking() const override { return false; }
    HexCoordinate localHomeBaseCoordinate() const override { return home; }
    HexTile tileAt(const HexCoordinate& c) override {
        // A hex without an entry is answered with a default tile that carries the asked
        // coordinate, and nothing is added to the map. The board size seen by resetBaseline
        // therefore does not grow through lookups.
        if (const auto found = tiles.find(c); found != tiles.end()) return found->second;
        HexTile wild;
        wild.coordinate = c;
        return wild;
    }
    const TileStore::Map& boardTiles() const override { return tiles; }
    std::optional<CombatResolution> lastCombatResolution() const override { return combat; }
    std::vector<HexTile> visibleTiles() const override { return {}; }
    bool showsResourceIconsOnMap() const override { return true; }
    HexCoordinate candidateHomeBaseHex() const override { return home; }
    std::optional<HexCoordinate> selectedAttackSource() const override { return std::nullopt; }
    std::optional<HexCoordinate> activeDragTargetHex() const override { return std::nullopt; }
    std::string localFactionColorHex() const override { return "#3B82F6"; }
    std::string localAvatarColorHex() const override { return "#F59E0B"; }
    std::optional<StrideSession> localActiveStride() const override { return std::nullopt; }
    std::int64_t localReserveHX() const override { return 0; }
    std::optional<RangedTargetingSession> activeRangedTargeting() const override { return std::nullopt; }
    std::optional<HexCoordinate> activeAttackSourceForSelectedTarget() const override { return std::nullopt; }
    std::optional<DirectRangedSpec> directRangedSpec(const HexCoordinate&) const override { return std::nullopt; }
    WorldReads& worldReads() override { return reads; }
    HexInteractionStateMachine& interactionStateMachine() override { return machine; }
    MapAnimationSeam& animationEngine() override { return animation; }
    StrideLocationManager* locationManager() override { return nullptr; }

    // Replaces the whole tile, so a second call for the same hex overwrites its HX. It leaves
    // `version` alone; a test that wants the board change noticed raises that itself.
    void own(const HexCoordinate& c, std::int64_t hx) {
        HexTile tile;
        tile.coordinate = c;
        tile.ownership = TileOwnership::owned(GameWorldEngine::localPlayerID);
        tile.hx = hx;
        tiles[c] = tile;
    }
};

// Handling one queued event can post another, so a single pass may end too early. Three passes
// leave room for short chains of that kind.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The coordinator works on the host and the map by reference and pointer. It is declared last and
// so destroyed first, while both still exist.
struct Fixture {
    FakeHost host;
    FakeMapView map;
    std::shared_ptr<SystemSleepMonitor> sleep = std::make_shared<SystemSleepMonitor>();
    std::unique_ptr<HexMapCoordinator> coordinator;

    // Separate from construction so that a test can set up the host before the coordinator takes
    // its first look. The settle at the end lets queued start-up work finish, so it does not show
    // up in later checks.
    void attach() {
        coordinator = std::make_unique<HexMapCoordinator>(host, sleep);
        coordinator->attach(&map);
        settle();
    }
};

// Counters that are already above zero at attach belong to the past and must not be replayed as
// requests. The only move is the jump to the anchor, at the default distance of 950 and the host's
// preferred pitch of 32.
TEST(HexMapCoordinator, AttachingAdoptsTheCountersWithoutMovingAndTheNextChangeMoves) {
    Fixture f;
    f.host.recenter = 4;
    f.host.resetNorth = 2;
    f.host.pitchToggle = 7;
    f.attach();
    ASSERT_EQ(f.map.moves.size(), 1u);  // onto the anchor, at once
    EXPECT_FALSE(f.map.moves[0].animated);
    EXPECT_EQ(f.map.moves[0].camera.centerCoordinate, f.host.anchor);
    EXPECT_EQ(f.map.moves[0].camera.distance, 950);
    EXPECT_EQ(f.map.moves[0].camera.pitch, 32);

    // Nothing changed since the attach, so the sync must not move the camera again.
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.map.moves.size(), 1u);
    f.host.recenter = 6;  // two requests since the last look: one move
    f.coordinator->syncFromViewModel();
    ASSERT_EQ(f.map.moves.size(), 2u);
    EXPECT_TRUE(f.map.moves[1].animated);
    EXPECT_EQ(f.map.moves[1].camera.centerCoordinate, f.host.target);
}

// Each pair is a distance before recentering and the distance expected when the zoom is kept. 1000
// stays, 200 is raised to 240 and 5000 is cut to 2600, but 100 gives the default 950 and not the
// lower limit. Without the request the result is 950 in each case.
TEST(HexMapCoordinator, RecenterKeepsTheZoomOnlyWhenAskedAndWithinItsLimits) {
    const std::pair<double, double> preserved[] = {{100, 950}, {200, 240}, {1000, 1000}, {5000, 2600}};
    for (const auto& [before, after] : preserved) {
        for (const bool keep : {true, false}) {
            Fixture f;
            f.attach();
            // Assigned directly to get past the clamping in setCamera, so that distances outside
            // the limits can be tried.
            f.map.shown.distance = before;
            f.host.preserveZoom = keep;
            ++f.host.recenter;
            f.coordinator->syncFromViewModel();
            EXPECT_EQ(f.map.moves.back().camera.distance, keep ? after : 950) << before << " " << keep;
            // The request holds for one recentering only. If it stayed set, the next one would
            // keep the zoom without being asked.
            EXPECT_FALSE(f.host.preserveZoom);
        }
    }
}

// Resetting north turns the heading from 75 to 0 and keeps the pitch of 32, while the distance of
// 120 is raised to 250. The HUD heading is reset along with it.
TEST(HexMapCoordinator, ResetNorthAndPitchToggle) {
    Fixture f;
    f.attach();
    f.map.shown = MapCamera{{47, 8}, 120, 32, 75};
    f.host.hudHeading = 75;
    ++f.host.resetNorth;
    f.coordinator->syncFromViewModel();
    const MapCamera north = f.map.moves.back().camera;
    EXPECT_EQ(north.distance, 250);
    EXPECT_EQ(north.pitch, 32);
    EXPECT_EQ(north.heading, 0);
    EXPECT_EQ(f.host.hudHeading, 0);

    // The counter only says that a toggle was asked for; the new pitch is read from
    // preferredPitch.
    f.host.preferredPitch = 0;
    ++f.host.pitchToggle;
    // Set to true by hand, so that finding false afterwards proves the coordinator wrote it.
    f.host.hudPitched = true;
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.map.moves.back().camera.pitch, 0);
    EXPECT_FALSE(f.host.hudPitched);
}

TEST(HexMapCoordinator, TheHudHearsOnlyRealHeadingChangesAndPitchFlips) {
    Fixture f;
    f.attach();
    struct Case {
        double heading, pitch;
        double hudHeading;
        bool pitched;
    };
    // The cases build on one another, so their order matters. A heading of 0.1 is too close to the
    // reported 0, while 0.2 is passed on. The following 0.3 is measured against the reported 0.2
    // and so is dropped again. For the pitch, 5 still counts as flat and 5.5 as pitched.
    const Case cases[] = {{0.1, 5, 0, false}, {0.2, 5, 0.2, false}, {0.3, 5.5, 0.2, true}, {10, 0, 10, false}};
    for (const auto& c : cases) {
        f.map.shown.heading = c.heading;
        f.map.shown.pitch = c.pitch;
        f.coordinator->mapViewDidChangeVisibleRegion();
        EXPECT_DOUBLE_EQ(f.host.hudHeading, c.hudHeading) << c.heading;
        EXPECT_EQ(f.host.hudPitched, c.pitched) << c.pitch;
    }
}

// Three syncs lead to two sets: one to dark and one back to inherited. The repeated sync adds
// none, and neither did the attach, because the map already had the host's appearance.
TEST(HexMapCoordinator, TheAppearanceIsSetOnlyWhenItDiffers) {
    Fixture f;
    f.attach();
    f.host.appearance = MapAppearance::dark;
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.map.currentAppearance, MapAppearance::dark);
    f.host.appearance = MapAppearance::inherited;
    f.coordinator->syncFromViewModel();
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.map.currentAppearance, MapAppearance::inherited);
    EXPECT_EQ(f.map.appearanceSets, 2);
}

TEST(HexMapCoordinator, TheLoopsStopOutOfSightAndWhileAsleep) {
    Fixture f;
    f.attach();  // visible: the loops start
    EXPECT_FALSE(f.host.animation.suspended);
    // The baseline is taken before the ambient loop starts. The active loop is absent from the
    // list because no tween is running.
    EXPECT_EQ(f.host.animation.calls, (std::vector<std::string>{"baseline", "startAmbient"}));
    f.host.animation.calls.clear();

    f.map.visible = false;  // minimised, hidden, inactive, covered …
    // The second notice finds the loops already stopped, so only one pair of pause calls may
    // appear in the list.
    f.coordinator->handleCanvasWindowChange();
    f.coordinator->handleCanvasWindowChange();
    EXPECT_TRUE(f.host.animation.suspended);
    EXPECT_EQ(f.host.animation.calls, (std::vector<std::string>{"pauseActive", "pauseAmbient"}));
    f.host.animation.calls.clear();

    f.map.visible = true;
    // With a tween pending, the resume has to start the active loop as well, after the ambient
    // one.
    f.host.animation.tweens = true;
    f.coordinator->handleCanvasWindowChange();
    EXPECT_EQ(f.host.animation.calls, (std::vector<std::string>{"startAmbient", "startActive"}));
    f.host.animation.calls.clear();

    // Asleep, a visible map still keeps them stopped; waking starts them again.
    emit f.sleep->willSleep();
    settle();
    EXPECT_TRUE(f.host.animation.suspended);
    EXPECT_TRUE(f.coordinator->isSystemAsleepOrBackgrounded());
    // Cleared before waking, so the list below ends with startAmbient alone. That list spans both
    // the sleep and the wake, as it is not cleared in between.
    f.host.animation.tweens = false;
    emit f.sleep->didWake();
    settle();
    EXPECT_FALSE(f.host.animation.suspended);
    EXPECT_EQ(f.host.animation.calls, (std::vector<std::string>{"pauseActive", "pauseAmbient", "startAmbient"}));
}

// A tick asks for a redraw if the last frame had ambient animation or a tween is active. With
// neither, the frame would look the same and is skipped.
TEST(HexMapCoordinator, TheFrameTickRedrawsOnlyWhileSomethingMovesAndStopsOutOfSight) {
    Fixture f;
    f.attach();
    ASSERT_TRUE(f.host.animation.tick);
    const int before = f.map.redraws;
    f.host.animation.tick();
    EXPECT_EQ(f.map.redraws, before);
    f.map.ambient = true;
    f.host.animation.tick();
    EXPECT_EQ(f.map.redraws, before + 1);
    f.map.ambient = false;
    f.host.animation.tweens = true;
    f.host.animation.tick();
    EXPECT_EQ(f.map.redraws, before + 2);
    // Changes the visibility without calling handleCanvasWindowChange. The tick itself must find
    // the map hidden, suspend the loops and skip the redraw although a tween is still active.
    f.map.visible = false;  // no notice came, but the next tick notices
    f.host.animation.tick();
    EXPECT_TRUE(f.host.animation.suspended);
    EXPECT_EQ(f.map.redraws, before + 2);
}

// Attaching during placement and then clearing the flag imitates the moment the base is put down.
// The second sync must add no calls, which shows that the animation hangs on the change of the
// flag and not on its value.
TEST(HexMapCoordinator, PlacingTheHomeBaseAnimatesOnceAndEnteringPlacementEmptiesTheBaseline) {
    Fixture f;
    f.host.placing = true;
    f.attach();
    f.host.animation.calls.clear();
    f.host.own({2, -1}, 3);
    f.host.home = {2, -1};
    f.host.placing = false;
    ++f.host.version;
    f.coordinator->syncFromViewModel();
    f.coordinator->syncFromViewModel();
    // The baseline is reset first, with the new tile already in it, and the build effect follows.
    // The text takes the avatar colour #F59E0B, not the faction colour #3B82F6.
    EXPECT_EQ(f.host.animation.calls,
              (std::vector<std::string>{"baseline", "build", "float 🏰 Home Base! #F59E0B"}));
    EXPECT_EQ(f.host.animation.baselineSize, 1u);

    // The board still holds one tile here, yet the baseline must become empty: entering placement
    // does not simply copy the current board.
    f.host.placing = true;
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.host.animation.baselineSize, 0u);
}

TEST(HexMapCoordinator, ARepelledAttackAnimatesOnce) {
    Fixture f;
    f.attach();
    CombatResolution repelled;
    repelled.sourceTile = {0, 0};
    repelled.targetTile = {1, 0};
    repelled.attackerWon = false;

    struct Case {
        const char* name;
        bool projectileFlying, recentlyAnimated;
        bool animates;
    };
    // A repelled attack leads to an animation only if no projectile is heading for the target and
    // the target was not animated a moment ago. Either condition alone is enough to hold it back.
    const Case cases[] = {{"plain", false, false, true},
                          {"a projectile already flies there", true, false, false},
                          {"the target just animated", false, true, false}};
    for (const auto& c : cases) {
        f.host.animation.calls.clear();
        f.host.animation.projectileTarget = c.projectileFlying ? std::optional(repelled.targetTile) : std::nullopt;
        f.host.animation.recent = c.recentlyAnimated ? std::optional(repelled.targetTile) : std::nullopt;
        // Makes the result differ from the one before. Without this change the second and third
        // case would be taken for a result already seen, and would pass without testing their
        // condition.
        ++repelled.committedHX;  // a new result
        f.host.combat = repelled;
        ++f.host.version;
        f.coordinator->syncFromViewModel();
        const bool animated = std::count(f.host.animation.calls.begin(), f.host.animation.calls.end(),
                                         "attack repelled") == 1;
        EXPECT_EQ(animated, c.animates) << c.name;
        // The same result seen again (the version moved for another reason) starts nothing.
        f.host.animation.calls.clear();
        // Lifts whatever held the animation back. The old result must still start nothing, so a
        // skipped attack counts as handled and is not kept for later.
        f.host.animation.projectileTarget.reset();
        f.host.animation.recent.reset();
        ++f.host.version;
        f.coordinator->syncFromViewModel();
        EXPECT_EQ(f.host.animation.calls, (std::vector<std::string>{"sync"})) << c.name;
    }
    // A won attack is left to the board diff.
    f.host.animation.calls.clear();
    // Also makes the result a new one, but now only the board sync may follow and no attack call.
    repelled.attackerWon = true;
    f.host.combat = repelled;
    ++f.host.version;
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.host.animation.calls, (std::vector<std::string>{"sync"}));
}

// Walks through the two ways an armed tile loses its command. The selection may move elsewhere, or
// the tile itself may become too weak: with 4 HX it holds the command, with 1 HX it does not.
TEST(HexMapCoordinator, ACommandSourceThatLostItsGroundReturnsToInspecting) {
    Fixture f;
    f.attach();
    const HexCoordinate source{0, 0}, other{3, 1};
    f.host.own(source, 4);
    f.host.selected = source;
    f.host.machine.enterCommandReady(source);
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.host.machine.corePhase(), HexGestureCorePhase(gesture_phase::CommandReady{source}));
    EXPECT_EQ(f.host.animation.hover, source);

    // The phase follows the new selection to (3, 1) instead of staying on the source, and the
    // hover mark goes away with the command.
    f.host.selected = other;  // the selection moved while the source stays valid
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.host.machine.corePhase(), HexGestureCorePhase(gesture_phase::Inspecting{other}));
    EXPECT_EQ(f.host.animation.hover, std::nullopt);

    // Arms the tile again, so the next sync fails because of its HX alone and not because of the
    // selection.
    f.host.selected = source;
    f.host.machine.enterCommandReady(source);
    f.host.own(source, 1);  // dropped to 1 HX
    f.coordinator->syncFromViewModel();
    EXPECT_EQ(f.host.machine.corePhase(), HexGestureCorePhase(gesture_phase::Inspecting{source}));
}

TEST(HexMapCoordinator, ScrollingStopsDuringASlingshotAndADragWithoutGroundEnds) {
    Fixture f;
    f.attach();
    const HexCoordinate source{0, 0};
    f.host.own(source, 4);
    f.host.selected = source;
    // The machine and the host must agree on the drag. While `dragSource` names the tile, the sync
    // leaves the phase alone and only switches scrolling off.
    f.host.machine.beginSlingshotDrag(source, QPointF(10, 10));
    f.host.dragSource = source;
    f.coordinator->syncMapScrollLock();
    EXPECT_FALSE(f.map.scroll);

    f.host.dragSource.reset();  // neither a press origin nor a drag source: the drag falls back
    f.coordinator->syncMapScrollLock();
    EXPECT_EQ(f.host.machine.corePhase(), HexGestureCorePhase(gesture_phase::CommandReady{source}));
    EXPECT_TRUE(f.map.scroll);

    // The arming flag locks scrolling by itself, although the machine is in CommandReady. This
    // covers the time between the press and the start of the drag.
    f.coordinator->isSlingshotArmingMouseDown = true;
    f.coordinator->syncMapScrollLock();
    EXPECT_FALSE(f.map.scroll);
}

TEST(HexMapCoordinator, OnlyThePlayersOwnMovesUnlockTheWalkingCameraAndAPanEndsWithTheMove) {
    Fixture f;
    f.attach();
    // Set to zero so that only the moves made below are counted.
    f.host.strideUnlocks = 0;
    f.coordinator->applyResetNorth(true);  // programmatic and animated
    // Stands for the map reporting the coordinator's own animated move. It must not unlock the
    // walking camera, and the programmatic flag has to stay set until the matching did-change call
    // has been handled.
    f.coordinator->mapViewRegionWillChange(true);
    settle();
    EXPECT_EQ(f.host.strideUnlocks, 0);
    EXPECT_TRUE(f.coordinator->isPerformingProgrammaticCameraAnimation());
    f.coordinator->mapViewRegionDidChange(true);
    settle();
    EXPECT_FALSE(f.coordinator->isPerformingProgrammaticCameraAnimation());

    // Gives the pan a phase to return to. The end of the region change must end the gesture too,
    // or the machine would remain in MapPanning.
    f.host.machine.enterInspecting({1, 1});
    f.host.machine.beginMapPan();
    f.coordinator->mapViewRegionWillChange(false);  // the player's drag
    f.coordinator->mapViewRegionDidChange(false);
    settle();
    EXPECT_EQ(f.host.strideUnlocks, 1);
    EXPECT_EQ(f.host.machine.corePhase(), HexGestureCorePhase(gesture_phase::Inspecting{{1, 1}}));
}

// Five notices raised within one event may only queue a single sync. The camera therefore stays
// put until the event loop runs, and then moves once.
TEST(HexMapCoordinator, ManyChangesInOneEventSynchroniseOnce) {
    Fixture f;
    f.attach();
    f.host.resetNorth = 1;
    ASSERT_TRUE(f.host.onChange);
    const std::size_t before = f.map.moves.size();
    for (int i = 0; i < 5; ++i) f.host.onChange();
    EXPECT_EQ(f.map.moves.size(), before);  // not yet
    settle();
    EXPECT_EQ(f.map.moves.size(), before + 1);
}

// The other tests record calls on a fake, so this one checks that the seam's calls really start
// and stop the engine. The manual clock makes frames depend on advance() and not on real time.
TEST(HexMapCoordinator, DrivesTheRealAnimationEngineThroughItsSeam) {
    auto clock = std::make_shared<ManualScheduler>();
    DioramaAnimationEngine engine(false, clock);
    DioramaMapAnimation seam(engine);
    seam.setLifecycleSuspended(true);
    int ticks = 0;
    seam.setOnFrameTick([&] { ++ticks; });
    seam.setLifecycleSuspended(false);
    seam.startAmbientLoop();
    clock->advance(0.1);
    // Asks only for some ticks, since the number depends on the engine's frame rate.
    EXPECT_GT(ticks, 0);
    const HexCoordinate home{0, 0};
    // Starts a tween so that the active loop has work too, and stopping has to silence both loops.
    seam.triggerStructureBuild(home);
    EXPECT_TRUE(seam.hasActiveTweens());
    seam.setLifecycleSuspended(true);
    seam.pauseActiveLoop();
    seam.pauseAmbientLoop();
    const int stopped = ticks;
    // Ten times the earlier step, which did produce ticks, so a loop still running would show up
    // here.
    clock->advance(1);
    EXPECT_EQ(ticks, stopped);
}
} // namespace TESSAVO_FILE_LOCAL
