/*
 * Converts between hexes and places on the map, treating the ground around an anchor as flat:
 * degrees become metres east and north, and metres become axial positions. hexContaining and
 * centerOf are inverse steps, and cornersOf and wall build outlines on centerOf. These helpers
 * take the radius as an argument or read it once, so a whole conversion keeps one scale even if
 * the shared setting changes meanwhile. A hex means a place only together with its anchor; the
 * global functions use anchors at a quarter-degree band and longitude 0.
 */
#include "Models/HexCoordinate.h"

#include "Foundation/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessavo {

std::atomic<HexGridScalePreset> HexCoordinate::activeScalePreset{HexGridScalePreset::canonical};

namespace {

// A pointy-top hex of circumradius 1 is sqrt(3) wide, and each step in r shifts the centre half
// that width east. The third of sqrt(3) undoes this in hexContaining, so the three constants must
// stay consistent.
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kHalfSqrt3 = 0.8660254037844386;
constexpr double kThirdSqrt3 = 0.5773502691896257;

// Each call reads the setting once, so one conversion never mixes two scales.
double activeRadius() { return HexCoordinate::hexRadiusMeters(); }

// Longitude scale of an anchor: the cosine is taken of the anchor's band, so every anchor inside one band
// scales alike; the floor of 1 keeps the poles finite.
double longitudeScaleOfBand(double band) {
    return std::max(HexCoordinate::metersPerDegreeLongitudeAtEquator * std::cos(band * std::numbers::pi / 180.0),
                    1.0);
}

// The bands of real latitudes, -90 to 90 degrees in quarters: their scales are worked out once.
constexpr std::int64_t quartersToPole = 360;
// 721 entries, offset so that index 0 is -90 degrees, 360 the equator and 720 the north pole;
// latitude 52.5 is quarter 210 and sits at index 570.
const std::array<double, 2 * quartersToPole + 1>& bandScales() {
    static const auto table = [] {
        std::array<double, 2 * quartersToPole + 1> scales{};
        // Each band is an exact multiple of 0.25, the same value gridBandLatitude yields, so a
        // table entry equals the scale worked out directly.
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(scales.size()); ++i)
            scales[static_cast<std::size_t>(i)] = longitudeScaleOfBand(static_cast<double>(i - quartersToPole) * 0.25);
        return scales;
    }();
    return table;
}

// Has to pick the same band by each of its routes, because hexContaining multiplies by this scale
// and centerOf divides by it.
double metersPerDegreeLongitude(double anchorLatitude) {
    const double quarters = anchorLatitude * 4.0;
    // Most anchors are band latitudes, a whole number of quarters: no rounding needed for those.
    if (std::fabs(quarters) <= quartersToPole) {
        const auto index = static_cast<std::int64_t>(quarters);
        // The cast drops fractions, so equality holds just for whole quarters; 52.6 gives 210.4
        // and moves on to the rounding below, which picks 210.
        if (static_cast<double>(index) == quarters)
            return bandScales()[static_cast<std::size_t>(index + quartersToPole)];
    }
    // The extra half admits values that still round to a pole's band. Exactly 360.5 rounds away
    // from zero to 361, outside the table, hence the second range check.
    if (quarters >= -quartersToPole - 0.5 && quarters <= quartersToPole + 0.5) {
        const std::int64_t index = roundHalfAwayFromZero(quarters);
        if (index >= -quartersToPole && index <= quartersToPole)
            return bandScales()[static_cast<std::size_t>(index + quartersToPole)];
    }
    // Latitudes past the poles have no table entry and are worked out on each call.
    return longitudeScaleOfBand(HexCoordinate::gridBandLatitude(anchorLatitude));
}

// Solves the equations of centerOf for q and r: north metres alone fix r as 2y / 3 over the
// radius, and q is the east part less half of r.
HexCoordinate hexContaining(const LocationCoordinate2D& coordinate, const LocationCoordinate2D& anchor, double radius) {
    const double x = (coordinate.longitude - anchor.longitude) * metersPerDegreeLongitude(anchor.latitude);
    const double y = (coordinate.latitude - anchor.latitude) * HexCoordinate::metersPerDegreeLatitude;
#if defined(__SSE2__)
    // The four divisions in two-lane pairs: y / 3 with 2y / 3, then both fractions by the radius. Each lane is
    // rounded as the lone division is, so the hex is the same bit for bit; the divider is the slowest unit.
    const __m128d thirds = _mm_div_pd(_mm_set_pd(y * 2.0, y), _mm_set1_pd(3.0));
    // The low lane becomes the numerator of q, while the high lane keeps 2y / 3 for r.
    const __m128d numerators = _mm_move_sd(thirds, _mm_set_sd(x * kThirdSqrt3 - _mm_cvtsd_f64(thirds)));
    const __m128d fractions = _mm_div_pd(numerators, _mm_set1_pd(radius));
    return HexCoordinate::axialRound(_mm_cvtsd_f64(fractions), _mm_cvtsd_f64(_mm_unpackhi_pd(fractions, fractions)));
#else
    // The same arithmetic in the same order as the paired version; regrouping a term here could
    // change the last bit and, on an edge, the hex.
    const double fracQ = (x * kThirdSqrt3 - y / 3.0) / radius;
    const double fracR = (y * 2.0 / 3.0) / radius;
    return HexCoordinate::axialRound(fracQ, fracR);
#endif
}

LocationCoordinate2D centerOf(const HexCoordinate& hex, const LocationCoordinate2D& anchor, double radius,
                              double elevationMeters, double horizontalOffsetMeters) {
    const auto q = static_cast<double>(hex.q);
    const auto r = static_cast<double>(hex.r);
    // Rows lie 1.5 radii apart and shift half a width each: hex (0, 2) is centred sqrt(3) radii
    // east and 3 radii north of the anchor.
    const double x = radius * (kSqrt3 * q + kHalfSqrt3 * r);
    const double y = radius * 1.5 * r;
    return {anchor.latitude + (elevationMeters + y) / HexCoordinate::metersPerDegreeLatitude,
            anchor.longitude + (horizontalOffsetMeters + x) / metersPerDegreeLongitude(anchor.latitude)};
}

std::vector<LocationCoordinate2D> cornersOf(const HexCoordinate& hex, const LocationCoordinate2D& anchor, double radius,
                                            double scale, double elevationMeters, double horizontalOffsetMeters) {
    const auto c = centerOf(hex, anchor, radius, elevationMeters, horizontalOffsetMeters);
    // Scales the outline about the hex's own centre; the spacing between centres stays as it is.
    const double rho = scale * radius;
    const double lonScale = metersPerDegreeLongitude(anchor.latitude);
    std::vector<LocationCoordinate2D> corners;
    corners.reserve(6);
    for (int i = 0; i < 6; ++i) {
        // Corner 0 is at -30 degrees, the lower right, then 30, 90, 150, 210 and 270; the wall
        // functions depend on this numbering.
        const double theta = static_cast<double>(60 * i - 30) * std::numbers::pi / 180.0;
        corners.push_back({c.latitude + std::sin(theta) * rho / HexCoordinate::metersPerDegreeLatitude,
                           c.longitude + std::cos(theta) * rho / lonScale});
    }
    return corners;
}

std::vector<LocationCoordinate2D> wall(const HexCoordinate& hex, const LocationCoordinate2D& anchor, double scale,
                                       double baseElevationMeters, double topElevationMeters, int first, int second) {
    // Read once for both outlines, so the top edge lies exactly above the base edge.
    const double radius = activeRadius();
    const auto base = cornersOf(hex, anchor, radius, scale, baseElevationMeters, 0);
    const auto top = cornersOf(hex, anchor, radius, scale, topElevationMeters, 0);
    // Goes along the base and back along the top, so the four points trace the face without
    // crossing. Both indices must be from 0 to 5.
    return {base[first], base[second], top[second], top[first]};
}

} // namespace

HexCoordinate HexCoordinate::from(const LocationCoordinate2D& coordinate, const LocationCoordinate2D& anchor) {
    return hexContaining(coordinate, anchor, activeRadius());
}

LocationCoordinate2D HexCoordinate::centerCoordinate(const LocationCoordinate2D& anchor, double elevationMeters,
                                                     double horizontalOffsetMeters) const {
    return centerOf(*this, anchor, activeRadius(), elevationMeters, horizontalOffsetMeters);
}

std::vector<LocationCoordinate2D> HexCoordinate::polygonVertices(const LocationCoordinate2D& anchor, double scale,
                                                                 double elevationMeters,
                                                                 double horizontalOffsetMeters) const {
    return cornersOf(*this, anchor, activeRadius(), scale, elevationMeters, horizontalOffsetMeters);
}

std::vector<LocationCoordinate2D> HexCoordinate::globalPolygonVertices(const std::optional<LocationCoordinate2D>& anchor,
                                                                       double scale, double elevationMeters,
                                                                       double horizontalOffsetMeters) const {
    const double radius = activeRadius();
    if (anchor) return cornersOf(*this, *anchor, radius, scale, elevationMeters, horizontalOffsetMeters);
    const auto origin = centerOf(*this, {0, 0}, radius, 0, 0);
    const LocationCoordinate2D bandAnchor{gridBandLatitude(origin.latitude), 0};
    return cornersOf(*this, bandAnchor, radius, scale, elevationMeters, horizontalOffsetMeters);
}

std::vector<LocationCoordinate2D> HexCoordinate::frontLeftWallVertices(const LocationCoordinate2D& anchor, double scale,
                                                                       double baseElevationMeters,
                                                                       double topElevationMeters) const {
    // Corners 4 and 5 are at 210 and 270 degrees: lower left and bottom.
    return wall(*this, anchor, scale, baseElevationMeters, topElevationMeters, 4, 5);
}

std::vector<LocationCoordinate2D> HexCoordinate::frontRightWallVertices(const LocationCoordinate2D& anchor, double scale,
                                                                        double baseElevationMeters,
                                                                        double topElevationMeters) const {
    // Corners 5 and 0 are at 270 and 330 degrees: bottom and lower right, sharing the bottom
    // corner with the left wall.
    return wall(*this, anchor, scale, baseElevationMeters, topElevationMeters, 5, 0);
}

LocationCoordinate2D HexCoordinate::snapToGlobalGrid(const LocationCoordinate2D& coordinate) {
    const double radius = activeRadius();
    const LocationCoordinate2D bandAnchor{gridBandLatitude(coordinate.latitude), 0};
    // The same anchor serves both ways, so two places in one band and one hex snap to the same
    // centre.
    return centerOf(hexContaining(coordinate, bandAnchor, radius), bandAnchor, radius, 0, 0);
}

HexCoordinate HexCoordinate::canonicalGlobalCoordinate(const LocationCoordinate2D& anchor) const {
    const double radius = activeRadius();
    const auto c = centerOf(*this, anchor, radius, 0, 0);
    // The band is taken from the hex's own centre, not from the anchor, so grids with different
    // anchors agree on it. The result does not record that band; fromCanonicalGlobal has to find
    // it again.
    return hexContaining(c, {gridBandLatitude(c.latitude), 0}, radius);
}

HexCoordinate HexCoordinate::fromCanonicalGlobal(const HexCoordinate& canonical, const LocationCoordinate2D& anchor) {
    const double radius = activeRadius();
    const double anchorBand = gridBandLatitude(anchor.latitude);
    std::optional<LocationCoordinate2D> chosen;
    double bestDistance = std::numeric_limits<double>::infinity();
    // South to north: on equal distances the southern band wins.
    for (const double offset : {-0.25, 0.0, 0.25}) {
        // The same q and r recur in every band, a quarter degree apart. With the anchor at 52.4
        // (band 52.5) and a hex 0.12 degrees north of its band, the candidates are 52.37, 52.62
        // and 52.87; the first is nearest, so the hex belongs to the southern band.
        const auto candidate = centerOf(canonical, {anchorBand + offset, 0}, radius, 0, 0);
        const double distance = std::fabs(candidate.latitude - anchor.latitude);
        if (distance < bestDistance) {
            bestDistance = distance;
            chosen = candidate;
        }
    }
    // Reached when no distance compared below infinity, as with a latitude that is not a number;
    // it makes sure a value is there to read.
    if (!chosen) chosen = centerOf(canonical, {anchorBand, 0}, radius, 0, 0);
    // Re-expresses the chosen place on the anchor's own grid, which need not start at a band
    // latitude.
    return hexContaining(*chosen, anchor, radius);
}

HexCoordinate::VisualTiers HexCoordinate::visualTiersAndHeightFactor(std::int64_t hx) {
    // Zero and negative amounts still show one tier, and anything above 15 shows 15.
    const std::int64_t tiers = clampValue<std::int64_t>(hx, 1, 15);
    if (hx <= 5) return {tiers, static_cast<double>(tiers)};
    // Growth flattens above 5: 10 gives 6 * ln(1.85) + 5, about 8.69, and 15 or more about 10.96.
    // At 5 the logarithm would be 0, so the curve joins the linear part without a jump.
    return {tiers, 6.0 * std::log(static_cast<double>(tiers - 5) * 0.17 + 1.0) + 5.0};
}

} // namespace tessavo
