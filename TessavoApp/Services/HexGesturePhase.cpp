/*
 * Converts the map's gesture phase between the core's variant and the application's, and reads the
 * common parts out of whichever case is held. Both conversions list the seven cases with no
 * catch-all, so a case added to the core's variant stops fromCore from compiling, and one added to
 * the application's does the same to toCore. The accessors fall back to an empty or default value,
 * so they can be called in any phase.
 */
#include "Services/HexGesturePhase.h"

#include "Foundation/Variant.h"

namespace tessavo {

namespace core = gesture_phase;
namespace app = hex_gesture_phase;

// std::visit needs one return type from all the lambdas, so each names Value, which then converts
// implicitly to HexGesturePhase.
HexGesturePhase HexGesturePhase::fromCore(const HexGestureCorePhase& phase) {
    return std::visit(Overloaded{
                          [](const core::Inspecting& c) -> Value { return app::Inspecting{c.coordinate}; },
                          [](const core::CommandReady& c) -> Value { return app::CommandReady{c.source}; },
                          [](const core::SlingshotDrag& c) -> Value {
                              return app::SlingshotDrag{c.source, c.target, QPointF(c.point.x, c.point.y)};
                          },
                          [](const core::RangedTargeting& c) -> Value { return app::RangedTargeting{c.source}; },
                          [](const core::Idle&) -> Value { return app::Idle{}; },
                          [](const core::QuickPour&) -> Value { return app::QuickPour{}; },
                          [](const core::MapPanning&) -> Value { return app::MapPanning{}; },
                      },
                      phase);
}

HexGestureCorePhase HexGesturePhase::toCore() const {
    return std::visit(Overloaded{
                          [](const app::Inspecting& c) -> HexGestureCorePhase {
                              return core::Inspecting{c.coordinate};
                          },
                          [](const app::CommandReady& c) -> HexGestureCorePhase {
                              return core::CommandReady{c.source};
                          },
                          [](const app::SlingshotDrag& c) -> HexGestureCorePhase {
                              return core::SlingshotDrag{c.source, c.target,
                                                         HexPoint2D{c.currentPoint.x(), c.currentPoint.y()}};
                          },
                          [](const app::RangedTargeting& c) -> HexGestureCorePhase {
                              return core::RangedTargeting{c.source};
                          },
                          [](const app::Idle&) -> HexGestureCorePhase { return core::Idle{}; },
                          [](const app::QuickPour&) -> HexGestureCorePhase { return core::QuickPour{}; },
                          [](const app::MapPanning&) -> HexGestureCorePhase { return core::MapPanning{}; },
                      },
                      value_);
}

// In a drag this is the hex it started from, not the one under the pointer. Idle, QuickPour and
// MapPanning give nullopt, for which q() and r() report a default hex, so check hasCoordinate()
// first.
std::optional<HexCoordinate> HexGesturePhase::coordinate() const {
    if (const auto* c = as<app::Inspecting>()) return c->coordinate;
    if (const auto* c = as<app::CommandReady>()) return c->source;
    if (const auto* c = as<app::SlingshotDrag>()) return c->source;
    if (const auto* c = as<app::RangedTargeting>()) return c->source;
    return std::nullopt;
}

// Empty outside a drag, and also during a drag that has no target hex.
std::optional<HexCoordinate> HexGesturePhase::target() const {
    if (const auto* c = as<app::SlingshotDrag>()) return c->target;
    return std::nullopt;
}

// Outside a drag this is (0, 0), which a real drag point could equal too; kind() tells them apart.
QPointF HexGesturePhase::currentPoint() const {
    if (const auto* c = as<app::SlingshotDrag>()) return c->currentPoint;
    return {};
}

} // namespace tessavo
