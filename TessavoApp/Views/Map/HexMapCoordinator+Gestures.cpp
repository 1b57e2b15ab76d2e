// The coordinator's handling of the map's gestures: clicks, the slingshot, press and hold, the map pan.
#include <algorithm>

#include "Platform/Scheduler.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/MapCoordinatorHost.h"
#include "ViewModels/WorldReads.h"
#include "Views/Map/HexBoardHitTest.h"
#include "Views/Map/HexMapCoordinator.h"
#include "Views/Map/MapBoardPainter.h"
#include "Views/Map/MapSurface.h"

namespace tessavo {

namespace {

// Cancelled and failed count as ends so that clean-up runs for them too. Where a real release is
// needed to act, the handlers compare with ended alone.
bool endsGesture(MapGestureState state) {
    return state == MapGestureState::ended || state == MapGestureState::cancelled ||
           state == MapGestureState::failed;
}

}  // namespace

// Has to run before gestures arrive, because now() and the hold-to-pour functions use the
// scheduler and its timer without a null check. A loop on the old timer is stopped first, so its
// target does not carry over to the new one. The callback captures this, so it must not fire once
// the coordinator is gone.
void HexMapCoordinator::setScheduler(std::shared_ptr<Scheduler> scheduler) {
    if (holdPourTimer_) stopHoldToPourLoop();
    scheduler_ = std::move(scheduler);
    holdPourTimer_ = scheduler_->makeTimer([this] { holdPourTick(); });
}

double HexMapCoordinator::now() const { return scheduler_->monotonicSeconds(); }

// An empty owner ID compares unequal to the wrapped player ID, so a tile without an owner needs no
// case of its own.
bool HexMapCoordinator::isOwnHex(const HexCoordinate& coordinate) {
    return host_.tileAt(coordinate).ownership.ownerID() == std::optional<std::string>(WorldReads::localPlayerID);
}

// With no surface the result is the same as for a point off the board. Callers that go on to use
// surface_ still have to check it themselves.
std::optional<HexCoordinate> HexMapCoordinator::hitTest(const QPointF& at) const {
    if (!surface_) return std::nullopt;
    return HexBoardHitTest::hitTest(at, surface_->cachedHitShapes());
}

// ---- Clicks -------------------------------------------------------------------------------------------------

void HexMapCoordinator::handleClick(MapGestureState state, const QPointF& at) {
    // Disarming comes before the early returns, so a click that fails or is ignored also lets the
    // map scroll again.
    isSlingshotArmingMouseDown = false;
    syncMapScrollLock();
    if (state != MapGestureState::ended || !surface_ || !mapView_) return;
    // The end of a slingshot or a hold stamps lastGestureEndedAt_. A click within that interval,
    // its limit included, is dropped, so one release does not act both as a drag and as a tap.
    if (now() - lastGestureEndedAt_ <= clickAfterGestureSeconds) return;
    const std::optional<HexCoordinate> hit = hitTest(at);
    if (!hit) {
        if (host_.activeRangedTargeting()) host_.cancelRangedTargeting();
        if (const auto ground = surface_->coordinateFor(at)) host_.handleMapTap(*ground);
        syncFromViewModel();
        return;
    }
    auto& machine = host_.interactionStateMachine();
    // Read before the tap, which may itself switch quick pour on or off. The camera stays still if
    // the mode was active on either side of the tap.
    const bool wasQuickPour = machine.isQuickPourActive();
    host_.handleHexTap(*hit);
    if (!host_.isPlacingHomeBase() && !wasQuickPour && !machine.isQuickPourActive() &&
        host_.selectedCoordinate() == hit && !host_.activeRangedTargeting() &&
        !host_.isShowingDeclareWarConfirmation())
        glideCameraIfNearEdgeOrHUD(*hit, at);
    syncFromViewModel();
}

// Measures how far the hex lies outside the unobstructed rectangle and shifts the map centre by
// that amount, so a hex already inside leaves the camera alone.
void HexMapCoordinator::glideCameraIfNearEdgeOrHUD(const HexCoordinate& hex, const QPointF& fallbackPoint) {
    const double w = surface_->width(), h = surface_->height();
    // Views this small have no useful clear area: at a height of 240 with a selection, 240 - 96 -
    // 148 is already -4.
    if (w <= 120 || h <= 240) return;
    const auto& shapes = surface_->cachedHitShapes();
    // Searching from the back picks the last cached shape for the hex. If there is none, the
    // pointer position stands in for it.
    const auto shape = std::find_if(shapes.rbegin(), shapes.rend(), [&](const auto& s) { return s.coordinate == hex; });
    const QPointF p = shape != shapes.rend() ? shape->topCenter : fallbackPoint;
    // Clear of the side edges, the top bar and the bottom sheet (taller with a selection).
    const double inset = std::min(0.12 * w, 48.0);
    const double bottomReserve = host_.selectedCoordinate() ? 148 : 56;
    const double left = inset, top = 96;
    const double right = left + std::max(w - 2 * inset, 40.0);
    // The floor of 40 keeps the rectangle from collapsing: at a height of 250 with a selection
    // only 6 would remain, so bottom becomes 136.
    const double bottom = top + std::max(h - top - bottomReserve, 40.0);
    const bool insideX = p.x() >= left && p.x() < right, insideY = p.y() >= top && p.y() < bottom;
    if (insideX && insideY) return;
    // The shift aims a little inside the border, not at it. With w = 800, left is 48 and right is
    // 752: a hex at x = 20 gives 20 - 56 = -36, and one at x = 790 gives 790 - 744 = 46. Inside
    // the range the shift is 0, so each axis moves independently.
    const double dx = p.x() < left ? p.x() - std::max(inset, 56.0) : p.x() >= right ? p.x() - std::min(right, w - 56) : 0;
    const double dy = p.y() < top ? p.y() - (top + 16) : p.y() >= bottom ? p.y() - (bottom - 16) : 0;
    if (const auto centre = surface_->coordinateFor(QPointF(w / 2 + dx, h / 2 + dy)))
        surface_->setCenter(*centre, true);
}

// Selects without the tap logic of handleClick, and a miss changes nothing.
void HexMapCoordinator::handleSecondaryClick(MapGestureState state, const QPointF& at) {
    if (state != MapGestureState::ended || !surface_) return;
    const auto hit = hitTest(at);
    if (!hit) return;
    host_.selectTile(*hit);
    syncFromViewModel();
}

// ---- Slingshot ----------------------------------------------------------------------------------------------

bool HexMapCoordinator::slingshotMayStartAt(const QPointF& at) {
    auto& machine = host_.interactionStateMachine();
    if (host_.isPlacingHomeBase() || machine.isQuickPourActive() || host_.activeRangedTargeting()) return false;
    const auto* ready = machine.phase().as<hex_gesture_phase::CommandReady>();
    // A miss yields an empty optional, which never equals the source, so only a press on the armed
    // hex itself qualifies.
    return ready && hitTest(at) == ready->source;
}

bool HexMapCoordinator::slingshotShouldAttempt(const QPointF& at) {
    // Armed, the map stops scrolling under the pointer before the drag even starts.
    isSlingshotArmingMouseDown = slingshotMayStartAt(at);
    syncMapScrollLock();
    return isSlingshotArmingMouseDown;
}

// Asks again at the start of the drag, since the phase or mode may have changed since the mouse
// went down. A refusal has to disarm, or the scroll lock would stay on.
bool HexMapCoordinator::slingshotShouldBegin(const QPointF& at) {
    if (slingshotMayStartAt(at)) return true;
    isSlingshotArmingMouseDown = false;
    syncMapScrollLock();
    return false;
}

// The hex recorded at the start of the gesture wins. The machine's command source is the fallback
// when none was recorded.
std::optional<HexCoordinate> HexMapCoordinator::dragSource() const {
    return pressOriginHex ? pressOriginHex : host_.interactionStateMachine().commandSourceCoordinate();
}

void HexMapCoordinator::handleSlingshotPan(MapGestureState state, const QPointF& at) {
    auto& machine = host_.interactionStateMachine();
    // Placement mode or a lost surface can interrupt a drag midway, so the source, target and
    // origin are dropped here whatever the state.
    if (host_.isPlacingHomeBase() || !surface_) {
        isSlingshotArmingMouseDown = false;
        host_.setActiveDragSourceHex(std::nullopt);
        host_.setActiveDragTargetHex(std::nullopt);
        pressOriginHex.reset();
        syncMapScrollLock();
        return;
    }
    switch (state) {
    case MapGestureState::possible: return;
    case MapGestureState::began: {
        const auto* ready = machine.phase().as<hex_gesture_phase::CommandReady>();
        if (!ready) {
            isSlingshotArmingMouseDown = false;
            syncMapScrollLock();
            return;
        }
        // Copied before beginSlingshotDrag, because ready points into the phase which that call
        // may replace.
        const HexCoordinate source = ready->source;
        pressOriginHex = source;
        host_.setActiveDragSourceHex(source);
        machine.beginSlingshotDrag(source, at);
        // Follows beginSlingshotDrag because the machine is told of the target only while its core
        // phase is a slingshot drag.
        dragSlingshotTo(source, at);
        host_.playGenericHaptic();
        return;
    }
    case MapGestureState::changed: {
        const auto source = dragSource();
        if (!source) return;
        host_.setActiveDragSourceHex(source);
        dragSlingshotTo(*source, at);
        return;
    }
    case MapGestureState::ended:
    case MapGestureState::cancelled:
    case MapGestureState::failed: {
        lastGestureEndedAt_ = now();
        isSlingshotArmingMouseDown = false;
        // dragSource() reads pressOriginHex, so the origin is reset only after this call.
        finishSlingshotDrag(state == MapGestureState::ended, dragSource());
        pressOriginHex.reset();
        syncFromViewModel();
        return;
    }
    }
}

// The action runs only on a true release with a source, a target and the host's consent; otherwise
// the gesture just ends. Both paths then clear the host's drag hexes, so no highlight data
// outlives the drag.
void HexMapCoordinator::finishSlingshotDrag(bool released, const std::optional<HexCoordinate>& source) {
    const auto target = host_.activeDragTargetHex();
    if (released && source && target && host_.canExecuteDragAction(*source, *target))
        host_.executeDragAction(*source, *target);
    else
        host_.interactionStateMachine().endGesture();
    host_.setActiveDragSourceHex(std::nullopt);
    host_.setActiveDragTargetHex(std::nullopt);
}

void HexMapCoordinator::dragSlingshotTo(const HexCoordinate& source, const QPointF& at) {
    host_.setActiveDragCurrentPoint(at);
    const auto hit = hitTest(at);
    std::optional<HexCoordinate> target;
    if (hit && *hit != source) {
        // A neighbour, at distance 1, is always reachable. A hex at distance 3 counts only if the
        // source has a ranged spec that lists it. The source itself and empty ground give no
        // target.
        bool reachable = source.distance(*hit) == 1;
        if (!reachable)
            if (const auto spec = host_.directRangedSpec(source)) reachable = spec->validTargets.count(*hit) > 0;
        if (reachable) target = hit;
    }
    // A drag that stays over the same target buzzes once.
    if (target != host_.activeDragTargetHex()) {
        host_.setActiveDragTargetHex(target);
        if (target) host_.playGenericHaptic();
    }
    auto& machine = host_.interactionStateMachine();
    if (std::holds_alternative<gesture_phase::SlingshotDrag>(machine.corePhase())) machine.updateSlingshotDrag(target, at);
    syncMapScrollLock();
    // Prepared after the target is set and before the redraw, so the new frame is built from the
    // current drag.
    if (board_) board_->prepare(true);
    redraw();
}

// ---- Press and hold -----------------------------------------------------------------------------------------

void HexMapCoordinator::handlePress(MapGestureState state, const QPointF& at) {
    if (endsGesture(state)) isSlingshotArmingMouseDown = false;
    if (!surface_ || host_.isPlacingHomeBase()) return;
    auto& machine = host_.interactionStateMachine();
    switch (state) {
    case MapGestureState::possible: return;
    case MapGestureState::began: {
        const auto hit = hitTest(at);
        if (!hit) return;
        // In quick pour a press pours and returns before pressOriginHex is set, so moving the
        // pointer does not turn it into a slingshot.
        if (machine.isQuickPourActive()) {
            if (isOwnHex(*hit)) beginHoldToPourLoop(*hit);
            return;
        }
        if (host_.activeRangedTargeting()) return;
        pressPeeksOnRelease_ = false;
        switch (pressOutcome(*hit)) {
        case PressOnHex::selectOrigin:
            pressOriginHex = *hit;
            host_.selectTile(*hit);
            break;
        case PressOnHex::keepSource:
            // The source is selected and armed already: it stays so, and a drag off it is the slingshot that
            // a quick drag would have been. Only a hold that ends where it began peeks at it.
            pressOriginHex = *hit;
            pressPeeksOnRelease_ = true;
            break;
        case PressOnHex::peek:
            // Without an origin, later moves of this press are ignored and cannot start a drag.
            pressOriginHex.reset();
            host_.peekTile(*hit);
            break;
        }
        syncFromViewModel();
        return;
    }
    case MapGestureState::changed: {
        // Leaving the hex ends the pour for this press. The target is cleared, so coming back does
        // not resume it.
        if (holdPourTargetHex_) {
            const auto hit = hitTest(at);
            if (!hit || *hit != *holdPourTargetHex_) stopHoldToPourLoop();
            return;
        }
        // Checked again on each move, as the tile's owner or its HX may change while the button is
        // held.
        if (!pressOriginHex || !ownsWithCommandableHX(*pressOriginHex)) return;
        const HexCoordinate origin = *pressOriginHex;
        const auto hit = hitTest(at);
        const bool leftOrigin = !hit || *hit != origin;
        // The first move off the origin, onto another hex or empty ground, starts the slingshot.
        // It also clears the peek flag, so a later return and release does not peek.
        if (leftOrigin && !machine.phase().as<hex_gesture_phase::SlingshotDrag>()) {
            pressPeeksOnRelease_ = false;
            host_.setActiveDragSourceHex(origin);
            machine.beginSlingshotDrag(origin, at);
        }
        // Once dragging, a return to the origin still goes through dragSlingshotTo, which clears
        // the target, so letting go there executes nothing.
        if (!leftOrigin && !machine.phase().as<hex_gesture_phase::SlingshotDrag>()) return;
        dragSlingshotTo(origin, at);
        return;
    }
    case MapGestureState::ended:
    case MapGestureState::cancelled:
    case MapGestureState::failed: {
        lastGestureEndedAt_ = now();
        stopHoldToPourLoop();
        // The source is handed over as a copy, because finishing the drag may replace the phase
        // that drag points into.
        if (const auto* drag = machine.phase().as<hex_gesture_phase::SlingshotDrag>())
            finishSlingshotDrag(state == MapGestureState::ended, HexCoordinate(drag->source));
        else if (pressPeeksOnRelease_ && pressOriginHex && state == MapGestureState::ended)
            host_.peekTile(*pressOriginHex);
        pressPeeksOnRelease_ = false;
        pressOriginHex.reset();
        syncFromViewModel();
        return;
    }
    }
}

// Decides what a press means without changing anything. With A armed, a press on A keeps it, while
// a press on another owned hex B only peeks, so A stays the source. With nothing armed, a press on
// B selects it as the origin.
HexMapCoordinator::PressOnHex HexMapCoordinator::pressOutcome(const HexCoordinate& hex) {
    auto& machine = host_.interactionStateMachine();
    if (!ownsWithCommandableHX(hex)) return PressOnHex::peek;
    const auto* ready = machine.phase().as<hex_gesture_phase::CommandReady>();
    const auto* coreReady = std::get_if<gesture_phase::CommandReady>(&machine.corePhase());
    // The presented phase and the core phase must both name this hex before its selection counts
    // as armed.
    if (ready && ready->source == hex && coreReady && coreReady->source == hex) return PressOnHex::keepSource;
    const bool coreSourceIsHex = machine.commandSourceCoordinate() == hex;
    if ((!ready || ready->source == hex) && !coreSourceIsHex) return PressOnHex::selectOrigin;
    return PressOnHex::peek;
}

// Uses the same pressOutcome as handlePress, so the answer given in advance agrees with what the
// press will do.
bool HexMapCoordinator::pressMayStartSlingshot(const QPointF& at) {
    if (host_.isPlacingHomeBase() || !surface_ || host_.activeRangedTargeting() ||
        host_.interactionStateMachine().isQuickPourActive())
        return false;
    const auto hit = hitTest(at);
    return hit && pressOutcome(*hit) != PressOnHex::peek;
}

void HexMapCoordinator::beginHoldToPourLoop(const HexCoordinate& hex) {
    stopHoldToPourLoop();
    // The first unit is poured at once, so a short press pours one. If the host refuses it, no
    // loop starts.
    if (!host_.pourOneHX(hex)) return;
    holdPourTargetHex_ = hex;
    syncFromViewModel();
    holdPourTimer_->start(holdPourIntervalSeconds, true);
}

void HexMapCoordinator::holdPourTick() {
    // An empty target means no loop is running, so a tick that comes after a stop does nothing.
    if (!holdPourTargetHex_) return;
    const bool poured = host_.pourOneHX(*holdPourTargetHex_);
    syncFromViewModel();
    // The loop ends at the first refused pour, or when a pour has taken the machine out of quick
    // pour.
    if (!poured || !host_.interactionStateMachine().isQuickPourActive()) stopHoldToPourLoop();
}

void HexMapCoordinator::stopHoldToPourLoop() {
    // Stopped, never destroyed here: a tick may be the caller.
    holdPourTimer_->stop();
    holdPourTargetHex_.reset();
    host_.resetPourStepIndex();
}

// ---- Map pan ------------------------------------------------------------------------------------------------

void HexMapCoordinator::handleMapPan(MapGestureState state, const QPointF&) {
    auto& machine = host_.interactionStateMachine();
    if (state == MapGestureState::began || state == MapGestureState::changed) {
        // A press that holds an origin, or a slingshot under way, owns the pointer, so the pan
        // neither frees the camera nor changes the phase.
        if (pressOriginHex || std::holds_alternative<gesture_phase::SlingshotDrag>(machine.corePhase())) return;
        // A pan by hand takes over from a programmatic camera move and from the stride lock. This
        // repeats on each change, in case either was set again during the pan.
        isPerformingProgrammaticCameraAnimation_ = false;
        host_.unlockStrideCamera();
        if (state == MapGestureState::began) machine.beginMapPan();
        return;
    }
    if (!endsGesture(state)) return;
    isSlingshotArmingMouseDown = false;
    // Only a panning phase is ended here, so the end of a pan does not cancel a selection or a
    // slingshot.
    if (machine.phase().as<hex_gesture_phase::MapPanning>()) machine.endGesture();
    syncMapScrollLock();
}

// Testing the core phase also covers a slingshot that began as a press and hold, not just one from
// the slingshot pan.
bool HexMapCoordinator::mapPanMayRunWith(MapGesture other) {
    return !std::holds_alternative<gesture_phase::SlingshotDrag>(host_.interactionStateMachine().corePhase()) &&
           other != MapGesture::slingshotPan;
}

void HexMapCoordinator::gestureSequenceEnded() {
    // Whatever ended the sequence, an armed mouse-down no longer holds the map still.
    if (!isSlingshotArmingMouseDown) return;
    isSlingshotArmingMouseDown = false;
    syncMapScrollLock();
}

}  // namespace tessavo
