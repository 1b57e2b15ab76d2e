/*
 * Tells a tap from a hold with a one-shot timer. dragChanged starts it when the press begins,
 * runStep pours one step and starts it again, and dragEnded decides whether a tap took place. The
 * press flags are shared by all three, and cancelHold puts the timer, the flags and the commands'
 * step index back to rest.
 */
#include "Views/Inspector/HoldToPourController.h"

#include "Platform/Scheduler.h"
#include "ViewModels/TileCommandsPart.h"

namespace tessavo {

HoldToPourController::HoldToPourController(QObject* parent) : QObject(parent) {}

HoldToPourController::~HoldToPourController() { abandonPress(); }

void HoldToPourController::setTileCommands(TileCommandsPart* commands) {
    if (commands == commands_) return;
    // Done while commands_ is still the old object, so that its step index is reset. The timer
    // came from that object's scheduler, so the next press makes a new one.
    abandonPress();
    timer_.reset();
    commands_ = commands;
    emit tileCommandsChanged();
}

void HoldToPourController::setQ(int q) {
    if (q == q_) return;
    q_ = q;
    abandonPress();
    emit coordinateChanged();
}

void HoldToPourController::setR(int r) {
    if (r == r_) return;
    r_ = r;
    abandonPress();
    emit coordinateChanged();
}

void HoldToPourController::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) abandonPress();
    emit enabledChanged();
    emit stateChanged();
}

void HoldToPourController::abandonPress() {
    // cancelHold leaves this mark alone; clearing it lets the next dragChanged begin a new press.
    isCancelledByDrag_ = false;
    cancelHold();
}

void HoldToPourController::dragChanged(double distance) {
    if (!enabled_) {
        cancelHold();
        return;
    }
    if (distance > slop) {
        isCancelledByDrag_ = true;
        cancelHold();
        return;
    }
    // A running press goes on; a press spoiled by movement stays spoiled until the finger lifts.
    if (pressStarted_ || isCancelledByDrag_ || !commands_) return;
    pressStarted_ = true;
    didPour_ = false;
    commands_->setActivePourStepIndex(0);
    if (!timer_) timer_ = commands_->scheduler().makeTimer([this] { runStep(); });
    timer_->start(holdDelaySeconds, false);
    emit stateChanged();
}

void HoldToPourController::runStep() {
    if (!commands_ || !pressStarted_) return;
    if (!didPour_) {
        didPour_ = true;
        emit stateChanged();
    }
    const HexCoordinate at{q_, r_};
    // A refused step ends the pour while the finger is still down.
    if (!commands_->reinforceTile(at, 1, commands_->activePourStepIndex(), autoLiftIfCommandReady_)) return;
    // Successive steps pass 0, 1, 2 and so on to reinforceTile.
    commands_->setActivePourStepIndex(commands_->activePourStepIndex() + 1);
    // The flag is read again in case the step itself ended the press.
    if (pressStarted_ && timer_) timer_->start(stepIntervalSeconds, false);
}

void HoldToPourController::dragEnded(double distance) {
    // Must be worked out before cancelHold, which clears the flags it reads.
    const bool isTap = enabled_ && !didPour_ && !isCancelledByDrag_ && pressStarted_ && distance <= slop;
    cancelHold();
    isCancelledByDrag_ = false;
    if (!isTap || !commands_) return;
    if (overridesTap_) {
        emit tapped();
        return;
    }
    commands_->reinforceTile(HexCoordinate{q_, r_}, 1, 0, autoLiftIfCommandReady_);
}

void HoldToPourController::cancelHold() {
    if (timer_) timer_->stop();
    const bool changed = pressStarted_ || didPour_;
    pressStarted_ = false;
    didPour_ = false;
    if (commands_) commands_->setActivePourStepIndex(0);
    if (changed) emit stateChanged();
}

} // namespace tessavo
