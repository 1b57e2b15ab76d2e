#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Services/Privacy/GPSSpoofDetector.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tessavo {

// What the Stride walk does with one fix.
struct StrideGPSFilterDecision {
    struct Accepted {
        double latitude = 0;
        double longitude = 0;
        LocationValidationResult validation;
        bool operator==(const Accepted&) const = default;
    };
    struct ToleratedJitter {
        double latitude = 0;
        double longitude = 0;
        LocationValidationResult validation;
        bool operator==(const ToleratedJitter&) const = default;
    };
    struct RejectedSpeed {
        double speedKmh = 0;
        LocationValidationResult validation;
        bool operator==(const RejectedSpeed&) const = default;
    };
    struct RejectedTeleport {
        LocationValidationResult validation;
        bool operator==(const RejectedTeleport&) const = default;
    };
    struct RejectedRestrictedZone {
        RestrictedZone zone;
        LocationValidationResult validation;
        bool operator==(const RejectedRestrictedZone&) const = default;
    };
    struct RejectedAccuracy {
        double accuracyMeters = 0;
        LocationValidationResult validation;
        bool operator==(const RejectedAccuracy&) const = default;
    };

    using Value = std::variant<Accepted, ToleratedJitter, RejectedSpeed, RejectedTeleport, RejectedRestrictedZone,
                               RejectedAccuracy>;
    Value value;

    template <typename Case, typename = std::enable_if_t<std::is_constructible_v<Value, Case&&> &&
                                                         !std::is_same_v<std::decay_t<Case>, StrideGPSFilterDecision>>>
    StrideGPSFilterDecision(Case&& c) : value(std::forward<Case>(c)) {}

    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(value); }
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    // The position to use: the payload of `Accepted` and `ToleratedJitter`, none for every refusal.
    std::optional<LocationCoordinate2D> coordinate() const;
    // The detector's result the decision rests on.
    const LocationValidationResult& validation() const;

    bool operator==(const StrideGPSFilterDecision&) const = default;
};

// The stage between the location service and Stride walking: remembers the last accepted fix and a smoothed
// position, and turns the detector's verdict into accept, smooth or refuse.
class StrideGPSFilter {
public:
    static constexpr double minimumJitterSmoothingAlpha = 0.05;
    static constexpr double maximumJitterSmoothingAlpha = 1.0;

    explicit StrideGPSFilter(double jitterSmoothingAlpha);

    StrideGPSFilter(const StrideGPSFilter&) = delete;
    StrideGPSFilter& operator=(const StrideGPSFilter&) = delete;

    const std::optional<LocationSample>& lastAcceptedSample() const { return lastAcceptedSample_; }
    std::optional<double> smoothedLatitude() const { return smoothedLatitude_; }
    std::optional<double> smoothedLongitude() const { return smoothedLongitude_; }
    double jitterSmoothingAlpha() const { return jitterSmoothingAlpha_; }

    void reset(const std::optional<LocationSample>& initialSample);
    void acceptConfirmedStep(const LocationSample& sample);

    // `enforceVelocityFilter` switches the speed and jump refusals on; zone and accuracy refusals always apply.
    StrideGPSFilterDecision evaluate(const LocationSample& sample, const GPSSpoofDetector& spoofDetector,
                                     const std::optional<std::vector<RestrictedZone>>& additionalZones,
                                     bool enforceVelocityFilter);

private:
    void anchor(const LocationSample& sample);

    std::optional<LocationSample> lastAcceptedSample_;
    std::optional<double> smoothedLatitude_;
    std::optional<double> smoothedLongitude_;
    double jitterSmoothingAlpha_;
};

} // namespace tessavo
