/*
 * Tracks which map gesture or command mode is active, as a state machine with one current phase.
 * Two optionals sit beside the phase: the ranged targeting source, which outlasts a pan, and the
 * phase to return to when a pan ends. Transitions into other modes clear what no longer applies,
 * and endGesture closes both drags and pans.
 */
#include "Models/DirectCommandStateCore.h"

namespace tessavo {

using namespace gesture_phase;

DirectCommandStateCore::DirectCommandStateCore(HexGestureCorePhase initialPhase) : phase_(std::move(initialPhase)) {
    // Reads the member, as the parameter has been moved from. Without this, a core started in
    // RangedTargeting would report ranged targeting as inactive.
    if (const auto* aiming = std::get_if<RangedTargeting>(&phase_)) rangedTargetingSource_ = aiming->source;
}

bool DirectCommandStateCore::isMapScrollLocked() const { return std::holds_alternative<SlingshotDrag>(phase_); }

bool DirectCommandStateCore::isQuickPourActive() const { return std::holds_alternative<QuickPour>(phase_); }

// Asks the stored source and not the phase, so the answer stays true while the map is panned
// during aiming.
bool DirectCommandStateCore::isRangedTargetingActive() const { return rangedTargetingSource_.has_value(); }

std::optional<HexCoordinate> DirectCommandStateCore::commandSourceCoordinate() const {
    if (const auto* ready = std::get_if<CommandReady>(&phase_)) return ready->source;
    if (const auto* drag = std::get_if<SlingshotDrag>(&phase_)) return drag->source;
    return std::nullopt;
}

std::optional<HexCoordinate> DirectCommandStateCore::activeCoordinate() const {
    if (const auto* inspecting = std::get_if<Inspecting>(&phase_)) return inspecting->coordinate;
    if (const auto* aiming = std::get_if<RangedTargeting>(&phase_)) return aiming->source;
    return commandSourceCoordinate();
}

void DirectCommandStateCore::clearOptionals() {
    rangedTargetingSource_.reset();
    phaseBeforePan_.reset();
}

void DirectCommandStateCore::enterInspecting(const HexCoordinate& coordinate) {
    phase_ = Inspecting{coordinate};
    clearOptionals();
}

void DirectCommandStateCore::enterCommandReady(const HexCoordinate& from) {
    phase_ = CommandReady{from};
    clearOptionals();
}

bool DirectCommandStateCore::toggleQuickPour(bool hasReserveHX) {
    clearOptionals();
    // Any other outcome ends in Idle: with no reserve, even an Inspecting phase is dropped and
    // false is returned.
    if (!std::holds_alternative<QuickPour>(phase_) && hasReserveHX) {
        phase_ = QuickPour{};
        return true;
    }
    phase_ = Idle{};
    return false;
}

void DirectCommandStateCore::exitQuickPour() {
    phaseBeforePan_.reset();
    if (std::holds_alternative<QuickPour>(phase_)) phase_ = Idle{};
}

void DirectCommandStateCore::enterRangedTargeting(const HexCoordinate& from) {
    rangedTargetingSource_ = from;
    phase_ = RangedTargeting{from};
    phaseBeforePan_.reset();
}

void DirectCommandStateCore::exitRangedTargeting(bool canCommandSource) {
    // Copied before the reset because the last line still needs it when the phase is not
    // RangedTargeting, for instance during a pan.
    const auto source = rangedTargetingSource_;
    rangedTargetingSource_.reset();
    if (const auto* aiming = std::get_if<RangedTargeting>(&phase_)) {
        // Assigning phase_ destroys the object aiming points into, so the coordinate is copied out
        // first.
        const auto p = aiming->source;
        if (canCommandSource)
            phase_ = CommandReady{p};
        else
            phase_ = Inspecting{p};
        return;
    }
    if (source && canCommandSource) phase_ = CommandReady{*source};
}

void DirectCommandStateCore::syncRangedTargeting(const std::optional<HexCoordinate>& source,
                                                 bool fallbackCanCommand) {
    if (!source) {
        if (rangedTargetingSource_) exitRangedTargeting(fallbackCanCommand);
        return;
    }
    rangedTargetingSource_ = source;
    if (std::holds_alternative<MapPanning>(phase_))
        phaseBeforePan_ = RangedTargeting{*source};  // aiming resumes when the pan ends
    else
        phase_ = RangedTargeting{*source};
}

void DirectCommandStateCore::beginSlingshotDrag(const HexCoordinate& from, const HexPoint2D& point) {
    phase_ = SlingshotDrag{from, std::nullopt, point};
    clearOptionals();
}

void DirectCommandStateCore::updateSlingshotDrag(const std::optional<HexCoordinate>& target, const HexPoint2D& point) {
    // Updates outside a drag are ignored, so a late one cannot start a drag again.
    if (auto* drag = std::get_if<SlingshotDrag>(&phase_)) {
        drag->target = target;
        drag->point = point;
    }
}

void DirectCommandStateCore::endGesture() {
    if (const auto* drag = std::get_if<SlingshotDrag>(&phase_)) {
        phase_ = CommandReady{drag->source};
    } else if (std::holds_alternative<MapPanning>(phase_)) {
        // Falls back to Idle when the saved phase was dropped: QuickPour, then a pan, then
        // exitQuickPour leaves nothing to resume.
        phase_ = phaseBeforePan_.value_or(Idle{});
        phaseBeforePan_.reset();
    }
}

void DirectCommandStateCore::beginMapPan() {
    // A repeated begin must not save MapPanning as the phase to resume, or the pan would end in
    // itself; a slingshot drag keeps the map locked.
    if (std::holds_alternative<SlingshotDrag>(phase_) || std::holds_alternative<MapPanning>(phase_)) return;
    phaseBeforePan_ = phase_;
    phase_ = MapPanning{};
}

void DirectCommandStateCore::resetToIdle() {
    phase_ = Idle{};
    clearOptionals();
}

} // namespace tessavo
