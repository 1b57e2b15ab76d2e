/*
 * Defines a hazard report for one hex, with the kind and severity of the hazard, and declares its
 * display and JSON functions. The enums are tied to text names through trait tables that the JSON
 * macro follows. Adding an enumerator means extending its table and its switches as well.
 */
#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/RawEnum.h"
#include "Foundation/UUID.h"
#include "Models/HexCoordinate.h"

#include <string>
#include <string_view>

namespace tessavo {

enum class PhysicalHazardType {
    construction,
    railwayOrHighway,
    waterHazard,
    restrictedAccess,
    crimeRisk,
    steepCliff,
    other,
};

template <>
struct EnumTraits<PhysicalHazardType> {
    // Keep the count in step with the entries: an 8 here with seven pairs would add a last one of
    // construction with an empty name.
    static constexpr std::array<std::pair<PhysicalHazardType, std::string_view>, 7> cases{{
        {PhysicalHazardType::construction, "construction"},
        {PhysicalHazardType::railwayOrHighway, "railwayOrHighway"},
        {PhysicalHazardType::waterHazard, "waterHazard"},
        {PhysicalHazardType::restrictedAccess, "restrictedAccess"},
        {PhysicalHazardType::crimeRisk, "crimeRisk"},
        {PhysicalHazardType::steepCliff, "steepCliff"},
        {PhysicalHazardType::other, "other"},
    }};
};

TESSAVO_RAW_ENUM_JSON(PhysicalHazardType)

std::string_view displayName(PhysicalHazardType type);
std::string_view badgeEmoji(PhysicalHazardType type);

// Declared from mildest to strictest, and the built-in comparison follows that order, so advisory
// < warning < restricted holds. Reordering would change it.
enum class HazardSeverity {
    advisory,
    warning,
    restricted,
};

template <>
struct EnumTraits<HazardSeverity> {
    static constexpr std::array<std::pair<HazardSeverity, std::string_view>, 3> cases{{
        {HazardSeverity::advisory, "advisory"},
        {HazardSeverity::warning, "warning"},
        {HazardSeverity::restricted, "restricted"},
    }};
};

TESSAVO_RAW_ENUM_JSON(HazardSeverity)

std::string_view displayName(HazardSeverity severity);

// A hazard flagged on a hex.
struct UnsafePhysicalZoneReport {
    UUID id;
    HexCoordinate coordinate;
    std::string name;
    // The defaults describe the least specific case: a general hazard, advisory and unverified,
    // until a caller or from_json sets them.
    PhysicalHazardType hazardType = PhysicalHazardType::other;
    HazardSeverity severity = HazardSeverity::advisory;
    std::string reportedBy;
    Date timestamp;
    bool isVerified = false;

    // Includes id and timestamp, so flagging the same hazard twice gives unequal reports when
    // either differs.
    bool operator==(const UnsafePhysicalZoneReport&) const = default;
};

void to_json(Json& j, const UnsafePhysicalZoneReport& report);
void from_json(const ParsedJson& j, UnsafePhysicalZoneReport& report);

} // namespace tessavo
