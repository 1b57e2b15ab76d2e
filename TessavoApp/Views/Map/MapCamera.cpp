/*
 * Forces a camera into the ranges the map accepts and converts degrees to and from spherical
 * Mercator coordinates, scaled by earthRadius.
 */
#include "Views/Map/MapCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessavo {

namespace {
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
}  // namespace

MapCamera MapCamera::clamped() const {
    MapCamera result;
    result.centerCoordinate.latitude = std::clamp(finiteOr(centerCoordinate.latitude, 0), -mercator::maximumLatitude,
                                                  mercator::maximumLatitude);
    const double longitude = finiteOr(centerCoordinate.longitude, 0);
    // Wraps into -180 up to but not including 180: 190 gives 10, then -170. The second fmod
    // handles negative remainders.
    result.centerCoordinate.longitude = longitude >= -180 && longitude < 180
                                            ? longitude
                                            : std::fmod(std::fmod(longitude + 180, 360) + 360, 360) - 180;
    // A distance that is not finite falls back to a new MapCamera's default.
    result.distance = std::clamp(finiteOr(distance, result.distance), minimumDistance, maximumDistance);
    result.pitch = std::clamp(finiteOr(pitch, 0), 0.0, maximumPitch);
    const double wrapped = std::fmod(finiteOr(heading, 0), 360);
    result.heading = wrapped < 0 ? wrapped + 360 : wrapped;
    // A tiny negative heading plus 360 can round to exactly 360.
    if (result.heading >= 360) result.heading = 0;
    return result;
}

namespace mercator {

double x(double longitude) { return earthRadius * longitude * std::numbers::pi / 180; }

double y(double latitude) {
    // The clamp keeps the tangent and logarithm finite near the poles.
    const double phi = std::clamp(latitude, -maximumLatitude, maximumLatitude) * std::numbers::pi / 180;
    return earthRadius * std::log(std::tan(std::numbers::pi / 4 + phi / 2));
}

double longitude(double x) { return x / earthRadius * 180 / std::numbers::pi; }

double latitude(double y) { return (2 * std::atan(std::exp(y / earthRadius)) - std::numbers::pi / 2) * 180 / std::numbers::pi; }

// Signed shorter way round from b to a: if worldSize were 100 and halfWorld 50, 90 and 10 give 80,
// then -20.
double wrappedDelta(double a, double b) {
    double d = std::fmod(a - b, worldSize);
    if (d > halfWorld) d -= worldSize;
    if (d < -halfWorld) d += worldSize;
    return d;
}

}  // namespace mercator

}  // namespace tessavo
