/*
 * Supplies the display texts of the zone categories, the test whether a point lies in a zone, and
 * the JSON form of a zone. The distance comes from GPSSpoofDetector, so a zone and the detector
 * measure in the same way. This is also why the detector's header is included here, while that
 * header itself includes the zone's.
 */
#include "Services/Privacy/RestrictedZone.h"

#include "Foundation/Keyed.h"
#include "Services/Privacy/GPSSpoofDetector.h"

namespace tessavo {

namespace {

struct CategoryTexts {
    RestrictedZoneCategory category;
    std::string_view displayName;
    std::string_view badgeEmoji;
};

// The custom entry must stay last, because textsFor falls back on the last entry. The order of the
// others does not matter, as they are found by comparing the category.
constexpr std::array<CategoryTexts, 7> kCategoryTexts{{
    {RestrictedZoneCategory::militaryFacility, "Military Facility", "🛑"},
    {RestrictedZoneCategory::airportRunway, "Airport Runway / Airfield", "✈️"},
    {RestrictedZoneCategory::privateProperty, "Private Property (No Trespassing)", "⛔️"},
    {RestrictedZoneCategory::dangerousTerrain, "Hazardous Terrain / Cliff", "⚠️"},
    {RestrictedZoneCategory::schoolZone, "School / Minor Protected Area", "🚸"},
    {RestrictedZoneCategory::unsafeZone, "Community Flagged Unsafe Zone", "☣️"},
    {RestrictedZoneCategory::custom, "Restricted Zone", "🚫"},
}};

const CategoryTexts& textsFor(RestrictedZoneCategory category) {
    for (const auto& entry : kCategoryTexts)
        if (entry.category == category) return entry;
    // A category without an entry of its own gets the general "Restricted Zone" texts, so the
    // returned reference is valid for any value.
    return kCategoryTexts.back();
}

} // namespace

std::string_view displayName(RestrictedZoneCategory category) { return textsFor(category).displayName; }
std::string_view badgeEmoji(RestrictedZoneCategory category) { return textsFor(category).badgeEmoji; }

// The edge counts as inside: with a radius of 50, a point at 50 metres is contained and one at
// 50.1 is not. A negative radius contains nothing, since a distance is not negative.
bool RestrictedZone::contains(double pointLatitude, double pointLongitude) const {
    return GPSSpoofDetector::haversineDistance(latitude, longitude, pointLatitude, pointLongitude) <= radiusMeters;
}

void to_json(Json& j, const RestrictedZone& zone) {
    j = Json::object();
    keyed::put(j, "id", zone.id);
    keyed::put(j, "name", zone.name);
    keyed::put(j, "latitude", zone.latitude);
    keyed::put(j, "longitude", zone.longitude);
    keyed::put(j, "radiusMeters", zone.radiusMeters);
    keyed::put(j, "category", zone.category);
    keyed::putOptional(j, "zoneDescription", zone.zoneDescription);
}

void from_json(const ParsedJson& j, RestrictedZone& zone) {
    zone.id = keyed::required<std::string>(j, "id");
    zone.name = keyed::required<std::string>(j, "name");
    zone.latitude = keyed::required<double>(j, "latitude");
    zone.longitude = keyed::required<double>(j, "longitude");
    zone.radiusMeters = keyed::required<double>(j, "radiusMeters");
    zone.category = keyed::required<RestrictedZoneCategory>(j, "category");
    zone.zoneDescription = keyed::optional<std::string>(j, "zoneDescription");
}

} // namespace tessavo
