#pragma once

#include "Models/HexCoordinate.h"
#include "Models/HexPolygon2D.h"

#include <optional>
#include <variant>

namespace tessavo {

// Phases of a direct command on the map. The case types live in their own namespace: the application's own
// phase type has cases of the same names.
namespace gesture_phase {

struct Inspecting {
    HexCoordinate coordinate;
    bool operator==(const Inspecting&) const = default;
};
struct CommandReady {
    HexCoordinate source;
    bool operator==(const CommandReady&) const = default;
};
struct SlingshotDrag {
    HexCoordinate source;
    std::optional<HexCoordinate> target;
    HexPoint2D point;
    bool operator==(const SlingshotDrag&) const = default;
};
struct RangedTargeting {
    HexCoordinate source;
    bool operator==(const RangedTargeting&) const = default;
};
struct Idle {
    bool operator==(const Idle&) const = default;
};
struct QuickPour {
    bool operator==(const QuickPour&) const = default;
};
struct MapPanning {
    bool operator==(const MapPanning&) const = default;
};

} // namespace gesture_phase

using HexGestureCorePhase =
    std::variant<gesture_phase::Inspecting, gesture_phase::CommandReady, gesture_phase::SlingshotDrag,
                 gesture_phase::RangedTargeting, gesture_phase::Idle, gesture_phase::QuickPour,
                 gesture_phase::MapPanning>;

// The pure state machine behind tapping, arming, dragging, aiming, pouring and panning on the map.
class DirectCommandStateCore {
public:
    explicit DirectCommandStateCore(HexGestureCorePhase initialPhase = gesture_phase::Idle{});

    const HexGestureCorePhase& phase() const { return phase_; }
    // Kept apart from the phase so that aiming survives a pan.
    const std::optional<HexCoordinate>& rangedTargetingSource() const { return rangedTargetingSource_; }

    bool isMapScrollLocked() const;
    bool isQuickPourActive() const;
    bool isRangedTargetingActive() const;
    // Source of commandReady or slingshotDrag; absent otherwise (aiming included).
    std::optional<HexCoordinate> commandSourceCoordinate() const;
    // Tile of inspecting, commandReady, slingshotDrag or rangedTargeting.
    std::optional<HexCoordinate> activeCoordinate() const;

    void enterInspecting(const HexCoordinate& coordinate);
    // Sets the phase alone: the aiming source and the phase saved before a pan stay as they are.
    void replacePhase(HexGestureCorePhase phase) { phase_ = std::move(phase); }
    void enterCommandReady(const HexCoordinate& from);
    // Whether quick pour is now on.
    bool toggleQuickPour(bool hasReserveHX);
    void exitQuickPour();
    void enterRangedTargeting(const HexCoordinate& from);
    void exitRangedTargeting(bool canCommandSource);
    // Lines the core up with the aiming state the application keeps beside it.
    void syncRangedTargeting(const std::optional<HexCoordinate>& source, bool fallbackCanCommand);
    void beginSlingshotDrag(const HexCoordinate& from, const HexPoint2D& point);
    void updateSlingshotDrag(const std::optional<HexCoordinate>& target, const HexPoint2D& point);
    void endGesture();
    void beginMapPan();
    void resetToIdle();
    void setDownToIdle() { resetToIdle(); }

    bool operator==(const DirectCommandStateCore&) const = default;

private:
    void clearOptionals();

    HexGestureCorePhase phase_;
    std::optional<HexCoordinate> rangedTargetingSource_;
    std::optional<HexGestureCorePhase> phaseBeforePan_;
};

} // namespace tessavo
