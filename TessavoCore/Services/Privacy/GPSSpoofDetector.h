#pragma once

#include "Services/Privacy/LocationSample.h"
#include "Services/Privacy/RestrictedZone.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tessavo {

// The verdict on one fix. The case types are nested because their names (Valid, RestrictedZone) are taken
// elsewhere in the namespace.
struct LocationValidationStatus {
    struct Valid {
        double speedKmh = 0;
        double distanceMeters = 0;
        bool operator==(const Valid&) const = default;
    };
    struct StationaryJitter {
        double distanceMeters = 0;
        bool operator==(const StationaryJitter&) const = default;
    };
    struct SpeedAnomaly {
        double speedKmh = 0;
        double threshold = 0;
        bool operator==(const SpeedAnomaly&) const = default;
    };
    struct Teleportation {
        double distanceMeters = 0;
        double timeSeconds = 0;
        double impliedSpeedKmh = 0;
        bool operator==(const Teleportation&) const = default;
    };
    struct RestrictedZone {
        tessavo::RestrictedZone zone;
        bool operator==(const RestrictedZone&) const = default;
    };
    struct InsufficientAccuracy {
        double accuracyMeters = 0;
        bool operator==(const InsufficientAccuracy&) const = default;
    };

    using Value = std::variant<Valid, StationaryJitter, SpeedAnomaly, Teleportation, RestrictedZone,
                               InsufficientAccuracy>;
    Value value;

    LocationValidationStatus() = default;
    template <typename Case, typename = std::enable_if_t<std::is_constructible_v<Value, Case&&> &&
                                                         !std::is_same_v<std::decay_t<Case>, LocationValidationStatus>>>
    LocationValidationStatus(Case&& c) : value(std::forward<Case>(c)) {}

    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(value); }
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    bool operator==(const LocationValidationStatus&) const = default;
};

struct LocationValidationResult {
    bool isValid = false;
    LocationValidationStatus status;
    double distanceMeters = 0;
    double timeDeltaSeconds = 0;
    double calculatedSpeedKmh = 0;
    bool isToleratedJitter = false;

    bool operator==(const LocationValidationResult&) const = default;
};

// Judges whether a fix is a believable continuation of the previous accepted one for a person on foot. Keeps
// no history: the caller hands in the previous accepted sample every time.
class GPSSpoofDetector {
public:
    static constexpr double defaultMaxWalkingSpeedKmh = 35;
    static constexpr double defaultStationaryJitterRadiusMeters = 15;
    static constexpr double defaultTeleportationDistanceThresholdMeters = 250;
    static constexpr double defaultTeleportationSpeedKmh = 120;
    static constexpr double defaultMaxAccuracyErrorMeters = 65;

    static constexpr double earthRadiusMeters = 6371000.0;
    // A jump longer than the distance threshold within this window is a teleport; not a setting.
    static constexpr double teleportationWindowSeconds = 5;
    static constexpr double minimumTimeDeltaSeconds = 0.001;

    double maxWalkingSpeedKmh;
    double stationaryJitterRadiusMeters;
    double teleportationDistanceThresholdMeters;
    double teleportationSpeedKmh;
    double maxAccuracyErrorMeters;
    std::vector<RestrictedZone> restrictedZones;

    GPSSpoofDetector(double maxWalkingSpeedKmh, double stationaryJitterRadiusMeters,
                     double teleportationDistanceThresholdMeters, double teleportationSpeedKmh,
                     double maxAccuracyErrorMeters, std::vector<RestrictedZone> restrictedZones);

    GPSSpoofDetector(const GPSSpoofDetector&) = delete;
    GPSSpoofDetector& operator=(const GPSSpoofDetector&) = delete;

    // `additionalZones` apply to this call only, ahead of the detector's own zones.
    LocationValidationResult validate(const std::optional<LocationSample>& previous, const LocationSample& current,
                                      const std::optional<std::vector<RestrictedZone>>& additionalZones =
                                          std::nullopt) const;

    // The first of the detector's own zones that contains the point.
    std::optional<RestrictedZone> isCoordinateInRestrictedZone(double latitude, double longitude) const;

    // Great-circle distance in metres on a sphere of 6 371 000 m.
    static double haversineDistance(double lat1, double lon1, double lat2, double lon2);
};

} // namespace tessavo
