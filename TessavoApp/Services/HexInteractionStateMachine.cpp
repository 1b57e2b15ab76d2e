/*
 * Forwards gesture commands to the core's phase machine and mirrors the result for observers. Each
 * command changes core_ and then calls publishFromCore, which compares the core's state with the
 * cached phase_ and rangedTargetingSource_. A new command must end the same way, or the cached
 * values fall behind while isQuickPourActive and isMapScrollLocked, read straight from the core,
 * already give the new answer.
 */
#include "Services/HexInteractionStateMachine.h"

namespace tessavo {

namespace {

HexPoint2D pointOf(const QPointF& point) { return {point.x(), point.y()}; }

} // namespace

// The cached values are read back from core_, so they start out matching it. This relies on core_
// being declared before them in the class, since members are initialised in declaration order.
HexInteractionStateMachine::HexInteractionStateMachine(const HexGesturePhase& initialPhase, QObject* parent)
    : QObject(parent),
      core_(initialPhase.toCore()),
      phase_(HexGesturePhase::fromCore(core_.phase())),
      rangedTargetingSource_(core_.rangedTargetingSource()) {}

// Each cached value is stored before its signal, so handlers read the new one. The source is
// compared only after phaseChanged has been delivered: if a handler issues another command, the
// nested call publishes the source and this one finds nothing left to signal.
void HexInteractionStateMachine::publishFromCore() {
    auto phase = HexGesturePhase::fromCore(core_.phase());
    if (!(phase == phase_)) {
        phase_ = std::move(phase);
        emit phaseChanged();
    }
    if (core_.rangedTargetingSource() != rangedTargetingSource_) {
        rangedTargetingSource_ = core_.rangedTargetingSource();
        emit rangedTargetingSourceChanged();
    }
}

// Without a hex the tap resets to idle, whatever isCommandReadyOwned says.
void HexInteractionStateMachine::handleTap(const std::optional<HexCoordinate>& at, bool isCommandReadyOwned) {
    if (!at)
        core_.resetToIdle();
    else if (isCommandReadyOwned)
        core_.enterCommandReady(*at);
    else
        core_.enterInspecting(*at);
    publishFromCore();
}

void HexInteractionStateMachine::enterInspecting(const HexCoordinate& coordinate) {
    core_.enterInspecting(coordinate);
    publishFromCore();
}

void HexInteractionStateMachine::replaceCorePhase(HexGestureCorePhase phase) {
    core_.replacePhase(std::move(phase));
    publishFromCore();
}

void HexInteractionStateMachine::enterCommandReady(const HexCoordinate& from) {
    core_.enterCommandReady(from);
    publishFromCore();
}

bool HexInteractionStateMachine::toggleQuickPour(bool hasReserveHX) {
    // Saved before publishing, so the caller gets this toggle's result even if a phaseChanged
    // handler changes the phase again.
    const bool on = core_.toggleQuickPour(hasReserveHX);
    publishFromCore();
    return on;
}

void HexInteractionStateMachine::exitQuickPour() {
    core_.exitQuickPour();
    publishFromCore();
}

void HexInteractionStateMachine::enterRangedTargeting(const HexCoordinate& from) {
    core_.enterRangedTargeting(from);
    publishFromCore();
}

void HexInteractionStateMachine::exitRangedTargeting(bool canCommandSource) {
    core_.exitRangedTargeting(canCommandSource);
    publishFromCore();
}

void HexInteractionStateMachine::syncRangedTargeting(const std::optional<HexCoordinate>& source,
                                                     bool fallbackCanCommand) {
    core_.syncRangedTargeting(source, fallbackCanCommand);
    publishFromCore();
}

void HexInteractionStateMachine::beginSlingshotDrag(const HexCoordinate& from, const QPointF& screenPoint) {
    core_.beginSlingshotDrag(from, pointOf(screenPoint));
    publishFromCore();
}

void HexInteractionStateMachine::updateSlingshotDrag(const std::optional<HexCoordinate>& target,
                                                     const QPointF& screenPoint) {
    core_.updateSlingshotDrag(target, pointOf(screenPoint));
    publishFromCore();
}

void HexInteractionStateMachine::endGesture() {
    core_.endGesture();
    publishFromCore();
}

void HexInteractionStateMachine::beginMapPan() {
    core_.beginMapPan();
    publishFromCore();
}

void HexInteractionStateMachine::resetToIdle() {
    core_.resetToIdle();
    publishFromCore();
}

} // namespace tessavo
