/*
 * Turns the detector's verdict on a location sample into a decision to accept, smooth or refuse
 * it. Each sample is judged against the last anchored one: an acceptance moves that anchor,
 * tolerated jitter moves just the smoothed position, and a refusal changes nothing. Results
 * therefore depend on the order in which samples arrive, until a reset starts the sequence over.
 */
#include "Services/Privacy/StrideGPSFilter.h"

#include <cmath>

namespace tessavo {

std::optional<LocationCoordinate2D> StrideGPSFilterDecision::coordinate() const {
    if (const auto* accepted = as<Accepted>()) return LocationCoordinate2D{accepted->latitude, accepted->longitude};
    if (const auto* jitter = as<ToleratedJitter>()) return LocationCoordinate2D{jitter->latitude, jitter->longitude};
    return std::nullopt;
}

// The lambda spells out its reference return type because a deduced one would copy, leaving a
// reference to a dead temporary. The result lives as long as the decision.
const LocationValidationResult& StrideGPSFilterDecision::validation() const {
    return std::visit([](const auto& c) -> const LocationValidationResult& { return c.validation; }, value);
}

namespace {

// std::clamp and std::max let NaN through; an unusable factor takes the gentlest smoothing.
double clampedAlpha(double alpha) {
    // 0.01 and NaN both become 0.05, while 3 becomes 1.0, at which smoothing simply follows the
    // sample.
    if (std::isnan(alpha) || alpha < StrideGPSFilter::minimumJitterSmoothingAlpha)
        return StrideGPSFilter::minimumJitterSmoothingAlpha;
    if (alpha > StrideGPSFilter::maximumJitterSmoothingAlpha) return StrideGPSFilter::maximumJitterSmoothingAlpha;
    return alpha;
}

} // namespace

StrideGPSFilter::StrideGPSFilter(double jitterSmoothingAlpha)
    : jitterSmoothingAlpha_(clampedAlpha(jitterSmoothingAlpha)) {}

// Sets the sample and both smoothed coordinates together, so later jitter is blended from the new
// anchor and not from an older average.
void StrideGPSFilter::anchor(const LocationSample& sample) {
    lastAcceptedSample_ = sample;
    smoothedLatitude_ = sample.latitude;
    smoothedLongitude_ = sample.longitude;
}

void StrideGPSFilter::reset(const std::optional<LocationSample>& initialSample) {
    if (initialSample) {
        anchor(*initialSample);
    } else {
        lastAcceptedSample_.reset();
        smoothedLatitude_.reset();
        smoothedLongitude_.reset();
    }
}

// Bypasses the detector, so the caller must already have settled that the sample counts.
void StrideGPSFilter::acceptConfirmedStep(const LocationSample& sample) { anchor(sample); }

StrideGPSFilterDecision StrideGPSFilter::evaluate(const LocationSample& sample, const GPSSpoofDetector& spoofDetector,
                                                  const std::optional<std::vector<RestrictedZone>>& additionalZones,
                                                  bool enforceVelocityFilter) {
    using Status = LocationValidationStatus;
    using Decision = StrideGPSFilterDecision;

    LocationValidationResult validation = spoofDetector.validate(lastAcceptedSample_, sample, additionalZones);

    if (!validation.isValid) {
        if (const auto* zone = validation.status.as<Status::RestrictedZone>())
            return Decision::RejectedRestrictedZone{zone->zone, validation};
        if (const auto* accuracy = validation.status.as<Status::InsufficientAccuracy>())
            return Decision::RejectedAccuracy{accuracy->accuracyMeters, validation};
        // With the velocity filter off, a speed or teleport verdict falls through; unless marked
        // as jitter, the sample is then anchored and accepted while its validation still says
        // invalid.
        if (enforceVelocityFilter) {
            if (const auto* speed = validation.status.as<Status::SpeedAnomaly>())
                return Decision::RejectedSpeed{speed->speedKmh, validation};
            if (validation.status.is<Status::Teleportation>()) return Decision::RejectedTeleport{validation};
        }
    } else if (enforceVelocityFilter && sample.rawSpeed && *sample.rawSpeed >= 0) {
        // Metres per second to km/h: 2 m/s gives 7.2. A missing or negative speed skips this
        // check, and one equal to the limit passes.
        const double reportedKmh = *sample.rawSpeed * 3.6;
        if (reportedKmh > spoofDetector.maxWalkingSpeedKmh) {
            // Rewrites the detector's passing result so that the one carried by the refusal agrees
            // with it.
            validation.isValid = false;
            validation.status = Status::SpeedAnomaly{reportedKmh, spoofDetector.maxWalkingSpeedKmh};
            validation.calculatedSpeedKmh = reportedKmh;
            validation.isToleratedJitter = false;
            return Decision::RejectedSpeed{reportedKmh, validation};
        }
    }

    if (validation.isToleratedJitter) {
        const double previousLatitude = smoothedLatitude_.value_or(
            lastAcceptedSample_ ? lastAcceptedSample_->latitude : sample.latitude);
        const double previousLongitude = smoothedLongitude_.value_or(
            lastAcceptedSample_ ? lastAcceptedSample_->longitude : sample.longitude);
        // With a factor of 0.25, a previous 10.0 and a sample of 10.4 give 10.1. The anchor stays
        // put, so slow drift is still measured from the last accepted sample.
        const double latitude = previousLatitude + jitterSmoothingAlpha_ * (sample.latitude - previousLatitude);
        const double longitude = previousLongitude + jitterSmoothingAlpha_ * (sample.longitude - previousLongitude);
        smoothedLatitude_ = latitude;
        smoothedLongitude_ = longitude;
        return Decision::ToleratedJitter{latitude, longitude, validation};
    }

    anchor(sample);
    return Decision::Accepted{sample.latitude, sample.longitude, validation};
}

} // namespace tessavo
