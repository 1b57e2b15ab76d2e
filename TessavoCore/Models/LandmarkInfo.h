#pragma once

#include "Foundation/RawEnum.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessavo {

enum class LandmarkCategory { civicMonument, publicPark, historicPlaza, culturalCenter };

template <>
struct EnumTraits<LandmarkCategory> {
    static constexpr std::array<std::pair<LandmarkCategory, std::string_view>, 4> cases{{
        {LandmarkCategory::civicMonument, "Civic Monument"},
        {LandmarkCategory::publicPark, "Public Park"},
        {LandmarkCategory::historicPlaza, "Historic Plaza"},
        {LandmarkCategory::culturalCenter, "Cultural Center"},
    }};
};

std::string_view icon(LandmarkCategory category);

TESSAVO_RAW_ENUM_JSON(LandmarkCategory)

// A named public place on a tile; its owner earns `turnHXBonus` extra HX every turn.
struct LandmarkInfo {
    std::string name;
    LandmarkCategory category = LandmarkCategory::civicMonument;
    std::string bonusDescription;
    std::int64_t turnHXBonus = 0;

    bool operator==(const LandmarkInfo&) const = default;
};

void to_json(Json& j, const LandmarkInfo& landmark);
void from_json(const ParsedJson& j, LandmarkInfo& landmark);

} // namespace tessavo
