/*
 * Describes circular areas closed to play and the categories they fall into. The traits table ties
 * each category to its raw name, while the texts shown to players come from a separate table
 * behind displayName and badgeEmoji.
 */
#pragma once

#include "Foundation/Json.h"
#include "Foundation/RawEnum.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavo {

// A new category needs an entry in the traits below and one in the text table of the source file,
// and the size of both arrays has to grow with it.
enum class RestrictedZoneCategory {
    militaryFacility,
    airportRunway,
    privateProperty,
    dangerousTerrain,
    schoolZone,
    unsafeZone,
    custom,
};

template <>
struct EnumTraits<RestrictedZoneCategory> {
    // The size is written out, so a surplus entry fails to compile, but a missing one silently
    // leaves a zero-filled pair: the first category with an empty name.
    static constexpr std::array<std::pair<RestrictedZoneCategory, std::string_view>, 7> cases{{
        {RestrictedZoneCategory::militaryFacility, "militaryFacility"},
        {RestrictedZoneCategory::airportRunway, "airportRunway"},
        {RestrictedZoneCategory::privateProperty, "privateProperty"},
        {RestrictedZoneCategory::dangerousTerrain, "dangerousTerrain"},
        {RestrictedZoneCategory::schoolZone, "schoolZone"},
        {RestrictedZoneCategory::unsafeZone, "unsafeZone"},
        {RestrictedZoneCategory::custom, "custom"},
    }};
};

TESSAVO_RAW_ENUM_JSON(RestrictedZoneCategory)

std::string_view displayName(RestrictedZoneCategory category);
// The returned views point at string literals and stay valid for the whole run.
std::string_view badgeEmoji(RestrictedZoneCategory category);

// A circular no-play area.
struct RestrictedZone {
    std::string id;
    std::string name;
    double latitude = 0;
    double longitude = 0;
    double radiusMeters = 0;
    RestrictedZoneCategory category = RestrictedZoneCategory::custom;
    std::optional<std::string> zoneDescription;

    // Inside or on the circle (great-circle distance from the centre).
    bool contains(double latitude, double longitude) const;

    // Compares all fields, not just the id, so two zones with the same id but different radii are
    // unequal.
    bool operator==(const RestrictedZone&) const = default;
};

void to_json(Json& j, const RestrictedZone& zone);
void from_json(const ParsedJson& j, RestrictedZone& zone);

} // namespace tessavo
