/*
 * Decides whether a location fix is plausible, given the fix before it. The checks run in a fixed
 * order and the first one to fail settles the result: accuracy, usable position and time,
 * restricted zones, then movement. Movement is judged from the great-circle distance and the
 * elapsed time, and is skipped when there is no usable previous fix. The detector keeps no fix
 * between calls, so the caller supplies the previous one.
 */
#include "Services/Privacy/GPSSpoofDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tessavo {

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

bool hasUsablePositionAndTime(const LocationSample& sample) {
    return std::isfinite(sample.latitude) && std::isfinite(sample.longitude) &&
           std::isfinite(sample.timestamp.timeIntervalSinceReferenceDate);
}

// For verdicts reached before any movement is computed: distance, elapsed time and speed are all
// reported as 0, which here means not measured.
LocationValidationResult unmeasured(bool isValid, LocationValidationStatus status) {
    return {isValid, std::move(status), 0, 0, 0, false};
}

} // namespace

GPSSpoofDetector::GPSSpoofDetector(double maxWalkingSpeedKmh, double stationaryJitterRadiusMeters,
                                   double teleportationDistanceThresholdMeters, double teleportationSpeedKmh,
                                   double maxAccuracyErrorMeters, std::vector<RestrictedZone> restrictedZones)
    : maxWalkingSpeedKmh(maxWalkingSpeedKmh), stationaryJitterRadiusMeters(stationaryJitterRadiusMeters),
      teleportationDistanceThresholdMeters(teleportationDistanceThresholdMeters),
      teleportationSpeedKmh(teleportationSpeedKmh), maxAccuracyErrorMeters(maxAccuracyErrorMeters),
      restrictedZones(std::move(restrictedZones)) {}

// Haversine formula on a sphere, with degrees in and metres out. One degree of latitude gives an
// angle of about 0.01745 radians, or roughly 111 km at Earth's mean radius.
double GPSSpoofDetector::haversineDistance(double lat1, double lon1, double lat2, double lon2) {
    const double phi1 = radians(lat1);
    const double phi2 = radians(lat2);
    const double sinHalfDeltaPhi = std::sin(radians(lat2 - lat1) / 2);
    const double sinHalfDeltaLambda = std::sin(radians(lon2 - lon1) / 2);
    const double a = sinHalfDeltaPhi * sinHalfDeltaPhi +
                     std::cos(phi1) * std::cos(phi2) * sinHalfDeltaLambda * sinHalfDeltaLambda;
    // Rounding can push a slightly above 1 for points on opposite sides of the globe; without the
    // floor at 0 the square root would be NaN.
    const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
    return earthRadiusMeters * c;
}

std::optional<RestrictedZone> GPSSpoofDetector::isCoordinateInRestrictedZone(double latitude,
                                                                            double longitude) const {
    // The first match in list order wins, which matters when zones overlap.
    for (const auto& zone : restrictedZones)
        if (zone.contains(latitude, longitude)) return zone;
    return std::nullopt;
}

LocationValidationResult GPSSpoofDetector::validate(const std::optional<LocationSample>& previous,
                                                    const LocationSample& current,
                                                    const std::optional<std::vector<RestrictedZone>>&
                                                        additionalZones) const {
    using Status = LocationValidationStatus;

    constexpr double unknownAccuracy = std::numeric_limits<double>::infinity();
    // Written as "not within the limit" so that an unknown (NaN) accuracy is refused too.
    if (!(current.horizontalAccuracy <= maxAccuracyErrorMeters)) {
        // NaN is reported as infinity, which still compares and orders normally; other readings
        // are passed on as they are.
        const double accuracy = std::isnan(current.horizontalAccuracy) ? unknownAccuracy : current.horizontalAccuracy;
        return unmeasured(false, Status::InsufficientAccuracy{accuracy});
    }
    // A fix without a usable position or time cannot be placed at all: it counts as infinitely imprecise.
    if (!hasUsablePositionAndTime(current)) return unmeasured(false, Status::InsufficientAccuracy{unknownAccuracy});

    // The caller's zones are tested before the detector's own, so where both contain the point,
    // the caller's zone is the one reported.
    if (additionalZones) {
        for (const auto& zone : *additionalZones)
            if (zone.contains(current.latitude, current.longitude))
                return unmeasured(false, Status::RestrictedZone{zone});
    }
    if (auto zone = isCoordinateInRestrictedZone(current.latitude, current.longitude))
        return unmeasured(false, Status::RestrictedZone{std::move(*zone)});

    // A reference without a usable position cannot anchor anything: judge the fix as the first one.
    if (!previous || !hasUsablePositionAndTime(*previous)) return unmeasured(true, Status::Valid{0, 0});

    const double d = haversineDistance(previous->latitude, previous->longitude, current.latitude, current.longitude);
    // Fixes with equal or reversed timestamps would give a zero or negative interval, hence a
    // division by zero or a negative speed that slips under the limits. The minimum replaces such
    // intervals.
    const double dt = std::max(current.timestamp.timeIntervalSince(previous->timestamp), minimumTimeDeltaSeconds);
    // The factor 3.6 turns metres per second into km/h: 50 m in 10 s is 5 m/s, or 18 km/h.
    const double v = d / dt * 3.6;

    // Must precede the speed checks, because small drift between close fixes can look fast: 10 m
    // in 1 s is 36 km/h. The last field is true only in this result.
    if (d <= stationaryJitterRadiusMeters) return {true, Status::StationaryJitter{d}, d, dt, v, true};
    // Either a long jump within the short window or an extreme speed is enough. A long distance
    // covered over more time is judged by speed alone.
    if ((d > teleportationDistanceThresholdMeters && dt <= teleportationWindowSeconds) || v >= teleportationSpeedKmh)
        return {false, Status::Teleportation{d, dt, v}, d, dt, v, false};
    // A speed exactly at the walking limit still passes, whereas one exactly at the teleportation
    // speed has already been refused above.
    if (v > maxWalkingSpeedKmh) return {false, Status::SpeedAnomaly{v, maxWalkingSpeedKmh}, d, dt, v, false};
    return {true, Status::Valid{v, d}, d, dt, v, false};
}

} // namespace tessavo
