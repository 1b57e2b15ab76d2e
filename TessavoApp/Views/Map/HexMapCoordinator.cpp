/*
 * Copies the host's published state into the map view, the gesture state machine and the animation
 * engine, and reports camera changes back to the host. Published changes and phase changes meet in
 * scheduleSync, which posts one syncFromViewModel; frame ticks, region notices and lifecycle
 * notices have handlers of their own. The lastApplied and lastSynced fields remember what was
 * already handed on, so a pass acts on differences alone. attach fills them from the current state
 * before the first redraw, and the camera methods do nothing until a map is bound.
 */
#include "Views/Map/HexMapCoordinator.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "Platform/MainThread.h"
#include "Platform/Scheduler.h"
#include "Platform/SystemSleepMonitor.h"
#include "Services/HexInteractionStateMachine.h"
#include "Services/StrideLocationManager.h"
#include "ViewModels/MapAnimationSeam.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/WorldReads.h"
#include "Views/Map/MapBoardPainter.h"
#include "Views/Map/MapSurface.h"

namespace tessavo {

namespace {

// A callback, taking any arguments, that runs `work` (a member or a callable) on the coordinator while it lives.
template <typename Work>
auto whileAlive(HexMapCoordinator* coordinator, Work work) {
    // QPointer turns null once the QObject is destroyed, so a callback still held by the host,
    // engine or location manager then does nothing. The generic lambda drops its arguments,
    // letting one helper fit callbacks of differing signatures.
    return [self = QPointer<HexMapCoordinator>(coordinator), work](auto&&...) {
        if (self) std::invoke(work, *self);
    };
}

// The same in a task of its own on the main thread, a moment after the call.
template <typename Work>
auto laterWhileAlive(HexMapCoordinator* coordinator, Work work) {
    // The liveness test runs inside the posted task, so a coordinator destroyed between the notice
    // and the task is covered too.
    return [alive = whileAlive(coordinator, work)] { postToMainThread(alive); };
}

}  // namespace

HexMapCoordinator::HexMapCoordinator(MapCoordinatorHost& host, std::shared_ptr<SystemSleepMonitor> sleepMonitor,
                                     QObject* parent)
    : QObject(parent), host_(host), sleepMonitor_(std::move(sleepMonitor)) {
    // An omitted monitor becomes the shared one; this must come before installLifecycleObservers,
    // which connects to it.
    if (!sleepMonitor_) sleepMonitor_ = SystemSleepMonitor::shared();
    setScheduler(Scheduler::system());
    installLifecycleObservers();
    host_.observePublishedChanges(whileAlive(this, &HexMapCoordinator::scheduleSync));
    connect(&host_.interactionStateMachine(), &HexInteractionStateMachine::phaseChanged, this,
            &HexMapCoordinator::scheduleSync);
}

// The host is used here, so it must outlive the coordinator. The surface may already be gone, in
// which case the QPointer is null and there is no handler to take back.
HexMapCoordinator::~HexMapCoordinator() {
    if (surface_) surface_->setGestureHandler(nullptr);
    host_.observePublishedChanges({});
    if (host_.animationEngine().hasFrameTickCallback()) host_.animationEngine().setOnFrameTick({});
    if (auto* location = host_.locationManager()) {
        location->onHeadingUpdated = nullptr;
        location->onLocationUpdated = nullptr;
    }
}

void HexMapCoordinator::installLifecycleObservers() {
    // Each notice is handled in a task of its own on the main thread, a moment after it arrives.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            laterWhileAlive(this, &HexMapCoordinator::handleCanvasWindowChange));
    connect(sleepMonitor_.get(), &SystemSleepMonitor::willSleep, this,
            laterWhileAlive(this, [](HexMapCoordinator& c) { c.handleSystemSleep(true); }));
    connect(sleepMonitor_.get(), &SystemSleepMonitor::didWake, this,
            laterWhileAlive(this, [](HexMapCoordinator& c) { c.handleSystemSleep(false); }));
}

void HexMapCoordinator::attach(MapSurface* surface, MapBoardPainter* board) {
    if (surface_ && surface_ != surface) surface_->setGestureHandler(nullptr);
    surface_ = surface;
    if (surface) {
        setScheduler(surface->scheduler());
        surface->setGestureHandler(this);
        connect(surface, &MapSurface::visibleRegionChanged, this, &HexMapCoordinator::mapViewDidChangeVisibleRegion);
        connect(surface, &MapSurface::regionWillChange, this, &HexMapCoordinator::mapViewRegionWillChange);
        connect(surface, &MapSurface::regionDidChange, this, &HexMapCoordinator::mapViewRegionDidChange);
        connect(surface, &MapSurface::boardVisibilityMayHaveChanged, this,
                laterWhileAlive(this, &HexMapCoordinator::handleCanvasWindowChange));
        // mapView_ is a raw pointer to the same object as surface_ and does not clear itself.
        // Nulling it here is what makes the null checks in the camera, scroll and redraw steps
        // work after the surface goes.
        connect(surface, &QObject::destroyed, this, [this] {
            mapView_ = nullptr;
            board_ = nullptr;
        });
        if (board) surface->setBoardPainter(board);
    }
    // The cast picks the MapViewControl overload; without it this call would resolve to itself and
    // recurse. A null surface stays null through the cast, so passing null unbinds the map.
    attach(static_cast<MapViewControl*>(surface), board);
}

void HexMapCoordinator::attach(MapViewControl* mapView, MapBoardPainter* board) {
    mapView_ = mapView;
    board_ = board;
    if (!mapView_) return;
    // The opening view is set without animation and without keeping the zoom, so the distance is
    // recenterDistance, 950.
    applyCameraCenter(host_.anchorCoordinate(), false, false);
    // Requests made before the map existed are not replayed.
    lastAppliedRecenterTrigger_ = host_.cameraRecenterTrigger();
    lastAppliedResetNorthTrigger_ = host_.cameraResetNorthTrigger();
    lastAppliedPitchToggleTrigger_ = host_.cameraPitchToggleTrigger();

    auto& animation = host_.animationEngine();
    animation.setLocalPlayerID(WorldReads::localPlayerID);
    animation.setStrideWalking(host_.isLocalPlayerStrideWalking());
    // These three record the state the engine is about to be given, so the next
    // syncAnimationStateFromViewModel reacts to later changes alone.
    lastSyncedPlacingHomeBase_ = host_.isPlacingHomeBase();
    lastSyncedBoardStateVersion_ = host_.stateVersion();
    lastSyncedUnreportedTileWrites_ = host_.worldReads().unreportedTileWrites();
    // The present tiles become the reference, so they are not animated as if they had just
    // changed. During home base placement this is left to the pass that sees the placement end.
    if (!lastSyncedPlacingHomeBase_) animation.resetBaseline(host_.boardTiles());
    installFrameTick();
    handleCanvasWindowChange();

    if (auto* location = host_.locationManager()) {
        location->onHeadingUpdated = whileAlive(this, &HexMapCoordinator::redraw);
        location->onLocationUpdated = whileAlive(this, &HexMapCoordinator::redraw);
    }
    if (board_) board_->prepare(true);
    redraw();
}

void HexMapCoordinator::installFrameTick() {
    host_.animationEngine().setOnFrameTick(whileAlive(this, &HexMapCoordinator::handleAnimationFrameTick));
}

void HexMapCoordinator::scheduleSync() {
    if (syncScheduled_) return;
    syncScheduled_ = true;
    postToMainThread(whileAlive(this, [](HexMapCoordinator& c) {
        // Cleared before the sync runs, so a change published during the sync books another pass
        // instead of being swallowed.
        c.syncScheduled_ = false;
        c.syncFromViewModel();
    }));
}

void HexMapCoordinator::syncFromViewModel() {
    // A camera request is a trigger that moved since it was last applied.
    const auto fired = [](std::int64_t now, std::int64_t& applied) { return std::exchange(applied, now) != now; };
    // fired stores the new value as it compares, so several requests between two passes give one
    // move: a trigger going from 4 to 7 recentres once, to the latest target. With no map bound
    // the request is still used up.
    if (fired(host_.cameraRecenterTrigger(), lastAppliedRecenterTrigger_)) {
        applyCameraCenter(host_.cameraTargetCoordinate(), true, host_.cameraPreserveZoomOnRecenter());
        // The request to keep the zoom holds for one recentre; the next one returns to the
        // standard distance unless it is set again.
        host_.setCameraPreserveZoomOnRecenter(false);
    }
    if (fired(host_.cameraResetNorthTrigger(), lastAppliedResetNorthTrigger_)) applyResetNorth(true);
    if (fired(host_.cameraPitchToggleTrigger(), lastAppliedPitchToggleTrigger_)) applyPitchToggle(true);
    if (mapView_ && mapView_->appearance() != host_.mapAppearance()) mapView_->setAppearance(host_.mapAppearance());

    auto& animation = host_.animationEngine();
    animation.setStrideWalking(host_.isLocalPlayerStrideWalking());
    animation.setLocalPlayerID(WorldReads::localPlayerID);
    // The engine's callback is shared by whoever uses this host: another coordinator's destructor
    // clears it, so it is put back when absent.
    if (!animation.hasFrameTickCallback()) installFrameTick();

    syncMapScrollLock();

    auto& machine = host_.interactionStateMachine();
    std::optional<HexCoordinate> selected = host_.selectedCoordinate();
    const bool fallbackCanCommand = selected && ownsWithCommandableHX(*selected);
    machine.syncRangedTargeting(host_.activeRangedTargetingSource(), fallbackCanCommand);

    // Runs after ranged targeting is synced and before the hover hex is read, because it may
    // replace the phase that commandSourceCoordinate reports on.
    validateCommandReadyState();

    animation.setCommandHoverCoordinate(host_.isPlacingHomeBase() ? std::nullopt
                                                                  : machine.commandSourceCoordinate());

    // The engine takes the new tiles before the painter prepares and the redraw is requested, so
    // the frame is drawn from matching state.
    syncAnimationStateFromViewModel();
    if (board_) board_->prepare(false);
    redraw();
}

bool HexMapCoordinator::ownsWithCommandableHX(const HexCoordinate& coordinate) {
    return isOwnHex(coordinate) && host_.tileAt(coordinate).hx >= 2;
}

void HexMapCoordinator::applyCameraCenter(const LocationCoordinate2D& at, bool animated, bool preserveZoom) {
    if (!mapView_) return;
    // Set before the camera moves, because the region notices that follow read it: while it is
    // true, mapViewRegionWillChange leaves the stride camera locked.
    isPerformingProgrammaticCameraAnimation_ = animated;
    const MapCamera current = mapView_->camera();
    double distance = recenterDistance;
    // A kept distance is held between 240 and 2600: 5000 becomes 2600 and 200 becomes 240. At 120
    // or less the current distance is not kept at all, so 100 gives 950.
    if (preserveZoom && current.distance > preservedDistanceThreshold)
        distance = std::clamp(current.distance, minimumPreservedDistance, maximumPreservedDistance);
    mapView_->setCamera(MapCamera{at, distance, host_.preferredCameraPitch(), current.heading}, animated);
    syncCameraHUD();
}

void HexMapCoordinator::applyResetNorth(bool animated) {
    if (!mapView_) return;
    isPerformingProgrammaticCameraAnimation_ = animated;
    const MapCamera current = mapView_->camera();
    // Centre and pitch stay as they are, while a camera closer than 250 is moved out to it: 180
    // becomes 250, 900 stays.
    mapView_->setCamera(
        MapCamera{current.centerCoordinate, std::max(current.distance, minimumResetDistance), current.pitch, 0},
        animated);
    host_.setCameraHUDHeading(0);
}

void HexMapCoordinator::applyPitchToggle(bool animated) {
    if (!mapView_) return;
    isPerformingProgrammaticCameraAnimation_ = animated;
    const MapCamera current = mapView_->camera();
    // Nothing is inverted here: the host has already chosen the pitch, and this moves the camera
    // to it.
    const double pitch = host_.preferredCameraPitch();
    mapView_->setCamera(MapCamera{current.centerCoordinate, std::max(current.distance, minimumResetDistance), pitch,
                                  current.heading},
                        animated);
    // Published from the target pitch, since an animated camera may not have reached it yet.
    host_.setCameraHUDIs3DPitched(pitch > pitchedThreshold);
}

void HexMapCoordinator::syncCameraHUD() {
    if (!mapView_) return;
    const MapCamera camera = mapView_->camera();
    // Compared with the last published heading, not the last camera heading, so small turns add
    // up: one turn of 0.1 is held back, a second makes 0.2 and is published.
    if (std::abs(camera.heading - host_.cameraHUDHeading()) > headingPublishThreshold)
        host_.setCameraHUDHeading(camera.heading);
    const bool pitched = camera.pitch > pitchedThreshold;
    if (pitched != host_.cameraHUDIs3DPitched()) host_.setCameraHUDIs3DPitched(pitched);
}

void HexMapCoordinator::syncMapScrollLock() {
    if (!mapView_) return;
    auto& machine = host_.interactionStateMachine();
    // A slingshot phase with no source hex to pull from, or one overtaken by home base placement,
    // is ended; otherwise it would keep scrolling locked.
    if (std::holds_alternative<gesture_phase::SlingshotDrag>(machine.corePhase()) &&
        (host_.isPlacingHomeBase() || (!pressOriginHex && !host_.activeDragSourceHex())))
        machine.endGesture();
    // The phase is read again because endGesture may just have changed it.
    const bool scrollAllowed = !std::holds_alternative<gesture_phase::SlingshotDrag>(machine.corePhase()) && !isSlingshotArmingMouseDown;
    if (mapView_->isScrollEnabled() != scrollAllowed) mapView_->setScrollEnabled(scrollAllowed);
}

void HexMapCoordinator::validateCommandReadyState() {
    auto& machine = host_.interactionStateMachine();
    const auto source = machine.commandSourceCoordinate();
    if (!source || host_.isPlacingHomeBase() || host_.activeRangedTargetingSource()) return;
    // A source that can still command keeps its phase unless the selection moved to another hex,
    // which is then inspected. A source that was lost, or whose hx fell below 2, is inspected
    // itself.
    if (ownsWithCommandableHX(*source)) {
        const auto selected = host_.selectedCoordinate();
        if (selected && *selected != *source) machine.replaceCorePhase(gesture_phase::Inspecting{*selected});
        return;
    }
    machine.replaceCorePhase(gesture_phase::Inspecting{*source});
}

void HexMapCoordinator::syncAnimationStateFromViewModel() {
    const std::int64_t version = host_.stateVersion();
    const bool placing = host_.isPlacingHomeBase();
    // The placing flag is compared as well as the version, so starting or ending placement is
    // noticed even when the version stands still.
    if (version == lastSyncedBoardStateVersion_ && placing == lastSyncedPlacingHomeBase_) return;
    const bool wasPlacing = lastSyncedPlacingHomeBase_;
    const std::int64_t previousVersion = lastSyncedBoardStateVersion_;
    lastSyncedBoardStateVersion_ = version;
    lastSyncedPlacingHomeBase_ = placing;

    auto& animation = host_.animationEngine();
    if (placing) {
        // While placing, the engine compares against an empty board, and the latest combat is
        // marked as handled so that it is not animated afterwards.
        animation.resetBaseline({});
        lastProcessedCombatResolution_ = host_.lastCombatResolution();
        return;
    }
    if (wasPlacing) {
        lastSyncedUnreportedTileWrites_ = host_.worldReads().unreportedTileWrites();
        // The whole board becomes the baseline before the home base effects start, so its tiles do
        // not all count as changes.
        animation.resetBaseline(host_.boardTiles());
        lastProcessedCombatResolution_ = host_.lastCombatResolution();
        const HexCoordinate home = host_.localHomeBaseCoordinate();
        animation.triggerStructureBuild(home);
        animation.triggerFloatingYield(home, "🏰 Home Base!", "#F59E0B");
        return;
    }
    // The engine's change feed names the hexes to compare when it can; else the whole board is.
    const std::uint64_t unreported = host_.worldReads().unreportedTileWrites();
    // Uses the version saved above; the field already holds the new one and would no longer reach
    // back to the last sync.
    if (const auto written = host_.tilesChangedSince(previousVersion, lastSyncedUnreportedTileWrites_))
        animation.syncBoardTiles(host_.boardTiles(), *written);
    else
        animation.syncBoardState(host_.boardTiles());
    lastSyncedUnreportedTileWrites_ = unreported;
    const auto combat = host_.lastCombatResolution();
    if (!combat || combat == lastProcessedCombatResolution_) return;
    // Marked as handled before the checks below, so an attack they turn down is not tried again on
    // a later pass.
    lastProcessedCombatResolution_ = combat;
    // Won attacks are animated by the board diff; a repelled one changes no tile, so it is started here.
    if (!combat->attackerWon && !animation.hasProjectileTargeting(combat->targetTile) &&
        !animation.wasRecentlyAnimated(combat->targetTile))
        animation.triggerAttack(combat->sourceTile, combat->targetTile, false);
}

// The map draws itself again as its camera moves.
void HexMapCoordinator::mapViewDidChangeVisibleRegion() { syncCameraHUD(); }

void HexMapCoordinator::mapViewRegionWillChange(bool) {
    postToMainThread(whileAlive(this, [](HexMapCoordinator& c) {
        // A region change not started by the coordinator's own animated move releases the stride
        // camera.
        if (!c.isPerformingProgrammaticCameraAnimation_) c.host_.unlockStrideCamera();
    }));
}

void HexMapCoordinator::mapViewRegionDidChange(bool) {
    postToMainThread(whileAlive(this, [](HexMapCoordinator& c) {
        if (!c.mapView_) return;
        c.isPerformingProgrammaticCameraAnimation_ = false;
        c.syncCameraHUD();
        auto& machine = c.host_.interactionStateMachine();
        // Panning ends before the scroll lock is worked out, so the lock is based on the settled
        // phase.
        if (std::holds_alternative<gesture_phase::MapPanning>(machine.corePhase())) machine.endGesture();
        c.syncMapScrollLock();
        c.redraw();
    }));
}

// Whether the board is on screen to be animated; when it is not, the animation loops are paused.
bool HexMapCoordinator::keepsAnimating() {
    // A true result also guarantees that mapView_ is not null, which handleAnimationFrameTick
    // relies on.
    if (mapView_ && !isSystemAsleepOrBackgrounded_ && mapView_->isBoardVisible()) return true;
    auto& animation = host_.animationEngine();
    // The suspended flag limits the pausing to the first call off screen; handleCanvasWindowChange
    // clears it on return.
    if (!animation.isLifecycleSuspended()) {
        animation.setLifecycleSuspended(true);
        animation.pauseActiveLoop();
        animation.pauseAmbientLoop();
    }
    return false;
}

void HexMapCoordinator::handleCanvasWindowChange() {
    if (!keepsAnimating()) return;
    auto& animation = host_.animationEngine();
    if (animation.isLifecycleSuspended()) {
        animation.setLifecycleSuspended(false);
        animation.startAmbientLoop();
        // The ambient loop restarts on every resume, the active loop only if tweens were left
        // unfinished.
        if (animation.hasActiveTweens()) animation.startActiveLoopIfNeeded();
    }
    redraw();
}

void HexMapCoordinator::handleAnimationFrameTick() {
    if (!keepsAnimating()) return;
    // Running tweens need a full redraw. With none, a frame that had ambient animation gets the
    // ambient redraw, and a still board gets nothing.
    if (host_.animationEngine().hasActiveTweens())
        redraw();
    else if (mapView_->lastFrameHadAmbientAnimation())
        mapView_->requestAmbientRedraw();
}

void HexMapCoordinator::handleSystemSleep(bool asleep) {
    // Stored first, because keepsAnimating reads it: true pauses the loops, false resumes them if
    // the board is visible.
    isSystemAsleepOrBackgrounded_ = asleep;
    handleCanvasWindowChange();
}

void HexMapCoordinator::redraw() {
    if (mapView_) mapView_->requestRedraw();
}

}  // namespace tessavo
