#pragma once

#include <QPointF>

#include <cmath>
#include <optional>

#include "Foundation/LocationCoordinate.h"
#include "Views/Map/MapCamera.h"

namespace tessavo {

// Conversion between places on the ground and points of the map's drawing space (origin top left, y down,
// in points). The board draws through this, so a test can hand it a simple projector instead of the map.
class MapProjector {
public:
    virtual ~MapProjector() = default;

    // The point of a ground place; both components are NaN when the place lies behind the eye.
    virtual QPointF pointFor(const LocationCoordinate2D& coordinate) const = 0;
    // The ground place under a point; none when the point's line of sight never meets the ground (above the
    // horizon) or meets it implausibly far away.
    virtual std::optional<LocationCoordinate2D> coordinateFor(const QPointF& point) const = 0;
    // The camera the frame is seen through (pitch and heading shape the board's prisms and the avatar).
    virtual const MapCamera& camera() const = 0;

    static bool isValid(const QPointF& point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }
};

}  // namespace tessavo
