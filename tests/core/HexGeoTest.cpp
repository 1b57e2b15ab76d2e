/*
 * Checks the mapping between latitude/longitude and hexes, in a local grid tied to an anchor and
 * in a canonical grid tied to quarter-degree latitude bands. An anchor's latitude is rounded to a
 * band, the band's cosine fixes the longitude scale, and planar metres are then divided by the
 * active radius and rounded to a hex. Slow reference versions of these steps are compared with the
 * library over edge points and seeded random points. The active scale preset is process-wide
 * state, so the fixture saves and restores it around each test, and several tests rely on the
 * canonical 30 m radius being in force.
 */
#include "Foundation/Keyed.h"
#include "Foundation/Random.h"
#include "Models/HexCoordinate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Hexes = std::vector<HexCoordinate>;
using LatLon = LocationCoordinate2D;

constexpr double kMetersPerDegreeLatitude = 111132.92;

// Planar metres between two points in the frame of a grid anchored at `bandLatitude`.
double planarMeters(const LatLon& a, const LatLon& b, double bandLatitude) {
    // Longitude degrees shrink with the cosine of the band latitude, not of either point's own
    // latitude, so the result agrees with the flat grid rather than with true ground distance.
    const double east = (a.longitude - b.longitude) * 111412.84 * std::cos(bandLatitude * std::numbers::pi / 180.0);
    const double north = (a.latitude - b.latitude) * kMetersPerDegreeLatitude;
    return std::hypot(east, north);
}

// Every test leaves the process-wide scale as it found it.
class HexGeoTest : public ::testing::Test {
protected:
    // Runs before the test body can change the preset. TearDown also runs after a failed ASSERT,
    // so an early exit does not leak a scale into the next test.
    void SetUp() override { saved_ = HexCoordinate::activeScalePreset.load(); }
    void TearDown() override { HexCoordinate::activeScalePreset = saved_; }

private:
    HexGridScalePreset saved_ = HexGridScalePreset::canonical;
};

TEST_F(HexGeoTest, ScalePresets) {
    EXPECT_EQ(allCases<HexGridScalePreset>(),
              (std::vector{HexGridScalePreset::canonical, HexGridScalePreset::micro, HexGridScalePreset::standard,
                           HexGridScalePreset::macro}));
    struct Case { HexGridScalePreset preset; std::string_view raw; double radius; std::string_view name; };
    // The radius is centre to corner; flat to flat is that times the square root of three, so 30
    // gives about 52 m and 85 about 147 m, as the descriptions say.
    for (auto c : {Case{HexGridScalePreset::canonical, "canonical", 30, "30m Canonical"},
                   Case{HexGridScalePreset::micro, "micro", 25, "25m Micro"},
                   Case{HexGridScalePreset::standard, "standard", 45, "45m Standard"},
                   Case{HexGridScalePreset::macro, "macro", 85, "85m Macro"}}) {
        EXPECT_EQ(id(c.preset), c.raw);
        EXPECT_EQ(circumradiusMeters(c.preset), c.radius);
        EXPECT_EQ(displayName(c.preset), c.name);
        EXPECT_EQ(Json(c.preset), Json(std::string(c.raw)));
        EXPECT_EQ(keyed::decodeValue<HexGridScalePreset>(Json(std::string(c.raw))), c.preset);
        // hexRadiusMeters reads the preset at the time of the call, so storing a new one takes
        // effect at once.
        HexCoordinate::activeScalePreset = c.preset;
        EXPECT_EQ(HexCoordinate::hexRadiusMeters(), c.radius);
    }
    EXPECT_EQ(description(HexGridScalePreset::canonical),
              "Canonical global scale (~52m flat-to-flat). Finalized 30m circumradius.");
    EXPECT_EQ(description(HexGridScalePreset::macro),
              "Macro rural/regional scale (~147m flat-to-flat). Best for parks, suburbs, and vehicle/bike transit.");
    EXPECT_EQ(fromRawValue<HexGridScalePreset>("micro"), HexGridScalePreset::micro);
    // Raw values are matched exactly, including case. An unknown name gives an empty optional here
    // but throws when decoded from JSON.
    EXPECT_FALSE(fromRawValue<HexGridScalePreset>("Micro"));
    EXPECT_FALSE(fromRawValue<HexGridScalePreset>(""));
    EXPECT_THROW(keyed::decodeValue<HexGridScalePreset>(Json("Micro")), DecodingError);
}

TEST_F(HexGeoTest, BandLatitudeRoundsHalvesAwayFromZero) {
    struct Case { double latitude, band; };
    // The band is the latitude times four, rounded, then divided by four. 37.875 gives 151.5,
    // which goes to 152 and 38.0; -0.125 gives -0.5, which goes to -1 and -0.25. Rounding halves
    // to even or upwards would break the negative cases.
    for (auto c : {Case{37.7749, 37.75}, Case{37.875, 38.0}, Case{-0.125, -0.25}, Case{0.1, 0.0},
                   Case{37.125, 37.25}, Case{-37.125, -37.25}, Case{-37.12, -37.0}, Case{90, 90}})
        EXPECT_EQ(HexCoordinate::gridBandLatitude(c.latitude), c.band) << c.latitude;
}

TEST_F(HexGeoTest, AnchorIsCentreOfOrigin) {
    const LatLon anchor{37.7749, -122.4194};
    EXPECT_EQ(HexCoordinate::from(anchor, anchor), (HexCoordinate{0, 0}));
    EXPECT_EQ((HexCoordinate{0, 0}).centerCoordinate(anchor, 0, 0), anchor);
}

TEST_F(HexGeoTest, ConversionsReadTheActiveScale) {
    const LatLon anchor{0, 0};
    // 80 m east: two canonical hexes, one macro hex.
    const LatLon east{0, 80.0 / 111412.84};
    // Neighbouring centres in a row are 51.96 m apart at the canonical scale, so 80 m is 1.54
    // hexes and rounds to 2. At the macro scale they are 147.2 m apart, so the same point is 0.54
    // hexes away and rounds to 1.
    EXPECT_EQ(HexCoordinate::from(east, anchor), (HexCoordinate{2, 0}));
    HexCoordinate::activeScalePreset = HexGridScalePreset::macro;
    EXPECT_EQ(HexCoordinate::from(east, anchor), (HexCoordinate{1, 0}));
    // Each step in r moves the centre north by one and a half radii: 2 * 1.5 * 85 = 255 m.
    EXPECT_NEAR(((HexCoordinate{0, 2}).centerCoordinate(anchor, 0, 0).latitude) * kMetersPerDegreeLatitude, 255, 1e-9);
}

TEST_F(HexGeoTest, CentreRoundTripsForEveryScale) {
    SeededRandomSource random(2024);
    for (auto preset : allCases<HexGridScalePreset>()) {
        HexCoordinate::activeScalePreset = preset;
        for (int i = 0; i < 2000; ++i) {
            const LatLon anchor{random.nextDouble(-80, 80), random.nextDouble(-180, 180)};
            const HexCoordinate hex{random.nextInt(-5000, 5000), random.nextInt(-5000, 5000)};
            // Both directions take the longitude scale from the anchor's band, so the round trip
            // holds even when a distant centre lies in another band.
            EXPECT_EQ(HexCoordinate::from(hex.centerCoordinate(anchor, 0, 0), anchor), hex)
                << rawValue(preset) << " " << hex.description() << " at " << anchor.latitude << ","
                << anchor.longitude;
        }
    }
}

TEST_F(HexGeoTest, OffsetsMoveTheCentre) {
    const LatLon anchor{37.7749, -122.4194};
    const HexCoordinate hex{3, -2};
    const auto ground = hex.centerCoordinate(anchor, 0, 0);
    // The second argument shifts the centre north by that many metres, here exactly one degree;
    // the third shifts it east. Neither touches the other axis.
    const auto raised = hex.centerCoordinate(anchor, kMetersPerDegreeLatitude, 0);
    EXPECT_DOUBLE_EQ(raised.latitude - ground.latitude, 1.0);
    EXPECT_EQ(raised.longitude, ground.longitude);
    const auto shifted = hex.centerCoordinate(anchor, 0, 500);
    EXPECT_EQ(shifted.latitude, ground.latitude);
    EXPECT_GT(shifted.longitude, ground.longitude);
}

TEST_F(HexGeoTest, CornersAndWalls) {
    const LatLon anchor{52.52, 13.405};
    const HexCoordinate hex{7, -4};
    const auto c = hex.centerCoordinate(anchor, 0, 0);
    const auto corners = hex.polygonVertices(anchor, 1, 0, 0);
    ASSERT_EQ(corners.size(), 6u);
    const double radius = HexCoordinate::hexRadiusMeters();
    // Corners start 30 degrees south of east and go counterclockwise in steps of 60 degrees, so
    // corner 2 points due north and corner 5 due south. Corners 0 and 1 form the east side, 3 and
    // 4 the west side, which is why each pair shares a longitude.
    EXPECT_NEAR((corners[2].latitude - c.latitude) * kMetersPerDegreeLatitude, radius, 1e-6);
    EXPECT_NEAR((corners[5].latitude - c.latitude) * kMetersPerDegreeLatitude, -radius, 1e-6);
    EXPECT_NEAR(corners[2].longitude, c.longitude, 1e-12);
    EXPECT_GT(corners[0].longitude, c.longitude);  // the first corner lies east of the centre, south of it
    EXPECT_LT(corners[0].latitude, c.latitude);
    for (auto [a, b] : {std::pair{0, 1}, std::pair{3, 4}}) {
        EXPECT_NEAR(corners[a].longitude, corners[b].longitude, 1e-12);
        EXPECT_NEAR(corners[a].latitude - c.latitude, c.latitude - corners[b].latitude, 1e-12);
    }
    const auto inset = hex.polygonVertices(anchor, 0.5, 0, 0);
    EXPECT_NEAR((inset[2].latitude - c.latitude) * kMetersPerDegreeLatitude, radius / 2, 1e-6);

    const auto base = hex.polygonVertices(anchor, 0.97, 2, 0);
    const auto top = hex.polygonVertices(anchor, 0.97, 40, 0);
    // A wall is a closed strip: two base corners in outline order, then the matching top corners
    // in reverse. Swapping the top pair would make the quad cross itself. Both walls meet at
    // corner 5, the southernmost.
    EXPECT_EQ(hex.frontLeftWallVertices(anchor, 0.97, 2, 40), (std::vector{base[4], base[5], top[5], top[4]}));
    EXPECT_EQ(hex.frontRightWallVertices(anchor, 0.97, 2, 40), (std::vector{base[5], base[0], top[0], top[5]}));
    // Walls ignore any horizontal offset; the outline keeps it.
    EXPECT_NE(hex.polygonVertices(anchor, 1, 0, 10)[0], corners[0]);
}

TEST_F(HexGeoTest, GlobalPolygonWithoutAnchorUsesTheBandOfItsCentre) {
    const LatLon anchor{48.85, 2.35};
    const HexCoordinate hex{-120, 3000};  // centre about 1.215 degrees north of (0, 0): band 1.25
    EXPECT_EQ(hex.globalPolygonVertices(anchor, 1, 3, 4), hex.polygonVertices(anchor, 1, 3, 4));
    // Without an anchor the grid origin sits at longitude 0 on the band of the hex's own centre:
    // 3000 rows of 45 m are 135000 m, about 1.215 degrees, which rounds to 1.25.
    EXPECT_EQ(hex.globalPolygonVertices(std::nullopt, 1, 3, 4), hex.polygonVertices({1.25, 0}, 1, 3, 4));
}

TEST_F(HexGeoTest, PolesKeepALongitudeScaleOfOneMetrePerDegree) {
    for (double latitude : {90.0, -90.0, 89.9}) {
        const LatLon anchor{latitude, 0};
        const auto centre = (HexCoordinate{1, 0}).centerCoordinate(anchor, 0, 0);
        // The cosine at a pole is practically zero, and dividing by it would blow up the
        // longitude. With the scale held at one metre per degree, 51.96 m become 51.96 degrees.
        // 89.9 belongs here too, because its band is 90.
        EXPECT_DOUBLE_EQ(centre.longitude, 30 * 1.7320508075688772) << latitude;
        EXPECT_EQ(HexCoordinate::from(centre, anchor), (HexCoordinate{1, 0}));
    }
}

TEST_F(HexGeoTest, SnapToGlobalGrid) {
    const HexCoordinate canonical{-206717, -247};
    // Row -247 lies about 0.1 degrees south of 37.75, still inside that band. Snapping the centre
    // therefore picks the same grid again and returns it unchanged.
    const auto centre = canonical.centerCoordinate({37.75, 0}, 0, 0);
    EXPECT_EQ(HexCoordinate::snapToGlobalGrid(centre), centre);

    SeededRandomSource random(7);
    for (int i = 0; i < 1000; ++i) {
        const LatLon p{random.nextDouble(-70, 70), random.nextDouble(-180, 180)};
        const double band = HexCoordinate::gridBandLatitude(p.latitude);
        const auto snapped = HexCoordinate::snapToGlobalGrid(p);
        // No point of a hex is farther from its centre than the circumradius, so a larger move
        // would mean the wrong hex was chosen; the small slack covers floating-point error.
        EXPECT_LE(planarMeters(p, snapped, band), 30.0 + 1e-6);
        EXPECT_EQ(snapped, HexCoordinate::from(p, {band, 0}).centerCoordinate({band, 0}, 0, 0));
    }
}

// Cube rounding spelled out with the library's rounding and branches.
HexCoordinate referenceAxialRound(double fracQ, double fracR) {
    const double fracS = -fracQ - fracR;
    double rq = std::round(fracQ);
    double rr = std::round(fracR);
    const double rs = std::round(fracS);
    const double eq = std::fabs(rq - fracQ);
    const double er = std::fabs(rr - fracR);
    const double es = std::fabs(rs - fracS);
    // The three rounded values may no longer sum to zero, so the one with the largest error is
    // rebuilt from the other two. For (0.5, 0.5) they are 1, 1 and -1; q and r tie in error, the
    // strict comparison passes over q, and r becomes 0. If s is worst, q and r stand as they are.
    if (eq > er && eq > es)
        rq = -rr - rs;
    else if (er > es)
        rr = -rq - rs;
    return {static_cast<std::int64_t>(rq), static_cast<std::int64_t>(rr)};
}

// The conversion spelled out with one division at a time and a cosine per point: the fast form must agree bit
// for bit, for any anchor.
HexCoordinate referenceHex(const LatLon& p, const LatLon& anchor, double radius) {
    const double band = static_cast<double>(std::llround(anchor.latitude * 4.0)) * 0.25;
    // The floor of one metre also covers bands beyond a pole, where the cosine turns negative and
    // would mirror east and west.
    const double lonScale = std::max(111412.84 * std::cos(band * std::numbers::pi / 180.0), 1.0);
    const double x = (p.longitude - anchor.longitude) * lonScale;
    const double y = (p.latitude - anchor.latitude) * kMetersPerDegreeLatitude;
    return referenceAxialRound((x * 0.5773502691896257 - y / 3.0) / radius, (y * 2.0 / 3.0) / radius);
}

HexCoordinate referenceCanonicalHex(const LatLon& p, double radius) {
    // The anchor is already a multiple of a quarter, so rounding it again inside referenceHex
    // leaves it unchanged. Longitude 0 makes the grid independent of any local anchor.
    return referenceHex(p, {static_cast<double>(std::llround(p.latitude * 4.0)) * 0.25, 0}, radius);
}

TEST_F(HexGeoTest, CanonicalConversionMatchesTheReferenceOnEdgePoints) {
    // The corner and half-hex points below are laid out for this radius, so they hit ties only
    // under the preset active now; under the others they are ordinary points.
    const double radius = HexCoordinate::hexRadiusMeters();
    std::vector<LatLon> points;
    // Band boundaries (an eighth of a degree off a quarter) and the points a hair either side of them.
    for (double boundary : {0.125, -0.125, 37.875, -37.875, 89.875, -89.875})
        for (double latitude : {boundary, std::nextafter(boundary, 0.0), std::nextafter(boundary, 100.0),
                                std::nextafter(boundary, -100.0)})
            for (double longitude : {0.0, 13.7, -122.4194, 180.0, -180.0}) points.push_back({latitude, longitude});
    // Poles, the antimeridian and the origin.
    for (double latitude : {90.0, -90.0, 89.99, -89.99, 0.0, -0.0})
        for (double longitude : {180.0, -180.0, std::nextafter(180.0, 0.0), std::nextafter(-180.0, 0.0), 0.0})
            points.push_back({latitude, longitude});
    // Exact corners and edge midpoints of hexes, where the cube rounding meets ties, in a few bands.
    for (double band : {0.0, 37.75, -51.5, 85.0}) {
        // Turns an eastward distance in metres back into degrees, using the same band scale as the
        // conversion under test.
        const double lonScale = std::max(111412.84 * std::cos(band * std::numbers::pi / 180.0), 1.0);
        for (const auto& hex : {HexCoordinate{0, 0}, HexCoordinate{7, -3}, HexCoordinate{-120, 55}}) {
            const auto centre = hex.centerCoordinate({band, 0}, 0, 0);
            points.push_back(centre);
            for (int i = 0; i < 6; ++i) {
                const double theta = static_cast<double>(60 * i - 30) * std::numbers::pi / 180.0;
                for (double distance : {radius, radius * 0.8660254037844386})
                    points.push_back({centre.latitude + std::sin(theta) * distance / kMetersPerDegreeLatitude,
                                      centre.longitude + std::cos(theta) * distance / lonScale});
            }
        }
    }
    // Fractions of exactly one half in axial terms: x and y on the half-hex lattice of the equator band.
    for (int i = -4; i <= 4; ++i)
        points.push_back({static_cast<double>(i) * 0.75 * radius / kMetersPerDegreeLatitude,
                          static_cast<double>(i) * 0.8660254037844386 * radius / 111412.84});
    SeededRandomSource random(20261216);
    for (int i = 0; i < 200000; ++i) points.push_back({random.nextDouble(-90, 90), random.nextDouble(-180, 180)});

    for (auto preset : allCases<HexGridScalePreset>()) {
        HexCoordinate::activeScalePreset = preset;
        const double r = HexCoordinate::hexRadiusMeters();
        for (const auto& p : points) {
            const LatLon band{HexCoordinate::gridBandLatitude(p.latitude), 0};
            // The band is checked first, so a wrong band is reported as such and not as a wrong
            // hex.
            ASSERT_EQ(band.latitude, static_cast<double>(std::llround(p.latitude * 4.0)) * 0.25) << p.latitude;
            ASSERT_EQ(HexCoordinate::from(p, band), referenceCanonicalHex(p, r))
                << p.latitude << ", " << p.longitude << " " << id(preset);
        }
    }
}

// The literal 30.0 below requires the canonical scale. Beyond the poles, 90.1 still rounds to band
// 90, while -90.125 goes to -90.25, where the negative cosine is replaced by the floor of one.
TEST_F(HexGeoTest, ConversionMatchesTheReferenceForAnyAnchor) {
    // Band latitudes take the table straight; a hair off a quarter, halfway between two, beyond the poles and
    // negative zero go the long way.
    const std::vector<LatLon> anchors{{37.75, 0},    {37.87, -122.0}, {std::nextafter(37.75, 38.0), 5.0},
                                      {37.625, 1.0}, {-37.625, 1.0},  {-0.0, 0.0},
                                      {89.99, 10.0}, {90.0, 0.0},     {-90.0, 0.0},
                                      {90.1, 0.0},   {-90.125, 0.0},  {-95.0, 3.0}};
    SeededRandomSource random(55);
    for (const auto& anchor : anchors) {
        for (int i = 0; i < 20000; ++i) {
            const LatLon p{anchor.latitude + random.nextDouble(-0.2, 0.2),
                           anchor.longitude + random.nextDouble(-0.2, 0.2)};
            ASSERT_EQ(HexCoordinate::from(p, anchor), referenceHex(p, anchor, 30.0))
                << p.latitude << ", " << p.longitude << " from " << anchor.latitude << ", " << anchor.longitude;
        }
    }
}

// From 2^52 upwards a double has no fractional part, so rounding must leave it alone. The largest
// inputs are near 2^61, which keeps the sums within the range of the 64-bit casts; values from
// 2^63 on would not fit.
TEST_F(HexGeoTest, AxialRoundMatchesTheBranchingFormEverywhere) {
    std::vector<std::pair<double, double>> cases;
    // Halves, thirds and sixths: ties of the rounding and equal errors between the components.
    for (int i = -12; i <= 12; ++i)
        for (int j = -12; j <= 12; ++j)
            for (double step : {0.5, 1.0 / 3.0, 1.0 / 6.0}) cases.emplace_back(i * step, j * step);
    // Either side of the magnitude where the rounding changes form, and far beyond it.
    for (double big : {0x1p50, std::nextafter(0x1p50, 0.0), 0x1p51 + 0.5, 0x1p52, 0x1p60, -0x1p50, -0x1p61})
        for (double other : {0.0, -0.0, 0.5, -2.5, 0x1p49 + 0.5, -0x1p50})
            cases.emplace_back(big, other), cases.emplace_back(other, big);
    SeededRandomSource random(56);
    for (int i = 0; i < 200000; ++i) cases.emplace_back(random.nextDouble(-1e6, 1e6), random.nextDouble(-1e6, 1e6));
    for (const auto& [q, r] : cases)
        ASSERT_EQ(HexCoordinate::axialRound(q, r), referenceAxialRound(q, r)) << q << ", " << r;
}

TEST_F(HexGeoTest, CanonicalCoordinateIsTheCanonicalHexHoldingTheCentre) {
    const LatLon anchor{37.87, -122.0};
    struct Case { HexCoordinate local; double band; };
    // (0, 12) still lies in the anchor's band 37.75, (0, 13) already in 38.0.
    for (auto c : {Case{{0, 0}, 37.75}, Case{{0, 12}, 37.75}, Case{{0, 13}, 38.0}, Case{{40, -300}, 37.75}}) {
        // With the anchor at 37.87, row 12 puts the centre at 37.87486 and row 13 at 37.87526,
        // either side of the boundary at 37.875. The assertion on the band guards that premise
        // before the conversion is compared.
        const auto centre = c.local.centerCoordinate(anchor, 0, 0);
        ASSERT_EQ(HexCoordinate::gridBandLatitude(centre.latitude), c.band) << c.local.description();
        EXPECT_EQ(c.local.canonicalGlobalCoordinate(anchor), HexCoordinate::from(centre, {c.band, 0}));
    }
}

// Canonical hexes come back through the nearest of three bands; where the hex lies in the neighbouring band
// (a different longitude scale), a few come back one hex aside.
TEST_F(HexGeoTest, CanonicalRoundTripNearABandBoundary) {
    const LatLon anchor{37.87, -122.0};
    // From row 13 on the canonical hex is cut from band 38.0, whose columns do not line up with
    // the anchor's. These two rows are the ones in the tested range that land one column aside.
    const std::map<std::int64_t, HexCoordinate> shifted{{22, {1, 22}}, {23, {-1, 23}}};
    for (std::int64_t r = 0; r <= 90; ++r) {
        const HexCoordinate local{0, r};
        const auto back = HexCoordinate::fromCanonicalGlobal(local.canonicalGlobalCoordinate(anchor), anchor);
        const auto it = shifted.find(r);
        EXPECT_EQ(back, it == shifted.end() ? local : it->second) << local.description();
    }
    // Canonical rows count from the band latitude: 299 rows of 45 m south of 38.0 is about
    // 37.8789, the same latitude as 22 rows north of 37.87.
    EXPECT_EQ((HexCoordinate{0, 22}).canonicalGlobalCoordinate(anchor), (HexCoordinate{-205971, -299}));
}

TEST_F(HexGeoTest, CanonicalRoundTripInsideTheAnchorBandAndWithinAnEighthIsExact) {
    SeededRandomSource random(99);
    for (auto preset : allCases<HexGridScalePreset>()) {
        HexCoordinate::activeScalePreset = preset;
        int checked = 0;
        while (checked < 500) {
            const LatLon anchor{random.nextDouble(-75, 75), random.nextDouble(-180, 180)};
            const HexCoordinate local{random.nextInt(-400, 400), random.nextInt(-150, 150)};
            const auto centre = local.centerCoordinate(anchor, 0, 0);
            // A canonical coordinate holds only q and r, not its band, so the way back must pick
            // the candidate nearest the anchor. Candidates lie about a quarter degree apart; one
            // closer than an eighth is bound to win. Rejected draws are not counted, so each
            // preset still gets 500 checks.
            if (HexCoordinate::gridBandLatitude(centre.latitude) != HexCoordinate::gridBandLatitude(anchor.latitude) ||
                std::fabs(centre.latitude - anchor.latitude) >= 0.125)
                continue;
            ++checked;
            EXPECT_EQ(HexCoordinate::fromCanonicalGlobal(local.canonicalGlobalCoordinate(anchor), anchor), local)
                << rawValue(preset) << " " << local.description() << " at " << anchor.latitude << ","
                << anchor.longitude;
        }
    }
}

TEST_F(HexGeoTest, CanonicalHexFartherThanAnEighthComesBackAQuarterDegreeNearer) {
    const LatLon anchor{37.7749, -122.4194};
    const HexCoordinate local{-154, 309};
    const auto centre = local.centerCoordinate(anchor, 0, 0);
    EXPECT_NEAR(centre.latitude - anchor.latitude, 0.1251, 0.0001);
    const auto back = HexCoordinate::fromCanonicalGlobal(local.canonicalGlobalCoordinate(anchor), anchor);
    // The centre at 37.9000 lies 0.1 south of band 38.0. The same row under band 37.75 is at about
    // 37.65, only 0.1249 from the anchor against 0.1251, so that one is chosen.
    EXPECT_NEAR(back.centerCoordinate(anchor, 0, 0).latitude - centre.latitude, -0.25, 0.001);
}

TEST_F(HexGeoTest, CanonicalSearchPrefersTheSouthernBandOnATie) {
    // 37.875 is in band 38.0 and exactly halfway between the candidate rows at 37.75 and 38.0.
    const LatLon anchor{37.875, 0.3};
    // Row 0 has its centre exactly on the band latitude, which makes both distances 0.125 with no
    // rounding error to tip the choice.
    const HexCoordinate canonical{1000, 0};
    const auto south = HexCoordinate::from(canonical.centerCoordinate({37.75, 0}, 0, 0), anchor);
    const auto own = HexCoordinate::from(canonical.centerCoordinate({38.0, 0}, 0, 0), anchor);
    // If both candidates gave the same hex, the check below could not tell which band was chosen.
    ASSERT_NE(south, own);
    EXPECT_EQ(HexCoordinate::fromCanonicalGlobal(canonical, anchor), south);
    // Just north of the tie the anchor's own band is nearer.
    EXPECT_EQ(HexCoordinate::fromCanonicalGlobal(canonical, {37.876, 0.3}),
              HexCoordinate::from(canonical.centerCoordinate({38.0, 0}, 0, 0), {37.876, 0.3}));
}

TEST_F(HexGeoTest, VisualTiersAndHeightFactor) {
    struct Case { std::int64_t hx, tiers; double factor; };
    // Tiers are held between 1 and 15, so -4 gives 1 and 40 gives 15. The factor equals the tiers
    // at 1 and 5 but grows more slowly beyond that, reaching 8.6911 at 10.
    for (auto c : {Case{-4, 1, 1.0}, Case{0, 1, 1.0}, Case{1, 1, 1.0}, Case{5, 5, 5.0}, Case{6, 6, 5.9420},
                   Case{10, 10, 8.6911}, Case{15, 15, 10.9595}, Case{40, 15, 10.9595}}) {
        const auto v = HexCoordinate::visualTiersAndHeightFactor(c.hx);
        EXPECT_EQ(v.tiers, c.tiers) << c.hx;
        EXPECT_NEAR(v.heightFactor, c.factor, 0.0001) << c.hx;
    }
    EXPECT_EQ(HexCoordinate::defaultUnitHeightMeters, 10.5);
}

} // namespace
} // namespace tessavo
