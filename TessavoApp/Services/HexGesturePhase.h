#pragma once

#include "Models/DirectCommandStateCore.h"
#include "Models/HexCoordinate.h"

#include <QObject>
#include <QPointF>

#include <optional>
#include <variant>

namespace tessavo {

// The cases of the map's gesture phase, as the application holds them (the pointer of a drag in view
// coordinates).
namespace hex_gesture_phase {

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
    std::optional<HexCoordinate> target;  // the hex under the pointer, once it is over one
    QPointF currentPoint;
    bool operator==(const SlingshotDrag& other) const {
        // Exact comparison of the point: QPointF's own == is fuzzy.
        return source == other.source && target == other.target && currentPoint.x() == other.currentPoint.x() &&
               currentPoint.y() == other.currentPoint.y();
    }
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

} // namespace hex_gesture_phase

// The gesture phase of the map: one of seven cases with its payload. Screens read it through the properties.
class HexGesturePhase {
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind)
    Q_PROPERTY(bool hasCoordinate READ hasCoordinate)
    Q_PROPERTY(qint64 q READ q)
    Q_PROPERTY(qint64 r READ r)
    Q_PROPERTY(bool hasTarget READ hasTarget)
    Q_PROPERTY(qint64 targetQ READ targetQ)
    Q_PROPERTY(qint64 targetR READ targetR)
    Q_PROPERTY(QPointF currentPoint READ currentPoint)

public:
    // Declaration order of the cases.
    enum class Kind { inspecting, commandReady, slingshotDrag, rangedTargeting, idle, quickPour, mapPanning };
    Q_ENUM(Kind)

    using Value = std::variant<hex_gesture_phase::Inspecting, hex_gesture_phase::CommandReady,
                               hex_gesture_phase::SlingshotDrag, hex_gesture_phase::RangedTargeting,
                               hex_gesture_phase::Idle, hex_gesture_phase::QuickPour, hex_gesture_phase::MapPanning>;

    HexGesturePhase() = default;
    HexGesturePhase(Value value) : value_(std::move(value)) {}
    template <typename Case, typename = std::enable_if_t<std::is_constructible_v<Value, Case&&>>>
    HexGesturePhase(Case phase) : value_(std::move(phase)) {}

    const Value& value() const { return value_; }
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }

    // Same case, same coordinates; the drag point copied unchanged.
    static HexGesturePhase fromCore(const HexGestureCorePhase& phase);
    HexGestureCorePhase toCore() const;

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // The hex of inspecting, or the source of the other cases that have one.
    std::optional<HexCoordinate> coordinate() const;
    bool hasCoordinate() const { return coordinate().has_value(); }
    qint64 q() const { return coordinate().value_or(HexCoordinate{}).q; }
    qint64 r() const { return coordinate().value_or(HexCoordinate{}).r; }
    std::optional<HexCoordinate> target() const;
    bool hasTarget() const { return target().has_value(); }
    qint64 targetQ() const { return target().value_or(HexCoordinate{}).q; }
    qint64 targetR() const { return target().value_or(HexCoordinate{}).r; }
    QPointF currentPoint() const;

    bool operator==(const HexGesturePhase&) const = default;

private:
    Value value_ = hex_gesture_phase::Idle{};
};

} // namespace tessavo
