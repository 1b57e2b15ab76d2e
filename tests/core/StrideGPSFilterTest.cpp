#include "Services/Privacy/StrideGPSFilter.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Status = LocationValidationStatus;
using Decision = StrideGPSFilterDecision;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double latitudeMetersNorth(double meters) {
    return 10.0 + meters / GPSSpoofDetector::earthRadiusMeters * 180.0 / std::numbers::pi;
}

LocationSample fix(double latitude, double seconds, std::optional<double> rawSpeed = std::nullopt,
                   double accuracy = 5) {
    return {latitude, 20.0, Date(2000 + seconds), accuracy, 0, rawSpeed};
}

LocationSample fixMetersNorth(double meters, double seconds, std::optional<double> rawSpeed = std::nullopt) {
    return fix(latitudeMetersNorth(meters), seconds, rawSpeed);
}

std::unique_ptr<GPSSpoofDetector> defaultDetector(std::vector<RestrictedZone> zones = {}) {
    return std::make_unique<GPSSpoofDetector>(35, 15, 250, 120, 65, std::move(zones));
}

TEST(StrideGPSFilterTest, SmoothingFactorIsClampedAndNaNSafe) {
    struct Case { double given, stored; };
    for (const auto& c : {Case{0, 0.05}, Case{2, 1}, Case{0.28, 0.28}, Case{kNaN, 0.05}, Case{-kInf, 0.05},
                          Case{kInf, 1}, Case{0.05, 0.05}, Case{1, 1}, Case{-3, 0.05}}) {
        EXPECT_EQ(StrideGPSFilter(c.given).jitterSmoothingAlpha(), c.stored) << c.given;
    }
}

TEST(StrideGPSFilterTest, EmptyFilterAcceptsTheFirstPlausibleFix) {
    StrideGPSFilter filter(0.28);
    filter.reset(fix(10.0, 0));
    filter.reset(std::nullopt);
    EXPECT_EQ(filter.lastAcceptedSample(), std::nullopt);
    EXPECT_EQ(filter.smoothedLatitude(), std::nullopt);

    auto detector = defaultDetector();
    const auto first = fix(10.0, 0);
    const auto decision = filter.evaluate(first, *detector, std::nullopt, true);
    EXPECT_EQ(decision, (Decision{Decision::Accepted{10.0, 20.0, {true, Status::Valid{0, 0}, 0, 0, 0, false}}}));
    EXPECT_EQ(decision.coordinate(), (LocationCoordinate2D{10.0, 20.0}));
    EXPECT_EQ(filter.lastAcceptedSample(), first);
    EXPECT_EQ(filter.smoothedLatitude(), 10.0);
    EXPECT_EQ(filter.smoothedLongitude(), 20.0);
}

TEST(StrideGPSFilterTest, JitterMovesTheSmoothedPositionButNotTheReference) {
    StrideGPSFilter filter(0.28);
    auto detector = defaultDetector();
    const auto anchor = fix(10.0, 0);
    ASSERT_TRUE(filter.evaluate(anchor, *detector, std::nullopt, true).is<Decision::Accepted>());

    const auto nearby = fix(10.0001, 5); // about 11 m north
    auto decision = filter.evaluate(nearby, *detector, std::nullopt, true);
    const auto* jitter = decision.as<Decision::ToleratedJitter>();
    ASSERT_NE(jitter, nullptr);
    EXPECT_NEAR(jitter->latitude, 10.000028, 1e-12);
    EXPECT_EQ(jitter->longitude, 20.0);
    EXPECT_TRUE(jitter->validation.isToleratedJitter);
    EXPECT_NEAR(jitter->validation.distanceMeters, 11.1195, 1e-3);

    decision = filter.evaluate(nearby, *detector, std::nullopt, true);
    ASSERT_TRUE(decision.is<Decision::ToleratedJitter>());
    EXPECT_NEAR(decision.coordinate()->latitude, 10.00004816, 1e-12);
    EXPECT_EQ(filter.smoothedLatitude(), decision.coordinate()->latitude);
    EXPECT_EQ(filter.lastAcceptedSample(), anchor) << "later fixes are still measured from where the walker stood";
}

TEST(StrideGPSFilterTest, DecisionsAndStateAfterEachFix) {
    // One walk: every row is judged against the state the rows before it left.
    const auto zone = RestrictedZone{"school", "School", latitudeMetersNorth(5000), 20.0, 100,
                                     RestrictedZoneCategory::schoolZone, std::nullopt};
    auto detector = defaultDetector({zone});
    StrideGPSFilter filter(0.28);
    const auto start = fixMetersNorth(0, 0);
    filter.reset(start);

    enum class Kind { accepted, jitter, speed, teleport, zone, accuracy };
    struct Row {
        std::string label;
        LocationSample sample;
        bool enforce;
        Kind kind;
        std::optional<LocationSample> referenceAfter; // nullopt: unchanged
    };
    const std::vector<Row> rows = {
        {"too imprecise", fix(latitudeMetersNorth(40), 10, std::nullopt, 80), true, Kind::accuracy, std::nullopt},
        {"unknown accuracy", fix(latitudeMetersNorth(40), 10, std::nullopt, kNaN), false, Kind::accuracy, std::nullopt},
        {"inside a zone, switch on", fixMetersNorth(5000, 10), true, Kind::zone, std::nullopt},
        {"inside a zone, switch off", fixMetersNorth(5000, 10), false, Kind::zone, std::nullopt},
        {"too fast, switch on", fixMetersNorth(100, 5), true, Kind::speed, std::nullopt},
        {"jump, switch on", fixMetersNorth(400, 10), true, Kind::teleport, std::nullopt},
        {"refusals left the reference: 10 m from it is jitter", fixMetersNorth(10, 10), true, Kind::jitter, std::nullopt},
        {"receiver reports 36 km/h", fixMetersNorth(40, 10, 10.0), true, Kind::speed, std::nullopt},
        {"negative reported speed is no speed", fixMetersNorth(40, 10, -1.0), true, Kind::accepted, fixMetersNorth(40, 10, -1.0)},
        {"walking on", fixMetersNorth(80, 20), true, Kind::accepted, fixMetersNorth(80, 20)},
        {"receiver's speed ignored, switch off", fixMetersNorth(120, 30, 10.0), false, Kind::accepted, fixMetersNorth(120, 30, 10.0)},
        {"jump taken, switch off", fixMetersNorth(520, 40), false, Kind::accepted, fixMetersNorth(520, 40)},
        {"too fast taken, switch off", fixMetersNorth(620, 45), false, Kind::accepted, fixMetersNorth(620, 45)},
    };
    for (const auto& row : rows) {
        const auto before = filter.lastAcceptedSample();
        const auto smoothedBefore = filter.smoothedLatitude();
        const auto decision = filter.evaluate(row.sample, *detector, std::nullopt, row.enforce);
        EXPECT_EQ(static_cast<Kind>(decision.value.index()), row.kind) << row.label;
        EXPECT_EQ(filter.lastAcceptedSample(), row.referenceAfter ? row.referenceAfter : before) << row.label;
        switch (row.kind) {
        case Kind::accepted:
            EXPECT_EQ(decision.coordinate(), row.sample.coordinate()) << row.label;
            EXPECT_EQ(filter.smoothedLatitude(), row.sample.latitude) << row.label;
            break;
        case Kind::jitter:
            EXPECT_EQ(filter.smoothedLatitude(), decision.coordinate()->latitude) << row.label;
            break;
        default:
            EXPECT_EQ(decision.coordinate(), std::nullopt) << row.label;
            EXPECT_EQ(filter.smoothedLatitude(), smoothedBefore) << "refusals change nothing: " << row.label;
            EXPECT_FALSE(decision.validation().isValid) << row.label;
        }
    }
}

TEST(StrideGPSFilterTest, ReportedSpeedRefusalRewritesTheValidation) {
    auto detector = defaultDetector();
    StrideGPSFilter filter(0.28);
    filter.reset(fixMetersNorth(0, 0));
    const auto sample = fixMetersNorth(40, 10, 10.0);

    const auto refused = filter.evaluate(sample, *detector, std::nullopt, true);
    const auto* speed = refused.as<Decision::RejectedSpeed>();
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->speedKmh, 36);
    EXPECT_FALSE(speed->validation.isValid);
    EXPECT_EQ(speed->validation.status, (Status{Status::SpeedAnomaly{36, 35}}));
    EXPECT_EQ(speed->validation.calculatedSpeedKmh, 36);
    EXPECT_NEAR(speed->validation.distanceMeters, 40, 1e-6) << "distance and time stay as measured";
    EXPECT_EQ(speed->validation.timeDeltaSeconds, 10);

    // Stationary jitter is valid too, so a fast reported speed refuses it and clears the jitter mark.
    const auto jitterRefused = filter.evaluate(fixMetersNorth(5, 10, 12.0), *detector, std::nullopt, true);
    ASSERT_TRUE(jitterRefused.is<Decision::RejectedSpeed>());
    EXPECT_FALSE(jitterRefused.validation().isToleratedJitter);

    // A reported speed equal to the limit passes.
    detector->maxWalkingSpeedKmh = 36;
    EXPECT_TRUE(filter.evaluate(sample, *detector, std::nullopt, true).is<Decision::Accepted>());

    // With the switch off the detector's verdict stays attached as it was (not valid).
    StrideGPSFilter lenient(0.28);
    lenient.reset(fixMetersNorth(0, 0));
    const auto jump = lenient.evaluate(fixMetersNorth(400, 10), *detector, std::nullopt, false);
    ASSERT_TRUE(jump.is<Decision::Accepted>());
    EXPECT_FALSE(jump.validation().isValid);
    EXPECT_TRUE(jump.validation().status.is<Status::Teleportation>());
}

TEST(StrideGPSFilterTest, AdditionalZonesReachTheDetector) {
    auto detector = defaultDetector();
    StrideGPSFilter filter(0.28);
    const RestrictedZone zone{"z", "Zone", 10.0, 20.0, 50, RestrictedZoneCategory::custom, std::nullopt};
    const auto decision = filter.evaluate(fix(10.0, 0), *detector, std::vector{zone}, false);
    EXPECT_EQ(decision, (Decision{Decision::RejectedRestrictedZone{
                            zone, {false, Status::RestrictedZone{zone}, 0, 0, 0, false}}}));
    EXPECT_EQ(filter.lastAcceptedSample(), std::nullopt);
}

TEST(StrideGPSFilterTest, ConfirmedStepAndResetAnchorTheFilter) {
    StrideGPSFilter filter(0.28);
    auto detector = defaultDetector();
    filter.reset(fix(10.0, 0));
    ASSERT_TRUE(filter.evaluate(fix(10.0001, 1), *detector, std::nullopt, true).is<Decision::ToleratedJitter>());
    const auto step = fix(10.001, 60);
    filter.acceptConfirmedStep(step);
    EXPECT_EQ(filter.lastAcceptedSample(), step);
    EXPECT_EQ(filter.smoothedLatitude(), 10.001);
    EXPECT_EQ(filter.smoothedLongitude(), 20.0);
}

} // namespace
} // namespace tessavo
