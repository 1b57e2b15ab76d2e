/*
 * Checks how a location fix is judged against the one before it, and how fixes and restricted
 * zones are built, stored and labelled. Helpers place samples a number of metres north of a base
 * point and some seconds after a base time, so each expected distance and speed can be worked out
 * by hand. Verdicts are compared with a small tolerance, since positions pass through degrees and
 * back. The cases together fix the order of the checks: usable fix and accuracy first, then zones,
 * then jitter, then teleportation and speed.
 */
#include "Foundation/Keyed.h"
#include "Services/Privacy/GPSSpoofDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Status = LocationValidationStatus;

constexpr double kBaseLatitude = 10.0;
constexpr double kBaseLongitude = 20.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Along a meridian the haversine distance is exactly R times the latitude difference.
double latitudeMetersNorth(double meters) {
    // Dividing metres by the radius gives radians, which are then turned into degrees. Using the
    // detector's own radius makes the round trip agree: 40 m north is about 0.00036 degrees and
    // measures as 40 m again.
    return kBaseLatitude + meters / GPSSpoofDetector::earthRadiusMeters * 180.0 / std::numbers::pi;
}

// Longitude stays fixed so that the helper's metres are the whole distance. The base time of 1000
// leaves room for negative offsets, and the default accuracy of 5 m is well inside the limit.
LocationSample sampleAt(double metersNorth, double seconds, double accuracy = 5) {
    return {latitudeMetersNorth(metersNorth), kBaseLongitude, Date(1000 + seconds), accuracy, 12, std::nullopt};
}

// The settings are positional numbers, so their order here must match the constructor. Each call
// builds a new detector, which keeps a setting changed in one test out of the next.
std::unique_ptr<GPSSpoofDetector> defaultDetector(std::vector<RestrictedZone> zones = {}) {
    return std::make_unique<GPSSpoofDetector>(
        GPSSpoofDetector::defaultMaxWalkingSpeedKmh, GPSSpoofDetector::defaultStationaryJitterRadiusMeters,
        GPSSpoofDetector::defaultTeleportationDistanceThresholdMeters, GPSSpoofDetector::defaultTeleportationSpeedKmh,
        GPSSpoofDetector::defaultMaxAccuracyErrorMeters, std::move(zones));
}

// The centre lies on the same meridian as the samples, so its distance to a sample is the plain
// difference of their metres.
RestrictedZone zoneAround(std::string id, double metersNorth, double radius) {
    return {std::move(id), "Zone", latitudeMetersNorth(metersNorth), kBaseLongitude, radius,
            RestrictedZoneCategory::custom, std::nullopt};
}

// Flattens a verdict's numbers into a list so that one loop can compare them with a tolerance. A
// status kind not named here yields an empty list, so a new kind with numbers needs its own branch
// or its payload goes uncompared.
std::vector<double> payloadNumbers(const Status& status) {
    return std::visit(
        [](const auto& c) -> std::vector<double> {
            using C = std::decay_t<decltype(c)>;
            // The branches must be chosen at compile time because each names members that the
            // other status types lack.
            if constexpr (std::is_same_v<C, Status::Valid>) return {c.speedKmh, c.distanceMeters};
            else if constexpr (std::is_same_v<C, Status::StationaryJitter>) return {c.distanceMeters};
            else if constexpr (std::is_same_v<C, Status::SpeedAnomaly>) return {c.speedKmh, c.threshold};
            else if constexpr (std::is_same_v<C, Status::Teleportation>)
                return {c.distanceMeters, c.timeSeconds, c.impliedSpeedKmh};
            else if constexpr (std::is_same_v<C, Status::InsufficientAccuracy>) return {c.accuracyMeters};
            else return {};
        },
        status.value);
}

void expectNear(double expected, double actual, const std::string& what) {
    // Subtracting two equal infinities gives NaN, so an infinite expectation is compared exactly.
    // For the rest the tolerance grows with the value: 1e-6 up to 1, and 0.072 for a speed of
    // 72000.
    if (std::isinf(expected)) {
        EXPECT_EQ(expected, actual) << what;
    } else {
        EXPECT_NEAR(expected, actual, 1e-6 * std::max(1.0, std::abs(expected))) << what;
    }
}

// Equal up to the rounding of positions built from metres.
void expectResult(const LocationValidationResult& expected, const LocationValidationResult& actual,
                  const std::string& label) {
    EXPECT_EQ(expected.isValid, actual.isValid) << label;
    EXPECT_EQ(expected.isToleratedJitter, actual.isToleratedJitter) << label;
    // This stops the helper on a different status kind. Without it the zone pointer below could be
    // null and the payload loop could read past the end of the shorter list.
    ASSERT_EQ(expected.status.value.index(), actual.status.value.index()) << label;
    if (const auto* zone = expected.status.as<Status::RestrictedZone>()) {
        EXPECT_EQ(zone->zone.id, actual.status.as<Status::RestrictedZone>()->zone.id) << label;
    }
    const auto e = payloadNumbers(expected.status);
    const auto a = payloadNumbers(actual.status);
    for (std::size_t i = 0; i < e.size(); ++i) expectNear(e[i], a[i], label + " payload " + std::to_string(i));
    expectNear(expected.distanceMeters, actual.distanceMeters, label + " distance");
    expectNear(expected.timeDeltaSeconds, actual.timeDeltaSeconds, label + " dt");
    expectNear(expected.calculatedSpeedKmh, actual.calculatedSpeedKmh, label + " speed");
}

TEST(GPSSpoofDetectorTest, HaversineOnTheSphere) {
    // One degree of arc on this sphere is about 111194.9 m, the same along the equator and along a
    // meridian.
    const double oneDegree = 6371000.0 * std::numbers::pi / 180.0;
    EXPECT_NEAR(GPSSpoofDetector::haversineDistance(0, 0, 0, 1), oneDegree, 1e-6);
    EXPECT_NEAR(GPSSpoofDetector::haversineDistance(0, 0, 1, 0), oneDegree, 1e-6);
    EXPECT_EQ(GPSSpoofDetector::haversineDistance(48.2, 16.4, 48.2, 16.4), 0.0);
    // Antipodes: a rounds to about 1, and the clamp keeps the root of 1 - a defined.
    EXPECT_NEAR(GPSSpoofDetector::haversineDistance(0, 0, 0, 180), 6371000.0 * std::numbers::pi, 1e-6);
    EXPECT_NEAR(GPSSpoofDetector::haversineDistance(90, 0, -90, 0), 6371000.0 * std::numbers::pi, 1e-6);
}

// Speeds are metres per second times 3.6. 40 m in 10 s gives 14.4 km/h and passes, 100 m in 5 s
// gives 72 and exceeds the walking limit of 35, and 400 m in 10 s gives 144 and counts as
// teleportation. The jitter case also works out at 72 km/h but is accepted, because the small
// distance is tested before the speed.
TEST(GPSSpoofDetectorTest, VerdictsWithDefaultSettings) {
    struct Case {
        std::string label;
        std::optional<LocationSample> previous;
        LocationSample current;
        LocationValidationResult expected;
    };
    // Every case with an earlier fix measures from this point and time.
    const auto origin = sampleAt(0, 0);
    // Refusals for accuracy carry zero distance, time and speed because they are decided before
    // anything is measured. Unknown accuracy is reported as infinity, not NaN, so that results can
    // still be compared. When time stands still or runs backwards, 1 ms is used instead: 20 m in
    // 0.001 s becomes 72000 km/h, and no division by zero occurs.
    const std::vector<Case> cases = {
        {"first fix", std::nullopt, sampleAt(0, 0), {true, Status::Valid{0, 0}, 0, 0, 0, false}},
        {"accuracy equal to the limit passes", std::nullopt, sampleAt(0, 0, 65), {true, Status::Valid{0, 0}, 0, 0, 0, false}},
        {"accuracy over the limit", origin, sampleAt(40, 10, 65.5),
         {false, Status::InsufficientAccuracy{65.5}, 0, 0, 0, false}},
        {"unknown accuracy is refused", origin, sampleAt(40, 10, kNaN),
         {false, Status::InsufficientAccuracy{kInf}, 0, 0, 0, false}},
        {"jitter however short dt is", origin, sampleAt(10, 0.5), {true, Status::StationaryJitter{10}, 10, 0.5, 72, true}},
        {"walking pace", origin, sampleAt(40, 10), {true, Status::Valid{14.4, 40}, 40, 10, 14.4, false}},
        {"too fast for walking", origin, sampleAt(100, 5), {false, Status::SpeedAnomaly{72, 35}, 100, 5, 72, false}},
        {"teleport by speed", origin, sampleAt(400, 10),
         {false, Status::Teleportation{400, 10, 144}, 400, 10, 144, false}},
        {"same timestamp gets 1 ms", origin, sampleAt(20, 0),
         {false, Status::Teleportation{20, 0.001, 72000}, 20, 0.001, 72000, false}},
        {"earlier timestamp gets 1 ms", origin, sampleAt(20, -3),
         {false, Status::Teleportation{20, 0.001, 72000}, 20, 0.001, 72000, false}},
        {"moving south measures the same", origin, sampleAt(-40, 10), {true, Status::Valid{14.4, 40}, 40, 10, 14.4, false}},
    };
    // One detector serves all the cases, since each call is given its previous fix as an argument.
    auto detector = defaultDetector();
    for (const auto& c : cases) expectResult(c.expected, detector->validate(c.previous, c.current), c.label);
}

TEST(GPSSpoofDetectorTest, TeleportWindowIsFixedWhileSpeedLimitIsASetting) {
    auto detector = defaultDetector();
    // With the speed limit this high, neither 270 nor 180 km/h can count as teleportation by
    // speed. What remains is the rule for a long jump in a short time: 300 m in 4 s falls within
    // it and in 6 s does not, leaving the second to the walking limit.
    detector->teleportationSpeedKmh = 1000;
    const auto origin = sampleAt(0, 0);
    expectResult({false, Status::Teleportation{300, 4, 270}, 300, 4, 270, false},
                 detector->validate(origin, sampleAt(300, 4)), "300 m in 4 s");
    expectResult({false, Status::SpeedAnomaly{180, 35}, 300, 6, 180, false},
                 detector->validate(origin, sampleAt(300, 6)), "300 m in 6 s");
    // Settings are read at each call, so the same 180 km/h that was just refused now lies under
    // the limit.
    detector->maxWalkingSpeedKmh = 200;
    expectResult({true, Status::Valid{180, 300}, 300, 6, 180, false}, detector->validate(origin, sampleAt(300, 6)),
                 "a raised walking limit applies from the next call");
}

TEST(GPSSpoofDetectorTest, ZonesComeAfterAccuracyAndBeforeEverythingElse) {
    // The two circles are identical, so the id in the verdict shows which list was searched first.
    const auto own = zoneAround("own", 0, 50);
    const auto extra = zoneAround("extra", 0, 50);
    auto detector = defaultDetector({zoneAround("far", 5000, 50), own});
    // This point is 10 m from the centre of both circles of 50 m.
    const auto inside = sampleAt(10, 0);

    expectResult({false, Status::RestrictedZone{own}, 0, 0, 0, false}, detector->validate(std::nullopt, inside),
                 "refused without a previous fix");
    // The previous fix is only 10 m away, which would pass as jitter if zones were not tested
    // earlier.
    expectResult({false, Status::RestrictedZone{extra}, 0, 0, 0, false},
                 detector->validate(sampleAt(0, 0), inside, std::vector{extra}), "additional zones go first");
    expectResult({false, Status::InsufficientAccuracy{70}, 0, 0, 0, false},
                 detector->validate(std::nullopt, sampleAt(10, 0, 70), std::vector{extra}), "accuracy wins over zones");
    EXPECT_EQ(detector->isCoordinateInRestrictedZone(inside.latitude, inside.longitude), own)
        << "the lookup sees only the detector's own zones";
    // 200 m north is outside the circle around the base and far short of the one at 5000 m.
    EXPECT_EQ(detector->isCoordinateInRestrictedZone(latitudeMetersNorth(200), kBaseLongitude), std::nullopt);
    EXPECT_EQ(detector->validate(std::nullopt, sampleAt(200, 0)).status, (Status{Status::Valid{0, 0}}));
}

TEST(GPSSpoofDetectorTest, PointOnTheCircleIsInside) {
    // The radius of 0 is only a starting value; it is replaced below.
    const auto zone = zoneAround("edge", 0, 0);
    const double lat = latitudeMetersNorth(30);
    auto onCircle = zone;
    // The radius comes from the same distance function and the same points as the containment
    // test, so the two numbers can match exactly and the boundary itself is tested.
    onCircle.radiusMeters = GPSSpoofDetector::haversineDistance(zone.latitude, zone.longitude, lat, kBaseLongitude);
    EXPECT_TRUE(onCircle.contains(lat, kBaseLongitude));
    // The next smaller double is enough to put the point outside, so the comparison includes
    // equality and adds no margin.
    onCircle.radiusMeters = std::nextafter(onCircle.radiusMeters, 0.0);
    EXPECT_FALSE(onCircle.contains(lat, kBaseLongitude));
}

TEST(GPSSpoofDetectorTest, FixesWithoutAUsablePositionOrTimeAreNeverAccepted) {
    auto detector = defaultDetector();
    const auto origin = sampleAt(0, 0);
    // Each unusable value is put into one field at a time, with and without a previous fix. Apart
    // from that field the sample is the 40 m in 10 s walk that is otherwise accepted, so the
    // refusal can only come from the bad value.
    for (double bad : {kNaN, kInf, -kInf}) {
        auto noLatitude = sampleAt(40, 10);
        noLatitude.latitude = bad;
        auto noLongitude = sampleAt(40, 10);
        noLongitude.longitude = bad;
        auto noTime = sampleAt(40, 10);
        noTime.timestamp = Date(bad);
        for (const auto& sample : {noLatitude, noLongitude, noTime}) {
            for (const auto& previous : {std::optional<LocationSample>{}, std::optional{origin}}) {
                const auto result = detector->validate(previous, sample);
                EXPECT_FALSE(result.isValid);
                // A bad position or time is reported as infinitely poor accuracy, even though the
                // sample's own accuracy is 5 m.
                EXPECT_EQ(result.status, (Status{Status::InsufficientAccuracy{kInf}}));
            }
        }
    }
    // A reference that cannot be placed anchors nothing: the fix is judged as the first of a walk.
    auto unplaced = origin;
    unplaced.longitude = kNaN;
    // Against a usable reference this would be 40 m at 14.4 km/h; the zeros show that nothing was
    // measured.
    const auto result = detector->validate(unplaced, sampleAt(40, 10));
    EXPECT_EQ(result, (LocationValidationResult{true, Status::Valid{0, 0}, 0, 0, 0, false}));
}

TEST(LocationSampleTest, FromPlatformFix) {
    LocationFix fix{{48.2, 16.37}, Date(500), 8, 190, 1.4};
    EXPECT_EQ(LocationSample::fromLocation(fix), (LocationSample{48.2, 16.37, Date(500), 8, 190, 1.4}));
    EXPECT_EQ(LocationSample::fromLocation(fix).coordinate(), (LocationCoordinate2D{48.2, 16.37}));

    // Negative or NaN accuracy becomes infinity, which fails any finite limit in the detector. A
    // NaN altitude becomes 0 while a real one below zero is kept. A negative or NaN speed means
    // none is known, which differs from a true speed of 0.
    struct Case { double accuracy, altitude, speed; double wantAccuracy, wantAltitude; std::optional<double> wantSpeed; };
    for (const auto& c : {Case{8, 190, 0, 8, 190, 0.0}, Case{8, 190, -1, 8, 190, std::nullopt},
                          Case{8, 190, kNaN, 8, 190, std::nullopt}, Case{-1, kNaN, 2, kInf, 0, 2.0},
                          Case{kNaN, -20, 2, kInf, -20, 2.0}}) {
        const auto sample = LocationSample::fromLocation({{1, 2}, Date(3), c.accuracy, c.altitude, c.speed});
        EXPECT_EQ(sample.horizontalAccuracy, c.wantAccuracy);
        EXPECT_EQ(sample.altitude, c.wantAltitude);
        EXPECT_EQ(sample.rawSpeed, c.wantSpeed);
        // This would fail if any NaN survived the conversion, because NaN makes even a sample
        // compared with itself unequal.
        EXPECT_EQ(sample, sample) << "a sample built from a fix compares equal to itself";
    }
}

TEST(LocationSampleTest, KeyedForms) {
    const LocationSample withSpeed{48.2, 16.37, Date(500.5), 8, 190, 1.25};
    // Comparing the whole text fixes the key names, their order and the ".0" on whole numbers, so
    // a change in any of them shows up here.
    EXPECT_EQ(Json(withSpeed).dump(),
              R"({"latitude":48.2,"longitude":16.37,"timestamp":500.5,"horizontalAccuracy":8.0,"altitude":190.0,"rawSpeed":1.25})");
    EXPECT_EQ(keyed::decodeValue<LocationSample>(Json(withSpeed)), withSpeed);
    auto withoutSpeed = withSpeed;
    withoutSpeed.rawSpeed.reset();
    // An unknown speed leaves its key out instead of writing null, and decoding accepts the gap.
    EXPECT_FALSE(Json(withoutSpeed).contains("rawSpeed"));
    EXPECT_EQ(keyed::decodeValue<LocationSample>(Json(withoutSpeed)), withoutSpeed);
    // The altitude is missing here, and unlike the speed it is required.
    EXPECT_THROW(keyed::decodeValue<LocationSample>(keyed::parseJson(
                     R"({"latitude":1,"longitude":2,"timestamp":3,"horizontalAccuracy":4})")),
                 DecodingError);

    const RestrictedZone zone{"z-1", "Airfield", 1.5, 2.5, 300, RestrictedZoneCategory::airportRunway, std::nullopt};
    EXPECT_EQ(Json(zone).dump(),
              R"({"id":"z-1","name":"Airfield","latitude":1.5,"longitude":2.5,"radiusMeters":300.0,"category":"airportRunway"})");
    EXPECT_EQ(keyed::decodeValue<RestrictedZone>(Json(zone)), zone);
    auto described = zone;
    // The description is optional: it was left out of the text above, and must survive the round
    // trip once set.
    described.zoneDescription = "Runway 09/27";
    EXPECT_EQ(keyed::decodeValue<RestrictedZone>(Json(described)), described);
    auto unknownCategory = Json(zone);
    // The text is a plausible name but matches no category, and decoding throws instead of falling
    // back to custom.
    unknownCategory["category"] = "Airfield";
    EXPECT_THROW(keyed::decodeValue<RestrictedZone>(unknownCategory), DecodingError);
}

TEST(LocationSampleTest, ZoneCategoryTexts) {
    // The count is fixed so that adding a category fails here and prompts a look at its label and
    // emoji.
    EXPECT_EQ(allCases<RestrictedZoneCategory>().size(), 7u);
    EXPECT_EQ(displayName(RestrictedZoneCategory::airportRunway), "Airport Runway / Airfield");
    // The second code point asks for the emoji form of the first, so both have to be present for
    // the texts to match.
    EXPECT_EQ(badgeEmoji(RestrictedZoneCategory::privateProperty), "\u26D4\uFE0F");
    EXPECT_EQ(displayName(RestrictedZoneCategory::custom), "Restricted Zone");
    EXPECT_EQ(badgeEmoji(RestrictedZoneCategory::custom), "\U0001F6AB");
}

} // namespace
} // namespace tessavo
