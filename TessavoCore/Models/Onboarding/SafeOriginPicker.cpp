/*
 * Builds the four home-base options around a hex by shifting its axial coordinates by fixed steps
 * and measuring how far each shifted hex lies from the start. The measured metres go into both the
 * option's distance field and its subtitle. The default origin is the first entry of that same
 * list, so the order of the list is part of the contract.
 */
#include "Models/Onboarding/SafeOriginPicker.h"

#include "Foundation/Geo.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace tessavo {

namespace {

// Neighbouring hex centres lie sqrt(3) times the circumradius apart: a circumradius of 100 m gives
// a spacing of about 173.2 m.
constexpr double sqrt3 = 1.7320508075688772;

// Whole metres, the fraction cut off.
std::string wholeMeters(double meters) {
    // Converting NaN or infinity to an integer is undefined, so those print as 0. A distance of
    // 173.9 prints as 173, while the option's field keeps the full value.
    return std::to_string(std::isfinite(meters) ? static_cast<std::int64_t>(meters) : 0);
}

} // namespace

double SafeOriginPicker::calculateOffsetDistance(const HexCoordinate& from, const HexCoordinate& to,
                                                 const std::optional<LocationCoordinate2D>& anchorCoordinate,
                                                 HexGridScalePreset scalePreset) {
    if (!anchorCoordinate) {
        const double spacing = sqrt3 * circumradiusMeters(scalePreset);
        // Two steps at a spacing of 173.2 m give 346.4 m, whichever way the steps run.
        return static_cast<double>(from.distance(to)) * spacing;
    }
    // Both centres are projected from the same anchor with the same trailing arguments; otherwise
    // the result would include a shift between the projections as well as the distance between the
    // hexes.
    const auto a = from.centerCoordinate(*anchorCoordinate, 0, 0);
    const auto b = to.centerCoordinate(*anchorCoordinate, 0, 0);
    return geodesicDistanceMeters(a.latitude, a.longitude, b.latitude, b.longitude);
}

std::vector<SafeOriginOption> SafeOriginPicker::generateOptions(
    const HexCoordinate& around, const std::optional<LocationCoordinate2D>& anchorCoordinate,
    HexGridScalePreset scalePreset) {
    const auto& east = HexCoordinate::directions()[0];
    const HexCoordinate neighborhood{around.q + east.dq, around.r + east.dr};
    // With the third axis at -q-r, the step (1, -2) changes the axes by 1, -2 and 1, which is two
    // hexes away. The plaza uses the opposite step, so the two lie on opposite sides of the start.
    const HexCoordinate park{around.q + 1, around.r - 2};
    const HexCoordinate plaza{around.q - 1, around.r + 2};
    const auto distanceTo = [&](const HexCoordinate& c) {
        return calculateOffsetDistance(around, c, anchorCoordinate, scalePreset);
    };
    const double neighborhoodMeters = distanceTo(neighborhood);
    const double parkMeters = distanceTo(park);
    const double plazaMeters = distanceTo(plaza);

    // Keep the neighborhood entry first, since defaultSafeOrigin returns the front. The last entry
    // is the start hex itself, so its distance is a plain 0 and it is the only one flagged as not
    // privacy safe.
    return {
        {"safe-origin-neighborhood", "Neighborhood Offset (Recommended)",
         "Offsets your base ~" + wholeMeters(neighborhoodMeters) +
             "m away so your exact physical residence is never exposed.",
         neighborhood, SafeOriginType::offsetNeighborhood, neighborhoodMeters, true, "shield.lefthalf.filled",
         "Recommended"},
        {"safe-origin-park", "Nearby Park / Green Space",
         "Anchors your Home Base in a public park or recreational green space ~" + wholeMeters(parkMeters) + "m away.",
         park, SafeOriginType::nearbyPark, parkMeters, true, "tree.fill", std::nullopt},
        {"safe-origin-plaza", "Civic Plaza / Crossroads",
         "Anchors your base at a bustling street intersection ~" + wholeMeters(plazaMeters) + "m away.", plaza,
         SafeOriginType::civicPlaza, plazaMeters, true, "building.columns.fill", std::nullopt},
        {"safe-origin-exact", "Exact Residence (Unblurred)",
         "Caution: Other players in your shard will see your exact real-world residential location.", around,
         SafeOriginType::exactLocation, 0, false, "mappin.and.ellipse", std::nullopt},
    };
}

SafeOriginOption SafeOriginPicker::defaultSafeOrigin(const HexCoordinate& around,
                                                     const std::optional<LocationCoordinate2D>& anchorCoordinate,
                                                     HexGridScalePreset scalePreset) {
    // The list is never empty, which front() requires.
    return generateOptions(around, anchorCoordinate, scalePreset).front();
}

} // namespace tessavo
