/*
 * Turns the primary and secondary buttons and the pointer's moves into five competing gestures and
 * reports their steps to the handler. A button going down opens a sequence and makes its gestures
 * possible; moves and the press timer then let each begin or fail, and the release or a cancel
 * ends the running ones and closes the sequence. One sequence runs at a time, so a second button
 * is ignored until the first has finished. The gestures share their states: the slingshot is
 * settled before the map pan in each move, because the pan depends on the outcome.
 */
#include "Views/Map/MapGestures.h"

#include <QLineF>

#include "Platform/Scheduler.h"

namespace tessavo {

namespace {

double distance(const QPointF& a, const QPointF& b) { return QLineF(a, b).length(); }

}  // namespace

MapGestureMachine::MapGestureMachine(std::shared_ptr<Scheduler> scheduler) { setScheduler(std::move(scheduler)); }

// Defined here, where the timer's type is complete; the header only declares it, and a unique_ptr
// needs the full type to delete it.
MapGestureMachine::~MapGestureMachine() = default;

// The old timer is stopped and a sequence in progress is cancelled before the timer is replaced,
// so no press carries over. The scheduler must not be null.
void MapGestureMachine::setScheduler(std::shared_ptr<Scheduler> scheduler) {
    cancel();
    scheduler_ = std::move(scheduler);
    pressTimer_ = scheduler_->makeTimer([this] { pressTimerFired(); });
}

// A press can begin while the pan already runs, for example after a 5-point drag held still. The
// pan keeps reporting its changes then, but the map stands still.
bool MapGestureMachine::mapFollowsPointer() const { return runs(mapPan_) && !runs(press_); }

void MapGestureMachine::primaryDown(const QPointF& at) {
    if (primaryHeld_ || secondaryHeld_) return;
    primaryHeld_ = true;
    downPoint_ = lastPoint_ = at;
    click_ = press_ = mapPan_ = MapGestureState::possible;
    // Asked once, at the mouse-down: a slingshot refused here stays failed for the whole sequence.
    // Without a handler there is no slingshot.
    slingshot_ = handler_ && handler_->slingshotShouldAttempt(at) ? MapGestureState::possible : MapGestureState::failed;
    pressHoldsMapPan_ = handler_ && handler_->pressMayStartSlingshot(at);
    pressTimer_->start(pressSeconds, false);
}

void MapGestureMachine::secondaryDown(const QPointF& at) {
    if (primaryHeld_ || secondaryHeld_) return;
    secondaryHeld_ = true;
    secondaryDownPoint_ = lastPoint_ = at;
    secondaryClick_ = MapGestureState::possible;
}

bool MapGestureMachine::mapPanMayBegin() {
    if (!handler_) return !runs(slingshot_);
    if (runs(slingshot_) && !handler_->mapPanMayRunWith(MapGesture::slingshotPan)) return false;
    if (runs(press_) && !handler_->mapPanMayRunWith(MapGesture::press)) return false;
    return true;
}

void MapGestureMachine::enter(MapGestureState& gesture, MapGestureState to, Report report, const QPointF& at) {
    // Stored before the report, so a handler that asks the machine from inside the call sees the
    // new state.
    gesture = to;
    if (handler_) (handler_->*report)(gesture, at);
}

void MapGestureMachine::advance(MapGestureState& gesture, MapGestureState to, Report report, const QPointF& at) {
    if (runs(gesture)) enter(gesture, to, report, at);
}

void MapGestureMachine::failWaitingPress() {
    if (press_ != MapGestureState::possible) return;
    press_ = MapGestureState::failed;
    pressTimer_->stop();
}

void MapGestureMachine::move(const QPointF& at) {
    lastPoint_ = at;
    if (secondaryHeld_ && distance(secondaryDownPoint_, at) > clickSlop) secondaryClick_ = MapGestureState::failed;
    if (!primaryHeld_) return;
    const double moved = distance(downPoint_, at);
    if (click_ == MapGestureState::possible && moved > clickSlop) click_ = MapGestureState::failed;
    if (moved > pressSlop) failWaitingPress();

    // A press begins only in the timer, so a move can just carry on one that already runs.
    advance(press_, MapGestureState::changed, &MapGestureHandler::handlePress, at);
    if (slingshot_ == MapGestureState::possible && moved >= panThreshold) {
        if (handler_ && handler_->slingshotShouldBegin(at)) {
            // The slingshot owns the drag: a press still waiting for its time gives way.
            failWaitingPress();
            enter(slingshot_, MapGestureState::began, &MapGestureHandler::handleSlingshotPan, at);
        } else {
            slingshot_ = MapGestureState::failed;
        }
    } else {
        // Reached while the slingshot is still below the threshold too; advance then does nothing
        // because it is not running. The move that begins a gesture is not reported as a change as
        // well.
        advance(slingshot_, MapGestureState::changed, &MapGestureHandler::handleSlingshotPan, at);
    }
    // On a hex where a press may start a slingshot, a 5-point drag leaves the pan possible. At 17
    // points the press has failed further up in this same move, so the pan begins at once.
    // Elsewhere it begins at 3 points.
    const bool panWaitsForPress = pressHoldsMapPan_ && press_ == MapGestureState::possible;
    if (mapPan_ == MapGestureState::possible && moved >= panThreshold && !panWaitsForPress) {
        if (mapPanMayBegin())
            enter(mapPan_, MapGestureState::began, &MapGestureHandler::handleMapPan, at);
        else
            mapPan_ = MapGestureState::failed;
    } else {
        advance(mapPan_, MapGestureState::changed, &MapGestureHandler::handleMapPan, at);
    }
}

void MapGestureMachine::pressTimerFired() {
    pressTimer_->stop();
    if (!primaryHeld_ || press_ != MapGestureState::possible) return;
    // The press owns the pointer from now on; a slingshot that has not started gives way.
    if (slingshot_ == MapGestureState::possible) slingshot_ = MapGestureState::failed;
    // The timer knows no position, so the press begins at the latest pointer position, which may
    // lie up to pressSlop from the mouse-down.
    enter(press_, MapGestureState::began, &MapGestureHandler::handlePress, lastPoint_);
}

// The running gestures end (or are cancelled) in this order, the press first.
void MapGestureMachine::endRunning(MapGestureState end, const QPointF& at) {
    advance(press_, end, &MapGestureHandler::handlePress, at);
    advance(slingshot_, end, &MapGestureHandler::handleSlingshotPan, at);
    advance(mapPan_, end, &MapGestureHandler::handleMapPan, at);
}

void MapGestureMachine::primaryUp(const QPointF& at) {
    if (!primaryHeld_) return;
    lastPoint_ = at;
    // Catches a release away from the mouse-down with no move in between. A pointer that strayed
    // and came back has already failed the click in move().
    if (click_ == MapGestureState::possible && distance(downPoint_, at) > clickSlop) click_ = MapGestureState::failed;
    pressTimer_->stop();
    // Ends first, the click last: a click right after a press or a slingshot sees that they just ended.
    endRunning(MapGestureState::ended, at);
    if (click_ == MapGestureState::possible) enter(click_, MapGestureState::ended, &MapGestureHandler::handleClick, at);
    finishSequence();
}

void MapGestureMachine::secondaryUp(const QPointF& at) {
    if (!secondaryHeld_) return;
    lastPoint_ = at;
    if (secondaryClick_ == MapGestureState::possible && distance(secondaryDownPoint_, at) <= clickSlop)
        enter(secondaryClick_, MapGestureState::ended, &MapGestureHandler::handleSecondaryClick, at);
    else
        secondaryClick_ = MapGestureState::failed;
    finishSequence();
}

// Does nothing when no button is held, so it can be called repeatedly without another
// gestureSequenceEnded. Running gestures are reported as cancelled at the last known point.
void MapGestureMachine::cancel() {
    if (pressTimer_) pressTimer_->stop();
    if (!primaryHeld_ && !secondaryHeld_) return;
    endRunning(MapGestureState::cancelled, lastPoint_);
    finishSequence();
}

void MapGestureMachine::finishSequence() {
    // Cleared before the handler is told, so isTracking() is already false inside
    // gestureSequenceEnded.
    primaryHeld_ = secondaryHeld_ = false;
    for (MapGestureState* s : {&click_, &secondaryClick_, &slingshot_, &press_, &mapPan_})
        if (*s == MapGestureState::possible) *s = MapGestureState::failed;
    if (handler_) handler_->gestureSequenceEnded();
}

}  // namespace tessavo
