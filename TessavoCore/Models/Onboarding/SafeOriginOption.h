#pragma once

#include "Foundation/Json.h"
#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

// The kind of place a home-base origin option offers; the raw value is the case name.
enum class SafeOriginType { offsetNeighborhood, nearbyPark, civicPlaza, exactLocation };

template <>
struct EnumTraits<SafeOriginType> {
    static constexpr std::array<std::pair<SafeOriginType, std::string_view>, 4> cases{{
        {SafeOriginType::offsetNeighborhood, "offsetNeighborhood"},
        {SafeOriginType::nearbyPark, "nearbyPark"},
        {SafeOriginType::civicPlaza, "civicPlaza"},
        {SafeOriginType::exactLocation, "exactLocation"},
    }};
};
TESSAVO_RAW_ENUM_JSON(SafeOriginType)

std::string displayName(SafeOriginType type);

// One place offered for the home base during onboarding.
struct SafeOriginOption {
    std::string id;
    std::string title;
    std::string subtitle;
    HexCoordinate coordinate;
    SafeOriginType type = SafeOriginType::offsetNeighborhood;
    double offsetDistanceMeters = 0;
    bool isPrivacySafe = true;
    std::string iconName;
    std::optional<std::string> recommendedBadge;

    bool operator==(const SafeOriginOption&) const = default;
};

void to_json(Json& j, const SafeOriginOption& option);
void from_json(const ParsedJson& j, SafeOriginOption& option);

} // namespace tessavo
