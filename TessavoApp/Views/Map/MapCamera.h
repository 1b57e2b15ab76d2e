#pragma once

#include "Foundation/LocationCoordinate.h"

namespace tessavo {

// How the map looks at the ground: a point on the ground, the eye's distance from it, the tilt away from
// straight down and the compass direction the view faces.
struct MapCamera {
    LocationCoordinate2D centerCoordinate;
    double distance = 950;  // metres from the eye to the centre
    double pitch = 0;       // degrees from looking straight down, 0 … 70
    double heading = 0;     // degrees clockwise from north, 0 ≤ heading < 360

    static constexpr double minimumDistance = 100;
    static constexpr double maximumDistance = 40000;
    static constexpr double maximumPitch = 70;
    // Vertical field of view of the eye, in degrees.
    static constexpr double verticalFieldOfView = 30;

    // Within the zoom and tilt limits, heading in [0, 360), centre on the map (latitude within the square web
    // map, longitude in [-180, 180)); anything not a number falls back to the default.
    MapCamera clamped() const;

    bool operator==(const MapCamera&) const = default;
};

// Web-mercator plane in metres (y grows northward), the plane the raster tiles are cut from.
namespace mercator {
inline constexpr double earthRadius = 6378137.0;
inline constexpr double worldSize = 2 * 3.14159265358979323846 * earthRadius;
inline constexpr double halfWorld = worldSize / 2;
inline constexpr double maximumLatitude = 85.0511287798066;

double x(double longitude);
double y(double latitude);
double longitude(double x);
double latitude(double y);
// Shortest east-west difference a − b on the wrapped plane.
double wrappedDelta(double a, double b);
}  // namespace mercator

}  // namespace tessavo
