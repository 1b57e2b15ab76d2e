/*
 * Gives each origin type its label and converts an origin option to and from JSON, reading every
 * key except the badge as required.
 */
#include "Models/Onboarding/SafeOriginOption.h"

#include "Foundation/Keyed.h"

namespace tessavo {

// These labels are separate from the titles that SafeOriginPicker writes into its options, so
// changing one leaves the other as it was.
std::string displayName(SafeOriginType type) {
    switch (type) {
    case SafeOriginType::offsetNeighborhood: return "Neighborhood Offset";
    case SafeOriginType::nearbyPark: return "Nearby Park / Green Space";
    case SafeOriginType::civicPlaza: return "Civic Plaza / Crossroads";
    case SafeOriginType::exactLocation: return "Exact Physical Location";
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast. Without a
    // default label, compilers can warn when a new enumerator has no case.
    return {};
}

void to_json(Json& j, const SafeOriginOption& o) {
    j = Json::object();
    keyed::put(j, "id", o.id);
    keyed::put(j, "title", o.title);
    keyed::put(j, "subtitle", o.subtitle);
    keyed::put(j, "coordinate", o.coordinate);
    keyed::put(j, "type", o.type);
    keyed::put(j, "offsetDistanceMeters", o.offsetDistanceMeters);
    keyed::put(j, "isPrivacySafe", o.isPrivacySafe);
    keyed::put(j, "iconName", o.iconName);
    keyed::putOptional(j, "recommendedBadge", o.recommendedBadge);
}

void from_json(const ParsedJson& j, SafeOriginOption& o) {
    o.id = keyed::required<std::string>(j, "id");
    o.title = keyed::required<std::string>(j, "title");
    o.subtitle = keyed::required<std::string>(j, "subtitle");
    o.coordinate = keyed::required<HexCoordinate>(j, "coordinate");
    o.type = keyed::required<SafeOriginType>(j, "type");
    o.offsetDistanceMeters = keyed::required<double>(j, "offsetDistanceMeters");
    // No fallback is given, so the struct's initial true does not stand in for a missing flag.
    o.isPrivacySafe = keyed::required<bool>(j, "isPrivacySafe");
    o.iconName = keyed::required<std::string>(j, "iconName");
    o.recommendedBadge = keyed::optional<std::string>(j, "recommendedBadge");
}

} // namespace tessavo
